#include "platform/LargeBlocks.h"

#include <sys/mman.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Platform::LargeBlocks {

namespace {

// At most this many blocks given back are kept, of at most this many bytes together (a whole picture
// and the smaller ones made with it, as the blur's half-size copies): the oldest goes first.
constexpr size_t kSpares = 4;
constexpr size_t kSpareBytes = size_t(512) << 20;

// A block asked to be made ready: its size, and whether only a block known to be all zero will do.
struct Request {
  size_t size;
  bool zeroed;
};

struct Blocks {
  std::mutex lock;
  std::unordered_map<void*, size_t> sizes;  // every block handed out or kept: its size
  std::vector<void*> spares;                // the blocks given back and kept, oldest first
  std::unordered_set<void*> zero;           // the kept blocks known to hold only zero bytes
  size_t spareBytes = 0;
  // The blocks to be made ready on the worker thread, oldest first, and the size under way (0: none).
  std::condition_variable changed;
  std::vector<Request> wanted;
  size_t preparing = 0;
  bool worker = false;
};

// At most this many requests wait for the worker thread.
constexpr size_t kWanted = 2;

// A kept block of `size` bytes serves a request of `wanted`: it is large enough, and at most twice as
// large.
bool Serves(size_t size, size_t wanted) { return size >= wanted && size / 2 <= wanted; }

Blocks& State() {
  static Blocks* blocks = new Blocks;  // never destroyed: blocks may be given back at exit
  return *blocks;
}

}  // namespace

