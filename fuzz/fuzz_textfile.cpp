// readTextFile on arbitrary file bytes; what it accepts is written again with
// buildTextFile and must read back to the same text and fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/passwords/password_list.h"
#include "core/secfile/text_file.h"

using namespace rokuza;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const passwords::PasswordList list({"RZ1$" + std::string(43, 'a')});
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  secfile::TextFileContents c = secfile::readTextFile(bytes, list);
  if (!c.ok()) {
    if (c.message.empty() || !c.text.empty()) __builtin_trap();
    return 0;
  }
  if (c.type < 1 || c.type > 8 || c.text.size() > secfile::kMaxTextBytes) __builtin_trap();
  if (c.text.find('\0') != std::string::npos) return 0;
  std::string again;
  try {
    again = secfile::buildTextFile(c.type, c.fields, c.text);
  } catch (const UserError&) {
    return 0;  // fields or a text length this type cannot write
  }
  secfile::TextFileContents back = secfile::readTextFile(again, list);
  if (!back.ok() || back.text != c.text || back.fields.description != c.fields.description ||
      back.fields.password != c.fields.password)
    __builtin_trap();
  return 0;
}
