/*
 * Turns the program's arguments into a CommandLine, or into an error text for the user.
 * parseCommandLine splits each argument into an option and its value with the help of one table of
 * definitions, and apply checks the value and stores it, most of them in the `options` map under
 * the key the renderer reads. Checks that involve several options wait until all arguments are
 * read, so the order of options does not matter to them. Functions that check a value return an
 * empty string for success.
 */
#include "cli/CommandLine.h"

#include "render/BlockArea.h"
#include "render/PictureBackground.h"
#include "render/RowHalving.h"
#include "render/WholeImage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// Decides whether an option consumes a value; only Number has its value converted and held against
// the range.
enum class Takes { Nothing, Number, Text };

// One row of the option table. The range is inclusive, and rows that leave it out accept whatever
// fits an int.
struct OptionDefinition {
    char shortName; // 0: long form only
    std::string_view longName;
    Takes takes;
    int minimum = std::numeric_limits<int>::min(); // the range of a number
    int maximum = std::numeric_limits<int>::max();
};

// More threads than this only queue for the same processors; a world is at most 4064 blocks
// high (-2032 to 2031); a height line is drawn every 1 to 255 blocks.
constexpr int maxThreads = 256;
constexpr int minSlice = -2032;
constexpr int maxSlice = 2031;
// The help text repeats this limit in words, so the two have to change together.
constexpr int maxGridSpacing = 1'000'000;

// Drives the lookup, the value handling and the range check. A new row also needs a branch in
// apply, which otherwise accepts the option without storing anything. The row for "scale" has no
// range because applyPictureOption demands a power of two, which a range cannot express.
constexpr std::array optionDefinitions = {
    OptionDefinition{'d', "dimension", Takes::Text}, OptionDefinition{'t', "type", Takes::Text},
    OptionDefinition{'m', "mode", Takes::Text},        OptionDefinition{'c', "colors", Takes::Text},
    OptionDefinition{'s', "slice", Takes::Number, minSlice, maxSlice},
    OptionDefinition{0, "cave", Takes::Nothing},
    OptionDefinition{0, "night", Takes::Nothing},      OptionDefinition{0, "opaque", Takes::Nothing},
    OptionDefinition{0, "height-gradient", Takes::Nothing}, OptionDefinition{0, "height-line", Takes::Number, 1, 255},
    OptionDefinition{'j', "threads", Takes::Number, 1, maxThreads}, OptionDefinition{'q', "quiet", Takes::Nothing},
    OptionDefinition{'h', "help", Takes::Nothing},      OptionDefinition{0, "info", Takes::Nothing},
    OptionDefinition{0, "json", Takes::Nothing},       OptionDefinition{0, "smallest", Takes::Nothing},
    OptionDefinition{0, "area", Takes::Text},          OptionDefinition{0, "scale", Takes::Number},
    OptionDefinition{0, "background", Takes::Text},
    OptionDefinition{0, "markers", Takes::Nothing},    OptionDefinition{0, "grid", Takes::Number, 1, maxGridSpacing},
    OptionDefinition{0, "relief", Takes::Nothing},
    OptionDefinition{0, "biome-colors", Takes::Nothing},
};

// The accepted spellings, compared exactly and with case. The text is stored as typed, so an alias
// such as "map" reaches imageTypeFromText unchanged.
constexpr std::array imageTypes = {"chunk", "region", "map", "image", "image_direct", "direct", "tiny_chunk",
                                   "tiny_region", "web"};
constexpr std::array modes = {"default", "gray", "color"};

// Comparing a std::string with the pointers compares characters, not addresses.
template <std::size_t N> bool isOneOf(const std::string& text, const std::array<const char*, N>& choices) {
    return std::any_of(choices.begin(), choices.end(), [&](const char* choice) { return text == choice; });
}

