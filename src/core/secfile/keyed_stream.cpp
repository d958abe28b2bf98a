#include "core/secfile/keyed_stream.h"

#include <sodium.h>

#include <cstring>

#include "core/base/error.h"
#include "core/passwords/sodium_init.h"

namespace rokuza::secfile {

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
  auto* s = static_cast<State*>(sodium_malloc(sizeof(State)));
  if (!s) throw UserError("暗号化の作業領域を確保できません(メモリ不足)");
  return s;
}

void checkKey(const passwords::GuardedSecret& key) {
  if (key.size() != kKeyedKeyBytes) throw UserError("暗号鍵が正しくありません");
}

}  // namespace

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

passwords::GuardedSecret deriveKeyedKey(const passwords::GuardedSecret& password,
                                        const KeyedSalt& salt) {
  if (password.empty()) throw UserError("パスワードが未入力です");
  passwords::initSodium();
  unsigned char* key = static_cast<unsigned char*>(sodium_malloc(kKeyedKeyBytes));
  if (!key) throw UserError("暗号鍵の作業領域を確保できません(メモリ不足)");
  int rc = password.read([&](std::string_view pw) {
    return crypto_pwhash(key, kKeyedKeyBytes, pw.data(), pw.size(), salt.data(), kKeyedOpsLimit,
                         kKeyedMemLimit, crypto_pwhash_ALG_ARGON2ID13);
  });
  if (rc != 0) {
    sodium_free(key);
    throw UserError("パスワードから暗号鍵を作れません(メモリ不足)");
  }
  passwords::GuardedSecret out(
      std::string_view(reinterpret_cast<const char*>(key), kKeyedKeyBytes));
  sodium_free(key);
  return out;
}

std::string makeKeyedHeaderSegment(const HeaderFields& fields, cipher::Engine& engine) {
  HeaderFields f = fields;
  f.password.clear();
  return makeHeaderSegment(8, f, engine);
}

KeyedStreamWriter::KeyedStreamWriter(const passwords::GuardedSecret& key, std::string associated)
    : associated_(std::move(associated)) {
  checkKey(key);
  state_ = newState<State>();
  key.read([&](std::string_view k) {
    crypto_secretstream_xchacha20poly1305_init_push(
        &state_->s, header_.data(), reinterpret_cast<const unsigned char*>(k.data()));
  });
}

KeyedStreamWriter::~KeyedStreamWriter() {
  sodium_free(state_);
}

void KeyedStreamWriter::push(const unsigned char* in, std::size_t n, bool last,
                             unsigned char* out) {
  if (n > kKeyedChunkBytes) throw UserError("暗号化の単位が大きすぎます");
  const unsigned char tag = last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                 : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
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
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &state_->s, header.data(), reinterpret_cast<const unsigned char*>(k.data())) != 0)
      failed_ = true;
  });
}

KeyedStreamReader::~KeyedStreamReader() {
  sodium_free(state_);
}

ChunkStatus KeyedStreamReader::pull(const unsigned char* frame, std::size_t n, unsigned char* out) {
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
  if (tag == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) return ChunkStatus::More;
  if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) return ChunkStatus::Final;
  // PUSH and REKEY are never written: such a stream is not ours.
  failed_ = true;
  return ChunkStatus::Bad;
}

}  // namespace rokuza::secfile
