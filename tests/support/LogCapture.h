#pragma once
// Test helper: while alive, the default logger writes into a string instead of a file.

#include <memory>
#include <sstream>
#include <string>

namespace spdlog { class logger; }

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far, one "[level] text" line per message.
    std::string text() const;

private:
    std::shared_ptr<std::ostringstream> stream;
    std::shared_ptr<spdlog::logger> previous;
};
