#pragma once
// Native file dialogs on GTK 3: a folder picker, an open-file and a save-file dialog.
// init() must run on the main thread before any dialog; a dialog may then run on a
// worker thread while the main thread waits for it. Without a display init() fails and
// every dialog returns nothing at once.

#include <optional>
#include <string>
#include <vector>

// One entry of a dialog's file-type list: a label and comma-separated extensions,
// for example {"PNG image", "png"}.
struct FileFilter {
    std::string name;
    std::string extensions;
};

class FileDialogs {
public:
    bool init();
    void quit();
    bool available() const { return ready; }

    // Each returns the chosen path, or nothing when the user cancelled. startFolder is
    // where the dialog opens (the home folder when empty).
    std::optional<std::string> pickFolder(const std::string& startFolder) const;
    std::optional<std::string> openFile(const std::string& startFolder,
                                        const std::vector<FileFilter>& filters) const;
    std::optional<std::string> saveFile(const std::string& startFolder,
                                        const std::string& defaultName,
                                        const std::vector<FileFilter>& filters) const;

private:
    bool ready = false;
};
