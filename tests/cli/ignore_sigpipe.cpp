// The tests feed the program's standard input through pipes; a program that
// ends before reading all of it (a refusal, a test of a closed pipe) must not
// take the test process down with SIGPIPE: the write fails with EPIPE instead.
#include <csignal>

namespace {

const bool kSigpipeIgnored = [] {
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}();

}  // namespace
