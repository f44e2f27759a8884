#include "app/DesktopOpen.h"

#include <glib.h>
#include <spdlog/spdlog.h>

#include <filesystem>

// GLib reaps the child itself (through an intermediate process), so no zombie is left and
// the path reaches the viewer as one argument, never through a shell.
bool openWithDesktop(const std::string& path) {
    std::error_code ignored;
    std::string absolute = std::filesystem::absolute(path, ignored).string();
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), absolute.data(), nullptr};
    GError* error = nullptr;
    const gboolean started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
    if (!started) {
        spdlog::error("Cannot open {}: {}", absolute, error ? error->message : "xdg-open did not start");
        if (error) g_error_free(error);
        return false;
    }
    return true;
}
