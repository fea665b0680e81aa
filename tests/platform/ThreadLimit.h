#pragma once
// Children of the test program that may start only so many threads, as on a machine whose user has
// reached the system's limit of threads, or whose memory has no room for another thread's stack.
// The system never limits the super-user's threads, so the child becomes a user of its own (a user id
// that nothing else on the machine runs as) with that many threads besides its first allowed. It
// keeps the right to read and write every file (so that it finds the test's folders as the test does)
// and nothing else of the super-user's.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Fixture.h"

extern char** environ;

namespace ThreadLimit {

struct Outcome {
  bool ended = false;  // the child ended by itself within the fixture's limit for events
  int code = -1;       // its exit code; -1 when it did not exit (killed at the limit, or by a signal)
  QByteArray output;   // what it wrote to its standard output and error
};

namespace Detail {

// The threads that run as the user, on the whole machine as far as this process can see.
inline int ThreadsOf(uid_t user) {
  int threads = 0;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (!pid.front().isDigit()) continue;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) continue;
    bool his = false;
    int count = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("Uid:")) his = line.mid(4).simplified().split(' ').value(0).toLongLong() == user;
      if (line.startsWith("Threads:")) count = line.mid(8).trimmed().toInt();
    }
    if (his) threads += count;
  }
  return threads;
}

// What the child becomes: first a user id of its own; where the system does not know such a high id
// (a container's narrow range of ids), "nobody", whose running threads are counted in.
struct User {
  uid_t id;
  rlim_t limit;
};

[[noreturn]] inline void Fail(int out, const char* what) {
  const std::string text = std::string("the child could not ") + what + "\n";
  [[maybe_unused]] const ssize_t n = ::write(out, text.data(), text.size());
  ::_exit(125);
}

// In the child, right after fork: only calls that are safe there.
inline void Become(const std::vector<User>& users, int out) {
  ::dup2(out, STDOUT_FILENO);
  ::dup2(out, STDERR_FILENO);
  if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0) Fail(out, "keep its rights across the change of user");
  if (::setgroups(0, nullptr) != 0) Fail(out, "leave the super-user's groups");
  bool changed = false;
  for (const User& u : users) {
    const rlimit limit{u.limit, u.limit};
    if (::setrlimit(RLIMIT_NPROC, &limit) != 0) Fail(out, "limit its threads");
    if (::setresgid(u.id, u.id, u.id) != 0) continue;
    if (::setresuid(u.id, u.id, u.id) != 0) continue;
    changed = true;
    break;
  }
  if (!changed) Fail(out, "become a user of its own");
  // Reading and writing every file stays, in this process and in a program it starts; all else goes.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  data[0].effective = data[0].permitted = data[0].inheritable = 1u << CAP_DAC_OVERRIDE;
  if (::syscall(SYS_capset, &header, data) != 0) Fail(out, "keep the right to read and write files");
  if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_DAC_OVERRIDE, 0, 0) != 0)
    Fail(out, "pass the right to read and write files on");
}

// Runs the child (made by fork, with `out` its end of the pipe) and collects its output until it ends,
// or kills it at the fixture's limit for events.
inline Outcome Watch(pid_t child, int in) {
  Outcome o;
  bool open = true;
  QElapsedTimer waited;  // only the limit for an end that never comes
  waited.start();
  while (open && waited.elapsed() < Fixture::kEventLimitMs) {
    pollfd p{in, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n > 0) o.output.append(buffer, n);
    else open = false;
  }
  if (open) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(in);
  o.ended = !open;
  o.code = o.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!o.ended) o.output += "\n(killed after " + QByteArray::number(Fixture::kEventLimitMs) + " ms)";
  return o;
}

inline std::vector<User> Users(int threads) {
  // The child itself counts as one of its user's threads.
  const uid_t own = 1000000000u + uid_t(::getpid());
  const uid_t nobody = 65534;
  return {{own, rlim_t(ThreadsOf(own) + 1 + threads)}, {nobody, rlim_t(ThreadsOf(nobody) + 1 + threads)}};
}

}  // namespace Detail

// Runs step in a child process that may start `threads` threads besides its own; the child's exit code
// is step's result.
inline Outcome Run(int threads, const std::function<int()>& step) {
  const std::vector<Detail::User> users = Detail::Users(threads);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(pipeEnds[0]);
    Detail::Become(users, pipeEnds[1]);
    const int code = step();
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(pipeEnds[1]);
  return Detail::Watch(child, pipeEnds[0]);
}

// Runs this test program again in a child process that may start `threads` threads besides its own,
// with the arguments, and this one's environment with the variables ("NAME=value") set, or left out
// ("NAME" alone).
inline Outcome Start(int threads, const QStringList& arguments, const QStringList& variables) {
  const std::vector<Detail::User> users = Detail::Users(threads);
  std::vector<std::string> args{QCoreApplication::applicationFilePath().toStdString()};
  for (const QString& a : arguments) args.push_back(a.toStdString());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const QByteArray entry(*e);
    bool replaced = false;
    for (const QString& v : variables) replaced = replaced || entry.startsWith(v.section(QLatin1Char('='), 0, 0).toUtf8() + '=');
    if (!replaced) env.emplace_back(*e);
  }
  for (const QString& v : variables)
    if (v.contains(QLatin1Char('='))) env.push_back(v.toStdString());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(pipeEnds[0]);
    Detail::Become(users, pipeEnds[1]);
    ::execve(argv[0], argv.data(), envp.data());
    Detail::Fail(pipeEnds[1], "start the test program");
  }
  ::close(pipeEnds[1]);
  return Detail::Watch(child, pipeEnds[0]);
}

}  // namespace ThreadLimit
