#pragma once
// The language of help texts: Japanese for a Japanese locale, else English.
// Messages are Japanese whatever the locale.

namespace rokuza::base {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty (the
// POSIX order) names a Japanese locale ("ja", "ja_JP.UTF-8", ...).
bool japaneseLocale();

}  // namespace rokuza::base
