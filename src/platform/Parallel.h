#pragma once
// One job's work split between the calling thread and a few worker threads: a picture's rows (or bands of
// rows), each worked on by itself, in shares of neighbouring items, one share per thread.
#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>

#include "platform/RuntimeError.h"

namespace Platform::Parallel {

// The most threads a job takes: the processors the program may run on, at most four. Set to n > 0 it
// takes at most n; 0 restores the default.
int MaxThreads();
void SetMaxThreads(int n);

// The fewest pixels for which a job takes another thread (about a megapixel, so that small pictures do
// not pay for starting threads). Set to n > 0 it is n; 0 restores the default.
int64_t PixelsPerThread();
void SetPixelsPerThread(int64_t pixels);

// The threads for a job of this many pixels in this many items: one per PixelsPerThread, at least one,
// at most MaxThreads and the number of items.
int ThreadsFor(int64_t pixels, int items);

// Does items [0, count) by calls of work(begin, end) in `threads` shares of neighbouring items (share t
// from count x t / threads), the first on the calling thread, each other on a worker thread of its own;
// each thread calls work on at most `chunk` items at a time, in rising order. finished(n) is called on
// the calling thread only, between its own chunks, with the n items that every thread finished since its
// last call; the n add up to count when the job ends. A share whose thread cannot be started is done by
// the calling thread. When work fails on any thread, the others stop after their current chunk and the
// first failure is thrown from here. Every worker has ended when this returns or throws, and what the
// workers wrote is then seen by the caller. With one thread, all is done on the calling thread, in order.
void ForShares(int count, int threads, int chunk, const std::function<void(int, int)>& work,
               const std::function<void(int)>& finished);

// The first failure among the threads of a job, handed to the thread that waits for them. It is held in
// this object's own memory, made before any thread starts, so that a thread tells of its failure without
// asking for memory: when memory runs short, a report that needs some fails in its turn and leaves the
// thread, which ends the program. A shortage is recorded as such alone, and the exception that tells of
// it is made by the waiting thread; any other failure is kept as the exception being handled
// (std::current_exception, which refers to that exception and never throws).
class Failure {
 public:
  // Runs the work; a failure of it is recorded (the first of all the threads' is kept) and goes no
  // further.
  template <typename F>
  void Run(F&& work) noexcept {
    try {
      work();
    } catch (const std::bad_alloc&) {
      Note(true);
    } catch (const OutOfMemoryException&) {
      Note(true);
    } catch (...) {
      Note(false);
    }
  }
  // True once any thread's work has failed: the others may stop early.
  bool Failed() const noexcept { return failed_.load(std::memory_order_relaxed); }
  // Called by the waiting thread once every thread has ended: throws the failure recorded, a shortage
  // of memory as OutOfMemoryException with the message given.
  void ThrowIfFailed(const QString& shortOfMemory) const {
    if (!failed_.load(std::memory_order_acquire)) return;
    if (memory_) throw OutOfMemoryException(shortOfMemory);
    if (error_) std::rethrow_exception(error_);
    throw RuntimeException(QStringLiteral("A worker thread failed."));
  }

 private:
  void Note(bool memory) noexcept {
    bool first = false;
    if (!failed_.compare_exchange_strong(first, true, std::memory_order_acq_rel)) return;
    memory_ = memory;
    if (!memory) error_ = std::current_exception();
  }

  std::atomic<bool> failed_{false};
  bool memory_ = false;
  std::exception_ptr error_;  // a failure other than a shortage of memory
};

}  // namespace Platform::Parallel
