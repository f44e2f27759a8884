/*
 * Looks up typed values in the option map through one shared template.
 */
#include "render/Options.h"

namespace {

// The fallback's type T also decides which type the held value is read as, so each public reader
// fixes it by its own signature.
template <typename T> T option(const Options& options, const std::string& key, const T& fallback) {
    auto found = options.find(key);
    return found == options.end() ? fallback : found->second.as<T>();
}

} // namespace

int optionInt(const Options& options, const std::string& key, int fallback) {
    return option(options, key, fallback);
}

std::string optionString(const Options& options, const std::string& key, const std::string& fallback) {
    return option(options, key, fallback);
}

bool optionBool(const Options& options, const std::string& key, bool fallback) {
    return option(options, key, fallback);
}
