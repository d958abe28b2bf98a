// The password messages in English, and Japanese again afterwards.
#include "../english_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/passwords/pass_store.h"
#include "core/passwords/password_list.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/verifier.h"

using namespace rokuza;
using namespace rokuza::passwords;

namespace {

// Twenty entries fill the history, so adding one more is refused. The fallback text makes a
// missing refusal visible in the comparison.
std::string historyRefusal() {
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("P" + std::to_string(i));
  PasswordList l(twenty);
  try {
    // The new password differs from all twenty, so it would need a place of its own.
    l.changeTo("new");
  } catch (const UserError& e) {
    return e.what();
  }
  return "(no refusal)";
}

TEST(EnglishMessages, PasswordRulesStrengthAndTheFullHistory) {
  {
    // English holds only while this object lives. The inner block ends its life before the
    // Japanese checks, and an early exit would restore the language too.
    test_support::EnglishMessages english;
    EXPECT_EQ(passwordRuleMessage(""), "No password entered");
    // 256 bytes is one more than the limit.
    EXPECT_EQ(passwordRuleMessage(std::string(256, 'a')),
              "The password is too long. Enter at most 255 bytes");
    EXPECT_EQ(strengthLine("a"), "Strength: weak");
    EXPECT_EQ(historyRefusal(),
              "The password history is full. Delete a password from the history before you "
              "change the current password");
    EXPECT_EQ(damagedStoreMessage("/d/ROKUZA.PAS.damaged-1"),
              "The password store is damaged. The damaged file was kept as "
              "/d/ROKUZA.PAS.damaged-1. Set a new password.");
  }
  // The same calls again must give Japanese, which shows that messages are chosen at each call and
  // not kept from the first use.
  EXPECT_EQ(passwordRuleMessage(""), kEmptyPasswordMessage);
  EXPECT_EQ(strengthLine("a"), "強度: 弱い");
  EXPECT_EQ(historyRefusal(), kHistoryLimitMessage);
  EXPECT_EQ(damagedStoreMessage("/d/ROKUZA.PAS.damaged-1"),
            "パスワード保管ファイルが壊れています。壊れたファイルは /d/ROKUZA.PAS.damaged-1 "
            "として残しました。新しいパスワードを設定します。");
}

}  // namespace
