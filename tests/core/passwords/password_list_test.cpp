/*
 * Pins down the order of a password list: the last entry is the current password and those before
 * it are the history. A change appends or swaps, a deletion takes indices into the history, and
 * twenty entries are the limit. PasswordState offers the same operations and also marks the store
 * for writing.
 */
#include "core/passwords/password_list.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/passwords/password_state.h"

using namespace rokuza;
using namespace rokuza::passwords;

using V = std::vector<std::string>;

TEST(PasswordList, CurrentIsTheLastEntry) {
  PasswordList l({"A", "B", "C"});
  EXPECT_EQ(l.PasswordCount(), 3);
  EXPECT_EQ(l.current(), "C");
  EXPECT_EQ(l.history(), (V{"A", "B"}));
  // The empty string counts as known although the list does not contain it. Letter case matters.
  EXPECT_TRUE(l.known("") && l.known("A") && l.known("C"));
  EXPECT_FALSE(l.known("a") || l.contains(""));
  EXPECT_TRUE(l.isCurrent("C"));
  EXPECT_FALSE(l.isCurrent("A"));
  EXPECT_THROW(PasswordList().current(), UserError);
  EXPECT_THROW(PasswordList(V(21, "x")), UserError);
  EXPECT_THROW(PasswordList(V{"A", ""}), UserError);
}

TEST(PasswordList, ChangeAppendsOrSwapsWithAnEqualEntry) {
  struct Case {
    V before;
    std::string to;
    V after;
  };
  // Changing A, B, C to A exchanges the first and last places and gives C, B, A, so the count
  // stays at three.
  for (const auto& c : std::vector<Case>{
           {{"A"}, "B", {"A", "B"}},
           {{"A", "B"}, "A", {"B", "A"}},
           {{"A", "B", "C"}, "A", {"C", "B", "A"}},
           {{"A", "B"}, "B", {"A", "B"}},  // the current one itself
           {{}, "A", {"A"}},
       }) {
    PasswordList l(c.before);
    l.changeTo(c.to);
    EXPECT_EQ(l.entries(), c.after) << c.to;
  }
}

TEST(PasswordList, TwentyEntriesRefuseANewPasswordUntilOneIsDeleted) {
  V twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("P" + std::to_string(i));
  PasswordList l(twenty);
  EXPECT_TRUE(l.full());
  try {
    l.changeTo("new");
    FAIL();
  } catch (const UserError& e) {
    EXPECT_STREQ(e.what(), kHistoryLimitMessage);
  }
  EXPECT_EQ(l.entries(), twenty);
  l.deleteHistory({3});
  l.changeTo("new");
  EXPECT_EQ(l.PasswordCount(), 20);
  EXPECT_EQ(l.current(), "new");
}

TEST(PasswordList, HistoryDeletionKeepsTheRestAndTheCurrent) {
  PasswordList l({"A", "B", "C", "D", "cur"});
  // Both indices refer to the list before the call: 0 and 2 take out A and C, not A and D.
  l.deleteHistory({0, 2});
  EXPECT_EQ(l.entries(), (V{"B", "D", "cur"}));
  l.deleteHistory({0, 1});
  EXPECT_EQ(l.entries(), (V{"cur"}));
  // With one entry the history is empty, so both indices are out of range and are ignored without
  // an error.
  l.deleteHistory({0, 7});  // the current entry is never a history index
  EXPECT_EQ(l.entries(), (V{"cur"}));
}

TEST(PasswordState, ChangesMarkTheStoreForWriting) {
  PasswordState s;
  s.setFirstPassword("A");
  EXPECT_TRUE(s.PassStoreDirty && s.StartPassChecked);
  s.PassStoreDirty = false;
  s.changeTo("A");  // unchanged list, still written at close
  EXPECT_TRUE(s.PassStoreDirty);
  s.PassStoreDirty = false;
  s.deleteHistory({});
  EXPECT_TRUE(s.PassStoreDirty);
}
