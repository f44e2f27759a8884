#pragma once
// Opens a file or folder with the desktop's default viewer ("xdg-open"), without waiting
// for it. False when the viewer could not be started.

#include <string>

bool openWithDesktop(const std::string& path);