void* FreshPages(size_t size, bool largePages) {
  // Mapped on its own, one page more than asked, and cut to the aligned part: unmapped, it goes back to
  // the system at once, where memory freed into the heap may stay with the program.
  const size_t span = size + kPage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t from = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = (from + kPage - 1) & ~uintptr_t(kPage - 1);
  if (start > from) munmap(raw, start - from);
  if (from + span > start + size) munmap(reinterpret_cast<void*>(start + size), from + span - (start + size));
  void* data = reinterpret_cast<void*>(start);
  madvise(data, size, largePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  return data;
}

void FreePages(void* pages, size_t bytes) {
  if (pages) munmap(pages, bytes);
}

namespace {

// Has the system make every page of the block now (cleared, as fresh pages are), one page at a time:
// each fault holds only its own part of the program's memory map, so that the event thread meanwhile
// maps and unmaps memory without waiting for the whole block.
void Touch(void* data, size_t size) {
  volatile char* p = static_cast<volatile char*>(data);
  for (size_t at = 0; at < size; at += 4096) p[at] = 0;
}

// The kept block that serves a request of `size` best, or spares.size(): only a zero one with
// `zeroOnly`; of the others, first those known zero or not as `preferZero` asks (a request that will
// write every byte leaves the zero blocks to those that need them), then the smallest.
size_t BestSpare(Blocks& b, size_t size, bool zeroOnly, bool preferZero) {
  size_t best = b.spares.size();
  auto rank = [&](size_t i) {
    const bool zero = b.zero.count(b.spares[i]) != 0;
    return std::make_pair(zero != preferZero, b.sizes[b.spares[i]]);
  };
  for (size_t i = 0; i < b.spares.size(); ++i) {
    if (!Serves(b.sizes[b.spares[i]], size) || (zeroOnly && !b.zero.count(b.spares[i]))) continue;
    if (best == b.spares.size() || rank(i) < rank(best)) best = i;
  }
  return best;
}

// Forgets the requests waiting for the worker that `drop` picks.
template <typename F>
void DropWanted(Blocks& b, F&& drop) {
  std::vector<Request> left;
  for (const Request& r : b.wanted)
    if (!drop(r)) left.push_back(r);
  b.wanted.swap(left);
}

// Blocks let go under the lock, with their sizes, for the caller to free once unlocked.
using Stale = std::vector<std::pair<void*, size_t>>;

void Free(const Stale& stale) {
  for (const auto& [block, size] : stale) FreePages(block, size);
}

// Takes the kept block out of the books into `stale`.
void Drop(Blocks& b, void* block, Stale& stale) {
  stale.emplace_back(block, b.sizes[block]);
  b.sizes.erase(block);
  b.zero.erase(block);
}

// Keeps the block; the oldest beyond the limits go into `stale`.
void Keep(Blocks& b, void* block, Stale& stale) {
  b.spares.push_back(block);
  b.spareBytes += b.sizes[block];
  while (b.spares.size() > kSpares || b.spareBytes > kSpareBytes) {
    void* oldest = b.spares.front();
    b.spares.erase(b.spares.begin());
    b.spareBytes -= b.sizes[oldest];
    Drop(b, oldest, stale);
  }
}

// The worker thread: makes each block asked for by Prepare, its pages touched, and keeps it.
void Worker() {
  Blocks& b = State();
  std::unique_lock<std::mutex> hold(b.lock);
  for (;;) {
    b.changed.wait(hold, [&b] { return !b.wanted.empty(); });
    const Request r = b.wanted.front();
    b.wanted.erase(b.wanted.begin());
    const size_t size = r.size;
    if (BestSpare(b, size, r.zeroed, r.zeroed) < b.spares.size()) continue;
    b.preparing = size;
    hold.unlock();
    void* data = FreshPages(size);
    if (data) Touch(data, size);
    Stale stale;
    hold.lock();
    b.preparing = 0;
    if (data) {
      b.sizes[data] = size;
      // Fresh pages come cleared, and touching them wrote zero.
      b.zero.insert(data);
      Keep(b, data, stale);
    }
    b.changed.notify_all();
    if (!stale.empty()) {
      hold.unlock();
      Free(stale);
      hold.lock();
    }
  }
}

}  // namespace

void* Take(size_t bytes, bool* zeroed) {
  const size_t size = (bytes + kPage - 1) / kPage * kPage;
  if (zeroed) *zeroed = false;
  Blocks& b = State();
  {
    std::unique_lock<std::mutex> hold(b.lock);
    for (;;) {
      const size_t best = BestSpare(b, size, false, zeroed != nullptr);
      if (best < b.spares.size()) {
        void* block = b.spares[best];
        b.spares.erase(b.spares.begin() + std::ptrdiff_t(best));
        b.spareBytes -= b.sizes[block];
        const bool zero = b.zero.erase(block) != 0;
        if (zeroed) *zeroed = zero;
        return block;
      }
      // A block that serves is under way: it is ready sooner than a fresh one.
      if (b.preparing == 0 || !Serves(b.preparing, size)) break;
      b.changed.wait(hold);
    }
    // One asked for but not begun would only be made beside this one.
    DropWanted(b, [&](const Request& r) { return Serves(r.size, size); });
  }
  void* data = FreshPages(size);
  if (!data) {
    // Without the kept blocks the memory may be there.
    Stale stale;
    {
      const std::lock_guard<std::mutex> hold(b.lock);
      for (void* s : b.spares) Drop(b, s, stale);
      b.spares.clear();
      b.spareBytes = 0;
    }
    Free(stale);
    data = FreshPages(size);
    if (!data) return nullptr;
  }
  const std::lock_guard<std::mutex> hold(b.lock);
  b.sizes[data] = size;
  if (zeroed) *zeroed = true;  // fresh pages come cleared
  return data;
}

void Give(void* block) {
  if (!block) return;
  Blocks& b = State();
  Stale stale;
  {
    const std::lock_guard<std::mutex> hold(b.lock);
    Keep(b, block, stale);
  }
  Free(stale);
}

void Prepare(size_t bytes, bool zeroed) {
  const size_t size = (bytes + kPage - 1) / kPage * kPage;
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  if (BestSpare(b, size, zeroed, zeroed) < b.spares.size() || (b.preparing != 0 && Serves(b.preparing, size))) return;
  for (const Request& r : b.wanted)
    if (Serves(r.size, size)) return;
  if (!b.worker) {
    try {
      std::thread(Worker).detach();
    } catch (const std::system_error&) {
      return;  // without the thread, blocks are made when needed
    }
    b.worker = true;
  }
  b.wanted.push_back(Request{size, zeroed});
  if (b.wanted.size() > kWanted) b.wanted.erase(b.wanted.begin());
  b.changed.notify_all();
}

void KeepFor(size_t bytes, size_t alsoBytes) {
  const size_t size = (bytes + kPage - 1) / kPage * kPage;
  const size_t also = (alsoBytes + kPage - 1) / kPage * kPage;
  const auto serves = [&](size_t s) { return Serves(s, size) || (also != 0 && Serves(s, also)); };
  Blocks& b = State();
  Stale stale;
  {
    std::unique_lock<std::mutex> hold(b.lock);
    // A block asked for or under way for another size is not wanted any more.
    DropWanted(b, [&](const Request& r) { return !serves(r.size); });
    b.changed.wait(hold, [&] { return b.preparing == 0 || serves(b.preparing); });
    std::vector<void*> kept;
    for (void* s : b.spares) {
      if (serves(b.sizes[s])) {
        kept.push_back(s);
        continue;
      }
      b.spareBytes -= b.sizes[s];
      Drop(b, s, stale);
    }
    b.spares.swap(kept);
  }
  Free(stale);
}

size_t HeldBytes() {
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  size_t bytes = 0;
  for (const auto& [block, size] : b.sizes) bytes += size;
  return bytes;
}

size_t KeptBytes() {
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  return b.spareBytes;
}

}  // namespace Platform::LargeBlocks
