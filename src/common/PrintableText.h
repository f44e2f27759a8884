#pragma once
// Names read from a world's files (the world's name, its version, dimension folders) made
// safe to print on a terminal or draw in the window. Control characters (C0, DEL and the
// C1 range U+0080 to U+009F) are shown escaped, as \xNN and \u00NN, and bytes that are
// not UTF-8 become U+FFFD. What is left cannot end the text early (NUL), start a new line
// (CR, LF) or send the terminal an escape sequence (ESC, CSI).

#include <string>
#include <string_view>

std::string printableText(std::string_view text);
