#pragma once
// The whole encrypted text file the editor reads and writes: the type byte,
// the header segment, then the encoded CP932 text.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/translation.h"
#include "core/cipher/bounds.h"
#include "core/cipher/buffers.h"
#include "core/passwords/password_list.h"
#include "core/secfile/header.h"
#include "core/secfile/integrity.h"
#include "core/secfile/keyed_stream.h"

namespace rokuza::secfile {

// The longest text (CP932 bytes) a file holds: the plain buffer less its end.
inline constexpr std::size_t kMaxTextBytes = cipher::kPlainBufSize - 1;

// The longest text the editor saves under a type (1..9): the type's own
// limit, else the plain buffer's.  0 for another type.
constexpr std::size_t maxSavedTextBytes(int type) {
  if (type >= 3 && type <= 5) return cipher::kTypeLimitLong;
  if (type >= 6 && type <= 8) return cipher::kTypeLimitShort;
  if (type == 1 || type == 2 || type == kKeyedType) return kMaxTextBytes;
  return 0;
}

// The body of that text in its worst case.
constexpr std::size_t maxTextBodyBytes(int type) {
  const std::size_t text = maxSavedTextBytes(type);
  if (type == kKeyedType) return kKeyedBodyPrefixBytes + text + kKeyedChunkOverhead;
  return text == 0 ? 0 : cipher::bounds::encoded(type, text);
}

// The largest file the editor writes under a type: the type byte, the
// longest header segment the writer lets through, the largest body and the
// seal.
// Every file the editor saves opens again in it; a larger one is left to
// direct conversion.  0 for another type.
constexpr std::size_t maxTextFileBytes(int type) {
  const std::size_t body = maxTextBodyBytes(type);
  return body == 0 ? 0 : 1 + kTitleWindow + body + (type == kKeyedType ? 0 : kSealBytes);
}

// The largest of them (Type3's): a file over it is not even read.
inline constexpr std::size_t kMaxTextFileBytes = [] {
  std::size_t most = 0;
  for (int type = 1; type <= kKeyedType; ++type) most = std::max(most, maxTextFileBytes(type));
  return most;
}();
static_assert(kMaxTextFileBytes == 72301);
// The work buffers hold the largest body with its terminating zero.
static_assert(cipher::kWorkCipherBufSize > maxTextBodyBytes(3));

// A file of this size, starting with this type byte, is more than the editor opens.
constexpr bool textFileTooLarge(std::size_t size, int type) {
  return size > kMaxTextFileBytes || (maxTextFileBytes(type) != 0 && size > maxTextFileBytes(type));
}

// readTextFile's messages come translated; pass them through translate()
// where they are shown otherwise.
inline constexpr const char* kTextFileTooLargeMessage = base::translatable(
    "ファイルサイズが大きいためエディタを開けません。解凍する場合はダイレクト変換で行ってください"
    "。");
inline constexpr const char* kPasswordMismatchMessage =
    base::translatable("パスワード不一致のため、このファイルは開けません");
inline constexpr const char* kBodyDamagedMessage = base::translatable("ファイルが不正です(本文)");
inline constexpr const char* kKeyedTextMessage =
    base::translatable("Type9 のファイルです。パスワードを鍵にして開いてください");

enum class TextFileStatus {
  Ok,
  TooLarge,          // over maxTextFileBytes(type), or a body that decodes past the buffer
  BadType,           // the type byte is not 1..8 (an empty file, or Type9, too)
  PasswordMismatch,  // a header or tail record with a password not in the list
  DamagedHeader,     // the header cannot be read (notice first, then mismatch)
  DamagedBody,       // the body holds a zero byte or does not decode
};

struct TextFileContents {
  TextFileStatus status = TextFileStatus::Ok;
  // UTF-8.  For DamagedHeader, headerNotice is shown before message.
  std::string message;
  std::string headerNotice;
  int type = 0;
  bool hasHeader = false;
  HeaderFields fields;
  // The recorded password: the header's, or the tail record's when the file
  // has one (a verifier as the list holds it; may be empty).
  std::string password;
  std::string text;  // CP932, as decoded

  bool ok() const { return status == TextFileStatus::Ok; }
};

// Reads a whole file's bytes.  Passwords are compared with the list.  The
// work buffers are used when given (their plain side is wiped after use).
TextFileContents readTextFile(std::string_view bytes, const passwords::PasswordList& list,
                              cipher::WorkBuffers* buffers = nullptr);

// The bytes of a file of the given type (1..8) holding the text under the
// header fields.  Throws UserError for a type outside 1..8, a text the type
// or the buffer cannot take, or a header that cannot be built.
std::string buildTextFile(int type, const HeaderFields& fields, std::string_view text,
                          cipher::WorkBuffers* buffers = nullptr);

}  // namespace rokuza::secfile
