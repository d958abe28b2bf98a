#pragma once
// Help texts of rokuza-cli in the user's language.  The usage lines are the
// commands' own, so options never differ between the languages; only the
// explanations under them are translated.
#include <string>

namespace rokuza::cli {

// synopsis as a command registered it (usage lines starting with
// "  rokuza-cli ", each followed by its Japanese explanation).  With
// japanese false every explanation is replaced by its English one; one
// without a translation stays as it is.
std::string localizedSynopsis(const std::string& synopsis, bool japanese);

// The English explanation of a usage line ("  rokuza-cli password init ..."),
// found by its command words ("password init"); empty when there is none.
std::string englishExplanation(const std::string& usageLine);

}  // namespace rokuza::cli
