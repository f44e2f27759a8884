#pragma once
// Paths are plain text. joinPath puts the platform separator between parts and does
// nothing else: an empty first part gives a relative path, an empty later part a
// trailing separator, and separators inside a part stay as they are.

#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr char pathSeparator = '\\';
#else
inline constexpr char pathSeparator = '/';
#endif

template <typename... Parts> std::string joinPath(const Parts&... parts) {
    std::string joined;
    auto append = [&joined](std::string_view part) {
        if (!joined.empty()) joined += pathSeparator;
        joined += part;
    };
    (append(std::string_view(parts)), ...);
    return joined;
}
