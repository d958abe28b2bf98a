#pragma once
// The command line's "D" and a type digit: a direct conversion of the input
// and output named after it (FileOperations::commandLineConversion).
#include <QtGlobal>

namespace rokuza::gui {

inline constexpr const char* kParameterError =
    QT_TRANSLATE_NOOP("rokuza::gui::MainWindow", "パラメータエラー: ");

}  // namespace rokuza::gui
