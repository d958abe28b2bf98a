#pragma once
// The body of a Type9 file, the one type whose key is the password:
//
//   salt (16 random bytes) | secretstream header (24) | chunk | chunk | ...
//
// Each chunk is crypto_secretstream_xchacha20poly1305 of up to 64 KiB of
// content (17 bytes longer than its content); all but the last hold exactly
// 64 KiB, the last is tagged final.  The key is Argon2id of the password's
// CP932 bytes under the salt.  The first chunk also authenticates every
// byte of the file in front of the body (type byte and header segment), so
// neither the header nor any chunk can be changed, dropped or reordered.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/passwords/guarded_secret.h"
#include "core/secfile/header.h"

namespace rokuza::secfile {

inline constexpr int kKeyedType = cipher::kKeyedType;
inline constexpr std::size_t kKeyedSaltBytes = 16;
inline constexpr std::size_t kKeyedStreamHeaderBytes = 24;
inline constexpr std::size_t kKeyedBodyPrefixBytes = kKeyedSaltBytes + kKeyedStreamHeaderBytes;
inline constexpr std::size_t kKeyedKeyBytes = 32;
inline constexpr std::size_t kKeyedChunkBytes = 65536;
inline constexpr std::size_t kKeyedChunkOverhead = 17;  // tag byte and MAC
inline constexpr std::size_t kKeyedFrameBytes = kKeyedChunkBytes + kKeyedChunkOverhead;
// Argon2id limits the writer uses: libsodium's "moderate" (3 passes over
// 256 MiB).  Files without a key record (below) were all written with them.
inline constexpr unsigned long long kKeyedOpsLimit = 3;
inline constexpr std::size_t kKeyedMemLimit = std::size_t{256} << 20;
inline constexpr std::size_t kKeyCheckBytes = 16;

using KeyedSalt = std::array<unsigned char, kKeyedSaltBytes>;
using KeyedStreamHeader = std::array<unsigned char, kKeyedStreamHeaderBytes>;
using KeyCheck = std::array<unsigned char, kKeyCheckBytes>;

// How a file's key is derived from the password.
struct KeyedKdf {
  KeyedSalt salt{};
  unsigned long long opsLimit = kKeyedOpsLimit;
  std::size_t memLimit = kKeyedMemLimit;
  friend bool operator==(const KeyedKdf&, const KeyedKdf&) = default;
};

KeyedSalt newKeyedSalt();

// The file key of a CP932 password: one Argon2id, about half a second and
// 256 MiB at the writer's limits.  Throws UserError for an empty password, for
// limits above the reader's ceiling (passwords::kMaxKdfMemLimit, ...; the
// message says the memory is too large) or when the memory cannot be had.
passwords::GuardedSecret deriveKeyedKey(const passwords::GuardedSecret& password,
                                        const KeyedKdf& kdf);

// The check value of a key: 16 bytes of BLAKE2b keyed by it.  A wrong
// password shows by it at once, before any chunk is tried.
KeyCheck keyCheckValue(const passwords::GuardedSecret& key);

// The key record a Type9 front carries in the header's password field:
//   RZK1$argon2id13$<opslimit>$<memlimit KiB>$<salt>$<key check>
// (salt and check in unpadded URL-safe base64).
std::string keyRecordText(const KeyedKdf& kdf, const KeyCheck& check);
struct KeyRecord {
  KeyedKdf kdf;
  KeyCheck check{};
};
// nullopt for an empty field (a file of the first Type9 layout, which has
// none).  Throws UserError: kKeyedRecordDamagedMessage for anything else
// that is not a record, or the "memory too large" message for limits above
// the ceiling.
std::optional<KeyRecord> parseKeyRecord(std::string_view field);

inline constexpr const char* kKeyedRecordDamagedMessage =
    base::translatable("ファイルが不正です(鍵の情報が壊れています)");
std::string keyedLimitsTooLargeMessage(const KeyedKdf& kdf);

// The header segment of a Type9 file: Type8-encoded like any other, its
// password field holding the key record (never a verifier).
std::string makeKeyedHeaderSegment(const HeaderFields& fields, std::string_view keyRecord,
                                   cipher::Engine& engine = cipher::engine());

// Encrypts the chunks of one body in order.
class KeyedStreamWriter {
 public:
  // key: kKeyedKeyBytes.  associated: the file's bytes in front of the body.
  KeyedStreamWriter(const passwords::GuardedSecret& key, std::string associated);
  ~KeyedStreamWriter();
  KeyedStreamWriter(const KeyedStreamWriter&) = delete;
  KeyedStreamWriter& operator=(const KeyedStreamWriter&) = delete;

  // Follows the salt in the file.
  const KeyedStreamHeader& streamHeader() const { return header_; }
  // in: n <= kKeyedChunkBytes bytes; out receives n + kKeyedChunkOverhead.
  // The last chunk of the body goes with last set (an empty body is one
  // empty last chunk).
  void push(const unsigned char* in, std::size_t n, bool last, unsigned char* out);

 private:
  struct State;
  State* state_ = nullptr;
  KeyedStreamHeader header_{};
  std::string associated_;
  bool first_ = true;
};

enum class ChunkStatus {
  More,   // a sound chunk with more to follow
  Final,  // the sound last chunk
  Bad,    // wrong key, or changed, cut or moved data
};

// Decrypts the chunks of one body in order.  A chunk that fails stays
// failed: the reader is of no further use.
class KeyedStreamReader {
 public:
  KeyedStreamReader(const passwords::GuardedSecret& key, const KeyedStreamHeader& header,
                    std::string associated);
  ~KeyedStreamReader();
  KeyedStreamReader(const KeyedStreamReader&) = delete;
  KeyedStreamReader& operator=(const KeyedStreamReader&) = delete;

  // frame: n bytes, kKeyedChunkOverhead to kKeyedFrameBytes; out receives
  // n - kKeyedChunkOverhead bytes when the result is not Bad.
  ChunkStatus pull(const unsigned char* frame, std::size_t n, unsigned char* out);

 private:
  struct State;
  State* state_ = nullptr;
  std::string associated_;
  bool first_ = true;
  bool failed_ = false;
};

}  // namespace rokuza::secfile
