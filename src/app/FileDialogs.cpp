/*
 * Runs a modal GTK file chooser and hands back the chosen path as a string. The three public calls
 * differ mainly in title, action and accept label; each checks the ready flag, then goes through
 * runDialog, which builds the chooser, blocks until the user answers and copies the path out.
 * Cancelling, a choice without a path and a toolkit that never started all look the same to the
 * caller: an empty optional.
 */
#include "app/FileDialogs.h"

#include <gtk/gtk.h>

#include <memory>
#include <sstream>

namespace {

struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFree>;

// Destroys the dialog and lets GTK process the resulting events; without that the dead
// dialog stays on screen and swallows clicks.
struct DialogGuard {
    GtkWidget* dialog;
    ~DialogGuard() {
        gtk_widget_destroy(dialog);
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }
};

// Turns each filter into one GTK file type: the extensions "png,jpg" become the patterns *.png and
// *.jpg. Nothing is trimmed, so a space after a comma would end up in the pattern. The chooser
// takes ownership of each new filter, so none is freed here.
void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
        std::istringstream extensions(filter.extensions);
        for (std::string extension; std::getline(extensions, extension, ',');)
            gtk_file_filter_add_pattern(gtkFilter, ("*." + extension).c_str());
        gtk_file_chooser_add_filter(chooser, gtkFilter);
    }
}

struct DialogSetup {
    const char* title;
    GtkFileChooserAction action;
    const char* acceptLabel;
};

std::optional<std::string> runDialog(const DialogSetup& setup, const std::string& startFolder,
                                     const std::string& defaultName,
                                     const std::vector<FileFilter>& filters) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        setup.title, nullptr, setup.action, "_Cancel", GTK_RESPONSE_CANCEL, setup.acceptLabel,
        GTK_RESPONSE_ACCEPT, nullptr);
    // Declared right after creation so that each return below destroys the dialog; the path text,
    // declared later, is freed before that.
    DialogGuard guard{dialog};
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    // Without a start folder GTK opens "Recent", where a typed path is not accepted.
    gtk_file_chooser_set_current_folder(
        chooser, startFolder.empty() ? g_get_home_dir() : startFolder.c_str());
    if (setup.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!defaultName.empty()) gtk_file_chooser_set_current_name(chooser, defaultName.c_str());
    }
    addFilters(chooser, filters);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 640, 420);

    // Blocks in a nested GTK loop; Cancel, Escape and closing the window all give some response
    // other than accept.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) != GTK_RESPONSE_ACCEPT) return std::nullopt;
    GText path(gtk_file_chooser_get_filename(chooser));
    // GTK gives null when the choice has no local file name.
    if (!path) return std::nullopt;
    return std::string(path.get());
}

} // namespace

bool FileDialogs::init() {
    // GTK would otherwise switch LC_NUMERIC to the user's locale.
    gtk_disable_setlocale();
    // Unlike gtk_init, the check variant reports a missing display instead of ending the program.
    ready = gtk_init_check(nullptr, nullptr) != FALSE;
    return ready;
}

// GTK cannot be shut down; the dialogs just stop being offered.
void FileDialogs::quit() { ready = false; }

std::optional<std::string> FileDialogs::pickFolder(const std::string& startFolder) const {
    if (!ready) return std::nullopt;
    return runDialog({"Select Folder", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select"},
                     startFolder, {}, {});
}

std::optional<std::string> FileDialogs::openFile(const std::string& startFolder,
                                                 const std::vector<FileFilter>& filters) const {
    if (!ready) return std::nullopt;
    return runDialog({"Open File", GTK_FILE_CHOOSER_ACTION_OPEN, "_Open"}, startFolder, {},
                     filters);
}

std::optional<std::string> FileDialogs::saveFile(const std::string& startFolder,
                                                 const std::string& defaultName,
                                                 const std::vector<FileFilter>& filters) const {
    if (!ready) return std::nullopt;
    return runDialog({"Save File", GTK_FILE_CHOOSER_ACTION_SAVE, "_Save"}, startFolder,
                     defaultName, filters);
}
