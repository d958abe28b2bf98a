// The job runner: outcomes on the GUI thread, a stop that comes too late,
// and one job at a time.
#include "gui/fileops/file_job.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <functional>

#include "core/base/error.h"
#include "core/fileops/progress.h"

namespace rokuza::gui::test {
namespace {

FileJob::Outcome runToEnd(FileJob& job, FileJob::Work work) {
  FileJob::Outcome out;
  EXPECT_TRUE(job.start("複写中", std::move(work), [&](const FileJob::Outcome& r) { out = r; }));
  EXPECT_TRUE(job.waitUntilIdle(60000));
  return out;
}

TEST(FileJob, StopTakesEffectBeforeTheLastReportOnly) {
  const struct {
    std::uint64_t reportDone;
    bool cancelled;
  } rows[] = {{5, true}, {10, false}};
  for (const auto& r : rows) {
    FileJob job;
    FileJob::Outcome out = runToEnd(job, [&](const fileops::ProgressFn& p) {
      job.cancel();  // the user's stop arrives meanwhile
      fileops::reportProgress(p, r.reportDone, 10);
    });
    EXPECT_EQ(out.cancelled, r.cancelled);
    EXPECT_EQ(out.ok, !r.cancelled);
  }
}

// The kind of end is told by the exception's type, not by its text.
TEST(FileJob, AnEndIsCancelledDismissedOrFailedByItsType) {
  using fileops::Cancelled;
  const struct {
    std::function<void()> end;
    bool cancelled, dismissed;
    const char* message;
  } rows[] = {
      {[] { throw Cancelled(); }, true, false, fileops::kCancelledMessage},
      {[] { throw Cancelled(Cancelled::Reason::Dismissed, "復号を中止しました"); }, false, true,
       "復号を中止しました"},
      // A failure after the stop request stays a failure.
      {[] { throw UserError("ディスクに空きがありません"); }, false, false,
       "ディスクに空きがありません"},
  };
  for (const auto& row : rows) {
    FileJob job;
    FileJob::Outcome out = runToEnd(job, [&](const fileops::ProgressFn&) {
      job.cancel();
      row.end();
    });
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.cancelled, row.cancelled) << row.message;
    EXPECT_EQ(out.dismissed, row.dismissed) << row.message;
    EXPECT_EQ(out.message, QString::fromUtf8(row.message));
  }
}

TEST(FileJob, FailureCarriesItsMessageAndOneJobRunsAtATime) {
  FileJob job;
  std::atomic<bool> release{false};
  FileJob::Outcome out;
  // The panel hears of the end before the failure's (modal) notice shows.
  bool finishedFirst = false, ended = false;
  QObject::connect(&job, &FileJob::finished, [&] { ended = true; });
  ASSERT_TRUE(job.start(
      "移動中",
      [&](const fileops::ProgressFn&) {
        while (!release) std::this_thread::yield();
        throw UserError("ファイル /x は開けません");
      },
      [&](const FileJob::Outcome& r) {
        out = r;
        finishedFirst = ended;
      }));
  EXPECT_FALSE(job.start("複写中", [](const fileops::ProgressFn&) {}, {}));
  EXPECT_EQ(job.verb(), "移動中");
  release = true;
  ASSERT_TRUE(job.waitUntilIdle(60000));
  EXPECT_FALSE(out.ok);
  EXPECT_FALSE(out.cancelled);
  EXPECT_EQ(out.message, "ファイル /x は開けません");
  EXPECT_TRUE(finishedFirst);
}

}  // namespace
}  // namespace rokuza::gui::test
