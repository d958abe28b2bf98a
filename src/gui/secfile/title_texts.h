#pragma once
// The description dialog's own texts.
#include <QCoreApplication>
#include <QString>

namespace rokuza::gui {

// One of the texts below in the user's language.
inline QString secTitleText(const char* japanese) {
  return QCoreApplication::translate("DescriptionDialog", japanese);
}

inline constexpr const char* kSecTitleCaption =
    QT_TRANSLATE_NOOP("DescriptionDialog", "暗号化ファイル説明入力");
inline constexpr const char* kSecTitlePrompt =
    QT_TRANSLATE_NOOP("DescriptionDialog", "このファイルの説明を入力してください");
inline constexpr const char* kSecTitleSource = QT_TRANSLATE_NOOP("DescriptionDialog", "元ﾌｧｲﾙ:");
inline constexpr const char* kSecTitleNoSource =
    QT_TRANSLATE_NOOP("DescriptionDialog", "元ﾌｧｲﾙなし");
inline constexpr const char* kSecTitleCancel = QT_TRANSLATE_NOOP("DescriptionDialog", "キャンセル");
// The accepted description no longer converts (it cannot, but is checked).
inline constexpr const char* kSecTitleNotRecordable =
    QT_TRANSLATE_NOOP("DescriptionDialog", "説明を暗号化ファイルに記録できません");
// Under Type9 only the body is locked by the password.
inline constexpr const char* kSecTitleReadableNote =
    QT_TRANSLATE_NOOP("DescriptionDialog", "説明・元ﾌｧｲﾙ名・日付は暗号化されず、だれでも読めます");
inline constexpr const char* kSecTitleBadChar = QT_TRANSLATE_NOOP(
    "DescriptionDialog",
    "説明に暗号化ファイルへ記録できない文字「%1」が含まれています。その文字を削除してください");
inline constexpr const char* kSecTitleTooLong = QT_TRANSLATE_NOOP(
    "DescriptionDialog",
    "説明が長すぎるため暗号化ファイルに記録できません。%1 バイト(全角 %2 文字)以内にしてください");

}  // namespace rokuza::gui
