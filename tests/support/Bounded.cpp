/*
 * Runs a step in a forked child and gathers the bytes it writes to a pipe, stopping early when the
 * event limit passes or the child's resident memory grows 512 MiB past the parent's. A result
 * comes back only when the pipe reached its end and the child exited with status 0.
 */
#include "support/Bounded.h"

#include <QElapsedTimer>
#include <QFile>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Fixture.h"

namespace Fixture {

qint64 Resident(pid_t process) {
  QFile statm(QStringLiteral("/proc/%1/statm").arg(process));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  // The second field of statm is resident pages; an unreadable file counts as 0.
  return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

std::optional<QByteArray> Bounded(const std::function<QByteArray()>& step) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  // The process starts with this one's memory.
  const qint64 start = Resident(::getpid());
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(out[0]);
    // Past 10 CPU seconds the child gets SIGXCPU, past 11 SIGKILL.
    const rlimit cpu{10, 11};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const QByteArray result = step();
    [[maybe_unused]] const ssize_t n = ::write(out[1], result.constData(), size_t(result.size()));
    ::_exit(0);
  }
  ::close(out[1]);
  QByteArray result;
  bool ended = false;
  QElapsedTimer waited;  // only the limit for an end that never comes
  waited.start();
  // With start at 100 MiB, the loop stops once the child holds 612 MiB.
  while (!ended && waited.elapsed() < kEventLimitMs && Resident(child) < start + 512LL * 1024 * 1024) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buffer[64];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) result.append(buffer, n);
      else ended = true;
    }
  }
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out[0]);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

}  // namespace Fixture
