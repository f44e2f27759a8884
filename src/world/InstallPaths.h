#pragma once
// Where a local Minecraft installation keeps its worlds.
//   Linux:   Java    $HOME/.minecraft
//            Bedrock ${XDG_DATA_HOME:-$HOME/.local/share}/mcpelauncher/games/com.mojang
//   Windows: Java    %APPDATA%\.minecraft
//            Bedrock %LOCALAPPDATA%\Packages\Microsoft.MinecraftUWP_8wekyb3d8bbwe\LocalState\games\com.mojang
// An unset variable gives empty text, which makes the root relative to the working
// directory; usually nothing is found there.

#include <string>

namespace Minecraft {

// The value of an environment variable, or empty text when it is not set.
std::string getEnv(const std::string& name);

std::string javaRoot();
std::string bedrockRoot();

} // namespace Minecraft
