#pragma once
// A direct conversion asked for on the command line ("D" and a type digit,
// then the input and output names).
#include <QString>

namespace rokuza::gui {

struct Session;
class DescriptionDialog;

// digit 0 decrypts (a Type9 file with the session's password), 1 to 9
// encrypts under that type (already chosen in the main window).  mode is the command-line mode: 2
// with both names, which runs the pair checks and the conversion without the file-pair dialog; 1
// with a name missing, which needs that dialog.
void commandLineConversion(Session& session, DescriptionDialog& descriptions, int digit,
                           const QString& in, const QString& out, int mode);

inline constexpr const char* kParameterError = "パラメータエラー: ";
inline constexpr const char* kPairDialogMissing =
    "ダイレクト変換のファイル指定ダイアログは、この版ではまだ使えません。\n"
    "変換元と変換先の両方のファイル名を指定して起動してください。";

}  // namespace rokuza::gui
