#pragma once
// Reading the header segment back (SecTitleRead) and testing a recorded
// password against the list (PassKnownChk).  Pure functions on bytes; they
// show nothing and report their outcome as values.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/translation.h"
#include "core/passwords/password_list.h"
#include "core/secfile/header.h"
#include "core/secfile/integrity.h"

namespace rokuza::secfile {

enum class HeaderStatus {
  NoHeader,         // no start tag: fields empty, body at offset 1
  Ok,               // sound header, password empty or known
  Damaged,          // message holds kTitleDamagedMessage
  UnknownPassword,  // sound header, recorded password not in the list (no message)
  BadType,          // type byte outside 1..9 (or no type byte); message says so
};

struct HeaderReadResult {
  HeaderStatus status = HeaderStatus::NoHeader;
  int type = 0;
  HeaderFields fields;
  std::uint64_t bodyOffset = 1;  // file offset of the first body byte
  std::string message;           // UTF-8, for Damaged and BadType

  bool hasHeader() const {
    return status == HeaderStatus::Ok || status == HeaderStatus::UnknownPassword;
  }
  // The body may be decoded: no header, or a sound one with a known password.
  bool opens() const { return status == HeaderStatus::NoHeader || status == HeaderStatus::Ok; }
};

// SecTitleRead gives it translated; pass it through translate() elsewhere.
inline constexpr const char* kTitleDamagedMessage =
    base::translatable("ファイルが不正です(タイトル情報)");

// The message for a type byte outside 1..8.
std::string badTypeMessage(int type);

// firstBytes: the file's bytes from offset 1 on (more than 3000 are ignored).
// Type 9 decodes its header under Type8, ignores the password field and
// counts a missing header segment as damage.
// Decodes with the given engine (a worker thread passes its own).
HeaderReadResult SecTitleRead(int type, std::string_view firstBytes,
                              const passwords::PasswordList& list,
                              cipher::Engine& engine = cipher::engine());

// Opens the file once and reads the type byte and at most 3000 bytes after
// it.  Throws UserError when the file cannot be read.  An empty file gives BadType.
HeaderReadResult SecTitleReadFile(const std::filesystem::path& path,
                                  const passwords::PasswordList& list,
                                  cipher::Engine& engine = cipher::engine());

// What a read header says of the integrity record (nothing without a header).
IntegrityAnnouncement integrityAnnouncement(const HeaderReadResult& head);

// True when the recorded password is empty or equal to an entry of the list.
bool PassKnownChk(std::string_view password, const passwords::PasswordList& list);

}  // namespace rokuza::secfile
