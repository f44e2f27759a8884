/*
 * Gathers the spawn and players of a Java world. level.dat is read first, for the spawn and the
 * player it may embed, then the files in playerdata, whose players are added unless their uuid is
 * already listed. Names come last, looked up by uuid in the usercache.json beside the world
 * folder, so each player must have its final uuid by then. NBT::PathValues is told the wanted
 * paths before parsing and is queried by the same paths afterwards.
 */
#include "world/JavaPositions.h"

#include "common/Path.h"
#include "nbt/NbtFile.h"
#include "nbt/PathValues.h"
#include "world/Dimensions.h"
#include "world/UserCache.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace Minecraft {

namespace {

namespace fs = std::filesystem;

using Names = std::map<std::string, std::string>;

std::optional<std::int32_t> dimensionId(const std::string& world, const NBT::Value* dimension) {
    if (dimension == nullptr) return 0; // files older than dimensions
    // A value that is not text is taken as the numeric id itself; text is resolved by name, and an
    // unknown name gives nothing.
    if (!dimension->is(NBT::TagType::String)) return dimension->get<std::int32_t>();
    const std::string& name = dimension->get<std::string>();
    if (name == "minecraft:overworld") return 0;
    if (name == "minecraft:the_nether") return -1;
    if (name == "minecraft:the_end") return 1;
    return findDimension(world, name);
}

std::optional<BlockPosition> listPosition(const std::vector<NBT::Value>& elements) {
    if (elements.size() != 3) return std::nullopt;
    BlockPosition position{elements[0].get<double>(), elements[1].get<double>(), elements[2].get<double>()};
    if (!isInRange(position)) return std::nullopt;
    return position;
}

// "UUID" as four ints (1.16+), else "UUIDMost"/"UUIDLeast"; empty when neither is there.
std::string uuidText(const NBT::PathValues& values, const std::string& prefix) {
    std::uint64_t most = 0;
    std::uint64_t least = 0;
    const NBT::Value* uuid = values.find(prefix + "UUID");
    if (const auto* ints = uuid ? &uuid->get<std::vector<std::int32_t>>() : nullptr; ints && ints->size() == 4) {
        // Each int passes through uint32_t before it is widened. A negative one would otherwise be
        // sign-extended: -1 must contribute 0xffffffff, not 64 set bits that overwrite the other
        // half.
        most = std::uint64_t(std::uint32_t((*ints)[0])) << 32 | std::uint32_t((*ints)[1]);
        least = std::uint64_t(std::uint32_t((*ints)[2])) << 32 | std::uint32_t((*ints)[3]);
    } else if (const NBT::Value* high = values.find(prefix + "UUIDMost")) {
        const NBT::Value* low = values.find(prefix + "UUIDLeast");
        if (low == nullptr) return {};
        most = high->get<std::uint64_t>();
        least = low->get<std::uint64_t>();
    } else {
        return {};
    }
    // Cuts the two halves into 8-4-4 and 4-12 hex digits: most 0x1234567890abcdef and least
    // 0x0123456789abcdef give "12345678-90ab-cdef-0123-456789abcdef". The zero padding keeps the
    // text at a fixed length, which the lookups by uuid depend on.
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", most >> 32, (most >> 16) & 0xffff, most & 0xffff,
                       least >> 48, least & 0xffffffffffffULL);
}

std::string playerName(const Names& names, const std::string& uuid) {
    // Without a uuid there is nothing to look up; with an unknown one the uuid itself serves as
    // the name.
    if (uuid.empty()) return "Player";
    const auto found = names.find(uuid);
    return found == names.end() ? uuid : found->second;
}

// The player under `prefix` ("" for a player file, "Data/Player/" in level.dat), or the
// reason it cannot be placed.
std::optional<PlayerPosition> playerAt(const std::string& world, const NBT::PathValues& values,
                                       const std::string& prefix, std::string& problem) {
    const std::optional<BlockPosition> position = listPosition(values.elements(prefix + "Pos"));
    if (!position) {
        problem = "no position in the coordinate range";
        return std::nullopt;
    }
    const std::optional<std::int32_t> dimension = dimensionId(world, values.find(prefix + "Dimension"));
    if (!dimension) {
        problem = "a dimension the world does not have";
        return std::nullopt;
    }
    // The name stays empty until readJavaPositions fills it in.
    return PlayerPosition{"", uuidText(values, prefix), *dimension, *position};
}

