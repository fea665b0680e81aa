#include "platform/Parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Parallel {

namespace {

constexpr int kMostThreads = 4;
constexpr int64_t kPixelsPerThread = int64_t(1) << 20;

std::atomic<int> g_maxThreads{0};
std::atomic<int64_t> g_pixelsPerThread{0};

// The processors this process may run on (a machine may have more than it is given).
int Processors() {
  static const int n = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
  }();
  return n;
}

// The end of the chunk that starts at `begin` in a share that ends at `end`.
int ChunkEnd(int begin, int end, int chunk) { return end - begin > chunk ? begin + chunk : end; }

// What the threads of one job share; everything but `stop` under the mutex.
struct Job {
  std::mutex m;
  std::condition_variable changed;  // a chunk finished or a worker ended
  int64_t finished = 0;             // items finished by every thread
  int running = 0;                  // workers not yet ended
  Failure failure;                  // the workers' first failure
  std::atomic<bool> stop{false};    // a thread failed: the others take no further chunk

  void Add(int items) {
    {
      std::lock_guard lock(m);
      finished += items;
    }
    changed.notify_one();
  }
};

// What a worker's thread runs, and the processors it may use once it runs.
struct Start {
  std::function<void()> run;
  cpu_set_t processors;
  bool widen = false;  // it was started on fewer of them
};

void* RunWorker(void* start) {
  const Start& s = *static_cast<const Start*>(start);
  if (s.widen) sched_setaffinity(0, sizeof s.processors, &s.processors);
  s.run();
  return nullptr;
}

// Starts and joins the workers; joins them however the calling thread leaves the job.
struct Workers {
  Job& job;
  std::vector<pthread_t> threads;
  std::vector<std::unique_ptr<Start>> starts;  // each kept until its thread has been joined

  explicit Workers(Job& j, int most) : job(j) {
    threads.reserve(size_t(most));
    starts.reserve(size_t(most));
  }
  ~Workers() {
    job.stop.store(true, std::memory_order_relaxed);
    JoinAll();
  }
  void JoinAll() {
    for (pthread_t t : threads) pthread_join(t, nullptr);
    threads.clear();
  }

  // Starts a thread that runs `run`; false when none could be started. The thread starts on another
  // processor than the calling thread's where the process may use another: a new thread is otherwise
  // often queued behind the calling thread, on its processor, until the system balances the load
  // (milliseconds later on a machine that was idle), while the calling thread does its own share and
  // then waits for it. Once it runs, it may use every processor of the process.
  bool Add(std::function<void()> run) {
    auto start = std::make_unique<Start>();
    start->run = std::move(run);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    CPU_ZERO(&start->processors);
    const int here = sched_getcpu();
    if (here >= 0 && here < CPU_SETSIZE &&
        sched_getaffinity(0, sizeof start->processors, &start->processors) == 0) {
      cpu_set_t elsewhere = start->processors;
      CPU_CLR(here, &elsewhere);
      start->widen = CPU_COUNT(&elsewhere) > 0 &&
                     pthread_attr_setaffinity_np(&attr, sizeof elsewhere, &elsewhere) == 0;
    }
    pthread_t thread;
    int failed = pthread_create(&thread, &attr, RunWorker, start.get());
    pthread_attr_destroy(&attr);
    if (failed && failed != EAGAIN && start->widen) {
      // The placement was refused (the processors the process may use changed meanwhile): anywhere.
      start->widen = false;
      failed = pthread_create(&thread, nullptr, RunWorker, start.get());
    }
    if (failed) return false;
    threads.push_back(thread);
    starts.push_back(std::move(start));
    return true;
  }
};

}  // namespace

int MaxThreads() {
  const int set = g_maxThreads.load(std::memory_order_relaxed);
  return set > 0 ? set : std::min(Processors(), kMostThreads);
}

void SetMaxThreads(int n) { g_maxThreads.store(std::max(0, n), std::memory_order_relaxed); }

int64_t PixelsPerThread() {
  const int64_t set = g_pixelsPerThread.load(std::memory_order_relaxed);
  return set > 0 ? set : kPixelsPerThread;
}

void SetPixelsPerThread(int64_t pixels) { g_pixelsPerThread.store(std::max<int64_t>(0, pixels), std::memory_order_relaxed); }

int ThreadsFor(int64_t pixels, int items) {
  const int64_t byPixels = std::max<int64_t>(1, pixels / PixelsPerThread());
  return int(std::max<int64_t>(1, std::min<int64_t>({byPixels, MaxThreads(), items})));
}

void ForShares(int count, int threads, int chunk, const std::function<void(int, int)>& work,
               const std::function<void(int)>& finished) {
  if (count <= 0) return;
  chunk = std::max(1, chunk);
  threads = std::clamp(threads, 1, count);
  if (threads == 1) {
    for (int b = 0; b < count;) {
      const int e = ChunkEnd(b, count, chunk);
      work(b, e);
      if (finished) finished(e - b);
      b = e;
    }
    return;
  }
  auto share = [&](int t) { return int(int64_t(count) * t / threads); };
  Job job;
  Workers workers(job, threads - 1);
  std::vector<int> own;  // the shares the calling thread does: room for all, made before any thread
  own.reserve(size_t(threads));
  own.push_back(0);
  for (int t = 1; t < threads; ++t) {
    {
      std::lock_guard lock(job.m);
      ++job.running;
    }
    bool started = false;
    try {
      started = workers.Add([&job, &work, b = share(t), e = share(t + 1), chunk] {
        job.failure.Run([&] {
          for (int i = b; i < e && !job.stop.load(std::memory_order_relaxed);) {
            const int j = ChunkEnd(i, e, chunk);
            work(i, j);
            job.Add(j - i);
            i = j;
          }
        });
        if (job.failure.Failed()) job.stop.store(true, std::memory_order_relaxed);
        {
          std::lock_guard lock(job.m);
          --job.running;
        }
        job.changed.notify_one();
      });
    } catch (...) {
      // No memory for the thread's start.
    }
    if (!started) {
      // No thread: this share is done here.
      std::lock_guard lock(job.m);
      --job.running;
      own.push_back(t);
    }
  }
  int64_t reported = 0;
  auto report = [&] {
    int64_t now;
    {
      std::lock_guard lock(job.m);
      now = job.finished;
    }
    if (now > reported && finished) finished(int(now - reported));
    reported = std::max(reported, now);
  };
  for (int t : own) {
    for (int i = share(t), e = share(t + 1); i < e && !job.stop.load(std::memory_order_relaxed);) {
      const int j = ChunkEnd(i, e, chunk);
      work(i, j);
      job.Add(j - i);
      report();
      i = j;
    }
  }
  // The workers' progress as it comes, until every worker has ended.
  for (bool ended = false; !ended;) {
    {
      std::unique_lock lock(job.m);
      job.changed.wait(lock, [&] { return job.finished != reported || job.running == 0; });
      ended = job.running == 0;
    }
    if (!ended) report();
  }
  workers.JoinAll();
  job.failure.ThrowIfFailed(QStringLiteral("Not enough memory for the work of a worker thread"));
  report();
}

}  // namespace Platform::Parallel
