// SecTitleRead on arbitrary file bytes: first byte the type, the rest the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/passwords/password_list.h"
#include "core/secfile/header.h"
#include "core/secfile/tail_pass.h"
#include "core/secfile/title_read.h"

using namespace rokuza;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const passwords::PasswordList list({"RZ1$" + std::string(43, 'a')});
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Every type, not only the one the bytes name, so all decoders see headers.
  for (int type : {static_cast<int>(data[0]), 1, 2, 3, 4, 5, 6, 7, 8}) {
    secfile::HeaderReadResult r = secfile::SecTitleRead(type, rest, list);
    if (r.hasHeader()) {
      if (r.bodyOffset < 9 || r.bodyOffset > 1 + secfile::kTitleWindow) __builtin_trap();
      for (const auto* f :
           {&r.fields.password, &r.fields.sourceName, &r.fields.description, &r.fields.date})
        if (f->size() > secfile::kMaxFieldBytes) __builtin_trap();
    }
  }
  std::string body(rest);
  secfile::SecTailPassChk(body, list, false);
  if (body.size() > rest.size()) __builtin_trap();
  return 0;
}
