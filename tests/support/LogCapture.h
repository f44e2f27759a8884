#pragma once
// Replaces the default logger for the lifetime of the object and keeps what is logged, so
// tests can check the messages; the previous default logger comes back afterwards.

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture() : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        sink->set_pattern("[%l] %v");
        auto logger = std::make_shared<spdlog::logger>("capture", sink);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Each message formatted as "[level] text".
    std::vector<std::string> lines() const {
        std::vector<std::string> result = sink->last_formatted();
        for (std::string& line : result)
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return result;
    }

private:
    std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
};
