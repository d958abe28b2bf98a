<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>DescriptionDialog</name>
    <message>
        <source>暗号化ファイル説明入力</source>
        <translation>Encrypted File Description</translation>
    </message>
    <message>
        <source>このファイルの説明を入力してください</source>
        <translation>Enter a description of this file</translation>
    </message>
    <message>
        <source>元ﾌｧｲﾙ:</source>
        <translation>Original file:</translation>
    </message>
    <message>
        <source>元ﾌｧｲﾙなし</source>
        <translation>No original file</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>説明を暗号化ファイルに記録できません</source>
        <translation>The description cannot be recorded in the encrypted file</translation>
    </message>
    <message>
        <source>説明・元ﾌｧｲﾙ名・日付は暗号化されず、だれでも読めます</source>
        <translation>The description, the original file name and the date are not encrypted: anyone can read them</translation>
    </message>
    <message>
        <source>説明に暗号化ファイルへ記録できない文字「%1」が含まれています。その文字を削除してください</source>
        <translation>The description contains the character “%1”, which cannot be recorded in an encrypted file. Please delete it</translation>
    </message>
    <message>
        <source>説明が長すぎるため暗号化ファイルに記録できません。%1 バイト(全角 %2 文字)以内にしてください</source>
        <translation>The description is too long to be recorded in the encrypted file. Please keep it within %1 bytes (%2 full-width characters)</translation>
    </message>
