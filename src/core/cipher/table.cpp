// The fixed table of GroupAddEnc/GroupAddDec and the type names.
#include "core/cipher/cipher.h"

namespace rokuza::cipher {

// Row r, column c (1..7) is element r * 7 + c - 1.  Every value lies in
// 1..127 so that no encoded byte can be zero.  These values are part of every
// encoded file: never change one.
const std::array<std::uint8_t, 28> GroupAddTable = {
    83,  17,  121, 46,  99, 8,  64,  // row 0
    29,  112, 57,  3,   90, 71, 38,  // row 1
    105, 51,  22,  127, 14, 76, 93,  // row 2
    41,  68,  9,   117, 33, 86, 59,  // row 3
};

const char* typeName(int type) {
  static const char* const names[] = {"NoType", "Type1", "Type2", "Type3", "Type4",
                                      "Type5",  "Type6", "Type7", "Type8", "Type9"};
  if (type < 0 || type > kKeyedType) return "";
  return names[type];
}

}  // namespace rokuza::cipher
