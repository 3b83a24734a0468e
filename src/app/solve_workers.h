// The search's worker threads, each with the engine it plays its attempts in,
// kept for the whole search: an engine made once per thread reads the level,
// parses its models and bakes its navmesh once, not once per tap count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/solve_run.h"

namespace dc {

class SolveWorkers {
 public:
  // `count` threads; worker i keeps its runs' store in dirs[i].
  SolveWorkers(const SolveLevel& level, const SolveScratch& dirs, int count);
  ~SolveWorkers();
  SolveWorkers(const SolveWorkers&) = delete;
  SolveWorkers& operator=(const SolveWorkers&) = delete;

  int count() const { return int(threads_.size()); }
  // Runs `job` once on every worker, each with its own engine, and returns
  // when all have returned.
  void run(const std::function<void(SolveEngine&)>& job);

 private:
  void loop(const SolveLevel& level, const std::filesystem::path& dir);

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(SolveEngine&)>* job_ = nullptr;
  uint64_t round_ = 0;  // counts the jobs handed out, so a worker takes each once
  int busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace dc
