/*
 * Exercises a holder of secret bytes with a set capacity: binary content, replacement, wiping, the
 * size limit, copying, moving and comparison. The tests reach the bytes through a callback given
 * to read, and bytesOf copies them into an ordinary string so that they can be compared after the
 * callback returns.
 */
#include "core/passwords/guarded_secret.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/error.h"

using rokuza::UserError;
using rokuza::passwords::GuardedSecret;

namespace {

std::string bytesOf(const GuardedSecret& s) {
  return s.read([](std::string_view b) { return std::string(b); });
}

}  // namespace

TEST(GuardedSecret, HoldsReplacesAndWipesItsBytes) {
  // The explicit length 5 keeps the zero byte in the middle; built from the literal alone, the
  // string would stop after "pw".
  GuardedSecret s(std::string("pw\0\x83\x70", 5));
  EXPECT_EQ(bytesOf(s), std::string("pw\0\x83\x70", 5));
  s.assign("other");
  EXPECT_EQ(bytesOf(s), "other");
  s.wipe();
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(bytesOf(s), "");
  s.assign(std::string(GuardedSecret::kCapacity, 'x'));  // the longest fits
  EXPECT_EQ(s.size(), GuardedSecret::kCapacity);
  EXPECT_THROW(s.assign(std::string(GuardedSecret::kCapacity + 1, 'x')), UserError);
}

TEST(GuardedSecret, CopiesMovesAndComparesIndependently) {
  GuardedSecret a("secret");
  GuardedSecret b = a.copy();
  EXPECT_TRUE(a.equals(b));
  EXPECT_TRUE(a.equals(a));  // nested reads of one secret
  a.wipe();
  EXPECT_EQ(bytesOf(b), "secret");  // the copy has its own memory
  EXPECT_FALSE(a.equals(b));
  GuardedSecret c(std::move(b));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(bytesOf(c), "secret");
  GuardedSecret d("secreT");
  EXPECT_FALSE(c.equals(d));
  d = std::move(c);
  EXPECT_EQ(bytesOf(d), "secret");
  EXPECT_TRUE(GuardedSecret().equals(GuardedSecret()));
}
