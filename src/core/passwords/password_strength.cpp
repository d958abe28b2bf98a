/*
 * Turns a password's bytes into an estimate in bits by zxcvbn, sorts the estimate into three
 * classes by two thresholds, and words the class as a translated line for display.
 */
#include "core/passwords/password_strength.h"

#include <zxcvbn.h>

#include <string>

#include "core/base/translation.h"

namespace rokuza::passwords {

double passwordEntropyBits(std::string_view pw) {
  // zxcvbn wants a terminated string and keeps no copy after the call.
  std::string s(pw);
  const double bits = ZxcvbnMatch(s.c_str(), nullptr, nullptr);
  std::fill(s.begin(), s.end(), '\0');
  return bits;
}

Strength passwordStrength(std::string_view pw) {
  const double bits = passwordEntropyBits(pw);
  // Each threshold belongs to the class above it: exactly 30 bits is Fair, exactly 50 is Strong.
  if (bits < kWeakBelowBits) return Strength::Weak;
  if (bits < kStrongBits) return Strength::Fair;
  return Strength::Strong;
}

Strength passwordStrength(const GuardedSecret& password) {
  return password.read([](std::string_view pw) { return passwordStrength(pw); });
}

std::string strengthLine(std::string_view pw) {
  // Without this an untouched input field would already get a rating.
  if (pw.empty()) return {};
  switch (passwordStrength(pw)) {
    case Strength::Weak:
      return base::translate("強度: 弱い");
    case Strength::Fair:
      return base::translate("強度: 普通");
    case Strength::Strong:
      return base::translate("強度: 強い");
  }
  return {};
}

}  // namespace rokuza::passwords
