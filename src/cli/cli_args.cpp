/*
 * Sorts a command's arguments into options seen, their values and operands, in one pass from left
 * to right in the constructor; the other methods only look up what that pass stored. Wrong usage
 * is reported by throwing UsageError, so a finished list holds no option the caller did not name.
 */
#include "cli/cli_args.h"

#include "cli/cli.h"
#include "core/base/translation.h"

namespace rokuza::cli {

ArgList::ArgList(const std::vector<std::string>& args, std::set<std::string> flags,
                 std::set<std::string> valued) {
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is too short to be an option and becomes an operand, as does an empty argument.
    if (!options || a.size() < 2 || a[0] != '-') {
      operands_.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    std::string name = a, val;
    bool inlineValue = false;
    // Only the first "=" splits: "--description=a=b" gives the value "a=b".
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      val = a.substr(eq + 1);
      inlineValue = true;
    }
    if (flags.count(name)) {
      if (inlineValue)
        throw UsageError{base::formatText(base::translate("%1 は値を取りません"), {name})};
      seen_.insert(name);
    } else if (valued.count(name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size())
          throw UsageError{base::formatText(base::translate("%1 の値がありません"), {name})};
        // The next argument is taken whatever it looks like, so in "--type --force" the value is
        // "--force".
        val = args[++i];
      }
      seen_.insert(name);
      values_.emplace_back(name, val);
    } else {
      throw UsageError{base::translate("不明なオプションです: ") + a};
    }
  }
}

bool ArgList::has(const std::string& name) const {
  return seen_.count(name) > 0;
}

std::optional<std::string> ArgList::value(const std::string& name) const {
  std::optional<std::string> v;
  for (const auto& [n, val] : values_)
    if (n == name) v = val;  // the last one counts
  return v;
}

void ArgList::expectOperands(std::size_t n, const std::string& what) const {
  if (operands_.size() != n)
    throw UsageError{base::formatText(base::translate("%1 を指定してください"), {what})};
}

void exclusive(const ArgList& a, const std::string& one, const std::string& other) {
  if (a.has(one) && a.has(other))
    throw UsageError{
        base::formatText(base::translate("%1 と %2 は同時に指定できません"), {one, other})};
}

}  // namespace rokuza::cli
