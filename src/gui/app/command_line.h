#pragma once
// The command line's "D" and a type digit: a direct conversion of the input
// and output named after it (FileOperations::commandLineConversion).
namespace rokuza::gui {

inline constexpr const char* kParameterError = "パラメータエラー: ";

}  // namespace rokuza::gui