// Accepts a decimal number that fills the whole text, with an optional minus sign. "12x" stops
// before the end, "+5" and " 5" do not start as a number, and a value too large for an int sets
// the error; all of these give nullopt.
std::optional<int> parseNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A dimension is a number or a namespaced name: "namespace:name".
std::string applyDimension(const std::string& value, CommandLine& line) {
    // Lets the caller tell an explicit "-d 0" from no option at all.
    line.dimensionGiven = true;
    // Numbers are tried first, so "-1" is a dimension id and never reaches the search for a colon.
    if (std::optional<int> number = parseNumber(value)) {
        line.dimension = *number;
        return {};
    }
    const std::size_t colon = value.find(':');
    // Both sides of the first colon must have text: ":end" and "mod:" are refused, while further
    // colons in the name pass.
    if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
        return "option --dimension needs a whole number or a namespaced name, not \"" + value + "\"";
    line.dimensionName = value;
    return {};
}

// Returns a pointer into the static table, valid for the whole run, or null for an unknown letter.
// Rows without a short form hold 0 and are skipped, so that a zero character cannot match them.
const OptionDefinition* findShort(char name) {
    for (const auto& option : optionDefinitions)
        if (option.shortName != 0 && option.shortName == name) return &option;
    return nullptr;
}

// Names match in full: "--dim" does not find "dimension".
const OptionDefinition* findLong(std::string_view name) {
    for (const auto& option : optionDefinitions)
        if (option.longName == name) return &option;
    return nullptr;
}

// The picture options are checked here, so that a typo stops the run before it starts.
std::string applyPictureOption(std::string_view key, const std::string& value, int number, CommandLine& line) {
    // Filled by the parsers below when they refuse the text. Their parsed results are dropped
    // here, since only the original text is stored.
    std::string error;
    if (key == "area" && !parseBlockArea(value, error)) return "option --area: " + error;
    if (key == "background" && !parseBackground(value, error)) return "option --background: " + error;
    if (key == "scale" && !isPictureScale(number))
        return "option --scale must be a power of two from 1 to " + std::to_string(largestPictureScale) +
               " (1, 2, 4, 8, 16, 32 or 64), not " + value;
    // The scale is stored as an int, while the area and the background stay strings; readers of
    // `options` have to ask for the matching type.
    if (key == "scale") line.options["scale"] = number;
    else line.options[std::string(key)] = value;
    return {};
}

// Stores one option; returns an error text, empty when the value was accepted.
std::string apply(const OptionDefinition& option, const std::string& value, CommandLine& line) {
    std::string name = "--" + std::string(option.longName);
    // Set just for options that take a number; the branches below that dereference it belong to
    // such rows of the table.
    std::optional<int> number;
    if (option.takes == Takes::Number) {
        number = parseNumber(value);
        if (!number) return "option " + name + " needs a whole number, not \"" + value + "\"";
        // For --height-line, 1 and 255 pass while 0 and 256 are refused.
        if (*number < option.minimum || *number > option.maximum)
            return "option " + name + " must be from " + std::to_string(option.minimum) + " to " +
                   std::to_string(option.maximum) + ", not " + value;
    }
    std::string_view key = option.longName;
    // These options have checks of their own and return from here; the chain below handles the
    // rest.
    if (key == "dimension") return applyDimension(value, line);
    // The 0 stands in for the area and the background, which have no number and do not look at it.
    if (key == "area" || key == "scale" || key == "background") return applyPictureOption(key, value, number.value_or(0), line);
    if (key == "type") {
        if (!isOneOf(value, imageTypes)) return "unknown image type \"" + value + "\"";
        // The map's keys can differ from the option names: --type becomes "imageType" and
        // --height-line becomes "heightline".
        line.options["imageType"] = value;
    } else if (key == "mode") {
        if (!isOneOf(value, modes)) return "unknown mode \"" + value + "\"";
        line.options["mode"] = value;
    } else if (key == "colors") {
        // An empty text can arrive through "--colors=" or an empty argument.
        if (value.empty()) return "option --colors needs a file name";
        line.options["colors"] = value;
    }
    else if (key == "slice") line.options["slice"] = *number;
    else if (key == "cave") line.options["cave"] = true;
    else if (key == "night") line.options["night"] = true;
    else if (key == "opaque") line.options["opaque"] = true;
    else if (key == "height-gradient") line.options["heightgradient"] = true;
    else if (key == "height-line") line.options["heightline"] = *number;
    else if (key == "threads") line.options["threads"] = *number;
    else if (key == "smallest") line.options["smallest"] = true;
    else if (key == "relief") line.options["relief"] = true;
    else if (key == "markers") line.options["markers"] = true;
    else if (key == "grid") line.options["grid"] = *number;
    else if (key == "biome-colors") line.options["biomeColors"] = true;
    else if (key == "quiet") line.quiet = true;
    else if (key == "help") line.help = true;
    else if (key == "info") line.info = true;
    else if (key == "json") line.json = true;
    return {};
}

} // namespace