std::vector<std::string> playerPaths(const std::string& prefix) {
    return {prefix + "Pos", prefix + "Dimension", prefix + "UUID", prefix + "UUIDMost", prefix + "UUIDLeast"};
}

std::optional<SpawnPoint> spawnFrom(const std::string& world, const NBT::PathValues& values) {
    const auto& pos = values.find("Data/spawn/pos");
    if (pos && pos->get<std::vector<std::int32_t>>().size() == 3) {
        const auto& xyz = pos->get<std::vector<std::int32_t>>();
        const std::optional<std::int32_t> dimension = dimensionId(world, values.find("Data/spawn/dimension"));
        // A spawn in an unknown dimension is dropped; the older SpawnX, SpawnY and SpawnZ, which
        // imply the overworld, are used only when there is no three-int pos.
        if (!dimension) return std::nullopt;
        return SpawnPoint{*dimension, {double(xyz[0]), double(xyz[1]), double(xyz[2])}};
    }
    const NBT::Value* x = values.find("Data/SpawnX");
    const NBT::Value* y = values.find("Data/SpawnY");
    const NBT::Value* z = values.find("Data/SpawnZ");
    if (!x || !y || !z) return std::nullopt;
    return SpawnPoint{0, {x->get<double>(), y->get<double>(), z->get<double>()}};
}

void readLevelDat(const std::string& world, WorldPositions& positions) {
    std::vector<std::string> wanted = {"Data/SpawnX", "Data/SpawnY", "Data/SpawnZ", "Data/spawn/pos",
                                       "Data/spawn/dimension"};
    for (std::string& path : playerPaths("Data/Player/")) wanted.push_back(std::move(path));
    NBT::PathValues values(wanted);
    std::string error;
    const std::string path = joinPath(world, "level.dat");
    if (!NBT::parseGzipFile(path, values, error)) return;
    positions.spawn = spawnFrom(world, values);
    if (positions.spawn && !isInRange(positions.spawn->position)) positions.spawn.reset();
    // A level.dat without an embedded player is normal, so it returns without a warning; only a
    // player that is present but cannot be placed is logged.
    if (values.elements("Data/Player/Pos").empty()) return;
    if (auto player = playerAt(world, values, "Data/Player/", error)) positions.players.push_back(std::move(*player));
    else spdlog::warn("The player in {} skipped: {}", path, error);
}

bool alreadyListed(const WorldPositions& positions, const std::string& uuid) {
    for (const PlayerPosition& player : positions.players)
        if (player.uuid == uuid) return true;
    return false;
}

std::vector<fs::path> playerFiles(const std::string& world) {
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code forms do not throw for a folder that is missing or unreadable: the loop ends
    // and the files found so far are kept.
    for (fs::directory_iterator it(fs::path(joinPath(world, "playerdata")), error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".dat") files.push_back(it->path());
    // Directory order is unspecified, so sorting makes the order of the players repeatable.
    std::ranges::sort(files);
    return files;
}

void readPlayerFiles(const std::string& world, WorldPositions& positions) {
    for (const fs::path& file : playerFiles(world)) {
        const std::string uuid = file.stem().string();
        // Since level.dat was read before, its record wins over the player file with the same
        // uuid.
        if (alreadyListed(positions, uuid)) continue;
        NBT::PathValues values(playerPaths(""));
        std::string error;
        std::optional<PlayerPosition> player;
        // `error` holds the parser's reason or, when parsing succeeded, the one from playerAt, so
        // the warning below fits either failure.
        if (NBT::parseGzipFile(file.string(), values, error)) player = playerAt(world, values, "", error);
        if (!player) {
            spdlog::warn("Player file {} skipped: {}", file.string(), error);
            continue;
        }
        // The file name decides the uuid, whatever the record says, so that the duplicate check
        // and the name lookup use the same text.
        player->uuid = uuid;
        positions.players.push_back(std::move(*player));
    }
}

} // namespace

WorldPositions readJavaPositions(const std::string& world) {
    WorldPositions positions;
    readLevelDat(world, positions);
    readPlayerFiles(world, positions);
    fs::path folder(world);
    // A path ending in a slash has an empty last part, and its parent is the world folder itself.
    // Dropping the slash first makes "saves/world/" lead to "saves", as "saves/world" does.
    if (!folder.has_filename()) folder = folder.parent_path(); // "world/"
    const Names names = readUserCache(joinPath(folder.parent_path().string(), "usercache.json"));
    for (PlayerPosition& player : positions.players) player.name = playerName(names, player.uuid);
    return positions;
}

} // namespace Minecraft
