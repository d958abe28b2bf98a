// The store parser on arbitrary file bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/passwords/pass_store.h"
#include "core/passwords/verifier.h"

using namespace rokuza;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  passwords::ParseResult r = passwords::parseStore(bytes);
  if (r.ok) {
    if (r.list.empty() || r.list.PasswordCount() > passwords::kMaxPasswords) __builtin_trap();
    for (const auto& e : r.list.entries())
      if (!passwords::isVerifier(e)) __builtin_trap();
    // A date read back is one the store can write again.
    for (std::size_t i = 0; i < r.list.entries().size(); ++i)
      if (auto when = r.list.setAt(i); when && !passwords::SetTime::fromDigits(when->digits()))
        __builtin_trap();
  } else if (r.reason.empty()) {
    __builtin_trap();
  }
  return 0;
}
