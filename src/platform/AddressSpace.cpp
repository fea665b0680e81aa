#include "platform/AddressSpace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace Platform::AddressSpace {

namespace {

qint64 LimitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return qint64(std::min<rlim_t>(limit.rlim_cur, rlim_t(INT64_MAX)));
}

// The program's mapped memory, in all and of its data (private writable memory and stacks), from the
// system's count in /proc/self/statm: read into a buffer of its own, with no allocation, as this is asked
// when memory may have run out. False when it cannot be read.
bool InUse(qint64& all, qint64& data) {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[128];
  ssize_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, text + got, sizeof text - 1 - size_t(got));
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (got <= 0) return false;
  text[got] = '\0';
  // size resident shared text lib data dirty, in pages
  qint64 fields[6] = {};
  const char* p = text;
  for (int i = 0; i < 6; ++i) {
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return false;
    qint64 v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
    fields[i] = v;
  }
  const qint64 page = ::sysconf(_SC_PAGESIZE);
  all = fields[0] * page;
  data = fields[5] * page;
  return true;
}

}  // namespace

bool Limited() { return LimitOf(RLIMIT_AS) >= 0 || LimitOf(RLIMIT_DATA) >= 0; }

qint64 Free() {
  const qint64 asLimit = LimitOf(RLIMIT_AS), dataLimit = LimitOf(RLIMIT_DATA);
  if (asLimit < 0 && dataLimit < 0) return -1;
  qint64 all = 0, data = 0;
  // A count that cannot be read leaves the program as it was without the reserve.
  if (!InUse(all, data)) return -1;
  qint64 free = INT64_MAX;
  if (asLimit >= 0) free = std::min(free, asLimit - all);
  if (dataLimit >= 0) free = std::min(free, dataLimit - data);
  return std::max<qint64>(free, 0);
}

namespace {
std::atomic<bool> g_keep{false};
}  // namespace

void KeepReserve() { g_keep = true; }

bool LeavesReserve(qint64 bytes) {
  if (!g_keep) return true;
  const qint64 free = Free();
  return free < 0 || free - std::max<qint64>(bytes, 0) >= kReserve;
}

}  // namespace Platform::AddressSpace
