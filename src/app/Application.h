#pragma once
// The program's one window with its OpenGL context and the GUI context. Work that
// belongs at the start and end of every frame (the back ends' new-frame steps, the
// GUI's render step, drawing and swapping) is registered as FrameHooks, so a frame is
// just beginFrame(), the widgets, endFrame(). Everything here runs on the main thread.

#include "app/FileDialogs.h"

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Data {
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    std::array<float, 4> clearColor{0.45f, 0.55f, 0.60f, 1.00f};
};

struct FrameHook {
    std::function<void()> begin;
    std::function<void()> end;
};

class Application {
public:
    Application() = default;
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window, GL context and GUI. False when that failed (the reason is
    // logged and kept in `problem`); then nothing but shutdown() may be called.
    bool createWindow(const std::string& title, int width, int height);

    // Polls the window's events, then runs every begin hook in registration order.
    void beginFrame();
    // Runs every end hook in reverse registration order.
    void endFrame();
    // Tears down what createWindow made; safe to call more than once.
    void shutdown();

    std::vector<FrameHook> hooks;
    bool running = true;
    std::shared_ptr<Data> data;
    FileDialogs dialogs;
    std::string problem; // why createWindow failed, for the user

private:
    bool openWindow(const std::string& title, int width, int height);
    void startGui();
    void registerHooks();
    void handleEvent(const SDL_Event& event);
    // Logs SDL's error, which ends the window's start, and keeps it in `problem`.
    void failWithSdlError();

    bool videoStarted = false;
    bool guiStarted = false;
};
