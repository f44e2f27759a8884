#include "app/Application.h"

#include "app/VideoStart.h"
#include "app/WindowIcon.h"

#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <spdlog/spdlog.h>

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// SDL copies the icon, so the pixels only need to live during the call.
void setWindowIcon(SDL_Window* window) {
    std::vector<std::uint8_t> pixels = drawWindowIcon();
    const int pitch = windowIconSize * 3;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceFrom(pixels.data(), windowIconSize, windowIconSize, 24, pitch,
                                 0x0000FF, 0x00FF00, 0xFF0000, 0));
    if (surface) SDL_SetWindowIcon(window, surface.get());
}

// The SDL back end of the GUI takes the pointer from SDL's global state, which on X11 is
// refreshed only by device events: a pointer that was warped (by a test driver or an
// accessibility tool) would be seen where it was until the next click, and that click
// would land on the widget hovered before. SDL's window-relative state follows every
// motion event, so it is used while the pointer is over the window.
void refreshMousePosition(SDL_Window* window) {
    if (SDL_GetMouseFocus() != window) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    ImGui::GetIO().MousePos = ImVec2(float(x), float(y));
}

} // namespace

Application::~Application() { shutdown(); }

bool Application::createWindow(const std::string& title, int width, int height) {
    data = std::make_shared<Data>();
    if (!startVideo()) {
        failWithSdlError();
        return false;
    }
    videoStarted = true;
    if (!openWindow(title, width, height)) return false;
    setWindowIcon(data->window);
    startGui();
    registerHooks();
    dialogs.init();
    return true;
}

void Application::failWithSdlError() {
    problem = SDL_GetError();
    spdlog::error("Error: {}", problem);
}

bool Application::openWindow(const std::string& title, int width, int height) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    data->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!data->window) {
        failWithSdlError();
        return false;
    }
    data->glContext = SDL_GL_CreateContext(data->window);
    if (!data->glContext) {
        failWithSdlError();
        return false;
    }
    SDL_GL_MakeCurrent(data->window, data->glContext);
    SDL_GL_SetSwapInterval(1);
    SDL_SetWindowInputFocus(data->window);
    return true;
}

void Application::startGui() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(data->window, data->glContext);
    ImGui_ImplOpenGL3_Init("#version 130");
    guiStarted = true;
}

// The end steps run in reverse: GUI render step, swap, then clear and draw. So each
// swap shows the picture drawn at the end of the previous frame.
void Application::registerHooks() {
    hooks.push_back({[] { ImGui_ImplOpenGL3_NewFrame(); },
                     [this] {
                         const ImVec2 size = ImGui::GetIO().DisplaySize;
                         glViewport(0, 0, int(size.x), int(size.y));
                         const auto& c = data->clearColor;
                         glClearColor(c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]);
                         glClear(GL_COLOR_BUFFER_BIT);
                         ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
                     }});
    hooks.push_back({[this] {
                         ImGui_ImplSDL2_NewFrame();
                         refreshMousePosition(data->window);
                     },
                     [this] { SDL_GL_SwapWindow(data->window); }});
    hooks.push_back({[] { ImGui::NewFrame(); }, [] { ImGui::Render(); }});
}

void Application::handleEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Without a window manager nobody gives the window the keyboard after a file dialog
    // closed; a click into it does, as a window manager would.
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.windowID == SDL_GetWindowID(data->window) &&
        !(SDL_GetWindowFlags(data->window) & SDL_WINDOW_INPUT_FOCUS))
        SDL_SetWindowInputFocus(data->window);
    if (event.type == SDL_QUIT) running = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
        event.window.windowID == SDL_GetWindowID(data->window))
        running = false;
}

void Application::beginFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    for (auto& hook : hooks) hook.begin();
}

void Application::endFrame() {
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) hook->end();
}

void Application::shutdown() {
    hooks.clear();
    dialogs.quit();
    if (guiStarted) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        guiStarted = false;
    }
    if (data && data->glContext) SDL_GL_DeleteContext(data->glContext);
    if (data && data->window) SDL_DestroyWindow(data->window);
    if (videoStarted) {
        SDL_Quit();
        videoStarted = false;
    }
    data.reset();
}
