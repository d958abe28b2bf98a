#pragma once
// The texts of the password questions and notices, shared by the desktop
// program and rokuza-cli so that each stands in one place.
namespace rokuza::passwords::texts {

inline constexpr const char* kAskPassword = "パスワードの入力:";
inline constexpr const char* kNotCp932 =
    "パスワードに使えない文字が含まれています。別の文字で入力してください";

inline constexpr const char* kWelcome =
    "このたびはRokuzaをインストールしていただき、誠にありがとうございます。\n\n"
    "ただいまからあなたのパスワードを設定します。";
inline constexpr const char* kConfirmFirst = "確認のためもう一度入力";
inline constexpr const char* kRegistered =
    "あなたのパスワードは正常に登録されました。\n"
    "以後このパスワードを入力しなければシステムを起動することができなくなります。\n"
    "絶対に忘れないようにしてください。";
inline constexpr const char* kInputError = "入力誤り！　処理を中止します。";

inline constexpr const char* kChangeQuestion = "パスワードを変更します";
inline constexpr const char* kAskCurrent = "現在パスワードを入力";
inline constexpr const char* kAskNew = "変更パスワードを入力";
inline constexpr const char* kAskConfirm = "確認のため、もう一度入力";
inline constexpr const char* kMismatch = "パスワードが一致しません";
inline constexpr const char* kConfirmMiss = "パスワード入力ミス！　始めからやり直してください";
inline constexpr const char* kChanged = "パスワードの変更が完了しました";
inline constexpr const char* kAskAny = "パスワードを入力";

inline constexpr const char* kNothingSelected = "削除対象のパスワードが選択されていません";
inline constexpr const char* kDeleteWarning =
    "このパスワードを使用して暗号化したファイルがあると、以後開けなくなります。いいですか？";

}  // namespace rokuza::passwords::texts
