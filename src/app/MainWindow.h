#pragma once
// The main window: one GUI window filling the whole program window, with the tabs
// "Input", "Output" and "Advanced", the "Render" button with the outcome of the last job
// under it, and the modal progress window while a job is queued or running.

#include "app/Application.h"
#include "app/control/MainWindowState.h"
#include "app/control/ProgressCounters.h"
#include "app/control/RenderQueue.h"

// Everything the panels read or change, all owned by main.
struct MainWindowContext {
    Application& app;
    MainWindowState& state;
    RenderQueue& queue;
    ProgressCounters& counters;
};

void drawMainWindow(const MainWindowContext& context);

// The panels, one file each.
void drawInputTab(const MainWindowContext& context);
void drawOutputTab(const MainWindowContext& context);
void drawAdvancedTab(const MainWindowContext& context);
void drawProgressWindow(const MainWindowContext& context);
