/*
 * Checks that text from outside can be printed: valid UTF-8 passes unchanged, control characters
 * become visible escapes, and broken bytes become U+FFFD.
 */
#include "common/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string text;
    std::string printable;
};

TEST(PrintableText, ControlCharactersAreEscapedAndBrokenUtf8Replaced) {
    using namespace std::string_literals;
    // Each broken byte gets its own replacement, so the three bytes of a surrogate give three. The
    // s suffix keeps the text after the zero byte, and the split literal stops the hex escape from
    // taking in the 2.
    const Case cases[] = {
        {"Plain world 1.20", "Plain world 1.20"},
        {"Welt \xC3\xBC \xE2\x82\xAC \xF0\x9F\x8C\x8D", "Welt \xC3\xBC \xE2\x82\xAC \xF0\x9F\x8C\x8D"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"one\r\nFake: line", "one\\x0d\\x0aFake: line"},
        {"cut\0here"s, "cut\\x00here"},
        {"tab\tbell\adel\x7f", "tab\\x09bell\\x07del\\x7f"},
        {"csi \xC2\x9B" "2J", "csi \\u009b2J"},
        {"lone \xFF byte", "lone \xEF\xBF\xBD byte"},
        {"cut short \xE2\x82", "cut short \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond \xF4\x90\x80\x80", "beyond \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.printable) << c.printable;
}

} // namespace
