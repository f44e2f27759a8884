#pragma once
// What a folder holds. The numbers double as the edition of a loaded world's information.

namespace Minecraft {

enum WorldKind : int { NoWorld = 0, JavaWorld = 1, BedrockWorld = 2 };

} // namespace Minecraft
