// The bytes a conversion writes for a fixed input, date and starting state of
// the random source: the same for every thread count (each piece draws from
// a stream of its own), and pinned, so that a faster pipeline cannot change
// them unnoticed.
#include <sched.h>

#include <cstdint>
#include <cstdio>

#include "core/cipher/cipher.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/piece_pipeline.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;

namespace {

std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// Random bytes with runs of zeros, over several batches and a short last piece.
std::string pinnedInput() {
  std::string s = randomBytes(3500 * 700 + 1234, 17);
  for (std::size_t i = 0; i < s.size(); i += 997) s[i] = 0;
  return s;
}

struct Pin {
  int type;
  std::uint64_t sec;
  std::uint64_t scx;
};

}  // namespace

// Each run starts from the state a fresh process has.
TEST(DirectPinnedOutput, SameBytesForEveryThreadCount) {
  const Pin pins[] = {
#include "direct_pinned_output.inc"
  };
  TempDir dir;
  writeFile(dir / "in.bin", pinnedInput());
  std::string table;
  for (const Pin& p : pins) {
    for (unsigned threads : {1u, 4u, 15u}) {
      cipher::engine() = cipher::Engine();
      EncryptOptions o;
      o.type = p.type;
      o.threads = threads;
      o.header = {"RZ1$pinned-verifier", "in.bin", "pinned", "2026-12-20"};
      o.integrityRecord = false;  // the files of before
      directEncrypt(dir / "in.bin", dir / "out.SEC", o);
      const std::uint64_t sec = fnv1a(readFile(dir / "out.SEC"));
      const std::uint64_t scx = fnv1a(readFile(dir / "out.SCX"));
      if (threads == 1) {
        char line[96];
        std::snprintf(line, sizeof line, "{%d, 0x%016llxull, 0x%016llxull},\n", p.type,
                      static_cast<unsigned long long>(sec), static_cast<unsigned long long>(scx));
        table += line;
      }
      EXPECT_EQ(sec, p.sec) << "type " << p.type << " threads " << threads;
      EXPECT_EQ(scx, p.scx) << "type " << p.type << " threads " << threads;
    }
  }
  if (::testing::Test::HasFailure()) std::fputs(table.c_str(), stdout);
}

// The default worker count follows the processors the process may use, not
// the machine's: a conversion pinned to one processor gets one worker.
TEST(DirectPinnedOutput, WorkersFollowTheAffinityMask) {
  cpu_set_t saved, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &saved)) {
      CPU_SET(c, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned pinned = usableProcessors();
  const unsigned workers = defaultWorkerCount();
  sched_setaffinity(0, sizeof saved, &saved);
  EXPECT_EQ(pinned, 1u);
  EXPECT_EQ(workers, 1u);
}
