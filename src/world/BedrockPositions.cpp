/*
 * Collects the spawn and the players of a Bedrock world into one WorldPositions. The spawn comes
 * from level.dat; the players come from the LevelDB store in two passes, the first finding the
 * newest version of each player key and the second handing the current entries to
 * readBedrockPlayer. Both kinds of NBT go through the same parse helper, which keeps just the
 * requested paths. Problems end up as log warnings or an absent value, so one bad player record
 * does not stop the others.
 */
#include "world/BedrockPositions.h"

#include "bedrock/BedrockLevelFile.h"
#include "common/Path.h"
#include "leveldb/LevelDirectory.h"
#include "leveldb/StoreVersions.h"
#include "nbt/Parser.h"
#include "nbt/PathValues.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <string_view>

namespace Minecraft {

namespace {

std::string_view asText(VectorView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

bool isPlayerKey(VectorView key) {
    const std::string_view text = asText(key);
    return text == localPlayerKey || text.starts_with(serverPlayerPrefix);
}

// Whether a table block whose keys lie between lowest and highest (inclusive; an empty
// lowest is the start of the table) may hold a player key: "~local_player" itself, or a
// key in the range of those starting with "player_server_".
bool mayHoldPlayerKeys(VectorView lowest, VectorView highest) {
    // string_view compares bytes as unsigned values, so chunk keys with bytes of 0x80 and above
    // sort after "~local_player". A block from "map_1" to "portals" is kept because the server
    // prefix lies between them. One starting at "player_server_a" is past the bare prefix, and
    // starts_with keeps it.
    const std::string_view low = asText(lowest);
    const std::string_view high = asText(highest);
    const std::string_view prefix = serverPlayerPrefix;
    const bool holdsLocal = low <= localPlayerKey && high >= localPlayerKey;
    const bool holdsServer = high >= prefix && (low <= prefix || low.starts_with(prefix));
    return holdsLocal || holdsServer;
}

bool parse(VectorView document, NBT::PathValues& values, std::string& problem) {
    NBT::Parser parser;
    if (parser.parse(document, values, NBT::Endian::Little) > 0) return true;
    // A parser that stops without an error text still gives the caller a reason to log.
    problem = parser.error.empty() ? "holds no NBT document" : parser.error;
    return false;
}

std::optional<SpawnPoint> readSpawn(const std::string& world) {
    const std::vector<std::uint8_t> body = readBedrockLevelFile(joinPath(world, "level.dat"));
    NBT::PathValues values({"SpawnX", "SpawnY", "SpawnZ"});
    std::string problem;
    if (body.empty() || !parse(body, values, problem)) return std::nullopt;
    const NBT::Value* x = values.find("SpawnX");
    const NBT::Value* y = values.find("SpawnY");
    const NBT::Value* z = values.find("SpawnZ");
    // A spawn needs all three coordinates; a partial one is dropped rather than filled with zeros.
    if (!x || !y || !z) return std::nullopt;
    SpawnPoint spawn{0, {x->get<double>(), y->get<double>(), z->get<double>()}};
    if (!isInRange(spawn.position)) return std::nullopt;
    return spawn;
}

void readPlayers(const std::string& world, WorldPositions& positions) {
    LevelDirectory directory(joinPath(world, "db"));
    std::vector<std::string> errors;
    const LevelDB::NewestVersions versions =
        LevelDB::collectNewestVersions(directory, isPlayerKey, &errors, mayHoldPlayerKeys);
    for (const std::string& error : errors) spdlog::warn("{}: {}", directory.folder, error);
    // Without player keys the second pass over the store is not needed.
    if (versions.keyCount() == 0) return;
    const auto readRecord = [&positions](const LevelDB::Entry& entry) {
        const std::string key(asText(entry.userKey));
        std::string problem;
        if (auto player = readBedrockPlayer(key, entry.value, problem)) positions.players.push_back(std::move(*player));
        else spdlog::warn("Player record {} skipped: {}", key, problem);
    };
    LevelDB::forEachCurrentEntry(directory, versions, readRecord, nullptr, mayHoldPlayerKeys);
}

} // namespace

std::optional<PlayerPosition> readBedrockPlayer(const std::string& key, VectorView value, std::string& problem) {
    NBT::PathValues values({"Pos", "DimensionId"});
    if (!parse(value, values, problem)) return std::nullopt;
    const std::vector<NBT::Value>& pos = values.elements("Pos");
    if (pos.size() != 3) {
        problem = "no position";
        return std::nullopt;
    }
    PlayerPosition player;
    player.position = {pos[0].get<double>(), pos[1].get<double>(), pos[2].get<double>()};
    const NBT::Value* dimension = values.find("DimensionId");
    // A record without DimensionId counts as the overworld, while one with an id outside 0 to 2 is
    // refused below.
    player.dimension = dimension ? dimension->get<std::int32_t>() : 0;
    if (!isInRange(player.position) || player.dimension < 0 || player.dimension > 2) {
        problem = "a position or dimension out of range";
        return std::nullopt;
    }
    if (key == localPlayerKey) {
        player.name = "Local player";
    } else {
        // The key must be one that isPlayerKey accepts: this cuts a fixed 14 characters, so
        // "player_server_ab12" gives "ab12", and substr throws on a key shorter than the prefix.
        player.uuid = key.substr(std::string_view(serverPlayerPrefix).size());
        player.name = player.uuid;
    }
    return player;
}

WorldPositions readBedrockPositions(const std::string& world) {
    WorldPositions positions;
    positions.spawn = readSpawn(world);
    try {
        // The spawn is already stored at this point, so an exception here costs only the players
        // not yet added.
        readPlayers(world, positions);
    } catch (const std::exception& error) {
        spdlog::warn("The players of {} were not read: {}", world, error.what());
    }
    return positions;
}

} // namespace Minecraft
