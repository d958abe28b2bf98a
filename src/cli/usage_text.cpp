#include "cli/usage_text.h"

#include <map>
#include <sstream>
#include <vector>

namespace rokuza::cli {

namespace {

constexpr const char* kUsagePrefix = "  rokuza-cli ";

// Explanations, indented as the Japanese ones are.
const std::map<std::string, std::string>& englishTexts() {
  static const std::map<std::string, std::string> texts = {
      {"cipher encode",
       "      Encodes standard input under TypeN (N from 1 to 8) to standard output"},
      {"cipher decode", "      Decodes TypeN data from standard input to standard output"},
      {"encrypt",
       "      Encrypts a file as it is (direct conversion; the output is a .SEC file)\n"
       "      (--no-verifier: records no password verifier, so the file opens for\n"
       "      anybody; --no-record, its first name, is still taken)\n"
       "      (IN - reads standard input: the header names standard input as the source,\n"
       "      the .SCX goes beside OUT; the password from --password-file or the\n"
       "      terminal)"},
      {"decrypt",
       "      Turns an encrypted file (.SEC) back into a plain file\n"
       "      (OUT - writes the content to standard output and no file; the password is\n"
       "      checked before anything is written; damage found at the end gives a message\n"
       "      and exit status 1; the input is always kept)"},
      {"info",
       "      Shows the type, source file, description, date and whether a password is\n"
       "      recorded, for each encrypted file"},
      {"password init", "      Sets the first password (only while there is no password store)"},
      {"password check", "      Checks the password"},
      {"password change",
       "      Changes the password (asks for the current one, the new one and the new one\n"
       "      again; the former password stays in the history)"},
      {"search",
       "      Searches for encrypted files and lists file, source file, title and date of\n"
       "      encryption (P is a DOS wildcard, *.SEC by default)\n"
       "      --contains: lists only the files whose content holds TEXT, with the first\n"
       "      line that holds it (encrypted files are decoded in memory and nothing is\n"
       "      written to disk; Type9 files are read only when the program password opens\n"
       "      them; the others are marked as under another password)"},
      {"rekey",
       "      Re-encrypts encrypted files as Type9 under the current password, keeping the\n"
       "      name, description, source file and date (the .SCX is removed; DIR stands for\n"
       "      every *.SEC in it and below; a former password of Type9 files is asked once)"},
      {"delete",
       "      Deletes a file (--wipe: overwrites its data with blanks first; the default is\n"
       "      the setting \"completedelchk\"; a .SEC file's .SCX goes too; asks first unless\n"
       "      --yes)"},
      {"copy", "      Copies a file (a .SEC file with its .SCX)"},
      {"move",
       "      Moves a file (the source is removed once the copy is complete; a .SEC file\n"
       "      with its .SCX)"},
  };
  return texts;
}

bool isUsageLine(const std::string& line) {
  return line.rfind(kUsagePrefix, 0) == 0;
}

// "cipher encode" of "  rokuza-cli cipher encode --type N": the leading
// words of small letters.
std::string commandWords(const std::string& usageLine) {
  std::istringstream in(usageLine.substr(std::string(kUsagePrefix).size()));
  std::string word, key;
  while (in >> word) {
    bool lower = true;
    for (char c : word) lower = lower && c >= 'a' && c <= 'z';
    if (!lower) break;
    key += (key.empty() ? "" : " ") + word;
  }
  return key;
}

}  // namespace

std::string englishExplanation(const std::string& usageLine) {
  auto it = englishTexts().find(commandWords(usageLine));
  return it == englishTexts().end() ? std::string() : it->second;
}

std::string localizedSynopsis(const std::string& synopsis, bool japanese) {
  if (japanese) return synopsis;
  std::vector<std::string> lines;
  std::istringstream in(synopsis);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string out;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t end = i + 1;
    while (end < lines.size() && !isUsageLine(lines[end])) ++end;
    std::string english = isUsageLine(lines[i]) ? englishExplanation(lines[i]) : std::string();
    out += (out.empty() ? "" : "\n") + lines[i];
    if (!english.empty() && end > i + 1) {
      out += "\n" + english;
    } else {
      for (std::size_t j = i + 1; j < end; ++j) out += "\n" + lines[j];
    }
    i = end;
  }
  return out;
}

}  // namespace rokuza::cli
