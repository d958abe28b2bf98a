// The results dialog with 100,000 hits: from the finished walk's hits to the
// dialog shown and painted (rows made, model filled, window drawn).
//   QT_QPA_PLATFORM=offscreen build/bench_gui_search
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QTableView>

#include "core/fileops/sec_search.h"
#include "core/text/cp932.h"
#include "gui/fileops/search_results_dialog.h"
#include "gui/platform/scripted_ui.h"

using namespace rokuza;

namespace {

std::vector<fileops::SearchHit> hits(std::size_t n) {
  std::vector<fileops::SearchHit> out(n);
  const std::string desc = *text::toCp932("月次報告書の下書き");
  const std::string source = *text::toCp932("報告.txt");
  for (std::size_t i = 0; i < n; ++i) {
    auto& h = out[i];
    // The index keeps each path distinct while the directories repeat: i = 123 gives
    // project23/report123.SEC.
    h.path = "/home/user/documents/project" + std::to_string(i % 100) + "/report" +
             std::to_string(i) + ".SEC";
    h.sourceName = source;
    h.description = desc;
    // Days run from 1 to 28 without a leading zero: i = 27 gives 28 and i = 28 gives 1 again, so
    // many hits share a date.
    h.date = "2026-12-" + std::to_string(1 + i % 28);
    h.state = fileops::HitState::Header;
  }
  return out;
}

void BM_ResultsShown(benchmark::State& state) {
  const auto found = hits(static_cast<std::size_t>(state.range(0)));
  gui::ScriptedUi ui;
  gui::SearchResultsDialog dialog(ui);
  for (auto _ : state) {
    dialog.showNewResults(gui::resultRowsOf(found));
    dialog.show();
    QPixmap shot = dialog.grab();  // paints every visible row
    benchmark::DoNotOptimize(shot.cacheKey());
    // show() has work to do only on a hidden dialog, so it is hidden for the next round, outside
    // the timed part.
    state.PauseTiming();
    dialog.hide();
    state.ResumeTiming();
  }
}

void BM_ResultsSortedByDescription(benchmark::State& state) {
  gui::ScriptedUi ui;
  gui::SearchResultsDialog dialog(ui);
  dialog.showNewResults(gui::resultRowsOf(hits(static_cast<std::size_t>(state.range(0)))));
  int column = 0;
  // Columns go 0, 1, 2, 3, 0, so no sort repeats the column before it, and the time reported is a
  // mix of the four.
  for (auto _ : state) dialog.model().sort(column++ % 4, Qt::AscendingOrder);
}

}  // namespace

BENCHMARK(BM_ResultsShown)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResultsSortedByDescription)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // QApplication picks its platform plugin when constructed, so the default has to be set before
  // it; a non-empty value from the caller is kept.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
