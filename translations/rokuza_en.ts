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
</TS>
