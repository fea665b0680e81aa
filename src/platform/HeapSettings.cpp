#include "platform/HeapSettings.h"

#include "platform/AddressSpace.h"

#include <cstdlib>
#include <initializer_list>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Platform::HeapSettings {

namespace {

#ifdef __GLIBC__
// glibc's own rule moves two of its parameters as the program runs: the size from which a block gets
// pages of its own rises to that of each such block freed, up to this ceiling, and the free memory at
// the heap's top that it keeps before giving it back follows at twice that. The program's pictures and
// planes have memory of their own, outside the heap, so the rule sees few large blocks freed and stays
// low (at the 2 MB of a colour count's table, say): each temporary block of a few megabytes more than
// that, at the heap's top, was then given back as it was freed and mapped and cleared afresh the next
// time, every time. The program sets both at the ceilings from the start, where the rule would end once
// it had seen a block of that size freed. (Setting any parameter stops the rule for good.)
constexpr int kMapThresholdCeiling = 4 * 1024 * 1024 * int(sizeof(long));
constexpr int kTrimThresholdCeiling = 2 * kMapThresholdCeiling;
// glibc's limit on blocks with pages of their own, which its rule leaves alone.
constexpr int kMappedBlocks = 65536;
// Under a limit on the program's address space: glibc gives each thread that allocates a heap of its own,
// up to eight for each processor, and each heap takes 64 MB of the address space at once (twice that while
// it is made), most of it never used. There the threads share this many heaps (the first among them), so
// that a thread started late (a file dialog's folder reader) finds a heap instead of the room for one.
constexpr int kHeapsUnderLimit = 2;
#endif

}  // namespace

bool TunedByUser() {
  static const bool tuned = [] {
    for (const char* name : {"GLIBC_TUNABLES", "MALLOC_MMAP_MAX_", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_",
                             "MALLOC_TOP_PAD_", "MALLOC_ARENA_MAX", "MALLOC_ARENA_TEST"})
      if (std::getenv(name)) return true;
    return false;
  }();
  return tuned;
}

void UseProgramSettings() {
#ifdef __GLIBC__
  if (TunedByUser()) return;
  mallopt(M_TRIM_THRESHOLD, kTrimThresholdCeiling);
  mallopt(M_MMAP_THRESHOLD, kMapThresholdCeiling);
  mallopt(M_MMAP_MAX, kMappedBlocks);
  if (AddressSpace::Limited()) mallopt(M_ARENA_MAX, kHeapsUnderLimit);
#endif
}

}  // namespace Platform::HeapSettings
