#include "platform/LargeBlocks.h"

#include <sys/mman.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/AddressSpace.h"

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

// Blocks let go under the lock, with their sizes, to be freed once unlocked.
using Stale = std::vector<std::pair<void*, size_t>>;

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
  // The blocks asked for with PrepareLater that the worker may not begin yet, oldest first.
  std::vector<Request> later;
  // The blocks let go that the worker thread is to free, and the bytes of them not yet freed (those
  // being freed included).
  Stale releasing;
  size_t releasingBytes = 0;
  bool worker = false;
  bool held = false;  // tests: the worker takes no work
  bool busy = false;  // work is under way with the lock released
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
  // Under a limit on the program's memory, the rest of the program keeps its reserve.
  if (!AddressSpace::LeavesReserve(qint64(span))) return nullptr;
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

// Forgets the requests not yet begun that `drop` picks, those the worker may not begin yet included.
template <typename F>
void DropWanted(Blocks& b, F&& drop) {
  for (std::vector<Request>* list : {&b.wanted, &b.later}) {
    std::vector<Request> left;
    for (const Request& r : *list)
      if (!drop(r)) left.push_back(r);
    list->swap(left);
  }
}

// Adds the request to `list`, at most kWanted long (the oldest goes), unless a block kept, under way or
// asked for already serves it.
void Ask(Blocks& b, std::vector<Request>& list, const Request& r) {
  if (BestSpare(b, r.size, r.zeroed, r.zeroed) < b.spares.size() || (b.preparing != 0 && Serves(b.preparing, r.size)))
    return;
  for (const std::vector<Request>* asked : {&b.wanted, &b.later})
    for (const Request& a : *asked)
      if (Serves(a.size, r.size)) return;
  list.push_back(r);
  if (list.size() > kWanted) list.erase(list.begin());
}

// Hands the requests asked for with PrepareLater to the worker.
void BeginLater(Blocks& b) {
  std::vector<Request> later;
  later.swap(b.later);
  for (const Request& r : later) Ask(b, b.wanted, r);
}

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

