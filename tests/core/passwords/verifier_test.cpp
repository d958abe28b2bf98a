#include "core/passwords/verifier.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/passwords/password_state.h"

using namespace rokuza;
using namespace rokuza::passwords;

// Pinned: every stored file depends on these; the values were checked against
// the reference Argon2id (t=2, m=64 MiB, p=1, salt "rokuza-pw-salt-1").
TEST(Verifier, IsArgon2idUnderTheApplicationSalt) {
  EXPECT_EQ(makeVerifier("abc"), "RZ1$VbFURuzy1QnmMFgiAIhGR4JDqC5FhcHcf9MMdWF-s_I");
  EXPECT_EQ(makeVerifier("\x83\x70\x83\x58"),  // "パス" in CP932
            "RZ1$AowvkVlG1u-BUYF4hZVrpOQuCeFPFzNGQV1IiinyPJw");
}

TEST(Verifier, LongestPasswordGivesAStorableVerifier) {
  std::string v = makeVerifier(std::string(255, '\xfc'));
  EXPECT_TRUE(isVerifier(v));
  EXPECT_EQ(v.size(), kVerifierLength);
  for (char c : v) EXPECT_TRUE(c != '\0' && c != '\x01' && c != '\xFF');
}

TEST(Verifier, RefusesPasswordsOutsideTheRules) {
  for (const std::string& pw : {std::string(), std::string(256, 'a'), std::string("a\0b", 3),
                                std::string("a\x01"
                                            "b")}) {
    EXPECT_THROW(makeVerifier(pw), UserError) << pw.size();
    EXPECT_FALSE(passwordRuleMessage(pw).empty());
  }
  EXPECT_EQ(passwordRuleMessage(""), kEmptyPasswordMessage);
  EXPECT_TRUE(passwordRuleMessage(std::string(255, 'a')).empty());
}

TEST(Verifier, RecognisesOnlyItsOwnForm) {
  EXPECT_TRUE(isVerifier("RZ1$" + std::string(43, 'A')));
  for (const std::string& s :
       {std::string("RZ1$") + std::string(42, 'A'), "RZ2$" + std::string(43, 'A'),
        "RZ1$" + std::string(42, 'A') + "=", "RZ1$" + std::string(42, 'A') + "+", std::string()})
    EXPECT_FALSE(isVerifier(s)) << s;
}

TEST(StartupCheck, CommandLineDecidesWhetherToAsk) {
  struct Case {
    std::vector<std::string> args;
    bool asks;
  };
  for (const auto& c : std::vector<Case>{
           {{}, true},
           {{"ab"}, true},
           {{"あい"}, true},  // two characters, six bytes
           {{"abc"}, false},
           {{"/home/u/A.TXT"}, false},
           {{"/home/u/a.sec"}, true},
           {{"/home/u/A.SEC"}, true},
           {{"/home/u/a.Sec"}, false},
           {{"/x/a.sec.bak"}, true},
           {{"/home/u/A.TXT", "b.sec"}, false},  // only the first argument counts
       }) {
    EXPECT_EQ(startupCheckAsksPassword(c.args), c.asks) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(StartupCheck, AcceptsOnlyTheCurrentPassword) {
  PasswordList list({makeVerifier("old"), makeVerifier("new")});
  EXPECT_TRUE(startupPasswordMatches(list, "new"));
  EXPECT_FALSE(startupPasswordMatches(list, "old"));
  EXPECT_FALSE(startupPasswordMatches(list, "NEW"));
  EXPECT_FALSE(startupPasswordMatches(PasswordList(), "new"));
}
