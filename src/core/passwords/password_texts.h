#pragma once
// The texts of the password questions and notices, shared by the desktop
// program and rokuza-cli so that each stands in one place; each is passed
// through translate() where it is shown.
#include "core/base/translation.h"

namespace rokuza::passwords::texts {

inline constexpr const char* kAskPassword = base::translatable("パスワードの入力:");
inline constexpr const char* kNotCp932 =
    base::translatable("パスワードに使えない文字が含まれています。別の文字で入力してください");

inline constexpr const char* kWelcome = base::translatable(
    "このたびはRokuzaをインストールしていただき、誠にありがとうございます。\n\n"
    "ただいまからあなたのパスワードを設定します。");
inline constexpr const char* kConfirmFirst = base::translatable("確認のためもう一度入力");
inline constexpr const char* kRegistered = base::translatable(
    "あなたのパスワードは正常に登録されました。\n"
    "以後このパスワードを入力しなければシステムを起動することができなくなります。\n"
    "絶対に忘れないようにしてください。");
inline constexpr const char* kInputError = base::translatable("入力誤り！　処理を中止します。");

inline constexpr const char* kChangeQuestion = base::translatable("パスワードを変更します");
inline constexpr const char* kAskCurrent = base::translatable("現在パスワードを入力");
inline constexpr const char* kAskNew = base::translatable("変更パスワードを入力");
inline constexpr const char* kAskConfirm = base::translatable("確認のため、もう一度入力");
inline constexpr const char* kMismatch = base::translatable("パスワードが一致しません");
inline constexpr const char* kConfirmMiss =
    base::translatable("パスワード入力ミス！　始めからやり直してください");
inline constexpr const char* kChanged = base::translatable("パスワードの変更が完了しました");
inline constexpr const char* kAskAny = base::translatable("パスワードを入力");

inline constexpr const char* kNothingSelected =
    base::translatable("削除対象のパスワードが選択されていません");
inline constexpr const char* kDeleteWarning = base::translatable(
    "このパスワードを使用して暗号化したファイルがあると、以後開けなくなります。いいですか？");

}  // namespace rokuza::passwords::texts