// Hands the blocks let go to the worker thread, which frees them. False, with `stale` left as it is,
// when the list of them cannot grow (no memory): the caller frees them.
bool HandOver(Blocks& b, Stale& stale) {
  try {
    b.releasing.reserve(b.releasing.size() + stale.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (const auto& s : stale) {
    b.releasing.push_back(s);
    b.releasingBytes += s.second;
  }
  stale.clear();
  b.changed.notify_all();
  return true;
}

// Frees the blocks with the lock released.
void FreeUnlocked(std::unique_lock<std::mutex>& hold, Stale& stale) {
  hold.unlock();
  Free(stale);
  stale.clear();
  hold.lock();
}

// Frees the blocks let go: on the worker thread when it runs, so that the caller need not wait for the
// system to take back their pages; else at once. Called under the lock.
void Release(Blocks& b, std::unique_lock<std::mutex>& hold, Stale& stale) {
  if (stale.empty()) return;
  if (b.worker && HandOver(b, stale)) return;
  FreeUnlocked(hold, stale);
}

// Enters a block just made into the books, kept and known zero; the kept blocks it pushes out go into
// `stale`. False, with the books as they were, when they cannot grow for it.
bool KeepMade(Blocks& b, void* data, size_t size, Stale& stale) {
  try {
    // Keep pushes out at most every kept block and adds one.
    b.spares.reserve(b.spares.size() + 1);
    stale.reserve(stale.size() + b.spares.size() + 1);
    b.sizes[data] = size;
    b.zero.insert(data);
  } catch (const std::bad_alloc&) {
    b.sizes.erase(data);
    return false;
  }
  Keep(b, data, stale);
  return true;
}

// The worker's next piece of work, done with the lock released meanwhile: the blocks let go are freed
// first, then the oldest block asked for is made, its pages touched, and kept; `made` counts its bytes.
// False when there was none.
bool Work(Blocks& b, std::unique_lock<std::mutex>& hold, size_t& made) {
  if (!b.releasing.empty()) {
    Stale stale;
    stale.swap(b.releasing);
    b.busy = true;
    hold.unlock();
    Free(stale);
    hold.lock();
    b.busy = false;
    for (const auto& s : stale) b.releasingBytes -= s.second;
    b.changed.notify_all();
    return true;
  }
  if (b.wanted.empty()) return false;
  const Request r = b.wanted.front();
  b.wanted.erase(b.wanted.begin());
  const size_t size = r.size;
  if (BestSpare(b, size, r.zeroed, r.zeroed) < b.spares.size()) return true;
  b.preparing = size;
  b.busy = true;
  hold.unlock();
  void* data = FreshPages(size);
  if (data) Touch(data, size);
  Stale stale;
  hold.lock();
  // Fresh pages come cleared, and touching them wrote zero. A block the books have no memory for is
  // not kept: the worker thread asks for none that it cannot do without.
  if (data && KeepMade(b, data, size, stale)) {
    made += size;
  } else if (data) {
    hold.unlock();
    FreePages(data, size);
    hold.lock();
  }
  b.busy = false;
  b.preparing = 0;
  b.changed.notify_all();
  // Those the kept one pushed out go next.
  if (!HandOver(b, stale)) FreeUnlocked(hold, stale);
  return true;
}

// The worker thread: does the work given to it, unless held.
void Worker() {
  Blocks& b = State();
  std::unique_lock<std::mutex> hold(b.lock);
  for (;;) {
    b.changed.wait(hold, [&b] { return !b.held && (!b.releasing.empty() || !b.wanted.empty()); });
    size_t made = 0;
    Work(b, hold, made);
  }
}

// Starts the worker thread unless it runs; false when it cannot be started.
bool StartWorker(Blocks& b) {
  if (b.worker) return true;
  try {
    std::thread(Worker).detach();
  } catch (const std::exception&) {
    // Refused by the system, or no memory for the thread's own state.
    return false;
  }
  b.worker = true;
  return true;
}

// Takes every block let go but not yet freed into `stale`, once the worker is done with what it is
// freeing now.
void TakeReleasing(Blocks& b, std::unique_lock<std::mutex>& hold, Stale& stale) {
  for (const auto& s : b.releasing) {
    stale.push_back(s);
    b.releasingBytes -= s.second;
  }
  b.releasing.clear();
  b.changed.wait(hold, [&b] { return b.releasingBytes == 0; });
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
    LetGoOfKept();
    data = FreshPages(size);
    if (!data) return nullptr;
  }
  {
    const std::lock_guard<std::mutex> hold(b.lock);
    try {
      b.sizes[data] = size;
      if (zeroed) *zeroed = true;  // fresh pages come cleared
      return data;
    } catch (const std::bad_alloc&) {
      // No memory for the block's place in the books: the block goes back to the system.
    }
  }
  FreePages(data, size);
  return nullptr;
}

bool LetGoOfKept() {
  Blocks& b = State();
  Stale stale;
  {
    std::unique_lock<std::mutex> hold(b.lock);
    try {
      stale.reserve(b.spares.size() + b.releasing.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (void* s : b.spares) Drop(b, s, stale);
    b.spares.clear();
    b.spareBytes = 0;
    // Those let go but not yet freed as well.
    TakeReleasing(b, hold, stale);
  }
  const bool any = !stale.empty();
  Free(stale);
  return any;
}

void Give(void* block) {
  if (!block) return;
  Blocks& b = State();
  Stale stale;
  std::unique_lock<std::mutex> hold(b.lock);
  // Called as pictures are freed, where nothing may be thrown: when the books cannot grow to keep the
  // block (no memory), it goes back to the system at once.
  try {
    b.spares.reserve(b.spares.size() + 1);
    stale.reserve(b.spares.size() + 1);
  } catch (const std::bad_alloc&) {
    const auto it = b.sizes.find(block);
    if (it == b.sizes.end()) return;
    const size_t size = it->second;
    b.sizes.erase(it);
    b.zero.erase(block);
    hold.unlock();
    FreePages(block, size);
    return;
  }
  Keep(b, block, stale);
  // Those pushed out are freed by the worker: a command that lets a whole picture go (the oldest undo
  // state) does not wait for the system to take back its pages.
  Release(b, hold, stale);
}

void Prepare(size_t bytes, bool zeroed) {
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  // Without the thread, blocks are made when needed.
  if (!StartWorker(b)) return;
  Ask(b, b.wanted, Request{(bytes + kPage - 1) / kPage * kPage, zeroed});
  b.changed.notify_all();
}

void PrepareLater(size_t bytes, bool zeroed) {
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  if (!StartWorker(b)) return;
  Ask(b, b.later, Request{(bytes + kPage - 1) / kPage * kPage, zeroed});
}

void BeginPrepared() {
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  if (b.later.empty()) return;
  BeginLater(b);
  b.changed.notify_all();
}

size_t LaterBytes() {
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  size_t bytes = 0;
  for (const Request& r : b.later) bytes += r.size;
  return bytes;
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
    // A document takes the place of another: what was let go goes back to the system now.
    TakeReleasing(b, hold, stale);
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

size_t ReleasingBytes() {
  Blocks& b = State();
  const std::lock_guard<std::mutex> hold(b.lock);
  return b.releasingBytes;
}

void HoldBackground(bool held) {
  Blocks& b = State();
  std::unique_lock<std::mutex> hold(b.lock);
  // The thread is started first, so that blocks let go while held wait for it; the work it has begun is
  // finished.
  if (held) StartWorker(b);
  b.held = held;
  b.changed.notify_all();
  b.changed.wait(hold, [&b] { return !b.busy; });
}

size_t RunBackground() {
  Blocks& b = State();
  std::unique_lock<std::mutex> hold(b.lock);
  b.changed.wait(hold, [&b] { return !b.busy; });
  // The pause after a command: what was asked for later is begun by now.
  BeginLater(b);
  size_t made = 0;
  while (Work(b, hold, made)) {
  }
  return made;
}

}  // namespace Platform::LargeBlocks
