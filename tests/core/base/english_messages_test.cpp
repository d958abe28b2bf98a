// The core's file messages in English: the reasons, and the messages built
// around a path, in English order.
#include "../english_messages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "core/base/atomic_output.h"
#include "core/base/error.h"
#include "core/base/input_file.h"
#include "core/base/io_reason.h"

using namespace rokuza;
using namespace rokuza::base;
namespace fs = std::filesystem;

namespace {

// Gives the text of the UserError that f throws. If it throws none, the fixed text makes the
// comparison fail with a readable message; other exceptions pass through.
std::string refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const UserError& e) {
    return e.what();
  }
  return "(no refusal)";
}

TEST(EnglishMessages, EveryIoReasonHasItsEnglishForm) {
  test_support::EnglishMessages english;
  // Covers the errno numbers 1 to 133 of Linux, so a reason without a translation is found by its
  // number.
  for (int err = 1; err < 134; ++err)
    EXPECT_FALSE(test_support::holdsJapanese(ioReason(err))) << err << ": " << ioReason(err);
  EXPECT_EQ(ioReason(ENOENT), "No such file or directory");
  // A number without a reason of its own still gets a text, with the number in it.
  EXPECT_EQ(ioReason(12345), "System error (number 12345)");
  EXPECT_EQ(notRegularReason(S_IFIFO), "A named pipe, not a regular file");
}

TEST(EnglishMessages, PathMessagesReadInEnglishOrderAndJapaneseStaysAsItWas) {
  const fs::path dir = fs::temp_directory_path() / ("rokuza_english_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The directory "none" is not created, so making a file in it fails with ENOENT.
  const std::string missing = (dir / "none" / "out.txt").string();
  const auto create = [&] { AtomicOutput out(missing); };
  // Aimed at the test directory itself, which must be refused and not deleted.
  const auto remove = [&] { removeRegularFile(dir.string(), "ゼロバイト一覧ファイル"); };
  {
    test_support::EnglishMessages english;
    EXPECT_EQ(refusal(create),
              "Cannot create the file " + missing + " (No such file or directory)");
    // The kind of file is a Japanese word only: the path names it.
    EXPECT_EQ(refusal(remove), "Cannot delete " + dir.string() + " (Is a directory)");
  }
  // The English object is gone, so the same two calls must give Japanese again.
  EXPECT_EQ(refusal(create), "ファイル " + missing +
                                 " を作成できません (ファイルまたはディレクトリが見つかりません)");
  EXPECT_EQ(refusal(remove),
            "ゼロバイト一覧ファイル " + dir.string() + " を削除できません (ディレクトリです)");
  fs::remove_all(dir);
}

}  // namespace
