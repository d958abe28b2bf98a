#pragma once
// The texts of the search, results and folder dialogs, in one place.
namespace rokuza::gui::searchtext {

inline constexpr int kHelpContext = 3001;

// Search dialog.
inline constexpr const char* kSearchCaption = "暗号化ﾌｧｲﾙ検索・表示ダイアログ";
inline constexpr const char* kFileNameLabel = "ファイル名";
inline constexpr const char* kPathNameLabel = "検索ﾃﾞｨﾚｸﾄﾘ";
inline constexpr const char* kBrowse = "参照(&S)";
inline constexpr const char* kSubdirs = "ｻﾌﾞﾃﾞｨﾚｸﾄﾘも探す";
inline constexpr const char* kStart = "検索開始(&G)";
inline constexpr const char* kRedisplay = "結果再表示(&R)";
inline constexpr const char* kCancel = "ｷｬﾝｾﾙ(&C)";
inline constexpr const char* kStopSearch = "検索中止(&C)";
inline constexpr const char* kHelp = "ﾍﾙﾌﾟ(&H)";
inline constexpr const char* kContainsLabel = "内容に含む文字列";
inline constexpr const char* kMatchCase = "大文字と小文字を区別";
inline constexpr const char* kSearchingContents = "内容を検索しています… %1 / %2 件";
inline constexpr const char* kDefaultPattern = "*.SEC";
inline constexpr const char* kWalking = "検索中… %1 件のファイルを調べました";
inline constexpr const char* kReadingHeaders = "ヘッダーを読んでいます… %1 / %2 件";
inline constexpr const char* kSearchStopped = "検索を中止しました";
// One notice for all damaged headers of a search: the count, then the first names.
inline constexpr const char* kDamagedSummary = "ファイルが不正です(タイトル情報): %1 件";
inline constexpr const char* kDamagedMore = "ほか %1 件";
inline constexpr int kDamagedNamesShown = 5;

// Results dialog.
inline constexpr const char* kResultsCaption = "ファイル検索結果";
inline constexpr const char* kFirstColumnBeforeSearch = "対象ファイル";
inline constexpr const char* kOpen = "開く(&R)";
inline constexpr const char* kDirect = "ﾀﾞｲﾚｸﾄ変換(&V)";
inline constexpr const char* kDelete = "削除(&D)";
inline constexpr const char* kRekey = "Type9に再暗号化(&K)";
inline constexpr const char* kRekeyVerb = "再暗号化中";
inline constexpr const char* kRekeyQuestion =
    "選択した %1 件のファイルを、現在のパスワードの Type9 に暗号化し直します。"
    "ファイル名はそのままで、元のファイルは置き換えられます。よろしいですか";
inline constexpr const char* kRekeySummary = "再暗号化: 完了 %1 件、スキップ %2 件、失敗 %3 件";
inline constexpr const char* kRekeyStopped = "途中で中止しました";
inline constexpr const char* kJobBusy =
    "ほかのファイル処理が実行中です。終わってからもう一度行ってください";
inline constexpr int kSummaryLinesShown = 10;
inline constexpr const char* kSelectFile = "ファイルを選択してください";
// The output field's text that makes the file-pair dialog propose a name.
inline constexpr const char* kDirectOutputMarker = "form secshhidlg";

// Folder dialog.
inline constexpr const char* kFolderCaption = "ディレクトリ選択ダイアログ";
inline constexpr const char* kPlaceLabel = "ドライブ選択";
inline constexpr const char* kDirectoryLabel = "ディレクトリ選択";
inline constexpr const char* kFolderCancel = "ｷｬﾝｾﾙ";
inline constexpr const char* kPlaceHome = "ホーム";
inline constexpr const char* kPlaceRoot = "ルート";

}  // namespace rokuza::gui::searchtext
