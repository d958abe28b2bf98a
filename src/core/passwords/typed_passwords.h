#pragma once
// The passwords typed during this run (the current one, and the former one
// at a change), in guarded memory, and the verifiers made of them for
// records the list cannot match byte for byte: a file of another
// installation (another salt) or of the first form.  Each such form is
// derived once per run and kept, so a search over many files of one other
// installation pays one derivation.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/passwords/guarded_secret.h"

namespace rokuza::passwords {

class TypedPasswords {
 public:
  // Derivations per run for forms met in files; past it, a record of yet
  // another form is not matched (a folder of crafted files cannot make a
  // search derive for ever).
  static constexpr int kMaxForms = 32;

  void add(std::string_view cp932Password);
  // A password will be added soon (a check runs beside other work); matches()
  // waits for it until add() or forgetExpected().
  void expectOne();
  void forgetExpected();
  void clear();
  bool empty() const;

  // True when `recorded` is the verifier of one of the passwords.
  bool matches(std::string_view recorded);

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  int expected_ = 0;
  std::vector<GuardedSecret> passwords_;
  // Form key (the verifier without its hash) -> verifiers of each password.
  std::map<std::string, std::vector<std::string>> derived_;
};

}  // namespace rokuza::passwords
