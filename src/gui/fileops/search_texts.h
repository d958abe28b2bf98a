/*
 * Holds the dialogs' wording as Japanese source strings, which are also the lookup keys for
 * translation. The constants stay untranslated until a caller passes one to text(), which looks it
 * up in the "SearchDialog" context at that moment. Changing a string therefore also changes its
 * key, and existing translations must follow. Some constants are not wording but limits, a pattern
 * or a marker, and these are used as they are.
 */
#pragma once
// The texts of the search, results and folder dialogs, in one place.
#include <QCoreApplication>
#include <QString>

namespace rokuza::gui::searchtext {

// One of the texts below in the user's language.
inline QString text(const char* japanese) {
  // Without a matching translation Qt returns the Japanese text itself. The context here must be
  // the same as in the QT_TRANSLATE_NOOP lines, which only mark strings for extraction and
  // translate nothing.
  return QCoreApplication::translate("SearchDialog", japanese);
}

inline constexpr int kHelpContext = 3001;

// Search dialog.
inline constexpr const char* kSearchCaption =
    QT_TRANSLATE_NOOP("SearchDialog", "暗号化ﾌｧｲﾙ検索・表示ダイアログ");
inline constexpr const char* kFileNameLabel = QT_TRANSLATE_NOOP("SearchDialog", "ファイル名");
inline constexpr const char* kPathNameLabel = QT_TRANSLATE_NOOP("SearchDialog", "検索ﾃﾞｨﾚｸﾄﾘ");
// In button texts the letter after & becomes the Alt shortcut, so it should be unique among the
// buttons shown together.
inline constexpr const char* kBrowse = QT_TRANSLATE_NOOP("SearchDialog", "参照(&S)");
inline constexpr const char* kSubdirs = QT_TRANSLATE_NOOP("SearchDialog", "ｻﾌﾞﾃﾞｨﾚｸﾄﾘも探す");
inline constexpr const char* kStart = QT_TRANSLATE_NOOP("SearchDialog", "検索開始(&G)");
inline constexpr const char* kRedisplay = QT_TRANSLATE_NOOP("SearchDialog", "結果再表示(&R)");
inline constexpr const char* kCancel = QT_TRANSLATE_NOOP("SearchDialog", "ｷｬﾝｾﾙ(&C)");
inline constexpr const char* kStopSearch = QT_TRANSLATE_NOOP("SearchDialog", "検索中止(&C)");
inline constexpr const char* kHelp = QT_TRANSLATE_NOOP("SearchDialog", "ﾍﾙﾌﾟ(&H)");
inline constexpr const char* kContainsLabel = QT_TRANSLATE_NOOP("SearchDialog", "内容に含む文字列");
inline constexpr const char* kMatchCase = QT_TRANSLATE_NOOP("SearchDialog", "大文字と小文字を区別");
// The placeholders are filled after translation, so a translation must keep both %1 and %2 but may
// change their order.
inline constexpr const char* kSearchingContents =
    QT_TRANSLATE_NOOP("SearchDialog", "内容を検索しています… %1 / %2 件");
// Not marked for translation: it is a file pattern, the same in every language.
inline constexpr const char* kDefaultPattern = "*.SEC";
inline constexpr const char* kWalking =
    QT_TRANSLATE_NOOP("SearchDialog", "検索中… %1 件のファイルを調べました");
inline constexpr const char* kReadingHeaders =
    QT_TRANSLATE_NOOP("SearchDialog", "ヘッダーを読んでいます… %1 / %2 件");
inline constexpr const char* kOutOfMemory =
    QT_TRANSLATE_NOOP("SearchDialog", "メモリが足りないため検索できません");
inline constexpr const char* kSearchStopped =
    QT_TRANSLATE_NOOP("SearchDialog", "検索を中止しました");
// One notice for all damaged headers of a search: the count, then the first names.
inline constexpr const char* kDamagedSummary =
    QT_TRANSLATE_NOOP("SearchDialog", "ファイルが不正です(タイトル情報): %1 件");
inline constexpr const char* kDamagedMore = QT_TRANSLATE_NOOP("SearchDialog", "ほか %1 件");
inline constexpr int kDamagedNamesShown = 5;

// Results dialog.
inline constexpr const char* kResultsCaption =
    QT_TRANSLATE_NOOP("SearchDialog", "ファイル検索結果");
// Header of the first column until the model's first setRows; after that the regular caption takes
// its place.
inline constexpr const char* kFirstColumnBeforeSearch =
    QT_TRANSLATE_NOOP("SearchDialog", "対象ファイル");
inline constexpr const char* kOpen = QT_TRANSLATE_NOOP("SearchDialog", "開く(&R)");
inline constexpr const char* kDirect = QT_TRANSLATE_NOOP("SearchDialog", "ﾀﾞｲﾚｸﾄ変換(&V)");
inline constexpr const char* kDelete = QT_TRANSLATE_NOOP("SearchDialog", "削除(&D)");
inline constexpr const char* kRekey = QT_TRANSLATE_NOOP("SearchDialog", "Type9に再暗号化(&K)");
inline constexpr const char* kRekeyVerb = QT_TRANSLATE_NOOP("SearchDialog", "再暗号化中");
// The adjacent literals join into one string, and that whole string is the translation key.
inline constexpr const char* kRekeyQuestion =
    QT_TRANSLATE_NOOP("SearchDialog",
                      "選択した %1 件のファイルを、現在のパスワードの Type9 に暗号化し直します。"
                      "ファイル名はそのままで、元のファイルは置き換えられます。よろしいですか");
// The numbers tie each count to its meaning: 3, 1 and 0 read as three done, one skipped, none
// failed. Swapping them in a translation is fine, renumbering is not.
inline constexpr const char* kRekeySummary =
    QT_TRANSLATE_NOOP("SearchDialog", "再暗号化: 完了 %1 件、スキップ %2 件、失敗 %3 件");
inline constexpr const char* kRekeyStopped =
    QT_TRANSLATE_NOOP("SearchDialog", "途中で中止しました");
inline constexpr const char* kJobBusy = QT_TRANSLATE_NOOP(
    "SearchDialog", "ほかのファイル処理が実行中です。終わってからもう一度行ってください");
inline constexpr int kSummaryLinesShown = 10;
inline constexpr const char* kSelectFile =
    QT_TRANSLATE_NOOP("SearchDialog", "ファイルを選択してください");
// The output field's text that makes the file-pair dialog propose a name.
inline constexpr const char* kDirectOutputMarker = "form secshhidlg";

// Folder dialog.
inline constexpr const char* kFolderCaption =
    QT_TRANSLATE_NOOP("SearchDialog", "ディレクトリ選択ダイアログ");
inline constexpr const char* kPlaceLabel = QT_TRANSLATE_NOOP("SearchDialog", "ドライブ選択");
inline constexpr const char* kDirectoryLabel =
    QT_TRANSLATE_NOOP("SearchDialog", "ディレクトリ選択");
// Unlike kCancel it has no & letter, so this text gives its button no Alt shortcut.
inline constexpr const char* kFolderCancel = QT_TRANSLATE_NOOP("SearchDialog", "ｷｬﾝｾﾙ");
inline constexpr const char* kPlaceHome = QT_TRANSLATE_NOOP("SearchDialog", "ホーム");
inline constexpr const char* kPlaceRoot = QT_TRANSLATE_NOOP("SearchDialog", "ルート");

}  // namespace rokuza::gui::searchtext
