/*
 * Reads the locale variables and matches the language code as a whole word.
 */
#include "core/base/locale_language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace rokuza::base {

bool japaneseLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides alone: LC_ALL=C gives false even beside
    // LANG=ja_JP.UTF-8.
    if (value && *value)
      return std::strncmp(value, "ja", 2) == 0 &&
             (value[2] == '\0' || value[2] == '_' || value[2] == '.' || value[2] == '@');
  }
  return false;
}

}  // namespace rokuza::base
