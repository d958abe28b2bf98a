#pragma once
// The version text of the version box; the default system title is built from it.
namespace rokuza::base {

inline constexpr const char* kVersionText = "2.1";

}  // namespace rokuza::base
