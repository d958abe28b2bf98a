/*
 * Turns passwords into Argon2id verifier strings and recognises such strings by their exact form,
 * without hashing. Both makers end in hashOf, which applies the password rules and sets up
 * libsodium before it derives. verifierParams takes a second-form string apart, and verifierLike
 * joins the two directions: it derives with the parameters of a recorded string, so that the same
 * password gives the same bytes.
 */
#include "core/passwords/verifier.h"

#include <sodium.h>

#include <charconv>
#include <cstdint>
#include <tuple>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/sodium_init.h"

namespace rokuza::passwords {

namespace {

// The first form, fixed for all time: what earlier versions wrote.
constexpr unsigned char kFirstFormSalt[crypto_pwhash_argon2id_SALTBYTES] = {
    'r', 'o', 'k', 'u', 'z', 'a', '-', 'p', 'w', '-', 's', 'a', 'l', 't', '-', '1'};
// A first-form string records neither salt nor limits, so changing any of these values would leave
// the stored ones without a match.
constexpr unsigned long long kFirstFormOpsLimit = 2;
constexpr std::size_t kFirstFormMemLimit = 67108864;
constexpr std::size_t kHashBytes = 32;
// The limits stand here as plain numbers and are compared with libsodium's at build time: a
// library with other constants stops the build instead of changing the strings.
static_assert(kFirstFormOpsLimit == crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE);
static_assert(kFirstFormMemLimit == crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE);
static_assert(VerifierParams{}.opsLimit == crypto_pwhash_argon2id_OPSLIMIT_MODERATE);
static_assert(VerifierParams{}.memLimit == crypto_pwhash_argon2id_MEMLIMIT_MODERATE);
static_assert(std::tuple_size_v<VerifierSalt> == crypto_pwhash_argon2id_SALTBYTES);
constexpr int kB64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

bool isBase64UrlChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool isBase64Of(std::string_view s, std::size_t bytes) {
  // ENCODED_LEN counts the terminating zero, hence the minus one: 32 bytes make 43 characters, 16
  // make 22.
  if (s.size() != sodium_base64_ENCODED_LEN(bytes, kB64) - 1) return false;
  for (char c : s)
    if (!isBase64UrlChar(c)) return false;
  return true;
}

std::string base64(const unsigned char* p, std::size_t n) {
  std::string out(sodium_base64_ENCODED_LEN(n, kB64), '\0');
  sodium_bin2base64(out.data(), out.size(), p, n, kB64);
  // Drops the terminating zero that sodium_bin2base64 wrote into the last place.
  out.resize(out.size() - 1);
  return out;
}

// A decimal without sign or leading zero.
template <class T>
std::optional<T> decimal(std::string_view s) {
  // One number must have one spelling, because verifierLike prints it anew for a byte comparison:
  // "03" would come back as "3". Nineteen digits still fit in 64 bits.
  if (s.empty() || s.size() > 19 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool acceptedLimits(unsigned long long ops, std::size_t mem) {
  // The string keeps the memory in whole KiB, so a limit with odd bytes would be hashed with one
  // value and recorded with another.
  return ops >= kMinKdfOpsLimit && ops <= kMaxKdfOpsLimit && mem >= kMinKdfMemLimit &&
         mem <= kMaxKdfMemLimit && mem % 1024 == 0;
}

std::string hashOf(std::string_view pw, const unsigned char* salt, unsigned long long ops,
                   std::size_t mem) {
  // Checked here so that both forms obey the same rules, and before the costly derivation starts.
  if (std::string msg = passwordRuleMessage(pw); !msg.empty()) throw UserError(msg);
  initSodium();
  unsigned char hash[kHashBytes];
  if (crypto_pwhash(hash, sizeof hash, pw.data(), pw.size(), salt, ops, mem,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw UserError(base::translate("パスワードの検査値を計算できません(メモリ不足)"));
  std::string out = base64(hash, sizeof hash);
  sodium_memzero(hash, sizeof hash);
  return out;
}

}  // namespace

std::string passwordRuleMessage(std::string_view pw) {
  if (pw.empty()) return base::translate("パスワードが未入力です");
  if (pw.size() > kMaxPasswordBytes)
    return base::translate("パスワードが長すぎます。255バイト以内で入力してください");
  for (char c : pw)
    if (c == '\0' || c == '\x01')
      return base::translate("パスワードに使えない文字が含まれています");
  return {};
}

VerifierParams newInstallationParams() {
  initSodium();
  VerifierParams p;
  randombytes_buf(p.salt.data(), p.salt.size());
  return p;
}

std::string makeVerifier(std::string_view pw, const VerifierParams& p) {
  if (!acceptedLimits(p.opsLimit, p.memLimit))
    throw UserError(base::translate("パスワードの検査値の計算条件が正しくありません"));
  std::string v(kVerifierPrefix);
  // The default limits give "RZ2$3$262144$": 256 MiB is written as 262144 KiB.
  v += std::to_string(p.opsLimit) + "$" + std::to_string(p.memLimit / 1024) + "$";
  v += base64(p.salt.data(), p.salt.size()) + "$";
  v += hashOf(pw, p.salt.data(), p.opsLimit, p.memLimit);
  return v;
}

std::string makeFirstFormVerifier(std::string_view pw) {
  return std::string(kFirstFormPrefix) +
         hashOf(pw, kFirstFormSalt, kFirstFormOpsLimit, kFirstFormMemLimit);
}

bool isFirstFormVerifier(std::string_view s) {
  return s.size() == kFirstFormLength && s.starts_with(kFirstFormPrefix) &&
         isBase64Of(s.substr(kFirstFormPrefix.size()), kHashBytes);
}

std::optional<VerifierParams> verifierParams(std::string_view s) {
  if (!s.starts_with(kVerifierPrefix)) return std::nullopt;
  s.remove_prefix(kVerifierPrefix.size());
  std::string_view part[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t d = s.find('$');
    // Parts 0 to 2 must be followed by a separator and part 3 must not be, so a missing field and
    // an extra one are both refused.
    if ((d == std::string_view::npos) != (i == 3)) return std::nullopt;
    part[i] = s.substr(0, d);
    if (d != std::string_view::npos) s.remove_prefix(d + 1);
  }
  auto ops = decimal<unsigned long long>(part[0]);
  auto memKiB = decimal<std::size_t>(part[1]);
  // The bound keeps the multiplication by 1024 below from wrapping round to a small limit.
  if (!ops || !memKiB || *memKiB > SIZE_MAX / 1024) return std::nullopt;
  if (!isBase64Of(part[2], sizeof(VerifierSalt)) || !isBase64Of(part[3], kHashBytes))
    return std::nullopt;
  VerifierParams p;
  p.opsLimit = *ops;
  p.memLimit = *memKiB * 1024;
  std::size_t len = 0;
  if (sodium_base642bin(p.salt.data(), p.salt.size(), part[2].data(), part[2].size(), nullptr, &len,
                        nullptr, kB64) != 0 ||
      len != p.salt.size())
    return std::nullopt;
  return p;
}

bool isVerifier(std::string_view s) {
  // Only the form counts: a well-formed string with limits outside the accepted range is still a
  // verifier here, though verifierLike declines it.
  return isFirstFormVerifier(s) || verifierParams(s).has_value();
}

std::optional<std::string> verifierLike(std::string_view pw, std::string_view like) {
  if (isFirstFormVerifier(like)) return makeFirstFormVerifier(pw);
  std::optional<VerifierParams> p = verifierParams(like);
  // Tested before makeVerifier, which would throw for such limits. A password that breaks the
  // rules, or a lack of memory, still throws from here.
  if (!p || !acceptedLimits(p->opsLimit, p->memLimit)) return std::nullopt;
  return makeVerifier(pw, *p);
}

}  // namespace rokuza::passwords
