// Files from a file manager: a file:// URI on the command line is its path
// (also for the password rule), and files dropped anywhere on the main
// window open as the command line opens them.
#include "gui/app/file_drop.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>

#include "../fifo_rescue.h"
#include "core/passwords/password_state.h"
#include "gui/editor/editor_texts.h"
#include "gui/editor/editor_window.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

class FileDrop : public ShellTest {
 protected:
  // A text file (CP932 bytes are ASCII here) under a folder with a space
  // and Japanese in its name.
  QString writeText(const std::string& name, const std::string& text = "hello\r\n") {
    const fs::path dir = home_ / "文書 フォルダ";
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
    return QString::fromStdString((dir / name).string());
  }
  static QString uriOf(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
  }
  QStringList openFiles() const {
    QStringList names;
    for (EditorWindow* ed : mainWindow()->editors()) names << ed->fileName();
    return names;
  }
  // A drag of these files over `target`, then its drop; whether the drag
  // was accepted.
  static bool dropOn(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    mime.setText(paths.join('\n'));  // file managers send the names as text too
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
};

TEST_F(FileDrop, UriArgumentsBecomePaths) {
  const QString path = writeText("メモ 1.TXT");
  EXPECT_EQ(withLocalPaths({uriOf(path), "D3", "FILE:///tmp/a%20b.SEC", "http://x/y", "plain"}),
            QStringList({path, "D3", "/tmp/a b.SEC", "http://x/y", "plain"}));
}

TEST_F(FileDrop, UriOnTheCommandLineOpensTheFileUnderThePasswordRule) {
  // A text file by URI: no password question, the file in an editor.
  const QString text = writeText("メモ 1.TXT");
  writeStore({"pass"});
  ASSERT_EQ(start({uriOf(text)}), std::nullopt);
  EXPECT_TRUE(labels.isEmpty());
  mainWindow()->handleActivation();
  EXPECT_EQ(openFiles(), QStringList({text}));
  EXPECT_FALSE(session().passwords.StartPassChecked);

  // ".SEC" only in the decoded path ("%2E" is a dot): the password is asked.
  endProgram();
  const QString sec = writeText("x.SEC", "");
  typePassword("pass");
  ASSERT_EQ(start({uriOf(sec).replace(".SEC", "%2ESEC")}), std::nullopt);
  EXPECT_EQ(labels.size(), 1);
  EXPECT_TRUE(session().passwords.StartPassChecked);
}

TEST_F(FileDrop, DroppedFilesOpenAsFromTheCommandLine) {
  startRunning();
  const QString a = writeText("メモ 1.TXT"), b = writeText("b.txt", "second\r\n");
  // On the empty MDI area, then on an editor's text: both open the files
  // rather than insert their names.
  ASSERT_TRUE(dropOn(mainWindow()->mdiArea()->viewport(), {a}));
  EXPECT_EQ(openFiles(), QStringList({a}));
  auto* text = mainWindow()->editors().first()->findChild<QPlainTextEdit*>();
  ASSERT_TRUE(text);
  ASSERT_TRUE(dropOn(text->viewport(), {b}));
  EXPECT_EQ(openFiles(), QStringList({a, b}));
  EXPECT_EQ(mainWindow()->editors().first()->plainText(), "hello");
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();

  // Not while the screen pause hides the texts.
  child<QToolButton>(mainWindow(), "dsppause")->setChecked(true);
  EXPECT_FALSE(dropOn(mainWindow()->mdiArea()->viewport(), {a}));
  EXPECT_EQ(openFiles().size(), 2);
}

TEST_F(FileDrop, DroppedSecFileIsRefusedWhenThePasswordWasNotChecked) {
  // Started with a text file: no password check, so no encrypted file opens.
  const QString text = writeText("memo.txt"), sec = writeText("x.SEC", "\x03QKFR");
  writeStore({"pass"});
  ASSERT_EQ(start({text}), std::nullopt);
  mainWindow()->handleActivation();
  sui.clear();
  ASSERT_TRUE(dropOn(mainWindow()->mdiArea()->viewport(), {sec}));
  EXPECT_EQ(sui.texts(), QStringList({QString::fromUtf8(passwords::kNotCheckedMessage)}));
  EXPECT_EQ(openFiles(), QStringList({text}));
}

TEST_F(FileDrop, FifoNamedOnTheCommandLineIsRefusedWithoutWaiting) {
  const fs::path dir = home_ / "文書 フォルダ";
  fs::create_directories(dir);
  const QString fifo = QString::fromStdString((dir / "fifo.txt").string());
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  writeStore({"pass"});
  rokuza::test::FifoRescue rescue({fifo});
  ASSERT_EQ(start({fifo}), std::nullopt);
  mainWindow()->handleActivation();
  EXPECT_FALSE(rescue.rescued()) << "the open waited for a writer";
  EXPECT_EQ(sui.texts(),
            QStringList({QString::fromUtf8(editor_texts::kReadError)
                             .arg(fifo, "名前付きパイプで、通常のファイルではありません")}));
  EXPECT_TRUE(openFiles().isEmpty());
}

}  // namespace
}  // namespace rokuza::gui::testing
