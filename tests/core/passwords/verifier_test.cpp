/*
 * Tests password verifiers in two text forms: RZ1 uses a fixed salt, while RZ2 carries its limits
 * and salt in the text, so that verifierLike can derive a comparable one from it. Later tests
 * build on this: typed passwords match records made under other parameters, and the startup check
 * accepts the current password alone and upgrades a first-form entry to the second form.
 */
#include "core/passwords/verifier.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/passwords/password_state.h"

using namespace rokuza;
using namespace rokuza::passwords;

namespace {

// The lowest limits, so that the tests stay quick.
VerifierParams quick(char saltByte) {
  VerifierParams p;
  p.opsLimit = 1;
  // This is in bytes, while the text form records KiB, so 8192 appears as 8 in the verifier.
  p.memLimit = 8192;
  p.salt.fill(static_cast<unsigned char>(saltByte));
  return p;
}

}  // namespace

// Pinned: files and stores of earlier versions depend on these; the values
// were checked against the reference Argon2id (t=2, m=64 MiB, p=1, salt
// "rokuza-pw-salt-1").
TEST(Verifier, FirstFormIsArgon2idUnderTheFixedSalt) {
  EXPECT_EQ(makeFirstFormVerifier("abc"), "RZ1$VbFURuzy1QnmMFgiAIhGR4JDqC5FhcHcf9MMdWF-s_I");
  EXPECT_EQ(makeFirstFormVerifier("\x83\x70\x83\x58"),  // "パス" in CP932
            "RZ1$AowvkVlG1u-BUYF4hZVrpOQuCeFPFzNGQV1IiinyPJw");
}

TEST(Verifier, SecondFormRecordsItsLimitsAndSalt) {
  const VerifierParams p = quick('a');
  const std::string v = makeVerifier("abc", p);
  // One pass, 8 KiB, then sixteen 'a' bytes in base64 without padding. Searching from position 0
  // can match only at the start.
  EXPECT_EQ(v.rfind("RZ2$1$8$YWFhYWFhYWFhYWFhYWFhYQ$", 0), 0u) << v;
  EXPECT_EQ(verifierParams(v), p);
  EXPECT_TRUE(isVerifier(v));
  EXPECT_FALSE(isFirstFormVerifier(v));
  // The same password under the same parameters compares byte for byte;
  // another salt (another installation) gives another verifier.
  EXPECT_EQ(makeVerifier("abc", p), v);
  EXPECT_NE(makeVerifier("abc", quick('b')), v);
  EXPECT_NE(makeVerifier("abd", p), v);
  // The parameters come from the second argument, so the result equals v here, and a first-form
  // model gives first-form text.
  EXPECT_EQ(verifierLike("abc", v), v);
  EXPECT_EQ(verifierLike("abc", makeFirstFormVerifier("x")), makeFirstFormVerifier("abc"));
}

TEST(Verifier, NewInstallationsGetTheirOwnSaltAndTheType9Limits) {
  const VerifierParams a = newInstallationParams(), b = newInstallationParams();
  // With equal salts, two installations would make the same verifier from the same password.
  EXPECT_NE(a.salt, b.salt);
  EXPECT_EQ(a.opsLimit, 3u);
  // 256 << 20 is 268435456 bytes, which an RZ2 text records as 262144 KiB.
  EXPECT_EQ(a.memLimit, std::size_t{256} << 20);
}

TEST(Verifier, LongestPasswordGivesAStorableVerifier) {
  for (const std::string& v : {makeVerifier(std::string(255, '\xfc'), quick('z')),
                               makeFirstFormVerifier(std::string(255, '\xfc'))}) {
    EXPECT_TRUE(isVerifier(v));
    // In the store, 0x01 ends an entry, 0xFF marks both ends and @ introduces a date, so a
    // verifier holding one of them would be split in the wrong place.
    for (char c : v) EXPECT_TRUE(c != '\0' && c != '\x01' && c != '\xFF' && c != '@');
  }
  EXPECT_EQ(makeFirstFormVerifier("a").size(), kFirstFormLength);
}

TEST(Verifier, RefusesPasswordsOutsideTheRules) {
  // In turn: empty, one byte over the limit of 255, a zero byte, and the separator byte of the
  // store. The length 3 keeps the zero byte in its string.
  for (const std::string& pw : {std::string(), std::string(256, 'a'), std::string("a\0b", 3),
                                std::string("a\x01"
                                            "b")}) {
    EXPECT_THROW(makeVerifier(pw, quick('a')), UserError) << pw.size();
    EXPECT_FALSE(passwordRuleMessage(pw).empty());
  }
  EXPECT_EQ(passwordRuleMessage(""), kEmptyPasswordMessage);
  EXPECT_TRUE(passwordRuleMessage(std::string(255, 'a')).empty());
}

