#pragma once
// A child of the test program whose address space is limited, as `prlimit --as` limits a program's: the
// limit is set as the child starts, before the program does, at what the child has mapped by then and a
// room beyond it that the test gives. (The sanitizers map a great deal of address space as a program
// starts, so the room is counted from there rather than from nothing.)
#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace AddressLimit {

// The variable that gives a child its room, in bytes.
inline constexpr const char* kRoomVariable = "PIXMURA_TEST_ADDRESS_ROOM";

// The address space the test program has mapped now, in bytes; -1 when it cannot be read.
inline qint64 Mapped() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long long pages = -1;
  const int read = std::fscanf(f, "%lld", &pages);
  std::fclose(f);
  return read == 1 ? qint64(pages) * ::sysconf(_SC_PAGESIZE) : -1;
}

// What the program had mapped as it started, before the limit (set by LimitAtStart).
inline qint64& AtStart() {
  static qint64 mapped = -1;
  return mapped;
}

// At the child's start: notes what is mapped and, when the variable gives a room, limits the address
// space to that and the room.
inline void LimitAtStart() {
  AtStart() = Mapped();
  const QByteArray room = qgetenv(kRoomVariable);
  if (room.isEmpty() || AtStart() < 0) return;
  const rlim_t limit = rlim_t(AtStart() + room.toLongLong());
  const rlimit set{limit, limit};
  if (setrlimit(RLIMIT_AS, &set) != 0) std::fprintf(stderr, "the address space could not be limited\n");
}

// What the program has mapped beyond what it had at its start.
inline qint64 MappedSinceStart() { return Mapped() - AtStart(); }

}  // namespace AddressLimit