</context>
<context>
    <name>EditorWindow</name>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>本文</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>現ﾌｧｲﾙ</source>
        <translation>Current File</translation>
    </message>
    <message>
        <source>上書保存(&amp;U)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;W)</source>
        <translation>Save &amp;As…</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>印刷(&amp;P)</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>プリンタ設定(&amp;S)</source>
        <translation>Printer Set&amp;up…</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>切取り(&amp;T)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>複写(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>貼付け(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>全てを選択(&amp;L)</source>
        <translation>Select A&amp;ll</translation>
    </message>
    <message>
        <source>検索指定(&amp;S)</source>
        <translation>&amp;Find…</translation>
    </message>
    <message>
        <source>置換指定(&amp;R)</source>
        <translation>&amp;Replace…</translation>
    </message>
    <message>
        <source>次を検索(&amp;N)</source>
        <translation>Find &amp;Next</translation>
    </message>
    <message>
        <source>ﾌｫﾝﾄ指定(&amp;F)</source>
        <translation>F&amp;ont…</translation>
    </message>
    <message>
        <source>ファイルサイズが大きいためエディタを開けません。暗号化をする場合はダイレクト変換で行ってください。</source>
        <translation>The file is too large to open in the editor. To encrypt it, use direct conversion.</translation>
    </message>
    <message>
        <source>このファイルの内容はテキストではないためエディタで開けません。解凍する場合はダイレクト変換で行ってください。</source>
        <translation>The content of this file is not text, so the editor cannot open it. To decrypt it, use direct conversion.</translation>
    </message>
    <message>
        <source>このファイルはテキストファイルとして読めないためエディタで開けません。暗号化をする場合はダイレクト変換で行ってください。</source>
        <translation>This file cannot be read as a text file, so the editor cannot open it. To encrypt it, use direct conversion.</translation>
    </message>
    <message>
        <source>ファイルを読み込めません: %1 (%2)</source>
        <translation>Cannot read the file: %1 (%2)</translation>
    </message>
    <message>
        <source> の内容が変更されています。保存しますか？</source>
        <translation> has been changed. Do you want to save it?</translation>
    </message>
    <message>
        <source>このデータを暗号化せずに </source>
        <translation>Save this text without encryption as </translation>
    </message>
    <message>
        <source> で保存しますか？</source>
        <translation>?</translation>
    </message>
    <message>
        <source>元の暗号化ファイル(</source>
        <translation>Also save it to the original encrypted file (</translation>
    </message>
    <message>
        <source>)にも保存しますか？</source>
        <translation>)?</translation>
    </message>
    <message>
        <source>このデータを指定の暗号化タイプで </source>
        <translation>Save this text with the chosen encryption type as </translation>
    </message>
    <message>
        <source> に保存しますか？</source>
        <translation>?</translation>
    </message>
    <message>
        <source>元のファイル(</source>
        <translation>Also save it to the original file (</translation>
    </message>
    <message>
        <source>暗号化モードが解除されています。よろしいですか？</source>
        <translation>Encryption has been turned off for this text. Continue?</translation>
    </message>
    <message>
        <source>暗号化モードに変更されています。よろしいですか？</source>
        <translation>Encryption has been turned on for this text. Continue?</translation>
    </message>
    <message>
        <source>ファイル名が不正です！</source>
        <translation>The file name is not valid!</translation>
    </message>
    <message>
        <source>暗号化タイプが指定されているため、拡張子は .SEC を指定しなければなりません！</source>
        <translation>An encryption type is chosen, so the extension must be .SEC!</translation>
    </message>
    <message>
        <source>暗号化タイプが未指定のため、拡張子に .SEC を指定することができません！</source>
        <translation>No encryption type is chosen, so the extension cannot be .SEC!</translation>
    </message>
    <message>
        <source>同名のファイルが存在します。書き換えてよろしいですか？</source>
        <translation>A file with this name already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>このファイルは以前のパスワードで暗号化されています。現在のパスワードで暗号化し直しますか？</source>
        <translation>This file is encrypted with an earlier password. Encrypt it again with the current password?</translation>
    </message>
    <message>
        <source>履歴パスワードで作成されています。現在のパスワードに変更しますか？</source>
        <translation>This file was made with a password from the history. Change it to the current password?</translation>
    </message>
    <message>
        <source>テキストが大きすぎるため暗号化できません。暗号化できるのは %1 バイトまでです(現在 %2 バイト)</source>
        <translation>The text is too large to encrypt. Up to %1 bytes can be encrypted (now %2 bytes)</translation>
    </message>
    <message>
        <source>%1 行 %2 文字目の「%3」はこのファイルに保存できない文字です。その文字を削除するか置き換えてから保存してください</source>
        <translation>The character “%3” at line %1, column %2 cannot be saved in this file. Delete or replace it, then save again</translation>
    </message>
    <message>
        <source>%1 行 %2 文字目の「%3」は暗号化ファイルに保存できない文字です。その文字を削除するか置き換えてから保存してください</source>
        <translation>The character “%3” at line %1, column %2 cannot be saved in an encrypted file. Delete or replace it, then save again</translation>
    </message>
    <message>
        <source>印刷できませんでした。プリンタ「%1」の設定と状態を確認してください</source>
        <translation>Printing failed. Check the settings and the state of the printer “%1”</translation>
    </message>
    <message>
        <source>印刷できませんでした。プリンタが見つかりません。「プリンタ設定(&amp;S)」でプリンタを選んでください</source>
        <translation>Printing failed: no printer was found. Choose a printer with “Printer Setup”</translation>
    </message>
    <message>
        <source>検索文字列が指定されていません</source>
        <translation>No text to find was given</translation>
    </message>
    <message>
        <source>半角１文字の検索は行いません。

２文字以上を指定してください。</source>
        <translation>A single half-width character is not searched for.

Please enter two or more characters.</translation>
    </message>
    <message>
        <source> がみつかりません</source>
        <translation> was not found</translation>
    </message>
    <message>
        <source>置換文字列が指定されていません</source>
        <translation>No replacement text was given</translation>
    </message>
    <message>
        <source>「次を検索(F3)」を行って下さい</source>
        <translation>Please use “Find Next (F3)” first</translation>
    </message>
    <message>
        <source>検索文字列が見つかりませんでした</source>
        <translation>The text to find was not found</translation>
    </message>
    <message>
        <source>%1個の文字列が置換えられました</source>
        <translation>Occurrences replaced: %1</translation>
    </message>
</context>
<context>
    <name>FileOperations</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>変換元の参照</source>
        <translation>Browse for the input file</translation>
    </message>
    <message>
        <source>変換先の参照</source>
        <translation>Browse for the output file</translation>
    </message>
    <message>
        <source>ファイルの指定</source>
        <translation>: Choose File</translation>
    </message>
    <message>
        <source>ファイル削除処理</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>名前だけ削除しますか？</source>
        <translation> Delete only this name?</translation>
    </message>
    <message>
        <source>暗号化中</source>
        <translation>Encrypting</translation>
    </message>
    <message>
        <source>解凍中</source>
        <translation>Decrypting</translation>
    </message>
    <message>
        <source>複写中</source>
        <translation>Copying</translation>
    </message>
    <message>
        <source>移動中</source>
        <translation>Moving</translation>
    </message>
    <message>
        <source>消去中</source>
        <translation>Wiping</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>処理中に予期しないエラーが発生しました</source>
        <translation>An unexpected error occurred during the operation</translation>
    </message>
    <message>
        <source>実行中のファイル処理を中止します (Esc)</source>
        <translation>Stops the running file operation (Esc)</translation>
    </message>
    <message>
        <source>ファイル処理を実行中です。終わってから、この処理を始めますか？
（実行中の処理を中止するときは Esc キーか、ステータスバーの［中止］を押してください）</source>
        <translation>A file operation is running. Start this one when it has finished?
(To stop the running operation, press Esc or [Stop] in the status bar)</translation>
    </message>
    <message>
        <source>ファイル処理を実行中で、終わるのを待っている処理もあります。終わるまでお待ちください。</source>
        <translation>A file operation is running and another one is waiting for it. Please wait until they have finished.</translation>
    </message>
    <message>
        <source>ファイル処理を実行中です。処理を中止して終了してもいいですか？</source>
        <translation>A file operation is running. Stop it and quit?</translation>
    </message>
</context>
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
    <name>Passwords</name>
    <message>
        <source>%1 に設定</source>
        <translation>Set on %1</translation>
    </message>
    <message>
        <source>設定日時の記録なし</source>
        <translation>No record of when it was set</translation>
    </message>
    <message>
        <source> (旧形式)</source>
        <translation> (old form)</translation>
    </message>
    <message>
        <source>パスワードの変更を保存できませんでした。
%1

このまま終了すると、今回の変更は失われます。終了しますか？</source>
        <translation>The password change could not be saved.
%1

If you quit now, this change will be lost. Quit anyway?</translation>
    </message>
</context>
<context>
    <name>SearchDialog</name>
    <message>
        <source>暗号化ﾌｧｲﾙ検索・表示ダイアログ</source>
        <translation>Find Encrypted Files</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>検索ﾃﾞｨﾚｸﾄﾘ</source>
        <translation>Look in</translation>
    </message>
    <message>
        <source>参照(&amp;S)</source>
        <translation>&amp;Browse…</translation>
    </message>
    <message>
        <source>ｻﾌﾞﾃﾞｨﾚｸﾄﾘも探す</source>
        <translation>Include subdirectories</translation>
    </message>
    <message>
        <source>検索開始(&amp;G)</source>
        <translation>&amp;Start Search</translation>
    </message>
    <message>
        <source>結果再表示(&amp;R)</source>
        <translation>Show Last &amp;Results</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>検索中止(&amp;C)</source>
        <translation>&amp;Cancel Search</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>内容に含む文字列</source>
        <translation>Containing text</translation>
    </message>
    <message>
        <source>大文字と小文字を区別</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>内容を検索しています… %1 / %2 件</source>
        <translation>Searching contents… %1 / %2</translation>
    </message>
    <message>
        <source>検索中… %1 件のファイルを調べました</source>
        <translation>Searching… files examined: %1</translation>
    </message>
    <message>
        <source>ヘッダーを読んでいます… %1 / %2 件</source>
        <translation>Reading headers… %1 / %2</translation>
    </message>
    <message>
        <source>メモリが足りないため検索できません</source>
        <translation>Not enough memory to search</translation>
    </message>
    <message>
        <source>検索を中止しました</source>
        <translation>Search stopped</translation>
    </message>
    <message>
        <source>ファイルが不正です(タイトル情報): %1 件</source>
        <translation>Damaged files (title information): %1</translation>
    </message>
    <message>
        <source>ほか %1 件</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>ファイル検索結果</source>
        <translation>Search Results</translation>
    </message>
    <message>
        <source>対象ファイル</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>開く(&amp;R)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>ﾀﾞｲﾚｸﾄ変換(&amp;V)</source>
        <translation>Direct Con&amp;version</translation>
    </message>
    <message>
        <source>削除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Type9に再暗号化(&amp;K)</source>
        <translation>Re-encrypt as Type&amp;9</translation>
    </message>
    <message>
        <source>再暗号化中</source>
        <translation>Re-encrypting</translation>
    </message>
    <message>
        <source>選択した %1 件のファイルを、現在のパスワードの Type9 に暗号化し直します。ファイル名はそのままで、元のファイルは置き換えられます。よろしいですか</source>
        <translation>The selected files (%1) will be encrypted again as Type9 under the current password. The file names stay the same and the original files are replaced. Continue?</translation>
    </message>
    <message>
        <source>再暗号化: 完了 %1 件、スキップ %2 件、失敗 %3 件</source>
        <translation>Re-encryption: %1 done, %2 skipped, %3 failed</translation>
    </message>
    <message>
        <source>途中で中止しました</source>
        <translation>Stopped before the end</translation>
    </message>
    <message>
        <source>ほかのファイル処理が実行中です。終わってからもう一度行ってください</source>
        <translation>Another file operation is running. Please try again when it has finished</translation>
    </message>
    <message>
        <source>ファイルを選択してください</source>
        <translation>Please select a file</translation>
    </message>
    <message>
        <source>ディレクトリ選択ダイアログ</source>
        <translation>Choose Directory</translation>
    </message>
    <message>
        <source>ドライブ選択</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>ディレクトリ選択</source>
        <translation>Directory</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ホーム</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>ルート</source>
        <translation>Root</translation>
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
    <name>rokuza::gui::PasswordDialog</name>
    <message>
        <source>パスワードダイアログ</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>rokuza::gui::PasswordHistoryDialog</name>
    <message>
        <source>パスワード履歴&#x3000;保守画面</source>
        <translation>Password History</translation>
    </message>
    <message>
        <source>パスワード履歴</source>
        <translation>Password history</translation>
    </message>
    <message>
        <source>現在パスワード</source>
        <translation>Current password</translation>
    </message>
    <message>
        <source>履歴削除(&amp;D)</source>
        <translation>&amp;Delete from History</translation>
    </message>
    <message>
        <source>表示終了(&amp;R)</source>
        <translation>&amp;Close</translation>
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