TEST(Verifier, RecognisesOnlyItsOwnForms) {
  const std::string salt = "YWFhYWFhYWFhYWFhYWFhYQ", hash(43, 'A');
  EXPECT_TRUE(isVerifier("RZ1$" + std::string(43, 'A')));
  EXPECT_TRUE(isVerifier("RZ2$3$262144$" + salt + "$" + hash));
  // Near misses: a hash one character short, padding or + where the URL form of base64 is used, a
  // leading zero, an empty field, a trailing $, a short salt, a minus sign and an unknown form.
  // Taking 03 for 3 would give one set of parameters two spellings, although verifiers are
  // compared byte for byte.
  for (const std::string& s :
       {std::string("RZ1$") + std::string(42, 'A'), "RZ2$" + std::string(43, 'A'),
        "RZ1$" + std::string(42, 'A') + "=", "RZ1$" + std::string(42, 'A') + "+", std::string(),
        "RZ2$03$262144$" + salt + "$" + hash, "RZ2$3$$" + salt + "$" + hash,
        "RZ2$3$262144$" + salt + "$" + hash + "$", "RZ2$3$262144$" + salt.substr(1) + "$" + hash,
        "RZ2$-3$262144$" + salt + "$" + hash, "RZ3$3$262144$" + salt + "$" + hash})
    EXPECT_FALSE(isVerifier(s)) << s;
}

TEST(Verifier, LimitsOutsideTheAcceptedRangeAreNeverDerived) {
  // The salt and hash are well formed, so it is the limits that get these texts refused. The
  // memory field is in KiB: 2097152 is 2 x 1024 x 1024.
  const std::string salt = "YWFhYWFhYWFhYWFhYWFhYQ", hash(43, 'A');
  // 2 GiB would exhaust memory; 0 passes and 17 passes are outside too.
  for (const std::string& v :
       {"RZ2$3$2097152$" + salt + "$" + hash, "RZ2$0$262144$" + salt + "$" + hash,
        "RZ2$17$262144$" + salt + "$" + hash})
    EXPECT_FALSE(verifierLike("pw", v)) << v;
}

TEST(TypedPasswords, MatchesRecordsOfOtherFormsOncePerForm) {
  PasswordState state;
  state.list = PasswordList({makeVerifier("current", quick('a'))});
  // The list keeps hold of state.typed, so a password added there later is seen without another
  // call.
  state.list.setTypedPasswords(state.typed);
  // The same password under another salt gives a different text, so comparing texts cannot match
  // it; the typed password has to be derived again with the record's own parameters.
  const std::string elsewhere = makeVerifier("current", quick('b'));
  const std::string firstForm = makeFirstFormVerifier("current");
  EXPECT_FALSE(state.list.known(elsewhere));  // nothing typed yet
  state.typed->add("current");
  EXPECT_TRUE(state.list.known(elsewhere));
  EXPECT_TRUE(state.list.known(firstForm));
  EXPECT_FALSE(state.list.known(makeVerifier("stranger", quick('b'))));
  EXPECT_FALSE(state.list.known(makeFirstFormVerifier("stranger")));
  // Copies of the list (a search's, a conversion's) match the same way.
  PasswordList copy = state.list;
  EXPECT_TRUE(copy.known(elsewhere));
}

TEST(StartupCheck, FirstFormCurrentEntryIsUpgradedAndKeptInTheHistory) {
  PasswordState state;
  const std::string old = makeFirstFormVerifier("old"), cur = makeFirstFormVerifier("cur");
  state.list = PasswordList({old, cur});
  // This password is in the list but is not the current one, so it is refused and nothing is
  // upgraded.
  EXPECT_FALSE(state.acceptCurrentPassword("old"));
  EXPECT_TRUE(state.pending.empty());
  ASSERT_TRUE(state.acceptCurrentPassword("cur"));
  ASSERT_EQ(state.list.PasswordCount(), 3);
  // The first-form entry stays in the history, so records that hold it still find their equal in
  // the list.
  EXPECT_EQ(state.list.history(), (std::vector<std::string>{old, cur}));
  EXPECT_TRUE(state.list.current().starts_with("RZ2$"));
  EXPECT_TRUE(state.PassStoreDirty);
  // The new form's salt is the installation's from now on.
  EXPECT_EQ(state.installationParams(), verifierParams(state.list.current()));
  EXPECT_TRUE(startupPasswordMatches(state.list, "cur"));
  EXPECT_TRUE(listHoldsPassword(state.list, "old"));
  // A second check upgrades nothing more.
  state.pending.clear();
  EXPECT_TRUE(state.acceptCurrentPassword("cur"));
  EXPECT_TRUE(state.pending.empty());
}

TEST(StartupCheck, CommandLineDecidesWhetherToAsk) {
  struct Case {
    std::vector<std::string> args;
    bool asks;
  };
  // A first argument of one or two characters still asks. A longer one does not, unless it
  // contains .sec or .SEC in exactly that case: a.sec.bak asks although it ends otherwise, and
  // a.Sec does not.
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
  PasswordList list({makeVerifier("old", quick('a')), makeVerifier("new", quick('a'))});
  EXPECT_TRUE(startupPasswordMatches(list, "new"));
  // Being in the history is not enough here, unlike for listHoldsPassword.
  EXPECT_FALSE(startupPasswordMatches(list, "old"));
  EXPECT_FALSE(startupPasswordMatches(list, "NEW"));
  // An empty list has no current entry and current() would throw, but the check answers false.
  EXPECT_FALSE(startupPasswordMatches(PasswordList(), "new"));
}
