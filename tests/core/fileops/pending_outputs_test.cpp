/*
 * Checks that removePendingOutputs deletes the temporary of an output still being written and
 * leaves committed files, and the old file under the target name, as they were.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/fileops/posix_file.h"

namespace fs = std::filesystem;
using rokuza::fileops::AtomicOutput;
using rokuza::fileops::removePendingOutputs;

TEST(PendingOutputs, RemovesOnlyUncommittedTemporaries) {
  fs::path dir = fs::temp_directory_path() / ("rokuza_pending_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "old.bin") << "old";
  // Unnamed temporaries need no removing: this is the file systems without them.
  rokuza::base::useNamedTemporariesForTests(true);
  {
    AtomicOutput done((dir / "done.bin").string());
    done.write("d", 1);
    done.commit();
    AtomicOutput open((dir / "old.bin").string());
    open.write("new", 3);
    // Without this, the check after the removal would also pass for a temporary that had never
    // existed.
    ASSERT_TRUE(fs::exists(open.tempPath()));
    removePendingOutputs();  // as a signal handler would
    EXPECT_FALSE(fs::exists(open.tempPath()));
    EXPECT_TRUE(fs::exists(dir / "done.bin"));
  }
  rokuza::base::useNamedTemporariesForTests(false);
  // Counted after both outputs are destroyed: done.bin and old.bin remain, and no temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);
  std::ifstream in(dir / "old.bin");
  std::string s;
  in >> s;
  EXPECT_EQ(s, "old");
  fs::remove_all(dir);
}
