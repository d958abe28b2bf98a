#pragma once
// Options and operands of the file commands: "--name", "--name value",
// "--name=value"; "--" ends the options.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rokuza::cli {

class ArgList {
 public:
  // flags: options without a value; valued: options that take one.  Anything
  // else starting with "-" is a usage error.
  ArgList(const std::vector<std::string>& args, std::set<std::string> flags,
          std::set<std::string> valued);
  bool has(const std::string& name) const;
  std::optional<std::string> value(const std::string& name) const;
  const std::vector<std::string>& operands() const { return operands_; }
  // Throws UsageError unless there are exactly n operands.
  void expectOperands(std::size_t n, const std::string& what) const;

 private:
  std::set<std::string> seen_;
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> operands_;
};

// Throws UsageError for both of a pair of opposite flags.
void exclusive(const ArgList& a, const std::string& one, const std::string& other);

}  // namespace rokuza::cli
