/*
 * Turns a password into a file key with Argon2id, writes and reads the text record of that
 * derivation, and encrypts or decrypts a body as a libsodium secretstream. The derived key feeds
 * both keyCheckValue(), whose result is stored in the record, and the stream classes. A reader
 * parses the record first, since the salt and limits in it are inputs to the derivation. Stream
 * state advances with every chunk, so chunks are pulled in the order they were pushed, with the
 * same associated bytes. Bad keys, limits and records throw UserError, while a bad chunk comes
 * back as ChunkStatus::Bad.
 */
#include "core/secfile/keyed_stream.h"

#include <sodium.h>

#include <cstring>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/sodium_init.h"
#include "core/passwords/verifier.h"

namespace rokuza::secfile {

// The header spells these sizes as plain numbers; the build stops here if libsodium's own values
// differ, since buffers and file offsets depend on them.
static_assert(kKeyedStreamHeaderBytes == crypto_secretstream_xchacha20poly1305_HEADERBYTES);
static_assert(kKeyedKeyBytes == crypto_secretstream_xchacha20poly1305_KEYBYTES);
static_assert(kKeyedChunkOverhead == crypto_secretstream_xchacha20poly1305_ABYTES);
static_assert(kKeyedSaltBytes == crypto_pwhash_argon2id_SALTBYTES);
static_assert(kKeyedOpsLimit == crypto_pwhash_argon2id_OPSLIMIT_MODERATE);
static_assert(kKeyedMemLimit == crypto_pwhash_argon2id_MEMLIMIT_MODERATE);

namespace {

// The stream state holds the subkey: it lives in guarded memory too.
template <class State>
State* newState() {
  passwords::initSodium();
  // sodium_malloc runs no constructor and does not zero the memory, so the state is unusable until
  // init_push or init_pull has filled it.
  auto* s = static_cast<State*>(sodium_malloc(sizeof(State)));
  if (!s) throw UserError(base::translate("暗号化の作業領域を確保できません(メモリ不足)"));
  return s;
}

// libsodium takes the key as a bare pointer and reads 32 bytes from it, so a shorter secret would
// be read past its end.
void checkKey(const passwords::GuardedSecret& key) {
  if (key.size() != kKeyedKeyBytes) throw UserError(base::translate("暗号鍵が正しくありません"));
}

}  // namespace

// Defined here so that the header can name State without including sodium.h.
struct KeyedStreamWriter::State {
  crypto_secretstream_xchacha20poly1305_state s;
};
struct KeyedStreamReader::State {
  crypto_secretstream_xchacha20poly1305_state s;
};

KeyedSalt newKeyedSalt() {
  passwords::initSodium();
  KeyedSalt s;
  randombytes_buf(s.data(), s.size());
  return s;
}

std::string keyedLimitsTooLargeMessage(const KeyedKdf& kdf) {
  return base::formatText(
      base::translate(
          "このファイルは鍵の計算に必要なメモリまたは計算回数が大きすぎるため、開けません("
          "%1 MiB、%2 回。上限は %3 MiB、%4 回)"),
      {std::to_string(kdf.memLimit >> 20), std::to_string(kdf.opsLimit),
       std::to_string(passwords::kMaxKdfMemLimit >> 20),
       std::to_string(passwords::kMaxKdfOpsLimit)});
}

namespace {

// Limits equal to the ceiling or the floor are accepted; one value outside is enough to refuse the
// pair.
bool limitsTooLarge(const KeyedKdf& kdf) {
  return kdf.memLimit > passwords::kMaxKdfMemLimit || kdf.opsLimit > passwords::kMaxKdfOpsLimit;
}
bool limitsTooSmall(const KeyedKdf& kdf) {
  return kdf.memLimit < passwords::kMinKdfMemLimit || kdf.opsLimit < passwords::kMinKdfOpsLimit;
}

// This alphabet has no '$', so the record can be split on that character.
constexpr int kB64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
constexpr std::string_view kRecordPrefix = "RZK1$argon2id13$";
// Hashed into every stored check value: changing it would make the right password look wrong for
// existing files.
constexpr std::string_view kCheckContext = "rokuza type9 key check";

std::string base64(const unsigned char* p, std::size_t n) {
  // The encoded length counts the terminating NUL that sodium_bin2base64 writes. For 16 bytes it
  // is 23, and the resize leaves 22 characters.
  std::string out(sodium_base64_ENCODED_LEN(n, kB64), '\0');
  sodium_bin2base64(out.data(), out.size(), p, n, kB64);
  out.resize(out.size() - 1);
  return out;
}

template <std::size_t N>
bool unbase64(std::string_view s, std::array<unsigned char, N>& out) {
  if (s.size() != sodium_base64_ENCODED_LEN(N, kB64) - 1) return false;
  std::size_t len = 0;
  // Encoding the result again and comparing holds the text to the one spelling that base64()
  // produces.
  return sodium_base642bin(out.data(), N, s.data(), s.size(), nullptr, &len, nullptr, kB64) == 0 &&
         len == N && base64(out.data(), N) == s;
}

std::optional<unsigned long long> decimal(std::string_view s) {
  // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the loop cannot
  // overflow. Leading zeros are refused, but "0" alone is a number.
  if (s.empty() || s.size() > 19 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  unsigned long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  return v;
}

}  // namespace

KeyCheck keyCheckValue(const passwords::GuardedSecret& key) {
  checkKey(key);
  KeyCheck c{};
  key.read([&](std::string_view k) {
    crypto_generichash(
        c.data(), c.size(), reinterpret_cast<const unsigned char*>(kCheckContext.data()),
        kCheckContext.size(), reinterpret_cast<const unsigned char*>(k.data()), k.size());
  });
  return c;
}

std::string keyRecordText(const KeyedKdf& kdf, const KeyCheck& check) {
  std::string t(kRecordPrefix);
  // The memory limit is stored in KiB: 268435456 bytes become 262144. A remainder below 1024 bytes
  // is dropped and does not come back on parsing.
  t += std::to_string(kdf.opsLimit) + "$" + std::to_string(kdf.memLimit / 1024) + "$";
  t += base64(kdf.salt.data(), kdf.salt.size()) + "$" + base64(check.data(), check.size());
  return t;
}

std::optional<KeyRecord> parseKeyRecord(std::string_view f) {
  if (f.empty()) return std::nullopt;
  if (!f.starts_with(kRecordPrefix))
    throw UserError(base::translate(kKeyedRecordDamagedMessage), ErrorKind::Damaged);
  f.remove_prefix(kRecordPrefix.size());
  std::string_view part[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t d = f.find('$');
    // A separator must follow the first three parts and must not follow the fourth, so both too
    // few and too many '$' count as damage.
    if ((d == std::string_view::npos) != (i == 3))
      throw UserError(base::translate(kKeyedRecordDamagedMessage), ErrorKind::Damaged);
    part[i] = f.substr(0, d);
    if (d != std::string_view::npos) f.remove_prefix(d + 1);
  }
  KeyRecord r;
  auto ops = decimal(part[0]);
  auto memKiB = decimal(part[1]);
  // The bound on the KiB value comes before the multiplication by 1024 below, which then stays
  // within 2^50.
  if (!ops || !memKiB || *memKiB > (std::size_t{1} << 40) || !unbase64(part[2], r.kdf.salt) ||
      !unbase64(part[3], r.check))
    throw UserError(base::translate(kKeyedRecordDamagedMessage), ErrorKind::Damaged);
  r.kdf.opsLimit = *ops;
  r.kdf.memLimit = static_cast<std::size_t>(*memKiB) * 1024;
  if (limitsTooSmall(r.kdf))
    throw UserError(base::translate(kKeyedRecordDamagedMessage), ErrorKind::Damaged);
  if (limitsTooLarge(r.kdf)) throw UserError(keyedLimitsTooLargeMessage(r.kdf), ErrorKind::Damaged);
  return r;
}

passwords::GuardedSecret deriveKeyedKey(const passwords::GuardedSecret& password,
                                        const KeyedKdf& kdf) {
  if (password.empty()) throw UserError(base::translate("パスワードが未入力です"));
  // Checked before Argon2id runs, because the limits may come from a file and decide how much
  // memory and time it takes.
  if (limitsTooLarge(kdf)) throw UserError(keyedLimitsTooLargeMessage(kdf));
  if (limitsTooSmall(kdf))
    throw UserError(base::translate(kKeyedRecordDamagedMessage), ErrorKind::Damaged);
  passwords::initSodium();
  unsigned char* key = static_cast<unsigned char*>(sodium_malloc(kKeyedKeyBytes));
  if (!key) throw UserError(base::translate("暗号鍵の作業領域を確保できません(メモリ不足)"));
  int rc = password.read([&](std::string_view pw) {
    return crypto_pwhash(key, kKeyedKeyBytes, pw.data(), pw.size(), kdf.salt.data(), kdf.opsLimit,
                         kdf.memLimit, crypto_pwhash_ALG_ARGON2ID13);
  });
  if (rc != 0) {
    sodium_free(key);
    throw UserError(base::translate("パスワードから暗号鍵を作れません(メモリ不足)"));
  }
  passwords::GuardedSecret out(
      std::string_view(reinterpret_cast<const char*>(key), kKeyedKeyBytes));
  // sodium_free overwrites the buffer before releasing it; the failure path above frees it as
  // well, since nothing else owns this pointer.
  sodium_free(key);
  return out;
}

std::string makeKeyedHeaderSegment(const HeaderFields& fields, std::string_view keyRecord,
                                   cipher::Engine& engine) {
  HeaderFields f = fields;
  // Replaces whatever password the caller's fields held, in the copy only.
  f.password = std::string(keyRecord);
  return makeHeaderSegment(8, f, engine);
}

KeyedStreamWriter::KeyedStreamWriter(const passwords::GuardedSecret& key, std::string associated)
    : associated_(std::move(associated)) {
  // Comes before the allocation: a constructor that throws gets no destructor call, so the state
  // would not be freed.
  checkKey(key);
  state_ = newState<State>();
  key.read([&](std::string_view k) {
    // Also fills header_ with fresh random bytes, so streamHeader() is valid once construction
    // ends.
    crypto_secretstream_xchacha20poly1305_init_push(
        &state_->s, header_.data(), reinterpret_cast<const unsigned char*>(k.data()));
  });
}

KeyedStreamWriter::~KeyedStreamWriter() {
  sodium_free(state_);
}

void KeyedStreamWriter::push(const unsigned char* in, std::size_t n, bool last,
                             unsigned char* out) {
  // A larger chunk would make a frame that pull() refuses. A full chunk of 65536 bytes gives
  // 65553, an empty last one 17.
  if (n > kKeyedChunkBytes) throw UserError(base::translate("暗号化の単位が大きすぎます"));
  const unsigned char tag = last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                 : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
  // Only the first chunk carries the associated bytes; later chunks are bound to it through the
  // stream state.
  const auto* ad = first_ ? reinterpret_cast<const unsigned char*>(associated_.data()) : nullptr;
  const std::size_t adLen = first_ ? associated_.size() : 0;
  crypto_secretstream_xchacha20poly1305_push(&state_->s, out, nullptr, in, n, ad, adLen, tag);
  first_ = false;
}

KeyedStreamReader::KeyedStreamReader(const passwords::GuardedSecret& key,
                                     const KeyedStreamHeader& header, std::string associated)
    : associated_(std::move(associated)) {
  checkKey(key);
  state_ = newState<State>();
  key.read([&](std::string_view k) {
    // A wrong key is not noticed here, as nothing is authenticated yet; it shows at the first
    // pull().
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &state_->s, header.data(), reinterpret_cast<const unsigned char*>(k.data())) != 0)
      failed_ = true;
  });
}

