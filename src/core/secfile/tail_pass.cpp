#include "core/secfile/tail_pass.h"

#include "core/secfile/title_read.h"

namespace rokuza::secfile {

TailCheckResult SecTailPassChk(std::string& plain, const passwords::PasswordList& list,
                               bool fileHadHeader) {
  TailCheckResult r;
  // This system writes a header into every file and never a record, so a
  // body with a header ends in 0xFF only because its data does.
  if (fileHadHeader || plain.empty() || plain.back() != kFieldSeparator) return r;
  if (plain.size() < 2) return r;
  std::size_t start = plain.rfind(kFieldSeparator, plain.size() - 2);
  if (start == std::string::npos) return r;
  r.hadRecord = true;
  r.password = plain.substr(start + 1, plain.size() - start - 2);
  plain.resize(start);
  r.ok = PassKnownChk(r.password, list);
  return r;
}

}  // namespace rokuza::secfile
