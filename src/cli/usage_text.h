#pragma once
// Help texts of rokuza-cli in the chosen language.  The usage lines are the
// commands' own, so options never differ between the languages; only the
// explanations under them are translated.
#include <cstddef>
#include <string>
#include <string_view>

namespace rokuza::cli {

// A usage line ("  rokuza-cli ...") and under it its explanation, given
// with line breaks but no indentation (Japanese, marked translatable).
std::string usageEntry(const std::string& usageLine, const char* explanation);

// synopsis as a command registered it (usage entries) in the chosen
// language: each explanation is looked up in the catalogue, the usage lines
// stay as they are.
std::string localizedSynopsis(const std::string& synopsis);

// text with every line longer than width columns broken into several: a
// line's indentation is kept (a usage line's continuations go four columns
// further in); breaks fall at spaces, or between Japanese characters, never
// before closing punctuation.  Wide characters count two columns.
std::string wrappedToWidth(const std::string& text, std::size_t width = 80);

// The display width of UTF-8 text in a terminal.
std::size_t displayWidth(std::string_view utf8);

}  // namespace rokuza::cli
