#pragma once
// The player names a Java server keeps in "usercache.json" beside its world folders:
//   [{"name": "Steve", "uuid": "8667ba71-b85a-4004-af54-457a9734eed7", "expiresOn": "..."}, ...]
// Read up to maxUserCacheSize bytes; a missing, damaged or foreign file gives no names
// (a damaged one is logged), entries without both texts are skipped. Never throws.

#include <cstddef>
#include <map>
#include <string>

namespace Minecraft {

inline constexpr std::size_t maxUserCacheSize = std::size_t{16} << 20;

// Player name by uuid in lower case with dashes.
std::map<std::string, std::string> readUserCache(const std::string& path);

} // namespace Minecraft
