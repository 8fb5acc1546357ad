// For tests of the window: a virtual X display (Debian's Xvfb) started for the test's process.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

// Whether a test that needs the virtual display must fail without one instead of being skipped:
// on a CI machine (CI=true), where a skipped window test would let a run pass unseen.
inline bool HostTestDisplayRequired() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// A virtual X display for the test's process, or the reason there is none.
class HostTestDisplay {
 public:
  HostTestDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
      m_failure = "no pipe";
      return;
    }
    m_pid = fork();
    if (m_pid == 0) {
      // Xvfb ends with the test, also when the test crashes, and keeps quiet.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
      }
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (m_pid < 0) {
      close(fds[0]);
      m_failure = "cannot start a process";
      return;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      m_failure = "Xvfb did not start (is Debian's xvfb installed?)";
      Stop();
      return;
    }
    m_display = ":" + number;
  }
  ~HostTestDisplay() { Stop(); }
  const std::string& Display() const { return m_display; }
  const std::string& Failure() const { return m_failure; }

 private:
  void Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_failure;
};
