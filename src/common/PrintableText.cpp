#include "common/PrintableText.h"

#include <fmt/format.h>

#include <cstdint>

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The lead bytes of multi-byte sequences: their range, the sequence's length, the least
// code point it may encode (below it the form is overlong) and the lead's value bits.
struct LeadByte {
    unsigned char first;
    unsigned char last;
    std::size_t length;
    std::uint32_t least;
    unsigned char bits;
};
constexpr LeadByte leadBytes[] = {{0xC2, 0xDF, 2, 0x80, 0x1F}, {0xE0, 0xEF, 3, 0x800, 0x0F}, {0xF0, 0xF4, 4, 0x10000, 0x07}};

// The length of the well-formed UTF-8 sequence at `at`, with its code point; 0 when the
// bytes there are not one (overlong forms and surrogates included).
std::size_t sequenceAt(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const unsigned char first = static_cast<unsigned char>(text[at]);
    codePoint = first;
    if (first < 0x80) return 1;
    for (const LeadByte& lead : leadBytes) {
        if (first < lead.first || first > lead.last) continue;
        if (text.size() - at < lead.length) return 0;
        codePoint = first & lead.bits;
        for (std::size_t i = 1; i < lead.length; ++i) {
            const unsigned char byte = static_cast<unsigned char>(text[at + i]);
            if ((byte & 0xC0) != 0x80) return 0;
            codePoint = codePoint << 6 | (byte & 0x3F);
        }
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        return codePoint < lead.least || surrogate || codePoint > 0x10FFFF ? 0 : lead.length;
    }
    return 0;
}

} // namespace

std::string printableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceAt(text, at, codePoint);
        if (length == 0) {
            printable += replacementCharacter;
            ++at;
            continue;
        }
        if (codePoint < 0x20 || codePoint == 0x7F) printable += fmt::format("\\x{:02x}", codePoint);
        else if (codePoint >= 0x80 && codePoint <= 0x9F) printable += fmt::format("\\u{:04x}", codePoint);
        else printable.append(text.substr(at, length));
        at += length;
    }
    return printable;
}
