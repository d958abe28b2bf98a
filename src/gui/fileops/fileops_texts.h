#pragma once
// The texts of the file operations' windows and flows that the core does not
// already hold (the pair checks, copy and delete messages live there).
#include <QCoreApplication>
#include <QString>

namespace rokuza::gui::fileops_texts {

// One of the texts below in the user's language.
inline QString text(const char* japanese) {
  return QCoreApplication::translate("FileOperations", japanese);
}

inline constexpr const char* kOkCaption = "OK";
inline constexpr const char* kCancelCaption = QT_TRANSLATE_NOOP("FileOperations", "キャンセル");
inline constexpr const char* kHelpCaption = QT_TRANSLATE_NOOP("FileOperations", "ヘルプ");
inline constexpr const char* kBrowseCaption = QT_TRANSLATE_NOOP("FileOperations", "参照");
// Both browse buttons read the same: a screen reader says which side each is for.
inline constexpr const char* kBrowseInputName = QT_TRANSLATE_NOOP("FileOperations", "変換元の参照");
inline constexpr const char* kBrowseOutputName =
    QT_TRANSLATE_NOOP("FileOperations", "変換先の参照");
// The file dialog's title when browsing for a field: its caption + this.
inline constexpr const char* kBrowseTitleSuffix =
    QT_TRANSLATE_NOOP("FileOperations", "ファイルの指定");
inline constexpr const char* kDeleteTitle = QT_TRANSLATE_NOOP("FileOperations", "ファイル削除処理");
// After fileops::kOtherNamesNotice: a wipe cannot erase a hard-linked file.
inline constexpr const char* kDeleteNameOnlyQuestion =
    QT_TRANSLATE_NOOP("FileOperations", "名前だけ削除しますか？");

// The status panel while a job runs, and the stop control beside it.
inline constexpr const char* kEncrypting = QT_TRANSLATE_NOOP("FileOperations", "暗号化中");
inline constexpr const char* kDecrypting = QT_TRANSLATE_NOOP("FileOperations", "解凍中");
inline constexpr const char* kCopying = QT_TRANSLATE_NOOP("FileOperations", "複写中");
inline constexpr const char* kMoving = QT_TRANSLATE_NOOP("FileOperations", "移動中");
inline constexpr const char* kWiping = QT_TRANSLATE_NOOP("FileOperations", "消去中");
inline constexpr const char* kStopCaption = QT_TRANSLATE_NOOP("FileOperations", "中止");
// A job that failed with no message of its own.
inline constexpr const char* kUnexpectedError =
    QT_TRANSLATE_NOOP("FileOperations", "処理中に予期しないエラーが発生しました");
inline constexpr const char* kStopHint =
    QT_TRANSLATE_NOOP("FileOperations", "実行中のファイル処理を中止します (Esc)");

inline constexpr const char* kBusyQuestion = QT_TRANSLATE_NOOP(
    "FileOperations",
    "ファイル処理を実行中です。終わってから、この処理を始めますか？\n"
    "（実行中の処理を中止するときは Esc キーか、ステータスバーの［中止］を押してください）");
inline constexpr const char* kBusyNotice = QT_TRANSLATE_NOOP(
    "FileOperations",
    "ファイル処理を実行中で、終わるのを待っている処理もあります。終わるまでお待ちください。");
inline constexpr const char* kCloseWhileBusy = QT_TRANSLATE_NOOP(
    "FileOperations", "ファイル処理を実行中です。処理を中止して終了してもいいですか？");

}  // namespace rokuza::gui::fileops_texts
