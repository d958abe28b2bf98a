#pragma once
// Help texts of rokuza-cli in the user's language.  The usage lines are the
// commands' own, so options never differ between the languages; only the
// explanations under them are translated.
#include <cstddef>
#include <string>
#include <string_view>

namespace rokuza::cli {

// synopsis as a command registered it (usage lines starting with
// "  rokuza-cli ", each followed by its Japanese explanation).  With
// japanese false every explanation is replaced by its English one; one
// without a translation stays as it is.
std::string localizedSynopsis(const std::string& synopsis, bool japanese);

// The English explanation of a usage line ("  rokuza-cli password init ..."),
// found by its command words ("password init"); empty when there is none.
std::string englishExplanation(const std::string& usageLine);

// text with every line longer than width columns broken into several: a
// line's indentation is kept (a usage line's continuations go four columns
// further in); breaks fall at spaces, or between Japanese characters, never
// before closing punctuation.  Wide characters count two columns.
std::string wrappedToWidth(const std::string& text, std::size_t width = 80);

// The display width of UTF-8 text in a terminal.
std::size_t displayWidth(std::string_view utf8);

}  // namespace rokuza::cli
