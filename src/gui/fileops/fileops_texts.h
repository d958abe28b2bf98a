#pragma once
// The texts of the file operations' windows and flows that the core does not
// already hold (the pair checks, copy and delete messages live there).
namespace rokuza::gui::fileops_texts {

inline constexpr const char* kOkCaption = "OK";
inline constexpr const char* kCancelCaption = "キャンセル";
inline constexpr const char* kHelpCaption = "ヘルプ";
inline constexpr const char* kBrowseCaption = "参照";
// The file dialog's title when browsing for a field: its caption + this.
inline constexpr const char* kBrowseTitleSuffix = "ファイルの指定";
inline constexpr const char* kDeleteTitle = "ファイル削除処理";
// After fileops::kOtherNamesNotice: a wipe cannot erase a hard-linked file.
inline constexpr const char* kDeleteNameOnlyQuestion = "名前だけ削除しますか？";

// The status panel while a job runs, and the stop control beside it.
inline constexpr const char* kEncrypting = "暗号化中";
inline constexpr const char* kDecrypting = "解凍中";
inline constexpr const char* kCopying = "複写中";
inline constexpr const char* kMoving = "移動中";
inline constexpr const char* kWiping = "消去中";
inline constexpr const char* kStopCaption = "中止";
inline constexpr const char* kStopHint = "実行中のファイル処理を中止します (Esc)";

inline constexpr const char* kBusyQuestion =
    "ファイル処理を実行中です。終わってから、この処理を始めますか？\n"
    "（実行中の処理を中止するときは Esc キーか、ステータスバーの［中止］を押してください）";
inline constexpr const char* kBusyNotice =
    "ファイル処理を実行中で、終わるのを待っている処理もあります。終わるまでお待ちください。";
inline constexpr const char* kCloseWhileBusy =
    "ファイル処理を実行中です。処理を中止して終了してもいいですか？";

}  // namespace rokuza::gui::fileops_texts
