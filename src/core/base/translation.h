#pragma once
// The program's texts are written in Japanese, and a Japanese desktop shows
// them as they are; any other desktop reads them from the English catalogue
// (gettext, domain "rokuza", keyed by the Japanese text).  The build refuses
// a catalogue that misses a text, so no message stays half translated.
#include <initializer_list>
#include <string>
#include <string_view>

namespace rokuza::base {

enum class Language { Japanese, English };

// The user's language as glibc orders the variables: the first entry of
// LANGUAGE that is Japanese or English, else the first of LC_ALL, LC_MESSAGES
// and LANG that is set; Japanese when that names a Japanese locale, English
// otherwise.
Language languageFromEnvironment();

// The setting's value as the settings file keeps it ("ja", "en"; anything
// else, "auto" among them, follows the environment).
Language languageFromSetting(std::string_view setting);

// Chooses the language of every later translate().  Call it once at start,
// after anything that resets the process locale (QApplication does).  The
// catalogue is looked up under catalogueDirectory() unless one is given.
void setLanguage(Language language, const std::string& catalogueDir = {});
Language currentLanguage();

// Where the catalogues are: "locale" beside the executable when it holds one
// (the build tree), else the installed locale directory.
std::string catalogueDirectory();

// The text in the chosen language: the Japanese text itself when Japanese is
// chosen (also before setLanguage), its English form otherwise.
const char* translate(const char* japanese);

// Marks a text for the catalogue without looking it up, for tables made
// before the language is chosen; pass it through translate() where shown.
constexpr const char* translatable(const char* japanese) {
  return japanese;
}

// A translated pattern with "%1" ... "%9" replaced by the arguments, for
// messages whose parts stand in another order in English.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace rokuza::base
