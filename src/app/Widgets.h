#pragma once
// The program's own widgets, built on Dear ImGui:
//   ListCombo           a combo box over a list of texts
//   Browse*Field        a text field with a "Browse" button that opens a native dialog
//   begin/endGroupPanel a frame around widgets, its title set into the top edge
// The dialogs run on a task of their own while the main thread waits for them, so the
// window does not redraw while one is open.

#include "app/FileDialogs.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

// Disabled with an empty preview when `items` is empty. Clicking an entry sets `index`.
// Entries are shown as printableText (they are names read from worlds).
// Returns true while the combo is open; callers compare `index` before and after.
bool ListCombo(const char* label, int& index, const std::vector<std::string>& items);

// The folder picker starts in the folder the text names (or the home folder); the picked
// folder replaces the text, a cancelled dialog leaves it.
void BrowseFolderField(const FileDialogs& dialogs, const char* label, std::string& text);
void BrowseOpenField(const FileDialogs& dialogs, const char* label, std::string& text,
                     const std::vector<FileFilter>& filters, const std::string& defaultFolder);
void BrowseSaveField(const FileDialogs& dialogs, const char* label, std::string& text,
                     const std::vector<FileFilter>& filters, const std::string& defaultFolder,
                     const std::string& defaultName);

// What endGroupPanel needs from beginGroupPanel: where the title was drawn.
struct GroupPanel {
    ImRect title;
};

// size.x -1: the available width; size.y 0: the height of the content.
GroupPanel beginGroupPanel(const char* title, ImVec2 size = ImVec2(-1, 0));
void endGroupPanel(const GroupPanel& panel);
