#pragma once
// The names under which worlds are listed, as users know them from the game:
//   Bedrock (a world folder with "db"): the text of "levelname.txt", else level.dat's
//       "LevelName"; the game names the folders themselves with random letters;
//   Java: level.dat's "LevelName", which the game keeps apart from the folder name;
//   otherwise, or when the world carries an empty name: the folder name.
// Where two listed worlds share a name, the folder name follows it in brackets:
// "My World (Ab3dE=)".
//
// Names are user data and are kept as read: they may hold any bytes, including control
// characters and invalid UTF-8. Only the first maxLevelNameFileBytes of levelname.txt are
// read (the game writes a few dozen); a line break that ends the file is dropped.

#include <cstddef>
#include <string>
#include <vector>

namespace Minecraft {

inline constexpr std::size_t maxLevelNameFileBytes = 256;

// The last path component, after the last slash or backslash (trailing ones ignored).
std::string folderName(const std::string& path);

// The name the world in `folder` carries; empty when it carries none. Never throws.
std::string readWorldName(const std::string& folder);

// The list entries of the given folders, in their order.
std::vector<std::string> worldListNames(const std::vector<std::string>& folders);

// The same from names already read (empty: none) and the folders they belong to.
std::vector<std::string> distinctWorldNames(const std::vector<std::string>& names,
                                            const std::vector<std::string>& folders);

} // namespace Minecraft