// Stops at the first error and returns it with `ok` left unset. Options and positional arguments
// may be mixed; the positional ones are collected and counted at the end.
CommandLineResult parseCommandLine(const std::vector<std::string>& arguments, const std::string& defaultColors) {
    CommandLineResult result;
    CommandLine& line = result.commandLine;
    // Set before the loop so that --type replaces it, and so that the check of --scale finds a
    // type even when none was given.
    line.options["imageType"] = std::string("image");
    std::vector<std::string> positional;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument count as positional, as does everything after "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        // The marker itself is not kept. It allows a world folder whose name starts with a dash:
        // "-- -world out.png".
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionDefinition* option = nullptr;
        // Distinguishes no attached value from an empty one: "--quiet=" is refused although the
        // text after the sign is empty.
        std::optional<std::string> attached;
        if (argument[1] == '-') {
            std::string body = argument.substr(2);
            // The first equals sign separates name and value, so "--colors=a=b" gives the file
            // name "a=b".
            std::size_t equals = body.find('=');
            if (equals != std::string::npos) {
                // The value has to be copied out before the resize below cuts it off.
                attached = body.substr(equals + 1);
                body.resize(equals);
            }
            option = findLong(body);
        } else {
            option = findShort(argument[1]);
            // The rest of a short option is its value: "-j4" means 4 threads. Short options
            // therefore cannot be joined: "-qh" is an error, because -q takes no value.
            if (argument.size() > 2) attached = argument.substr(2);
        }
        if (option == nullptr) {
            result.error = "unknown option " + argument;
            return result;
        }
        std::string value;
        if (option->takes == Takes::Nothing) {
            if (attached) {
                result.error = "option --" + std::string(option->longName) + " takes no value";
                return result;
            }
        } else if (attached) {
            value = *attached;
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument even when it starts with a dash, so "-s -20" works, and
            // moves `i` past it so that it is not read again as an option.
            value = arguments[++i];
        } else {
            result.error = "option --" + std::string(option->longName) + " needs a value";
            return result;
        }
        // A repeated option is applied again, and for values kept in `options` the last one wins.
        result.error = apply(*option, value, line);
        if (!result.error.empty()) return result;
    }

    // Comes before the checks for WORLD and OUTPUT, so "-h" alone succeeds. The paths are then
    // still unset, and the caller must look at `help` before using them. An error found in the
    // loop has already returned.
    if (line.help) {
        result.ok = true;
        return result;
    }
    if (line.json && !line.info) {
        result.error = "option --json needs --info";
        return result;
    }
    // Types for which pixelsPerRegion gives 0 have no scaled form. The check sits after the loop
    // because --type may follow --scale.
    if (line.options.contains("scale") &&
        pixelsPerRegion(imageTypeFromText(optionString(line.options, "imageType", ""))) == 0) {
        result.error = "option --scale draws the pictures of the whole world smaller (types image, image_direct, "
                       "tiny_chunk and tiny_region), not those of the type \"" +
                       optionString(line.options, "imageType", "") + "\"";
        return result;
    }
    // --info writes no picture, so it takes WORLD alone and a second path is too many.
    const std::size_t wanted = line.info ? 1 : 2;
    if (positional.size() != wanted) {
        if (positional.size() > wanted) result.error = "too many arguments";
        else result.error = line.info ? "WORLD is required" : "WORLD and OUTPUT are required";
        return result;
    }
    // An empty argument still counts as positional, so the count above does not catch it.
    if (positional[0].empty() || (!line.info && positional[1].empty())) {
        result.error = positional[0].empty() ? "WORLD is empty" : "OUTPUT is empty";
        return result;
    }
    line.world = positional[0];
    if (!line.info) line.output = positional[1];
    // The default path is filled in only when no file was named; a file given by the user is not
    // replaced.
    if (!line.options.contains("colors")) line.options["colors"] = defaultColors;
    result.ok = true;
    return result;
}