KeyedStreamReader::~KeyedStreamReader() {
  sodium_free(state_);
}

ChunkStatus KeyedStreamReader::pull(const unsigned char* frame, std::size_t n, unsigned char* out) {
  // The lower bound keeps n - kKeyedChunkOverhead from wrapping around. Once failed_ is set, each
  // later call ends here.
  if (failed_ || n < kKeyedChunkOverhead || n > kKeyedFrameBytes) {
    failed_ = true;
    return ChunkStatus::Bad;
  }
  unsigned char tag = 0;
  const auto* ad = first_ ? reinterpret_cast<const unsigned char*>(associated_.data()) : nullptr;
  const std::size_t adLen = first_ ? associated_.size() : 0;
  first_ = false;
  if (crypto_secretstream_xchacha20poly1305_pull(&state_->s, out, nullptr, &tag, frame, n, ad,
                                                 adLen) != 0) {
    failed_ = true;
    return ChunkStatus::Bad;
  }
  // A body cut at a chunk boundary yields only More, so the caller must have seen Final before
  // taking the content as complete.
  if (tag == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) return ChunkStatus::More;
  if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) return ChunkStatus::Final;
  // PUSH and REKEY are never written: such a stream is not ours.
  failed_ = true;
  return ChunkStatus::Bad;
}

}  // namespace rokuza::secfile
