/*
 * Hands one job at a time to a fixed set of threads. run() publishes the job under the mutex and
 * raises the round number; each thread then plays it unlocked with its own engine, and the last to
 * finish wakes run().
 */
#include "app/solve_workers.h"

namespace dc {

SolveWorkers::SolveWorkers(const SolveLevel& level, const SolveScratch& dirs, int count) {
  for (int i = 0; i < count; ++i)
    threads_.emplace_back([this, &level, dir = dirs[size_t(i)]] { loop(level, dir); });
}

SolveWorkers::~SolveWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void SolveWorkers::run(const std::function<void(SolveEngine&)>& job) {
  std::unique_lock lock(mutex_);
  job_ = &job;
  busy_ = count();
  ++round_;
  wake_.notify_all();
  done_.wait(lock, [this] { return busy_ == 0; });
  job_ = nullptr;
}

void SolveWorkers::loop(const SolveLevel& level, const std::filesystem::path& dir) {
  // Made in the thread that plays it: the engine's clock and the game's
  // single instances belong to the thread.
  SolveEngine engine(level, dir);
  uint64_t taken = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    // The round number, not the wake-up, marks new work: a thread still building its engine when
    // round 1 starts later finds 1 != 0 and goes straight on.
    wake_.wait(lock, [&] { return stopping_ || round_ != taken; });
    if (stopping_) return;
    taken = round_;
    const auto& job = *job_;
    lock.unlock();
    job(engine);
    lock.lock();
    if (--busy_ == 0) done_.notify_all();
  }
}

}  // namespace dc
