#pragma once
// For a test that pins an English message: English while it lives, then
// Japanese again and LANGUAGE as it was (setLanguage sets it).
#include <cstdlib>
#include <optional>
#include <string>

#include "core/base/translation.h"

namespace rokuza::test_support {

class EnglishMessages {
 public:
  EnglishMessages() {
    if (const char* v = std::getenv("LANGUAGE")) saved_ = v;
    base::setLanguage(base::Language::English);
  }
  ~EnglishMessages() {
    base::setLanguage(base::Language::Japanese);
    if (saved_)
      setenv("LANGUAGE", saved_->c_str(), 1);
    else
      unsetenv("LANGUAGE");
  }
  EnglishMessages(const EnglishMessages&) = delete;
  EnglishMessages& operator=(const EnglishMessages&) = delete;

 private:
  std::optional<std::string> saved_;
};

// True when the UTF-8 text holds a kana or kanji (of the ranges the
// program's texts use, half-width katakana among them).
inline bool holdsJapanese(const std::string& utf8) {
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    if (b0 == 0xE3 && b1 >= 0x80 && b1 <= 0x83) return true;                  // U+3000..U+30FF
    if (b0 >= 0xE4 && b0 <= 0xE9) return true;                                // U+4E00..U+9FFF
    if (b0 == 0xEF && (b1 == 0xBC || b1 == 0xBD || b1 == 0xBE)) return true;  // U+FF00..U+FFBF
  }
  return false;
}

}  // namespace rokuza::test_support
