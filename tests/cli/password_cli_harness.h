#pragma once
// Runs the built rokuza-cli with a data directory of its own.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace rokuza::clitest {

struct CliRun {
  int status = -1;
  std::string out, err;
};

// The names of a directory's entries.
inline std::set<std::string> names(const std::filesystem::path& dir) {
  std::set<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

inline bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// stdin of the child is `input`; ROKUZA_HOME is `home`.  No terminal is
// reachable (the child gets a new session), so passwords come from options.
// tag: a name for this run's input and output files, for runs at once.
inline CliRun runCli(const std::filesystem::path& home, const std::vector<std::string>& args,
                     const std::string& input = "", const std::string& tag = "") {
  namespace fs = std::filesystem;
  fs::path in = home / (".stdin" + tag), out = home / (".stdout" + tag),
           err = home / (".stderr" + tag);
  std::ofstream(in, std::ios::binary) << input;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
        e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    setenv("ROKUZA_HOME", home.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(ROKUZA_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ROKUZA_CLI, argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  CliRun r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = slurp(out);
  r.err = slurp(err);
  fs::remove(in);
  fs::remove(out);
  fs::remove(err);
  return r;
}

class CliHome {
 public:
  explicit CliHome(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() /
             ("rokuza_cli_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~CliHome() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path store() const { return dir_ / "rokuza.PWD"; }
  CliRun run(const std::vector<std::string>& args, const std::string& input = "",
             const std::string& tag = "") const {
    return runCli(dir_, args, input, tag);
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace rokuza::clitest
