// The allocation functions of this test program, which pass every request on to the allocator (the
// sanitizer's where there is one, else the C library's) unless RefusedAllocations refuses it.
#include "RefusedAllocations.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" {
#if defined(__SANITIZE_ADDRESS__)
// The entry points that each function below calls once it lets a request through: the address
// sanitizer's interceptors when it is built in.
void* __interceptor_malloc(size_t);
void* __interceptor_calloc(size_t, size_t);
void* __interceptor_realloc(void*, size_t);
void* __interceptor_memalign(size_t, size_t);
void* __interceptor_valloc(size_t);
void* __interceptor_pvalloc(size_t);
// PIXMURA_NEXT(malloc) becomes __interceptor_malloc here and __libc_malloc in the branch below.
#define PIXMURA_NEXT(f) __interceptor_##f
#else
// Without the sanitizer, the C library's internal names, which reach its allocator without coming
// back through the malloc defined in this file.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
#define PIXMURA_NEXT(f) __libc_##f
#endif
}

// Called while the program is being loaded, before the sanitizer has set up what its checks use: these
// functions go unchecked.
#define PIXMURA_UNCHECKED __attribute__((no_sanitize_address, no_sanitize("undefined")))

namespace {

// Plain values only: reading them asks for no memory, on any thread.
std::atomic<size_t> g_from{0};  // 0: nothing is refused
// Bumped by each RefuseFrom and RefuseHere, so per-thread marks left from an earlier round stop
// matching. It starts at 0 like those marks, and the first call makes it 1, so no thread begins
// exempt.
std::atomic<unsigned> g_round{0};
std::atomic<int> g_threads{0};
thread_local unsigned t_exemptIn = 0;   // the round this thread started (and is spared in)
thread_local unsigned t_refusedIn = 0;  // the round in which this thread was refused

// A limit of 0 means refusal is off. Otherwise a thread exempt this round always gets memory, and
// a thread already refused this round is refused whatever the size. Any other thread is refused
// and marked at its first request of at least `from` bytes: with from 4096, 4095 bytes pass, 4096
// fail, and that thread's later 16-byte requests fail too.
PIXMURA_UNCHECKED bool Refused(size_t bytes) {
  // Acquire pairs with the release stores below, so a thread that sees a new limit also sees the
  // round bumped before it.
  const size_t from = g_from.load(std::memory_order_acquire);
  if (from == 0) return false;
  const unsigned round = g_round.load(std::memory_order_relaxed);
  if (t_exemptIn == round) return false;
  if (t_refusedIn == round) return true;
  if (bytes < from) return false;
  t_refusedIn = round;
  g_threads.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// Fails the way the allocator fails when out of memory: it returns null with errno set.
PIXMURA_UNCHECKED void* NoMemory() {
  errno = ENOMEM;
  return nullptr;
}

PIXMURA_UNCHECKED void* AlignedAlloc(size_t alignment, size_t bytes) {
  if (Refused(bytes)) return NoMemory();
  return PIXMURA_NEXT(memalign)(alignment, bytes);
}

}  // namespace

namespace RefusedAllocations {

void RefuseFrom(size_t bytes) {
  // The round is bumped before g_from is stored, so no thread pairs the new limit with the old
  // round.
  t_exemptIn = g_round.fetch_add(1) + 1;
  g_threads = 0;
  // 0 would switch refusal off, so it becomes 1: every request of one byte or more fails, and only
  // 0-byte requests pass.
  g_from.store(bytes == 0 ? 1 : bytes, std::memory_order_release);
}

void RefuseHere() {
  // This thread is marked refused rather than exempt, so even its smallest request fails. The
  // SIZE_MAX limit lets other threads through unless one of them asks for SIZE_MAX bytes.
  const unsigned round = g_round.fetch_add(1) + 1;
  t_refusedIn = round;
  g_threads = 1;
  g_from.store(~size_t(0), std::memory_order_release);
}

// The round is left unchanged: the early return on 0 makes the marks irrelevant, and the next
// RefuseFrom or RefuseHere starts a fresh round.
void Allow() { g_from.store(0, std::memory_order_release); }

int ThreadsRefused() { return g_threads.load(); }

}  // namespace RefusedAllocations

extern "C" {

PIXMURA_UNCHECKED void* malloc(size_t bytes) { return Refused(bytes) ? NoMemory() : PIXMURA_NEXT(malloc)(bytes); }

PIXMURA_UNCHECKED void* calloc(size_t n, size_t size) {
  // Checked before multiplying so the product cannot wrap. With size 16, n = SIZE_MAX / 16 + 1
  // fails here instead of asking for a small block.
  if (size != 0 && n > SIZE_MAX / size) return NoMemory();
  return Refused(n * size) ? NoMemory() : PIXMURA_NEXT(calloc)(n, size);
}

PIXMURA_UNCHECKED void* realloc(void* p, size_t bytes) { return Refused(bytes) ? NoMemory() : PIXMURA_NEXT(realloc)(p, bytes); }

PIXMURA_UNCHECKED void* reallocarray(void* p, size_t n, size_t size) {
  if (size != 0 && n > SIZE_MAX / size) return NoMemory();
  // Goes through this file's realloc, so the refusal applies here as well.
  return realloc(p, n * size);
}

PIXMURA_UNCHECKED void* memalign(size_t alignment, size_t bytes) { return AlignedAlloc(alignment, bytes); }

PIXMURA_UNCHECKED void* aligned_alloc(size_t alignment, size_t bytes) { return AlignedAlloc(alignment, bytes); }

PIXMURA_UNCHECKED int posix_memalign(void** out, size_t alignment, size_t bytes) {
  // The alignment must be a power of two of at least the pointer size. On 64 bits, 8 and 64 pass,
  // while 4 and 24 (24 & 23 = 16) give EINVAL. Errors come back as the return value, and *out is
  // left untouched.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = AlignedAlloc(alignment, bytes);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

PIXMURA_UNCHECKED void* valloc(size_t bytes) { return Refused(bytes) ? NoMemory() : PIXMURA_NEXT(valloc)(bytes); }

PIXMURA_UNCHECKED void* pvalloc(size_t bytes) { return Refused(bytes) ? NoMemory() : PIXMURA_NEXT(pvalloc)(bytes); }

}  // extern "C"

// operator new asks the functions above, as the C++ library's own does (the sanitizer's asks its
// allocator directly).
namespace {
void* New(size_t bytes) {
  // A 0-byte request becomes 1, so the result is still a distinct pointer. A refusal throws
  // bad_alloc at once, without calling a new-handler.
  if (void* p = malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void* NewAligned(size_t bytes, std::align_val_t alignment) {
  if (void* p = AlignedAlloc(size_t(alignment), bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t bytes) { return New(bytes); }
void* operator new[](size_t bytes) { return New(bytes); }
// The nothrow forms return null on refusal instead of throwing.
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return malloc(bytes ? bytes : 1); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return malloc(bytes ? bytes : 1); }
void* operator new(size_t bytes, std::align_val_t a) { return NewAligned(bytes, a); }
void* operator new[](size_t bytes, std::align_val_t a) { return NewAligned(bytes, a); }
void* operator new(size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AlignedAlloc(size_t(a), bytes ? bytes : 1);
}
void* operator new[](size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AlignedAlloc(size_t(a), bytes ? bytes : 1);
}
// Every form ignores the size and alignment and passes the pointer to free, since the operators
// above take each block from malloc or memalign through this file.
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { free(p); }
