#pragma once
// The editor's own texts: captions, menus, questions and notices.
#include "core/secfile/text_file.h"

namespace rokuza::gui::editor_texts {

inline constexpr const char* kUntitled = "無題";
inline constexpr const char* kSaveDialogTitle = "名前を付けて保存";

// Menus.
inline constexpr const char* kFileMenu = "現ﾌｧｲﾙ";
inline constexpr const char* kRewrite = "上書保存(&U)";
inline constexpr const char* kWriteAs = "名前を付けて保存(&W)";
inline constexpr const char* kClose = "閉じる(&C)";
inline constexpr const char* kPrint = "印刷(&P)";
inline constexpr const char* kPrinterSet = "プリンタ設定(&S)";
inline constexpr const char* kEditMenu = "編集";
inline constexpr const char* kCut = "切取り(&T)";
inline constexpr const char* kCopy = "複写(&C)";
inline constexpr const char* kPaste = "貼付け(&P)";
inline constexpr const char* kSelectAll = "全てを選択(&L)";
inline constexpr const char* kFind = "検索指定(&S)";
inline constexpr const char* kReplace = "置換指定(&R)";
inline constexpr const char* kFindNext = "次を検索(&N)";
inline constexpr const char* kFont = "ﾌｫﾝﾄ指定(&F)";

// Opening.
inline constexpr const char* kSecTooLarge = secfile::kTextFileTooLargeMessage;
inline constexpr const char* kTextTooLarge =
    "ファイルサイズが大きいためエディタを開けません。暗号化をする場合はダイレクト変換で行ってくださ"
    "い。";
inline constexpr const char* kPassMismatch = secfile::kPasswordMismatchMessage;
inline constexpr const char* kBodyDamaged = secfile::kBodyDamagedMessage;
inline constexpr const char* kSecNotText =
    "このファイルの内容はテキストではないためエディタで開けません。解凍する場合はダイレクト変換で行"
    "って"
    "ください。";
inline constexpr const char* kTextNotText =
    "このファイルはテキストファイルとして読めないためエディタで開けません。暗号化をする場合はダイレ"
    "クト"
    "変換で行ってください。";
inline constexpr const char* kReadError = "ファイルを読み込めません: %1 (%2)";

// Closing.
inline constexpr const char* kChangedAsk = " の内容が変更されています。保存しますか？";

// Saving.
inline constexpr const char* kSaveUnencrypted1 = "このデータを暗号化せずに ";
inline constexpr const char* kSaveUnencrypted2 = " で保存しますか？";
inline constexpr const char* kAlsoSec1 = "元の暗号化ファイル(";
inline constexpr const char* kAlsoSec2 = ")にも保存しますか？";
inline constexpr const char* kSaveTyped1 = "このデータを指定の暗号化タイプで ";
inline constexpr const char* kSaveTyped2 = " に保存しますか？";
inline constexpr const char* kAlsoText1 = "元のファイル(";
inline constexpr const char* kAlsoText2 = ")にも保存しますか？";
inline constexpr const char* kModeOff = "暗号化モードが解除されています。よろしいですか？";
inline constexpr const char* kModeOn = "暗号化モードに変更されています。よろしいですか？";
inline constexpr const char* kBadName = "ファイル名が不正です！";
inline constexpr const char* kNeedSecExt =
    "暗号化タイプが指定されているため、拡張子は .SEC を指定しなければなりません！";
inline constexpr const char* kNoSecExt =
    "暗号化タイプが未指定のため、拡張子に .SEC を指定することができません！";
inline constexpr const char* kExists = "同名のファイルが存在します。書き換えてよろしいですか？";
inline constexpr const char* kKeyedReencrypt =
    "このファイルは以前のパスワードで暗号化されています。現在のパスワードで暗号化し直しますか？";
inline constexpr const char* kHistoryPass =
    "履歴パスワードで作成されています。現在のパスワードに変更しますか？";
inline constexpr const char* kPlainBufFull =
    "テキストが大きすぎるため暗号化できません。暗号化できるのは %1 バイトまでです(現在 %2 バイト)";
inline constexpr const char* kUnencodable =
    "%1 行 %2 "
    "文字目の「%3」はこのファイルに保存できない文字です。その文字を削除するか置き換えてから"
    "保存してください";
inline constexpr const char* kUnencodableSec =
    "%1 行 %2 "
    "文字目の「%3」は暗号化ファイルに保存できない文字です。その文字を削除するか置き換えてから"
    "保存してください";

}  // namespace rokuza::gui::editor_texts
