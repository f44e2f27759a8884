#pragma once
// The main window: one GUI window filling the whole program window, with the tabs
// "Input", "Output", "Advanced" and "Map", the "Render" button with the outcome of the last job
// under it, and the modal progress window while a job is queued or running.

#include "app/Application.h"
#include "app/control/MainWindowState.h"
#include "app/control/ProgressCounters.h"
#include "app/control/RenderQueue.h"

struct MapView;

// Everything the panels read or change, all owned by main.
struct MainWindowContext {
    Application& app;
    MainWindowState& state;
    RenderQueue& queue;
    ProgressCounters& counters;
    MapView* map = nullptr;
};

void drawMainWindow(const MainWindowContext& context);

// The panels, one file each.
void drawInputTab(const MainWindowContext& context);
void drawOutputTab(const MainWindowContext& context);
void drawAdvancedTab(const MainWindowContext& context);
void drawMapTab(const MainWindowContext& context);
// The map tab draws its picture only while shown; this tells it that it is hidden.
void noteMapTabHidden(const MainWindowContext& context);
void drawProgressWindow(const MainWindowContext& context);