std::string usageText() {
    // A raw string is printed exactly as laid out here, including its line breaks and indentation.
    // Ranges, type names and defaults are written out by hand, so a change to the table or the
    // constants above has to be repeated in this text.
    return R"(Usage: cartolux-render [options] WORLD OUTPUT
       cartolux-render --info [--json] [-d DIMENSION] WORLD

Draws a top-down map of a Minecraft world as PNG.
  WORLD   a world folder, a Java region folder or a Bedrock "db" folder
  OUTPUT  the PNG file, or the folder for the types "chunk", "region"/"map" and "web"

Options:
  -d, --dimension D      dimension to draw: a number (default 0; Java -1 Nether, 1 End;
                         Bedrock 1 Nether, 2 End) or the namespaced name of a data-pack
                         or mod dimension, e.g. twilightforest:twilightforest
  -t, --type TEXT        image, image_direct (direct), region (map), chunk, tiny_chunk,
                         tiny_region, web (default image); web writes a zoomable map
                         (tiles and index.html) into an empty folder or an earlier web
                         map, and later runs redraw only the regions that changed
  -m, --mode TEXT        default, gray or color (default: block colours)
  -c, --colors FILE      block colour file (default: blockcolor.conf beside the program,
                         else in ../share/cartolux from the program's folder)
  -s, --slice N          cut the world at height N (-2032 to 2031)
      --cave             show the floor of the first cave below the surface
      --night            darken blocks by their light level
      --opaque           draw every block fully opaque
      --height-gradient  darken blocks with depth
      --height-line N    draw a height line every N blocks (1 to 255)
      --relief           shade slopes as if lit from the north-west
      --biome-colors     tint grass, leaves, vines and water by their biome, as the game
                         does (tints from biomecolor.conf beside the colour file)
      --smallest         compress the PNG files as far as zlib can: dense maps take about
                         half the bytes and several times as long to write
      --area X1,Z1,X2,Z2 draw only the blocks from corner X1,Z1 to corner X2,Z2 (block
                         coordinates, both included, corners in any order): only the
                         chunks touching the area are read and the picture is cut to it;
                         with "map" the region pictures keep 512 x 512 pixels and stay
                         transparent outside the area
      --scale N          draw the picture N times smaller (N = 1, 2, 4, ... 64): each pixel
                         averages N x N blocks (colours weighted by their alpha, as in the
                         lower levels of a zoomable map), counted from the picture's top
                         left corner; blocks missing at the right and bottom edges count
                         as transparent. Pictures of the whole world only
      --background RRGGBB  lay an opaque colour (six hexadecimal digits) under every
                         picture: transparent pixels take it, partly transparent ones are
                         blended over it (default: transparent)
      --markers          on "image" and "map" pictures, mark the spawn (a white cross,
                         9 pixels) and the players (red squares, 7 pixels) of the dimension
      --grid N           on "image" and "map" pictures, darken every N-th block line
                         (1 to 1000000; 512 shows the region borders)
  -j, --threads N        number of worker threads, 1 to 256 (default: all processors)
  -q, --quiet            no progress bars and no report
  -h, --help             show this text
      --info             print the world's summary and its dimensions (id, name,
                         chunk count) instead of rendering; -d picks the chunk count shown
      --json             with --info: print them as one JSON object

Exit status: 0 rendered (or summary printed), 1 failure, 2 bad usage, 3 no world in the folder.
)";
}
