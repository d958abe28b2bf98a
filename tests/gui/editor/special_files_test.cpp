// Names that lead to something other than a regular file: refused at once
// with the reason, never waited on.
#include <sys/stat.h>

#include <QDir>

#include "../fifo_rescue.h"
#include "editor_fixture.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_texts.h"

namespace rokuza::gui::test {
namespace {

// Opening a FIFO for reading normally blocks until a writer appears, so the editor has to look at
// the kind of file before it reads.
TEST_F(EditorTest, FifoDeviceAndDirectoryAreRefusedWithoutWaiting) {
  const QString fifoText = path("fifo.txt"), fifoSec = path("fifo.SEC");
  ASSERT_EQ(::mkfifo(fifoText.toLocal8Bit().constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(fifoSec.toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(path("folder.SEC")));
  const QString pipeReason = QStringLiteral("名前付きパイプで、通常のファイルではありません");
  struct Case {
    QString name;
    QString reason;
  } cases[] = {
      {fifoText, pipeReason},
      {fifoSec, pipeReason},
      {QStringLiteral("/dev/null"), QStringLiteral("デバイスで、通常のファイルではありません")},
      {path("folder.SEC"), QStringLiteral("ディレクトリです")},
  };
  // Set up after the FIFOs exist and before the first open, so that an open which does block is
  // noticed and reported by rescued() below.
  rokuza::test::FifoRescue rescue({fifoText, fifoSec});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    ui_.clear();
    EXPECT_EQ(mainWindow()->openInNewEditor(c.name), nullptr);
    // The list must match exactly: one message with the name and the reason, and no further
    // question.
    EXPECT_EQ(ui_.texts(),
              QStringList{QString::fromUtf8(editor_texts::kReadError).arg(c.name, c.reason)});
  }
  EXPECT_FALSE(rescue.rescued()) << "the open waited for a writer";
  EXPECT_EQ(editorCount(), 0);
}

}  // namespace
}  // namespace rokuza::gui::test
