/*
 * Builds the root folders of local Java and Bedrock installations from environment variables, with
 * one pair of functions per platform. The paths are only put together, not checked for existence.
 */
#include "world/InstallPaths.h"

#include "common/Path.h"

#include <cstdlib>

namespace Minecraft {

std::string getEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // getenv gives null for an unset variable, from which a std::string must not be built.
    return value ? std::string(value) : std::string();
}

#ifdef _WIN32

std::string javaRoot() { return joinPath(getEnv("APPDATA"), ".minecraft"); }

std::string bedrockRoot() {
    return joinPath(getEnv("LOCALAPPDATA"), "Packages", "Microsoft.MinecraftUWP_8wekyb3d8bbwe",
                    "LocalState", "games", "com.mojang");
}

#else

std::string javaRoot() { return joinPath(getEnv("HOME"), ".minecraft"); }

// The Bedrock launcher for Linux keeps the game's data below the XDG data folder.
std::string bedrockRoot() {
    std::string dataHome = getEnv("XDG_DATA_HOME");
    // A variable set to empty text falls back just like an unset one.
    if (dataHome.empty()) dataHome = joinPath(getEnv("HOME"), ".local", "share");
    return joinPath(dataHome, "mcpelauncher", "games", "com.mojang");
}

#endif

} // namespace Minecraft
