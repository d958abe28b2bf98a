/*
 * Checks how a password list becomes a store file and comes back: each entry followed by 0x01, the
 * whole text encoded with type 8, and a 0xFF at both ends. Some tests work on texts and bytes in
 * memory, while the StoreDir fixture gives a test its own directory for saving, loading, failed
 * writes and damaged files. Loading tells a missing store, a good one and a damaged one apart by
 * status, and throws when the path holds something that cannot be read as a file.
 */
#include "core/passwords/pass_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/passwords/password_state.h"

using namespace rokuza;
using namespace rokuza::passwords;
namespace fs = std::filesystem;

namespace {

// The prefix and 43 characters make a 47-character entry that parseStore accepts by its shape, so
// no slow derivation is needed.
std::string fakeVerifier(char c) {
  return "RZ1$" + std::string(43, c);
}

std::vector<std::string> twentyVerifiers() {
  std::vector<std::string> v;
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < 20; ++i) v.push_back(fakeVerifier(chars[i]));
  return v;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The empty braces become the end-of-stream iterator, so zero bytes and 0xFF are read like the
  // rest.
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller reads it.
  std::ofstream(p, std::ios::binary) << bytes;
}

// The store file for an arbitrary store text.
std::string storeOf(const std::string& text) {
  return "\xFF" + cipher::engine().SecEncode(8, text) + "\xFF";
}

class StoreDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs side by side out of each other's files.
    dir = fs::temp_directory_path() /
          ("rokuza_store_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = dir / "rokuza.PWD";
  }
  void TearDown() override { fs::remove_all(dir); }
  // Files beside the store, its lock file aside (it stays, by design).
  std::size_t filesInDir() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path() != storeLockPath(store)) ++n;
    return n;
  }
  fs::path dir, store;
};

}  // namespace

TEST(StoreText, EntriesEachFollowedBySeparator) {
  // The literals are split because a hex escape takes in the hex digits after it: B directly
  // behind \x01 would become part of the escape.
  EXPECT_EQ(storeText(PasswordList({"A", "B", "C"})),
            "A\x01"
            "B\x01"
            "C\x01");
  EXPECT_EQ(storeText(PasswordList()), "");
}

TEST_F(StoreDir, MissingStoreIsAFirstStart) {
  PasswordState s;
  auto r = s.load(store);
  EXPECT_EQ(r.status, StoreStatus::NoStore);
  // A missing file leaves an empty list marked for writing, but load itself creates nothing; that
  // is left to a later save.
  EXPECT_TRUE(s.PassStoreDirty && s.StartPassChecked && s.list.empty());
  EXPECT_FALSE(fs::exists(store));
}

