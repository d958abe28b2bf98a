#pragma once
// The file-pair dialog's texts and the checks it runs on OK, for direct
// conversion, copy and move.  The dialog shows these; the command line uses
// the same checks.
#include <string>
#include <string_view>

#include "core/base/translation.h"

namespace rokuza::fileops {

enum class PairMode { Encrypt = 0, Decrypt = 1, Copy = 5, Move = 6 };

struct PairCaptions {
  const char* modename;
  const char* label1;
  const char* label2;  // input field; begins the input's messages
  const char* label3;  // output field; begins the output's messages
};
// In the chosen language.
PairCaptions pairCaptions(PairMode mode);
// Label2 and Label3 before the dialog is first shown.
inline constexpr const char* kInitialInputLabel = base::translatable("変換前");
inline constexpr const char* kInitialOutputLabel = base::translatable("変換後");
inline constexpr const char* kPairDialogCaption = base::translatable("ダイレクト変換");
inline constexpr const char* kPairFileFilter =
    base::translatable("暗号化ﾌｧｲﾙ(*.SEC)|*.SEC|ﾃｷｽﾄﾌｧｲﾙ(*.TXT)|*.TXT|全てのﾌｧｲﾙ(*.*)|*.*");
// The text the search results put into the output field.
inline constexpr const char* kFromSearchMarker = "form secshhidlg";
inline constexpr const char* kNoTypeMessage = base::translatable("暗号化タイプを指定して下さい");

// The output name proposed for an input: ".SEC" (encrypt) or ".TXT"
// (decrypt); empty for copy and move.
std::string proposeOutputName(PairMode mode, std::string_view input);

struct PairCheck {
  std::string error;          // the first failing check's message; empty when passed
  bool outputExists = false;  // the question below must be asked (No keeps the dialog)
  // The output is a symbolic link (also one that leads nowhere): asked like
  // an existing file, and with yes the file it leads to gets the content.
  bool outputIsLink = false;
  std::string linkTarget;  // where the link leads
  std::string overwriteQuestion;
  bool ok() const { return error.empty(); }
};

// The checks in their order.  Beside the dialog's own checks it refuses an
// input and output that are one file, an output (or its zero-byte list)
// that would replace the input's list or the input, and an output whose
// zero-byte list is a symbolic link (writing or removing that list must not
// reach another file through it).
PairCheck checkFilePair(PairMode mode, std::string_view input, std::string_view output);

// The checks of one side when the other is a stream (standard input or
// output), in the same order and with the same texts.
PairCheck checkPairInput(PairMode mode, std::string_view input);
PairCheck checkPairOutput(PairMode mode, std::string_view output);

}  // namespace rokuza::fileops
