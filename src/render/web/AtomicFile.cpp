/*
 * Writes the contents to a side file and renames it over the target once the stream reports
 * success; a failure of either step deletes the side file.
 */
#include "render/web/AtomicFile.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>

bool replaceFile(const std::string& path, const std::string& contents) {
    const std::string partPath = path + partialFileSuffix;
    std::error_code error;
    {
        std::ofstream file(partPath, std::ios::binary | std::ios::trunc);
        file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Closing flushes the buffer, so a full disk shows in the stream state before the rename.
        file.close();
        if (!file) {
            spdlog::error("{} not written", path);
            std::filesystem::remove(partPath, error);
            return false;
        }
    }
    std::filesystem::rename(partPath, path, error);
    if (!error) return true;
    spdlog::error("{} not written: {}", path, error.message());
    std::filesystem::remove(partPath, error);
    return false;
}
