/*
 * Each function here builds a logger and installs it as spdlog's default, replacing the previous
 * one.
 */
#include "common/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

void setupLogging(const std::string& path) {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    sink->set_level(spdlog::level::info);
    sink->set_pattern("[%T.%e] [%l] %v");
    auto logger = std::make_shared<spdlog::logger>("cartolux", sink);
    logger->set_level(spdlog::level::info);
    // Info and warning lines may sit in the file buffer until an error flushes them, so a crash
    // can lose them.
    logger->flush_on(spdlog::level::err);
    spdlog::set_default_logger(logger);
}

void setupNoLogging() {
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("cartolux", std::make_shared<spdlog::sinks::null_sink_mt>()));
}
