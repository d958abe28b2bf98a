#pragma once
// What the program keeps in place of a password: an Argon2id verifier of the
// password's CP932 bytes, written as ASCII so that "the header's password is
// in my list" stays a byte comparison.
//
//   RZ2$<opslimit>$<memlimit KiB>$<salt>$<hash>   written from now on
//   RZ1$<hash>                                    the first form, read only
//
// The second form is made under the installation's own random salt with
// limits no cheaper than a Type9 key; the first form used one fixed salt and
// interactive limits for everybody and is never written again.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rokuza::passwords {

inline constexpr std::size_t kMaxPasswordBytes = 255;
inline constexpr std::string_view kVerifierPrefix = "RZ2$";
inline constexpr std::string_view kFirstFormPrefix = "RZ1$";
// "RZ1$" + 43 characters of URL-safe base64 without padding.
inline constexpr std::size_t kFirstFormLength = 47;

// Argon2id limits a reader accepts from a file or the store: above them the
// derivation would take more memory or time than a desktop can give, so
// such a record is refused rather than run.
inline constexpr unsigned long long kMaxKdfOpsLimit = 16;
inline constexpr std::size_t kMaxKdfMemLimit = std::size_t{1} << 30;  // 1 GiB
// libsodium's own floor for Argon2id.
inline constexpr unsigned long long kMinKdfOpsLimit = 1;
inline constexpr std::size_t kMinKdfMemLimit = 8192;

using VerifierSalt = std::array<unsigned char, 16>;

struct VerifierParams {
  // libsodium's "moderate", the limits of a Type9 key.
  unsigned long long opsLimit = 3;
  std::size_t memLimit = std::size_t{256} << 20;
  VerifierSalt salt{};
  friend bool operator==(const VerifierParams&, const VerifierParams&) = default;
};

// The default limits under a new random salt: a new installation's.
VerifierParams newInstallationParams();

// The second form.  Throws UserError when the password is empty, longer
// than 255 bytes or holds 0x00 or 0x01, or the memory cannot be had.
// About half a second and 256 MiB at the default limits: call it once per
// typed password, never per file.
std::string makeVerifier(std::string_view cp932Password, const VerifierParams& params);

// The first form (fixed salt, 2 passes over 64 MiB): only to recognise what
// earlier versions wrote.
std::string makeFirstFormVerifier(std::string_view cp932Password);

// True when s has the exact form of a verifier of either form.
bool isVerifier(std::string_view s);
bool isFirstFormVerifier(std::string_view s);
// The parameters of a second-form verifier; nullopt for the first form or
// anything else.
std::optional<VerifierParams> verifierParams(std::string_view s);

// The verifier of the password in the same form and under the same
// parameters as `like`, so that the two compare byte for byte; nullopt when
// `like` is no verifier or its limits lie outside the accepted range.
std::optional<std::string> verifierLike(std::string_view cp932Password, std::string_view like);

// Checks a typed password for the rules above without hashing; the message
// (UTF-8) of the refusal, or empty when it may be used.
std::string passwordRuleMessage(std::string_view cp932Password);

}  // namespace rokuza::passwords
