#pragma once
// One job's work split between the calling thread and a few worker threads: a picture's rows (or bands of
// rows), each worked on by itself, in shares of neighbouring items, one share per thread.
#include <cstdint>
#include <functional>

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

}  // namespace Platform::Parallel
