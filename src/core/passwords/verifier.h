#pragma once
// What the program keeps in place of a password: an Argon2id verifier of the
// password's CP932 bytes under one fixed application salt.  The same password
// gives the same verifier in every file and on every machine, so comparing
// recorded passwords stays a byte comparison.
#include <cstddef>
#include <string>
#include <string_view>

namespace rokuza::passwords {

inline constexpr std::size_t kMaxPasswordBytes = 255;
// "RZ1$" + 43 characters of URL-safe base64 without padding.
inline constexpr std::string_view kVerifierPrefix = "RZ1$";
inline constexpr std::size_t kVerifierLength = 47;

// Throws UserError when the password is empty, longer than 255 bytes or holds
// 0x00 or 0x01.  Costs about 0.1 s and 64 MiB: call it once per typed password.
std::string makeVerifier(std::string_view cp932Password);

// True when s has the exact form makeVerifier produces.
bool isVerifier(std::string_view s);

// Checks a typed password for the rules above without hashing; the message
// (UTF-8) of the refusal, or empty when it may be used.
std::string passwordRuleMessage(std::string_view cp932Password);

}  // namespace rokuza::passwords
