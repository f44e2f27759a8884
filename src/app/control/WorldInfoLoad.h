#pragma once
// The window's side of the world information: a load starts whenever the user picks a
// world or a folder, and the frame loop takes it once it is ready. While a load is
// pending (or a typed path waits for its load) Render is disabled: a render would
// otherwise pair the new path with the dimension of the world still shown.

#include "app/control/MainWindowState.h"

#include <string>

// A load still running is waited for first and its result dropped.
void startWorldInfoLoad(MainWindowState& state, const std::string& path);

// Without waiting: takes a finished load, making it the current world with its dimension
// names and the first dimension selected. A failed load (logged by the task) keeps the
// previous world.
void takeFinishedWorldInfoLoad(MainWindowState& state);

bool loadPending(const MainWindowState& state);

// What the Info box shows: nothing before the first load, the line noWorldText for a
// folder that holds no world (no level.dat that parses and no chunks), else the summary.
enum class InfoContent { Nothing, NoWorld, Summary };
inline constexpr const char* noWorldText = "No world in this folder";
InfoContent infoContent(const MainWindowState& state);

// Render needs a world with at least one dimension, no load in flight and no typed path
// waiting for its load.
bool canRender(const MainWindowState& state);

// The id of the selected dimension, 0 when there is none.
int selectedDimensionId(const MainWindowState& state);
