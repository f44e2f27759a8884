#pragma once
// The main window: one GUI window filling the whole program window.

void drawMainWindow();
