// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// runemill-convert run as a user runs it: arguments, standard streams,
// environment, working folder and exit status, with the child's peak memory;
// on a terminal too.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace runemill::convert_runner {

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  long peak_kib = 0;  // the child's peak resident memory
};

// How the child is started: the program, the variables changed in its
// environment ("NAME=value", or "NAME" alone to remove it) and its working
// folder. The language variables are C unless a test sets them, so that the
// messages are English whatever the shell that runs the tests has.
struct Setup {
  std::string program = RUNEMILL_CONVERT;
  std::vector<std::string> environment;
  std::string folder;  // empty: the test's own
};

// In the child, before exec: the setup's environment and folder.
inline void EnterSetup(const Setup& setup) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"}) ::unsetenv(name);
  ::setenv("LANG", "C", 1);
  for (const std::string& change : setup.environment) {
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos) {
      ::unsetenv(change.c_str());
    } else {
      ::setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
  }
  if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0) ::_exit(126);
}

inline void ExecProgram(const Setup& setup, const std::vector<std::string>& args) {
  EnterSetup(setup);
  std::vector<char*> argv = {const_cast<char*>(setup.program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(setup.program.c_str(), argv.data());
  ::_exit(127);
}

// Feeds the child's standard input from next_input until it gives an empty
// piece, hands its standard output to take_output, and collects standard
// error. stdout_fd, when set, is the child's standard output instead.
inline ProgramRun RunConvert(const std::vector<std::string>& args,
                             const std::function<std::string_view()>& next_input,
                             const std::function<void(std::string_view)>& take_output,
                             int stdout_fd = -1, const Setup& setup = {}) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  EXPECT_EQ(::pipe2(in_pipe, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(out_pipe, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(err_pipe, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(stdout_fd >= 0 ? stdout_fd : out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ExecProgram(setup, args);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::signal(SIGPIPE, SIG_IGN);
  ProgramRun run;
  std::string_view pending = next_input();
  int in_fd = in_pipe[1];
  // A blocking write could wait for a child that itself waits for its output
  // to be read.
  ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (pending.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  int open_outputs = 2;
  std::vector<char> buffer(1 << 16);
  while (open_outputs > 0 || in_fd >= 0) {
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
    ::poll(fds, 3, -1);
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[k].fd, buffer.data(), buffer.size());
      if (n <= 0) {
        ::close(fds[k].fd);
        (k == 0 ? out_pipe[0] : err_pipe[0]) = -1;
        --open_outputs;
      } else if (k == 0) {
        take_output(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      } else {
        run.err.append(buffer.data(), static_cast<std::size_t>(n));
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(in_fd, pending.data(), pending.size());
      if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
      if (n > 0 && pending.empty()) pending = next_input();
      if ((n < 0 && errno != EAGAIN) || pending.empty()) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peak_kib = usage.ru_maxrss;
  return run;
}

inline ProgramRun RunConvert(const std::vector<std::string>& args, const std::string& input = "",
                             int stdout_fd = -1, const Setup& setup = {}) {
  bool given = false;
  std::string out;
  ProgramRun run = RunConvert(
      args,
      [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return input;
      },
      [&out](std::string_view bytes) { out.append(bytes); }, stdout_fd, setup);
  run.out = std::move(out);
  return run;
}

inline ProgramRun RunConvert(const std::vector<std::string>& args, const Setup& setup,
                             const std::string& input = "") {
  return RunConvert(args, input, -1, setup);
}

// The child's standard output is a terminal (a pseudo-terminal in raw mode,
// so that the bytes arrive as written) and its standard input is empty;
// standard error is collected as err.
inline ProgramRun RunOnTerminal(const std::vector<std::string>& args, const Setup& setup) {
  int terminal = -1, device = -1;
  termios raw{};
  ::cfmakeraw(&raw);
  EXPECT_EQ(::openpty(&terminal, &device, nullptr, &raw, nullptr), 0);
  int err_pipe[2];
  EXPECT_EQ(::pipe2(err_pipe, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, 0);
    ::dup2(device, 1);
    ::dup2(err_pipe[1], 2);
    ::close(terminal);
    ExecProgram(setup, args);
  }
  ::close(device);
  ::close(err_pipe[1]);
  ProgramRun run;
  std::vector<char> buffer(1 << 16);
  // The terminal reports EIO once the child, its last user, has closed it.
  for (;;) {
    const ssize_t n = ::read(terminal, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.out.append(buffer.data(), static_cast<std::size_t>(n));
  }
  for (;;) {
    const ssize_t n = ::read(err_pipe[0], buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.err.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(terminal);
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace runemill::convert_runner
