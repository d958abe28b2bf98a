#pragma once
// The description dialog's own texts.
namespace rokuza::gui {

inline constexpr const char* kSecTitleCaption = "暗号化ファイル説明入力";
inline constexpr const char* kSecTitlePrompt = "このファイルの説明を入力してください";
inline constexpr const char* kSecTitleSource = "元ﾌｧｲﾙ:";
inline constexpr const char* kSecTitleNoSource = "元ﾌｧｲﾙなし";
inline constexpr const char* kSecTitleCancel = "キャンセル";
// Under Type9 only the body is locked by the password.
inline constexpr const char* kSecTitleReadableNote =
    "説明・元ﾌｧｲﾙ名・日付は暗号化されず、だれでも読めます";
inline constexpr const char* kSecTitleBadChar =
    "説明に暗号化ファイルへ記録できない文字「%1」が含まれています。その文字を削除してください";
inline constexpr const char* kSecTitleTooLong =
    "説明が長すぎるため暗号化ファイルに記録できません。%1 バイト(全角 %2 文字)以内にしてください";

}  // namespace rokuza::gui
