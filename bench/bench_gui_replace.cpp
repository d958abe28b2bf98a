// Replace-all as the user runs it: the replace dialog's button on an editor
// text of 31,999 CP932 bytes with 3,000 hits, including the edit of the
// document and its layout (goal: at most 50 ms).
//   build/bench_gui_replace
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "gui/editor/find_replace_controller.h"
#include "gui/platform/replace_dialog.h"
#include "gui/platform/scripted_ui.h"

using namespace rokuza::gui;

namespace {

// "あいう秘密" (10 bytes) 3,000 times in lines of ten, padded with letters.
QString benchText() {
  QString t;
  for (int i = 0; i < 3000; ++i) {
    t += QStringLiteral("あいう秘密");
    if (i % 10 == 9) t += QChar('\n');
  }
  // Each line end is one byte of the 31,999.
  t += QString(31999 - 30000 - 300, QChar('x'));
  return t;
}

void BM_ReplaceAllInEditor(benchmark::State& state) {
  ScriptedUi ui;
  QWidget window;
  auto* edit = new QPlainTextEdit(&window);
  window.resize(800, 600);
  edit->resize(800, 600);
  window.show();
  FindState findState;
  FindReplaceController find(edit, &window, ui, findState);
  ReplaceDialog* dlg = find.replaceDialog();
  dlg->findEdit->setText(QStringLiteral("秘密"));
  dlg->replaceEdit->setText(QStringLiteral("機密情報"));
  const QString text = benchText();
  for (auto _ : state) {
    state.PauseTiming();
    edit->setPlainText(text);
    state.ResumeTiming();
    dlg->replaceAllButton->click();
    QApplication::processEvents();  // the repaint the user waits for
    if (findState.replaceCount != 3000) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ReplaceAllInEditor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
