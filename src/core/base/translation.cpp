/*
 * Picks the display language, connects gettext to the English catalogue and looks texts up in it.
 * A language comes from a setting or the environment and goes to setLanguage(), which stores it in
 * one atomic that translate() and currentLanguage() read. For English, setLanguage() also changes
 * the process's LANGUAGE variable and messages locale, since gettext goes by those. formatText()
 * is independent of that state and only fills in patterns.
 */
#include "core/base/translation.h"

#include <libintl.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#ifndef ROKUZA_LOCALEDIR
#define ROKUZA_LOCALEDIR "/usr/share/locale"
#endif

namespace rokuza::base {
namespace {

constexpr const char* kDomain = "rokuza";
std::atomic<Language> chosen{Language::Japanese};

// "ja", "ja_JP.UTF-8", "ja@x" name Japanese; "en..." English; anything else
// neither.
bool namesLanguage(std::string_view value, std::string_view code) {
  if (value.substr(0, code.size()) != code) return false;
  // The code must end here or at a separator, so "ja_JP" matches "ja" but "jav" does not.
  if (value.size() == code.size()) return true;
  const char next = value[code.size()];
  return next == '_' || next == '.' || next == '@';
}

}  // namespace

Language languageFromEnvironment() {
  // Entries in neither language are passed over: "fr:en:ja" gives English. A list with no match
  // falls through to the locale variables.
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      // Without a colon, find() gives npos and substr() takes the whole rest.
      const std::string_view entry = rest.substr(0, colon);
      if (namesLanguage(entry, "ja")) return Language::Japanese;
      if (namesLanguage(entry, "en")) return Language::English;
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return namesLanguage(value, "ja") ? Language::Japanese : Language::English;
  }
  return Language::English;
}

Language languageFromSetting(std::string_view setting) {
  if (setting == "ja") return Language::Japanese;
  if (setting == "en") return Language::English;
  return languageFromEnvironment();
}

std::string catalogueDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Where the link can't be read, the search goes straight to the installed directory. The
  // error_code overloads keep both file system calls from throwing.
  if (!ec) {
    const std::filesystem::path beside = exe.parent_path() / "locale";
    if (std::filesystem::exists(beside / "en" / "LC_MESSAGES" / "rokuza.mo", ec))
      return beside.string();
  }
  return ROKUZA_LOCALEDIR;
}

void setLanguage(Language language, const std::string& catalogueDir) {
  chosen.store(language);
  if (language == Language::Japanese)
    return;  // the texts are Japanese already: no catalogue is read
  const std::string dir = catalogueDir.empty() ? catalogueDirectory() : catalogueDir;
  bindtextdomain(kDomain, dir.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // gettext reads the catalogue of LANGUAGE's first entry, but only when the
  // messages locale is not "C"; C.UTF-8 is always there in glibc.
  setenv("LANGUAGE", "en", 1);
  // setlocale returns null when the environment names a locale that is not installed, and the
  // previous one stays in force. That case needs the fallback just as "C" does.
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
    std::setlocale(LC_MESSAGES, "C.UTF-8");
}

Language currentLanguage() {
  return chosen.load();
}

const char* translate(const char* japanese) {
  // gettext answers an empty key with the catalogue's header entry, so empty text must not reach
  // it.
  if (chosen.load() == Language::Japanese || !japanese || !*japanese) return japanese;
  return dgettext(kDomain, japanese);
}

std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 64);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
      // A number without an argument stays in the text: "%3" with two arguments is copied as it
      // stands. Only one digit is read, so "%10" is argument 1 followed by "0". Inserted arguments
      // are not scanned again, so a "%1" inside one survives.
      if (index < args.size()) {
        out.append(*(args.begin() + index));
        ++i;
        continue;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

}  // namespace rokuza::base
