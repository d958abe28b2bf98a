#pragma once
// The zero-byte list that travels with an encrypted file: same name, ".SCX".
#include <filesystem>
#include <string>
#include <string_view>

namespace rokuza::secfile {

std::string companionName(std::string_view path);
std::filesystem::path companionPath(const std::filesystem::path& path);

}  // namespace rokuza::secfile