TEST_F(StoreDir, TwentyEntriesSurviveSaveAndLoad) {
  PasswordList list(twentyVerifiers());
  PassStoreSave(list, store);
  std::string bytes = readAll(store);
  // 0xFF, the Type8 encoding of the whole store text, 0xFF.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.front(), '\xFF');
  EXPECT_EQ(bytes.back(), '\xFF');
  std::string inner = bytes.substr(1, bytes.size() - 2);
  // A marker byte inside the encoding would make the end of the store ambiguous.
  EXPECT_EQ(inner.find('\xFF'), std::string::npos);
  EXPECT_EQ(cipher::engine().SecDecode(8, inner), storeText(list));
  // Twenty entries of 47 characters plus a separator are 960 bytes, so the encoding must carry
  // more than 255 bytes in one piece.
  EXPECT_GT(storeText(list).size(), 255u);

  PasswordState s;
  auto r = s.load(store);
  ASSERT_EQ(r.status, StoreStatus::Loaded);
  EXPECT_EQ(s.list, list);
  EXPECT_FALSE(s.PassStoreDirty);

  struct stat st {};
  ASSERT_EQ(::stat(store.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(filesInDir(), 1u);  // no temporary file left
}

TEST_F(StoreDir, ShorterStoreLeavesNothingOfTheLongerOne) {
  PassStoreSave(PasswordList(twentyVerifiers()), store);
  const std::size_t longSize = fs::file_size(store);
  PasswordList one({fakeVerifier('z')});
  // Writing over the old file without cutting it would leave the tail of the twenty-entry store
  // behind the short one.
  PassStoreSave(one, store);
  std::string bytes = readAll(store);
  ASSERT_LT(bytes.size(), longSize);
  // Exactly 0xFF, the encoding of the one entry, 0xFF.
  EXPECT_EQ(bytes.front(), '\xFF');
  EXPECT_EQ(bytes.back(), '\xFF');
  std::string inner = bytes.substr(1, bytes.size() - 2);
  EXPECT_EQ(inner.find('\xFF'), std::string::npos);
  EXPECT_EQ(cipher::engine().SecDecode(8, inner), storeText(one));
  EXPECT_EQ(PassStoreLoad(store).list, one);
}

TEST_F(StoreDir, FailedWriteLeavesTheOldStore) {
  PasswordList one({fakeVerifier('a')});
  PassStoreSave(one, store);
  const std::string before = readAll(store);
  // Let the file size limit make the write of a larger store fail.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error that the save can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so the old value can be set again without privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(PassStoreSave(PasswordList(twentyVerifiers()), store), UserError);
  // Put back before the checks below, because the limit holds for the whole process and would hit
  // the writes of later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(readAll(store), before);
  EXPECT_EQ(filesInDir(), 1u);
  // An empty list is refused as well, rather than written as a store without entries.
  EXPECT_THROW(PassStoreSave(PasswordList(), store), UserError);
  EXPECT_THROW(PassStoreSave(one, store / "x"), UserError);  // parent is a file
}

TEST(ParseStore, DamagedBytesAreRecognised) {
  const std::string v = fakeVerifier('q');
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string good = storeOf(v + "\x01");
  // One more than the twenty entries a list may hold.
  std::vector<std::string> many(21, v);
  std::string manyText;
  for (auto& m : many) manyText += m + "\x01";
  for (const auto& c : std::vector<Case>{
           {"empty file", ""},
           {"no end marker", good.substr(0, good.size() - 1)},
           {"one marker only", "\xFF"},
           {"nothing between the markers", "\xFF\xFF"},
           {"not a Type8 encoding", "\xFF\x01\x02\x03\xFF"},
           {"zero byte", std::string("\xFF\x05\0\x05\xFF", 5)},
           {"text without separator", storeOf(v)},
           {"piece after the last separator", storeOf(v + "\x01" + v)},
           {"empty piece at the end", storeOf(v + "\x01\x01")},
           {"empty entry", storeOf(v + "\x01\x01" + v + "\x01")},
           {"an entry that is not a verifier", storeOf("secret\x01")},
           {"21 entries", storeOf(manyText)},
       }) {
    ParseResult r = parseStore(c.bytes);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.reason.empty()) << c.what;
  }
  EXPECT_TRUE(parseStore(good).ok);
  // Bytes before the start marker are not part of the store.
  EXPECT_TRUE(parseStore("prefix" + good).ok);
}

TEST_F(StoreDir, DamagedStoreIsKeptAsideAndReported) {
  // This text encodes properly but has no 0x01, so the damage shows only after decoding.
  const std::string damaged = storeOf("no separator here");
  writeAll(store, damaged);
  PasswordState s;
  auto r = s.load(store);
  ASSERT_EQ(r.status, StoreStatus::Damaged);
  // The damaged file is moved, not copied: the store path is free for the next save, and the bytes
  // stay available under the other name.
  EXPECT_FALSE(fs::exists(store));
  EXPECT_EQ(r.keptAside.parent_path(), dir);
  EXPECT_TRUE(r.keptAside.filename().string().starts_with("rokuza.PWD.damaged-"));
  EXPECT_EQ(readAll(r.keptAside), damaged);
  EXPECT_EQ(r.message, damagedStoreMessage(r.keptAside));
  EXPECT_NE(r.message.find(r.keptAside.string()), std::string::npos);
  // It goes on as a first start.
  EXPECT_TRUE(s.list.empty() && s.PassStoreDirty);

  // A second damaged store in the same second does not overwrite the first.
  writeAll(store, "junk");
  auto r2 = PassStoreLoad(store);
  ASSERT_EQ(r2.status, StoreStatus::Damaged);
  EXPECT_NE(r2.keptAside, r.keptAside);
  EXPECT_EQ(readAll(r.keptAside), damaged);
}

TEST_F(StoreDir, UnreadableStoreIsAnErrorNotAFirstStart) {
  fs::create_directories(store);  // a directory where the store should be
  EXPECT_THROW(PassStoreLoad(store), UserError);
  EXPECT_TRUE(fs::exists(store));
  // A FIFO there is refused at once, not waited on.
  fs::remove(store);
  ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
  try {
    PassStoreLoad(store);
    ADD_FAILURE() << "a FIFO was read as the store";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("名前付きパイプ"), std::string::npos) << e.what();
  }
}
