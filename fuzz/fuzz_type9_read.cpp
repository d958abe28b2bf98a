// The Type9 reader.  First byte even: the rest is a whole file, read as it
// stands.  Odd: the rest makes a content (repeated to a length the next three
// bytes give, past several chunks) that is written as a sound file, then one
// byte of it is changed or the file is cut where the input says; the reader
// must then give back exactly the content of an unchanged file and refuse
// every changed one.  A key made from the salt by a plain hash stands in for
// Argon2id, so a changed salt changes the key as it would there.
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/fileops/type9_convert.h"

using namespace rokuza;

namespace {

passwords::GuardedSecret keyFor(const secfile::KeyedSalt& salt) {
  unsigned char k[secfile::kKeyedKeyBytes];
  crypto_generichash(k, sizeof k, salt.data(), salt.size(), nullptr, 0);
  return passwords::GuardedSecret(std::string_view(reinterpret_cast<char*>(k), sizeof k));
}

std::optional<passwords::GuardedSecret> unlock(const secfile::KeyedKdf& kdf, int attempt) {
  if (attempt > 0) return std::nullopt;
  return keyFor(kdf.salt);
}

std::uint32_t u32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = sodium_init() >= 0;
  if (!ready || size == 0) return 0;
  if ((data[0] & 1) == 0) {
    std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
      fileops::KeyedTextResult r = fileops::type9DecryptBytes(file, unlock);
      if (r.plain.size() > file.size()) __builtin_trap();
    } catch (const UserError&) {
    }
    return 0;
  }
  if (size < 10) return 0;
  const std::size_t length = (data[1] | data[2] << 8 | (data[3] & 3) << 16);
  const std::uint32_t where = u32(data + 4);
  const std::uint8_t flip = data[8];
  const bool cut = data[9] & 1;
  std::string_view seed(reinterpret_cast<const char*>(data) + 10, size - 10);
  std::string plain;
  if (!seed.empty())
    while (plain.size() < length) plain.append(seed.substr(0, length - plain.size()));

  static const secfile::KeyedSalt salt{};
  fileops::KeyedWriteKey key;
  key.salt = salt;
  key.key = keyFor(salt);
  secfile::HeaderFields fields;
  fields.sourceName = "src.txt";
  fields.date = "2026-1-1";
  std::string file = fileops::type9EncryptBytes(plain, fields, key);
  bool changed = false;
  if (cut) {
    const std::size_t at = where % (file.size() + 1);
    changed = at < file.size();
    file.resize(at);
  } else if (flip != 0) {
    file[where % file.size()] ^= static_cast<char>(flip);
    changed = true;
  }
  try {
    fileops::KeyedTextResult r = fileops::type9DecryptBytes(file, unlock);
    if (changed || r.plain != plain) __builtin_trap();
  } catch (const UserError&) {
    if (!changed) __builtin_trap();
  }
  return 0;
}
