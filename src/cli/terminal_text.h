#pragma once
// Names and texts on their way to the terminal or into JSON.  A file name
// may hold anything but '/' and NUL: escape sequences, bidirectional
// overrides that reorder what the user reads, bytes that are not UTF-8.
// Shown through here, each such character becomes a visible escape and the
// rest stays as it is.
#include <string>
#include <string_view>

namespace rokuza::cli {

enum class TextStyle {
  Terminal,  // \\ \t \n \r, \xNN for other controls and non-UTF-8 bytes,
             // \uXXXX for C1 controls and bidirectional marks
  Json,      // the inside of a JSON string: exact JSON, the same characters
             // as \uXXXX (\\xNN as text for bytes that are not UTF-8)
};

std::string escapedText(std::string_view bytes, TextStyle style = TextStyle::Terminal);

// A message of the program for stderr: as escapedText, but its line breaks
// and backslashes stay as they are (so names escaped before stay readable).
std::string escapedMessage(std::string_view message);

}  // namespace rokuza::cli
