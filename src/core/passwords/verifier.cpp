#include "core/passwords/verifier.h"

#include <sodium.h>

#include <mutex>

#include "core/base/error.h"

namespace rokuza::passwords {

namespace {

// Fixed for all time: every file and store ever written holds verifiers made
// with exactly these parameters.
constexpr unsigned char kSalt[crypto_pwhash_argon2id_SALTBYTES] = {
    'r', 'o', 'k', 'u', 'z', 'a', '-', 'p', 'w', '-', 's', 'a', 'l', 't', '-', '1'};
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 67108864;
constexpr std::size_t kHashBytes = 32;
static_assert(kOpsLimit == crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE);
static_assert(kMemLimit == crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE);
static_assert(sizeof kSalt == 16);

void initSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw UserError("暗号ライブラリを初期化できません");
  });
}

bool isBase64UrlChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

std::string passwordRuleMessage(std::string_view pw) {
  if (pw.empty()) return "パスワードが未入力です";
  if (pw.size() > kMaxPasswordBytes)
    return "パスワードが長すぎます。255バイト以内で入力してください";
  for (char c : pw)
    if (c == '\0' || c == '\x01') return "パスワードに使えない文字が含まれています";
  return {};
}

std::string makeVerifier(std::string_view pw) {
  if (std::string msg = passwordRuleMessage(pw); !msg.empty()) throw UserError(msg);
  initSodium();
  unsigned char hash[kHashBytes];
  if (crypto_pwhash(hash, sizeof hash, pw.data(), pw.size(), kSalt, kOpsLimit, kMemLimit,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw UserError("パスワードの検査値を計算できません(メモリ不足)");
  char b64[sodium_base64_ENCODED_LEN(kHashBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(b64, sizeof b64, hash, sizeof hash, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  sodium_memzero(hash, sizeof hash);
  std::string v(kVerifierPrefix);
  v += b64;
  return v;
}

bool isVerifier(std::string_view s) {
  if (s.size() != kVerifierLength || !s.starts_with(kVerifierPrefix)) return false;
  for (char c : s.substr(kVerifierPrefix.size()))
    if (!isBase64UrlChar(c)) return false;
  return true;
}

}  // namespace rokuza::passwords
