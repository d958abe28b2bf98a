#pragma once
// How hard a password is to guess, as zxcvbn (the estimator password
// managers use) judges it.  The password is also the key of Type9 files, so
// the program shows the strength of a new password and warns about a weak
// one; it refuses none.
#include <string>
#include <string_view>

#include "core/base/translation.h"
#include "core/passwords/guarded_secret.h"

namespace rokuza::passwords {

enum class Strength { Weak, Fair, Strong };

// Below this many bits of guessing entropy a password is weak (about 10^9
// guesses: even at half a second each, a few machines try them within a
// year); from kStrongBits on it is strong.
inline constexpr double kWeakBelowBits = 30;
inline constexpr double kStrongBits = 50;

// The estimate of zxcvbn in bits, for the password's bytes (CP932).
double passwordEntropyBits(std::string_view cp932Password);
Strength passwordStrength(std::string_view cp932Password);
Strength passwordStrength(const GuardedSecret& password);

// "強度: 弱い" / "強度: 普通" / "強度: 強い" (UTF-8, translated); empty for an
// empty text.
std::string strengthLine(std::string_view cp932Password);

// Pass them through translate() where shown.
inline constexpr const char* kWeakPasswordWarning = base::translatable(
    "このパスワードは推測されやすい弱いものです。Type9 のファイルではパスワードが唯一の鍵に"
    "なります。長く、推測されにくいパスワードをお勧めします。");
inline constexpr const char* kWeakKeyNotice = base::translatable(
    "現在のパスワードは推測されやすい弱いものです。Type9 のファイルはこのパスワードだけで"
    "守られます。");

}  // namespace rokuza::passwords
