/*
 * Holds the editor's visible wording as compile-time Japanese literals, with one function that
 * looks a literal up when it is shown. QT_TRANSLATE_NOOP leaves the literal as it is and only
 * marks it for extraction, so a constant stays Japanese until it goes through text(). The literal
 * itself is the lookup key, so editing even one character here detaches it from its translation.
 * Some questions are split in two so that a name can stand between the halves; other texts carry
 * numbered markers to be filled after the lookup.
 */
#pragma once
// The editor's own texts: captions, menus, questions and notices.  The
// Japanese text is the key of its English in the catalogue; those the core
// holds come from the core's catalogue (base::translate).
#include <QCoreApplication>
#include <QString>

#include "core/secfile/text_file.h"

namespace rokuza::gui::editor_texts {

// One of the texts below in the user's language.
inline QString text(const char* japanese) {
  // The context must match the one in the markers below. Where no translation is found, Qt returns
  // the Japanese itself, so a missing entry never gives a blank text.
  return QCoreApplication::translate("EditorWindow", japanese);
}

inline constexpr const char* kUntitled = QT_TRANSLATE_NOOP("EditorWindow", "無題");
inline constexpr const char* kSaveDialogTitle =
    QT_TRANSLATE_NOOP("EditorWindow", "名前を付けて保存");
// What a screen reader calls the text control.
inline constexpr const char* kTextName = QT_TRANSLATE_NOOP("EditorWindow", "本文");

// Menus.
inline constexpr const char* kFileMenu = QT_TRANSLATE_NOOP("EditorWindow", "現ﾌｧｲﾙ");
// The letter after & is the key that picks the entry while its menu is open, so it must be unique
// within that menu. S, C and P occur in both menus without clashing, because only one menu is open
// at a time.
inline constexpr const char* kRewrite = QT_TRANSLATE_NOOP("EditorWindow", "上書保存(&U)");
inline constexpr const char* kWriteAs = QT_TRANSLATE_NOOP("EditorWindow", "名前を付けて保存(&W)");
inline constexpr const char* kClose = QT_TRANSLATE_NOOP("EditorWindow", "閉じる(&C)");
inline constexpr const char* kPrint = QT_TRANSLATE_NOOP("EditorWindow", "印刷(&P)");
inline constexpr const char* kPrinterSet = QT_TRANSLATE_NOOP("EditorWindow", "プリンタ設定(&S)");
inline constexpr const char* kEditMenu = QT_TRANSLATE_NOOP("EditorWindow", "編集");
inline constexpr const char* kCut = QT_TRANSLATE_NOOP("EditorWindow", "切取り(&T)");
inline constexpr const char* kCopy = QT_TRANSLATE_NOOP("EditorWindow", "複写(&C)");
inline constexpr const char* kPaste = QT_TRANSLATE_NOOP("EditorWindow", "貼付け(&P)");
inline constexpr const char* kSelectAll = QT_TRANSLATE_NOOP("EditorWindow", "全てを選択(&L)");
inline constexpr const char* kFind = QT_TRANSLATE_NOOP("EditorWindow", "検索指定(&S)");
inline constexpr const char* kReplace = QT_TRANSLATE_NOOP("EditorWindow", "置換指定(&R)");
inline constexpr const char* kFindNext = QT_TRANSLATE_NOOP("EditorWindow", "次を検索(&N)");
inline constexpr const char* kFont = QT_TRANSLATE_NOOP("EditorWindow", "ﾌｫﾝﾄ指定(&F)");

// Opening (the core's texts among them).
inline constexpr const char* kSecTooLarge = secfile::kTextFileTooLargeMessage;
inline constexpr const char* kTextTooLarge = QT_TRANSLATE_NOOP(
    "EditorWindow",
    "ファイルサイズが大きいためエディタを開けません。暗号化をする場合はダイレクト変換で行ってくださ"
    "い。");
// An alias of the core's literal without QT_TRANSLATE_NOOP: nothing here marks it for the
// "EditorWindow" context.
inline constexpr const char* kPassMismatch = secfile::kPasswordMismatchMessage;
inline constexpr const char* kBodyDamaged = secfile::kBodyDamagedMessage;
// The compiler joins the adjacent pieces into one key; where the source lines break has no effect
// on it.
inline constexpr const char* kSecNotText = QT_TRANSLATE_NOOP(
    "EditorWindow",
    "このファイルの内容はテキストではないためエディタで開けません。解凍する場合はダイレクト変換で行"
    "って"
    "ください。");
inline constexpr const char* kTextNotText = QT_TRANSLATE_NOOP(
    "EditorWindow",
    "このファイルはテキストファイルとして読めないためエディタで開けません。暗号化をする場合はダイレ"
    "クト"
    "変換で行ってください。");
// A translation may reorder %1 and %2 but must keep both, since the values are put in after the
// lookup.
inline constexpr const char* kReadError =
    QT_TRANSLATE_NOOP("EditorWindow", "ファイルを読み込めません: %1 (%2)");

// Closing.
inline constexpr const char* kChangedAsk =
    QT_TRANSLATE_NOOP("EditorWindow", " の内容が変更されています。保存しますか？");

// Saving.
inline constexpr const char* kSaveUnencrypted1 =
    QT_TRANSLATE_NOOP("EditorWindow", "このデータを暗号化せずに ");
// Begins with a space as the first half ends with one, so a name between them stands apart:
// "このデータを暗号化せずに a.txt で保存しますか？".
inline constexpr const char* kSaveUnencrypted2 =
    QT_TRANSLATE_NOOP("EditorWindow", " で保存しますか？");
// The bracket opened here is closed by kAlsoSec2; a translation has to keep the pair balanced
// across both entries.
inline constexpr const char* kAlsoSec1 = QT_TRANSLATE_NOOP("EditorWindow", "元の暗号化ファイル(");
inline constexpr const char* kAlsoSec2 = QT_TRANSLATE_NOOP("EditorWindow", ")にも保存しますか？");
inline constexpr const char* kSaveTyped1 =
    QT_TRANSLATE_NOOP("EditorWindow", "このデータを指定の暗号化タイプで ");
inline constexpr const char* kSaveTyped2 = QT_TRANSLATE_NOOP("EditorWindow", " に保存しますか？");
inline constexpr const char* kAlsoText1 = QT_TRANSLATE_NOOP("EditorWindow", "元のファイル(");
inline constexpr const char* kAlsoText2 = QT_TRANSLATE_NOOP("EditorWindow", ")にも保存しますか？");
inline constexpr const char* kModeOff =
    QT_TRANSLATE_NOOP("EditorWindow", "暗号化モードが解除されています。よろしいですか？");
inline constexpr const char* kModeOn =
    QT_TRANSLATE_NOOP("EditorWindow", "暗号化モードに変更されています。よろしいですか？");
inline constexpr const char* kBadName = QT_TRANSLATE_NOOP("EditorWindow", "ファイル名が不正です！");
// Together with kNoSecExt this states one rule from both sides: with a cipher type the extension
// must be .SEC, without one it must not be.
inline constexpr const char* kNeedSecExt = QT_TRANSLATE_NOOP(
    "EditorWindow", "暗号化タイプが指定されているため、拡張子は .SEC を指定しなければなりません！");
inline constexpr const char* kNoSecExt = QT_TRANSLATE_NOOP(
    "EditorWindow", "暗号化タイプが未指定のため、拡張子に .SEC を指定することができません！");
inline constexpr const char* kExists =
    QT_TRANSLATE_NOOP("EditorWindow", "同名のファイルが存在します。書き換えてよろしいですか？");
// This question and kHistoryPass are both worded so that Yes means going over to the current
// password.
inline constexpr const char* kKeyedReencrypt = QT_TRANSLATE_NOOP(
    "EditorWindow",
    "このファイルは以前のパスワードで暗号化されています。現在のパスワードで暗号化し直しますか？");
inline constexpr const char* kHistoryPass = QT_TRANSLATE_NOOP(
    "EditorWindow", "履歴パスワードで作成されています。現在のパスワードに変更しますか？");
// %1 is the limit and %2 the present size, both in bytes and not characters: in CP932 a text of 60
// kanji counts as 120.
inline constexpr const char* kPlainBufFull = QT_TRANSLATE_NOOP(
    "EditorWindow",
    "テキストが大きすぎるため暗号化できません。暗号化できるのは %1 バイトまでです(現在 %2 バイト)");
// %1 is the line, %2 the position in it and %3 the character itself, so 3, 5 and "é" read "3 行 5
// 文字目の「é」".
inline constexpr const char* kUnencodable = QT_TRANSLATE_NOOP(
    "EditorWindow",
    "%1 行 %2 "
    "文字目の「%3」はこのファイルに保存できない文字です。その文字を削除するか置き換えてから"
    "保存してください");
inline constexpr const char* kUnencodableSec = QT_TRANSLATE_NOOP(
    "EditorWindow",
    "%1 行 %2 "
    "文字目の「%3」は暗号化ファイルに保存できない文字です。その文字を削除するか置き換えてから"
    "保存してください");

}  // namespace rokuza::gui::editor_texts
