#pragma once
// DOS wildcards as users of the search expect them on Linux:
//  - '*' matches any run of characters (dots included), '?' exactly one
//    character (a whole UTF-8 sequence counts as one);
//  - letters a to z match without regard to case;
//  - a name without a dot is also tried with a dot appended, as DOS did, so
//    "*.*" matches every name and "*." matches names without an extension.
#include <string_view>

namespace rokuza::fileops {

bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace rokuza::fileops
