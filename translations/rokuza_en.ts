<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>KeyedPassword</name>
    <message>
        <source>起動時にパスワードを入力していないため、Type9 では暗号化できません</source>
        <translation>No password was entered at start, so Type9 cannot encrypt</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>About Rokuza</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::FindDialog</name>
    <message>
        <source>検索</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>検索する文字列(&amp;N):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>大文字と小文字を区別する(&amp;C)</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>次を検索(&amp;F)</source>
        <translation>&amp;Find Next</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::HelpViewer</name>
    <message>
        <source>Rokuza ヘルプ</source>
        <translation>Rokuza Help</translation>
    </message>
    <message>
        <source>調べたい言葉を入力</source>
        <translation>Type the word to look up</translation>
    </message>
    <message>
        <source>キーワード(&amp;K):</source>
        <translation>&amp;Keyword:</translation>
    </message>
    <message>
        <source>該当するトピック:</source>
        <translation>Matching topics:</translation>
    </message>
    <message>
        <source>目次</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>キーワード</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>前に表示した説明に戻ります (Alt+←)</source>
        <translation>Back to the topic shown before (Alt+←)</translation>
    </message>
    <message>
        <source>進む</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>戻る前の説明に進みます (Alt+→)</source>
        <translation>Forward to the topic left by Back (Alt+→)</translation>
    </message>
    <message>
        <source>（該当するトピックはありません）</source>
        <translation>(no matching topics)</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::MainWindow</name>
    <message>
        <source>パラメータエラー: </source>
        <translation>Parameter error: </translation>
    </message>
    <message>
        <source>暗号化ﾌｧｲﾙ(*.SEC)|*.SEC|ﾃｷｽﾄﾌｧｲﾙ(*.TXT)|*.TXT|全てのﾌｧｲﾙ(*.*)|*.*</source>
        <translation>Encrypted files (*.SEC)|*.SEC|Text files (*.TXT)|*.TXT|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙを開く(&amp;R)</source>
        <translation>&amp;Open File…</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙの検索(&amp;S)</source>
        <translation>&amp;Search Files…</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ複写(&amp;C)</source>
        <translation>&amp;Copy Files…</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ移動(&amp;M)</source>
        <translation>&amp;Move Files…</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ削除(&amp;D)</source>
        <translation>&amp;Delete Files…</translation>
    </message>
    <message>
        <source>ダイレクト変換(&amp;V)</source>
        <translation>Direct Con&amp;version</translation>
    </message>
    <message>
        <source>暗号化(&amp;S)</source>
        <translation>&amp;Encrypt…</translation>
    </message>
    <message>
        <source>解凍(&amp;M)</source>
        <translation>&amp;Decrypt…</translation>
    </message>
    <message>
        <source>システム終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ｵﾌﾟｼｮﾝ</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>暗号化ﾀｲﾌﾟ(&amp;T)</source>
        <translation>Encryption &amp;Type</translation>
    </message>
    <message>
        <source>ﾊﾟｽﾜｰﾄﾞ変更(&amp;P)</source>
        <translation>Change &amp;Password…</translation>
    </message>
    <message>
        <source>ﾊﾟｽﾜｰﾄﾞ履歴(&amp;H)</source>
        <translation>Password &amp;History…</translation>
    </message>
    <message>
        <source>環境設定(&amp;E)</source>
        <translation>S&amp;ettings…</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>並べて表示(&amp;T)</source>
        <translation>&amp;Tile</translation>
    </message>
    <message>
        <source>重ねて表示(&amp;C)</source>
        <translation>&amp;Cascade</translation>
    </message>
    <message>
        <source>アイコンの整列(&amp;A)</source>
        <translation>&amp;Arrange Icons</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>目次(&amp;C)</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>ｷｰﾜｰﾄﾞで検索(&amp;T)</source>
        <translation>Search by &amp;Keyword</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟの使い方(&amp;H)</source>
        <translation>&amp;How to Use Help</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(&amp;A)</source>
        <translation>&amp;About Rokuza</translation>
    </message>
    <message>
        <source>ツールバー</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑ終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>ﾀﾞｲﾚｸﾄ変換(暗号化)</source>
        <translation>Direct conversion (encrypt)</translation>
    </message>
    <message>
        <source>ﾀﾞｲﾚｸﾄ変換(解凍)</source>
        <translation>Direct conversion (decrypt)</translation>
    </message>
    <message>
        <source>新規ﾌｧｲﾙ</source>
        <translation>New file</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙを開く</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙの上書保存</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙの検索</source>
        <translation>Search files</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ複写</source>
        <translation>Copy files</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ移動</source>
        <translation>Move files</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ削除</source>
        <translation>Delete files</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>切取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>複写</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>張付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>暗号ﾀｲﾌﾟ</source>
        <translation>Encryption type</translation>
    </message>
    <message>
        <source>ﾊﾟｽﾜｰﾄﾞ変更</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>ﾊﾟｽﾜｰﾄﾞ履歴</source>
        <translation>Password history</translation>
    </message>
    <message>
        <source>環境設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ表示</source>
        <translation>Show help</translation>
    </message>
    <message>
        <source>F1:ﾍﾙﾌﾟ  F3:次を検索  F4:置換</source>
        <translation>F1:Help  F3:Find next  F4:Replace</translation>
    </message>
    <message>
        <source>ファイルが開かれていません</source>
        <translation>No file is open</translation>
    </message>
    <message>
        <source>ファイル読込み処理</source>
        <translation>Open File</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::ReplaceDialog</name>
    <message>
        <source>置換</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>検索する文字列(&amp;N):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>置換後の文字列(&amp;P):</source>
        <translation>Re&amp;place with:</translation>
    </message>
    <message>
        <source>大文字と小文字を区別する(&amp;C)</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>次を検索(&amp;F)</source>
        <translation>&amp;Find Next</translation>
    </message>
    <message>
        <source>置換して次へ(&amp;R)</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>すべて置換(&amp;A)</source>
        <translation>Replace &amp;All</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::ScreenPause</name>
    <message>
        <source>画面一時消去</source>
        <translation>Hide the screen</translation>
    </message>
    <message>
        <source>画面の復活</source>
        <translation>Show the screen again</translation>
    </message>
    <message>
        <source>画面の一時消去</source>
        <translation>Hide the screen</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::SettingsDialog</name>
    <message>
        <source>自動</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Rokuza&#x3000;環境設定</source>
        <translation>Rokuza Settings</translation>
    </message>
    <message>
        <source>システム起動時、パスワードをチェックする</source>
        <translation>Check the password when the program starts</translation>
    </message>
    <message>
        <source>暗号化ファイルにパスワードを記録する</source>
        <translation>Record the password in encrypted files</translation>
    </message>
    <message>
        <source>ダイレクト変換時、変換元ファイルを残す</source>
        <translation>Keep the source file after a direct conversion</translation>
    </message>
    <message>
        <source>ファイル削除時、データを完全消去する</source>
        <translation>Wipe a file&apos;s data when deleting it</translation>
    </message>
    <message>
        <source>ツールバーを表示する</source>
        <translation>Show the toolbar</translation>
    </message>
    <message>
        <source>ステータスバーを表示する</source>
        <translation>Show the status bar</translation>
    </message>
    <message>
        <source>終了時、ウインドウサイズを保存する</source>
        <translation>Save the window size at exit</translation>
    </message>
    <message>
        <source>画面非表示時、ウインドウを最小化する</source>
        <translation>Minimize the window while the screen is hidden</translation>
    </message>
    <message>
        <source>操作がないとき自動で画面を消去する(&amp;A)</source>
        <translation>&amp;Automatically hide the screen when idle</translation>
    </message>
    <message>
        <source> 分後</source>
        <translation> min</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>画面消去時と終了時にクリップボードを消去する</source>
        <translation>Clear the clipboard when the screen is hidden and at exit</translation>
    </message>
    <message>
        <source>ｼｽﾃﾑﾀｲﾄﾙ</source>
        <translation>System title</translation>
    </message>
    <message>
        <source>表示言語</source>
        <translation>Display language</translation>
    </message>
    <message>
        <source>パスワード</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>画面</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>OK(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>この内容を既定値として登録(&amp;W)</source>
        <translation>Save as &amp;Defaults</translation>
    </message>
    <message>
        <source>ｼｽﾃﾑﾀｲﾄﾙに使えない文字が含まれています。別の文字に置き換えてください</source>
        <translation>The system title contains characters that cannot be used. Replace them with other characters</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::TypingMode</name>
    <message>
        <source>挿入</source>
        <translation>INS</translation>
    </message>
    <message>
        <source>上書</source>
        <translation>OVR</translation>
    </message>
</context>
</TS>
