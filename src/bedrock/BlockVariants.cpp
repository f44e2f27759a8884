/*
 * Loads a text table that maps a block family and the value of its one distinguishing state to a
 * block name. Loading strips comments and blanks from each line, splits the rest into views and
 * hands copies to add, which builds a map of families, each with its state and its names by value.
 * A reader first asks which state tells a family apart, then looks up the name for that state's
 * value. Both lookups give an empty view when nothing is known.
 */
#include "bedrock/BlockVariants.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace bedrock {

namespace {

constexpr const char* fileName = "blockvariants.conf";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

struct VariantLine {
    std::string_view family, state, value, name;
};

// "family state=value = name"; false when the line has another shape.
bool parseLine(std::string_view line, VariantLine& variant) {
    // For "planks wood=oak = oak_planks" the first blank ends the family, leaving "wood=oak =
    // oak_planks". There equals is 4 and separator 8, so the state is "wood", the value is the 3
    // characters from 5, and the name starts at 11.
    const auto space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return false;
    variant.family = line.substr(0, space);
    std::string_view rest = trimmed(line.substr(space));
    const auto equals = rest.find('=');
    const auto separator = rest.find(" = ");
    // In "wood = oak" the first '=' belongs to the separator itself (5 against 4), so a line
    // without a value is refused here.
    if (equals == std::string_view::npos || separator == std::string_view::npos || equals >= separator) return false;
    variant.state = rest.substr(0, equals);
    variant.value = trimmed(rest.substr(equals + 1, separator - equals - 1));
    variant.name = trimmed(rest.substr(separator + 3));
    return !variant.state.empty() && !variant.value.empty() && !variant.name.empty() &&
           variant.name.find_first_of(" \t") == std::string_view::npos;
}

} // namespace

std::string BlockVariants::pathBeside(const std::string& colorFile) {
    return (std::filesystem::path(colorFile).parent_path() / fileName).string();
}

bool BlockVariants::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        error = fmt::format("cannot read the block variant file {}", path);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::string_view text = line;
        // Without a '#', find gives npos and substr keeps the whole line. Trimming also drops the
        // '\r' that getline leaves on lines ending in CRLF.
        text = trimmed(text.substr(0, text.find('#')));
        if (text.empty()) continue;
        VariantLine variant;
        if (!parseLine(text, variant)) {
            error = fmt::format("{}:{}: not a block variant: {}", path, number, line);
            return false;
        }
        // The views point into `line`, which the next getline overwrites, so add gets its own
        // strings. Lines added before a malformed one stay in the table.
        add(std::string(variant.family), std::string(variant.state), std::string(variant.value),
            std::string(variant.name));
    }
    return true;
}

void BlockVariants::add(std::string family, std::string state, std::string value, std::string name) {
    Family& entry = families[std::move(family)];
    // A family is told apart by one state; a line naming another replaces what was known.
    if (entry.state != state) {
        entry.state = std::move(state);
        entry.names.clear();
    }
    // A repeated value takes the name of the later line.
    entry.names[std::move(value)] = std::move(name);
}

std::string_view BlockVariants::variantState(std::string_view family) const {
    const auto found = families.find(family);
    // The view points into the stored entry, so a later add for the same family may invalidate it.
    return found == families.end() ? std::string_view{} : std::string_view(found->second.state);
}

std::string_view BlockVariants::currentName(std::string_view family, std::string_view value) const {
    const auto found = families.find(family);
    if (found == families.end()) return {};
    const auto name = found->second.names.find(value);
    return name == found->second.names.end() ? std::string_view{} : std::string_view(name->second);
}

} // namespace bedrock
