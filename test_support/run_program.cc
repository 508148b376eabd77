// SPDX-License-Identifier: MIT
#include "test_support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "int_stream/write_all.h"

namespace test_support {

namespace {

// A normal exit gives its own code and a death by signal gives 128 plus the signal, so SIGKILL, 9,
// comes out as 137. Neither result is negative, which lets live_program use a negative status for
// a child not yet seen to exit.
int decode(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

void make_pipe(int fds[2]) {
  // Close-on-exec drops the child's spare copies of the pipe ends at exec, while the copies dup2
  // makes on 0, 1 and 2 stay open. Without it the child would hold the writing end of its own
  // input and never see that input end.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// Reads `fd` to its end into `text`; when `slowly`, a few KiB at a time
// with a pause before each read, as a slow consumer would.
void drain(int fd, std::string& text, bool slowly = false) {
  char buf[4096];
  for (;;) {
    if (slowly) std::this_thread::sleep_for(std::chrono::microseconds(200));
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

// The argument vector that starts `path` with `args`; made before the fork,
// since a child of a process with threads must not allocate.
std::vector<char*> child_argv(const std::string& path, const std::vector<std::string>& args) {
  // The vector holds pointers into `path` and `args`, so both must outlive it.
  std::vector<char*> argv;
#ifdef PROGRAM_EMULATOR
  // A cross build's programs, statically linked, run under the emulator.
  argv.push_back(const_cast<char*>(PROGRAM_EMULATOR));
#endif
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// execvp returns only on failure. _exit then ends the child without flushing stdio buffers copied
// from the parent, and the caller sees status 127.
[[noreturn]] void exec_child(const std::vector<char*>& argv) {
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// The pipes between a test and its child: the child's standard input,
// output and error, each a pair of ends as pipe(2) gives them.
struct child_pipes {
  int in[2];
  int out[2];
  int err[2];
  child_pipes() {
    make_pipe(in);
    make_pipe(out);
    make_pipe(err);
  }
};

// Starts `argv` with standard input on `in`, output on `out` (closed where
// it is -1) and error on `err`; SIGPIPE at its default where asked, as the
// test's own is ignored.
pid_t spawn(const std::vector<char*>& argv, int in, int out, int err, bool sigpipe_default) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (sigpipe_default) std::signal(SIGPIPE, SIG_DFL);
    ::dup2(in, 0);
    ::dup2(err, 2);
    if (out < 0) {
      ::close(1);
    } else {
      ::dup2(out, 1);
    }
    exec_child(argv);
  }
  return pid;
}

}  // namespace

program_result run_program(const std::string& path, const std::string& input,
                           const run_options& options) {
  std::signal(SIGPIPE, SIG_IGN);  // the child may stop reading early
  child_pipes pipes;
  int(&in_pipe)[2] = pipes.in;
  int(&out_pipe)[2] = pipes.out;
  int(&err_pipe)[2] = pipes.err;
  if (options.out == stdout_kind::broken_pipe) {
    ::close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  if (options.out == stdout_kind::slow_nonblock)
    ::fcntl(out_pipe[1], F_SETFL, ::fcntl(out_pipe[1], F_GETFL) | O_NONBLOCK);
  const int full =
      options.out == stdout_kind::dev_full ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
  const int out = options.out == stdout_kind::dev_full ? full
                  : options.out == stdout_kind::closed ? -1
                                                       : out_pipe[1];
  const pid_t pid =
      spawn(child_argv(path, options.args), options.input_fd >= 0 ? options.input_fd : in_pipe[0],
            out, err_pipe[1], options.sigpipe_default);
  if (full >= 0) ::close(full);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // Feed the input from a thread, so that a child that writes a lot before
  // it reads everything cannot deadlock against us.
  std::thread feeder([fd = in_pipe[1], &input] {
    int_stream::write_all(fd, input.data(), input.size());
    ::close(fd);
  });
  program_result result;
  std::thread err_reader([&] { drain(err_pipe[0], result.err); });
  if (out_pipe[0] >= 0) {
    drain(out_pipe[0], result.out, options.out == stdout_kind::slow_nonblock);
    ::close(out_pipe[0]);
  }
  err_reader.join();
  feeder.join();
  ::close(err_pipe[0]);
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  result.status = decode(raw);
  return result;
}

live_program start_program(const std::string& path, const std::vector<std::string>& args,
                           int input_fd) {
  std::signal(SIGPIPE, SIG_IGN);
  child_pipes pipes;
  int(&in_pipe)[2] = pipes.in;
  int(&out_pipe)[2] = pipes.out;
  int(&err_pipe)[2] = pipes.err;
  live_program p;
  p.pid = spawn(child_argv(path, args), input_fd >= 0 ? input_fd : in_pipe[0], out_pipe[1],
                err_pipe[1], false);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  p.to_child = in_pipe[1];
  if (input_fd >= 0) {
    ::close(in_pipe[1]);
    p.to_child = -1;
  }
  p.from_child = out_pipe[0];
  p.errors = err_pipe[0];
  return p;
}

void send(const live_program& p, const std::string& text) {
  int_stream::write_all(p.to_child, text.data(), text.size());
}

std::string receive(const live_program& p, std::size_t bytes, int timeout_ms) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (got.size() < bytes) {
    // The cast drops fractions, so less than a millisecond left counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{p.from_child, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check.
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    // Asking only for the bytes still missing leaves later output in the pipe for the next call.
    ssize_t n = ::read(p.from_child, buf, std::min(sizeof buf, bytes - got.size()));
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

bool has_exited(live_program& p) {
  // A child can be reaped only once, so a known status must not lead to another waitpid.
  if (p.status >= 0) return true;
  int raw = 0;
  pid_t got = 0;
  while ((got = ::waitpid(p.pid, &raw, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got != p.pid) return false;
  p.status = decode(raw);
  return true;
}

int wait_exit(live_program& p, int timeout_ms, std::string* err) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!has_exited(p) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Copied before the kill, so a child that ran out of time reports -1 and not 137.
  const int status = p.status;
  if (status < 0) {
    ::kill(p.pid, SIGKILL);
    int raw = 0;
    ::waitpid(p.pid, &raw, 0);
  }
  std::string text;
  drain(p.errors, text);  // the child has gone: this cannot block
  if (err != nullptr) *err = text;
  ::close(p.to_child);
  ::close(p.from_child);
  ::close(p.errors);
  // The descriptors in `p` are closed by now, so `p` must not be used for sending, receiving or
  // another wait_exit.
  return status;
}

}  // namespace test_support
