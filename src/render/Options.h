#pragma once
// The options of one render job: key text to a value of any type, filled by the interface
// and read once when a worker is built. Each reader returns the default for an absent key
// and the held value otherwise; a value of another type throws std::bad_cast.

#include "common/Any.h"

#include <string>
#include <unordered_map>

using Options = std::unordered_map<std::string, Any>;

int optionInt(const Options& options, const std::string& key, int fallback);
std::string optionString(const Options& options, const std::string& key, const std::string& fallback);
bool optionBool(const Options& options, const std::string& key, bool fallback);
