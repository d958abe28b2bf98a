// The store shared between runs and threads: changes under its lock, its
// dates, and a good store never judged damaged because of other work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "core/base/error.h"
#include "core/base/file_lock.h"
#include "core/cipher/cipher.h"
#include "core/passwords/pass_store.h"
#include "core/passwords/password_state.h"

using namespace rokuza;
using namespace rokuza::passwords;
namespace fs = std::filesystem;

namespace {

std::string fakeVerifier(char c) {
  return "RZ1$" + std::string(43, c);
}

class SharedStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rokuza_shared_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = dir / "rokuza.PWD";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir, store;
};

}  // namespace

TEST_F(SharedStore, RacingChangesOneWinsTheOtherChangesNothing) {
  PassStoreSave(PasswordList({fakeVerifier('A')}), store);
  // Both runs checked the current password before either writes: the
  // later one no longer replaces the password it was checked against.
  PasswordState one, two;
  one.load(store);
  two.load(store);
  std::latch loaded(2);
  std::atomic<int> lost{0};
  auto change = [&](PasswordState& s, char to) {
    s.changeTo(fakeVerifier(to));
    loaded.arrive_and_wait();
    try {
      s.saveIfDirty(store);
    } catch (const UserError& e) {
      EXPECT_STREQ(e.what(), kChangedMeanwhileMessage);
      ++lost;
    }
  };
  std::thread a(change, std::ref(one), 'B'), b(change, std::ref(two), 'C');
  a.join();
  b.join();
  EXPECT_EQ(lost, 1);
  PasswordList onDisk = PassStoreLoad(store).list;
  ASSERT_EQ(onDisk.PasswordCount(), 2);
  EXPECT_EQ(onDisk.entries()[0], fakeVerifier('A'));
  EXPECT_TRUE(onDisk.current() == fakeVerifier('B') || onDisk.current() == fakeVerifier('C'));

  // A history deletion applies to the store as it is, by value.
  PasswordState pruner;
  pruner.load(store);
  pruner.deleteHistory({0});  // A
  PasswordState changer;
  changer.load(store);
  changer.changeTo(fakeVerifier('D'));
  changer.saveIfDirty(store);
  pruner.saveIfDirty(store);
  onDisk = PassStoreLoad(store).list;
  EXPECT_FALSE(onDisk.contains(fakeVerifier('A')));
  EXPECT_EQ(onDisk.current(), fakeVerifier('D'));
  EXPECT_EQ(onDisk.PasswordCount(), 2);
  EXPECT_EQ(pruner.list, onDisk);  // the run goes on with what was written

  // A first set-up that may not join a store made meanwhile is refused.
  PasswordState late;
  late.setFirstPassword(fakeVerifier('E'), /*joinExisting=*/false);
  EXPECT_THROW(late.saveIfDirty(store), UserError);
  EXPECT_EQ(PassStoreLoad(store).list, onDisk);
}

TEST_F(SharedStore, GoodStoreIsNeverJudgedDamagedBesideOtherWork) {
  PassStoreSave(PasswordList({fakeVerifier('A'), fakeVerifier('B')}), store);
  std::atomic<bool> stop{false};
  // The main thread's engine at work, as while a file is encoded.
  std::thread encoder([&] {
    std::string text(3000, 'x');
    while (!stop) cipher::engine().SecEncode(8, text);
  });
  std::vector<std::thread> loaders;
  std::atomic<int> loaded{0};
  for (int t = 0; t < 4; ++t)
    loaders.emplace_back([&] {
      for (int i = 0; i < 25; ++i)
        if (PassStoreLoad(store).status == StoreStatus::Loaded) ++loaded;
    });
  for (auto& l : loaders) l.join();
  stop = true;
  encoder.join();
  EXPECT_EQ(loaded, 100);
  EXPECT_TRUE(fs::exists(store));
}

TEST_F(SharedStore, DatesAreKeptAndOldStoresLoadWithout) {
  // A store written before the dates were kept.
  std::string oldText = fakeVerifier('A') + "\x01" + fakeVerifier('B') + "\x01";
  std::ofstream(store, std::ios::binary)
      << "\xFF" + cipher::Engine().SecEncode(8, oldText) + "\xFF";
  PasswordState s;
  ASSERT_EQ(s.load(store).status, StoreStatus::Loaded);
  EXPECT_FALSE(s.list.setAt(0) || s.list.setAt(1));

  const SetTime before = SetTime::now();
  s.changeTo(fakeVerifier('C'));
  s.saveIfDirty(store);
  PasswordList back = PassStoreLoad(store).list;
  ASSERT_EQ(back.PasswordCount(), 3);
  EXPECT_FALSE(back.setAt(0) || back.setAt(1));
  ASSERT_TRUE(back.setAt(2));
  EXPECT_GE(back.setAt(2)->digits(), before.digits());
  EXPECT_EQ(SetTime::fromDigits("202612201015")->text(), "2026-12-20 10:15");
  for (const char* bad : {"20261320101", "202613201015", "2026122010xx", ""})
    EXPECT_FALSE(SetTime::fromDigits(bad)) << bad;
  // A date mark with something else behind it is damage, not a date.
  std::string damaged = fakeVerifier('A') + "@2026\x01";
  EXPECT_FALSE(parseStore("\xFF" + cipher::Engine().SecEncode(8, damaged) + "\xFF").ok);
}

TEST_F(SharedStore, DataDirectoryIsHeldByOneProgram) {
  using Kind = base::DataDirLock::Kind;
  const auto entries = [&] {
    return std::distance(fs::directory_iterator(dir), fs::directory_iterator{});
  };
  const auto before = entries();
  {
    base::DataDirLock first(dir);
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(base::DataDirLock(dir).held());
    EXPECT_FALSE(base::DataDirLock(dir, Kind::Shared).held());  // a password change
    // Taking it writes nothing: a start that ends at the password leaves
    // the directory as it was.
    EXPECT_EQ(entries(), before);
  }
  base::DataDirLock change(dir, Kind::Shared), other(dir, Kind::Shared);
  EXPECT_TRUE(change.held() && other.held());
  EXPECT_FALSE(base::DataDirLock(dir).held());
}
