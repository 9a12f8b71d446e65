/*
 * Runs scans in parallel while results leave in submission order. SubmitScan puts each job's Slot
 * in two queues: a worker takes it from ToStart and fills in the outcome, and deliverFront passes
 * it to the sink once it is done and at the front of InOrder. One mutex guards the queues, Done
 * and Stopping.
 */
#include "outside/pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Finished but undelivered jobs count too: with 8 workers the limit is 32, and a slow file at the
// front can hold up submission.
constexpr size_t kPendingPerWorker = 4;

struct Slot {
  ScanJob Job;
  ScanOutcome Outcome;
  bool Done = false;
};

}  // namespace

struct ScanPool {
  Engine* Scanner = nullptr;
  ResultSink Sink;
  size_t MaxPending = 0;
  std::mutex Lock;
  std::condition_variable WorkArrived;  // workers wait for this
  std::condition_variable SlotDone;     // the submitter waits for this
  std::deque<std::unique_ptr<Slot>> InOrder;  // submitted, not yet delivered
  // Borrowed from InOrder, which keeps a slot until it is Done; a worker does not touch the slot
  // after that.
  std::deque<Slot*> ToStart;
  bool Stopping = false;
  std::vector<std::thread> Workers;
};

namespace {

void runWorker(ScanPool& pool) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  for (;;) {
    pool.WorkArrived.wait(lock, [&] { return pool.Stopping || !pool.ToStart.empty(); });
    // Stopping alone does not end a worker: jobs still queued are taken first.
    if (pool.ToStart.empty()) return;
    Slot* slot = pool.ToStart.front();
    pool.ToStart.pop_front();
    lock.unlock();
    ScanOutcome outcome = ScanHostFile(*pool.Scanner, slot->Job.HostPath);
    lock.lock();
    slot->Outcome = std::move(outcome);
    slot->Done = true;
    pool.SlotDone.notify_all();
  }
}

// Pre: `lock` holds the pool. The sink runs unlocked so it may take its time.
void deliverFront(ScanPool& pool, std::unique_lock<std::mutex>& lock) {
  while (!pool.InOrder.empty() && pool.InOrder.front()->Done) {
    std::unique_ptr<Slot> slot = std::move(pool.InOrder.front());
    pool.InOrder.pop_front();
    lock.unlock();
    pool.Sink(slot->Job, slot->Outcome);
    lock.lock();
  }
}

}  // namespace

ScanPool* StartScanPool(Engine& engine, int workers, ResultSink done) {
  // hardware_concurrency may return 0 when it cannot tell; one worker is started then.
  if (workers <= 0) workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto* pool = new ScanPool;
  pool->Scanner = &engine;
  pool->Sink = std::move(done);
  pool->MaxPending = kPendingPerWorker * static_cast<size_t>(workers);
  for (int i = 0; i < workers; ++i) pool->Workers.emplace_back(runWorker, std::ref(*pool));
  return pool;
}

void SubmitScan(ScanPool& pool, ScanJob job) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  for (;;) {
    deliverFront(pool, lock);
    if (pool.InOrder.size() < pool.MaxPending) break;
    // front() exists here: the limit is at least 4, and only the submitting thread removes slots.
    pool.SlotDone.wait(lock, [&] { return pool.InOrder.front()->Done; });
  }
  auto slot = std::make_unique<Slot>();
  slot->Job = std::move(job);
  pool.ToStart.push_back(slot.get());
  pool.InOrder.push_back(std::move(slot));
  pool.WorkArrived.notify_one();
}

void DeliverFinished(ScanPool& pool) {
  std::unique_lock<std::mutex> lock(pool.Lock);
  deliverFront(pool, lock);
}

void FinishScanPool(ScanPool* pool) {
  if (!pool) return;
  {
    std::unique_lock<std::mutex> lock(pool->Lock);
    for (;;) {
      deliverFront(*pool, lock);
      if (pool->InOrder.empty()) break;
      pool->SlotDone.wait(lock, [&] { return pool->InOrder.front()->Done; });
    }
    pool->Stopping = true;
  }
  // Every idle worker must wake to see Stopping, and all must be joined before the mutex they use
  // is freed.
  pool->WorkArrived.notify_all();
  for (auto& worker : pool->Workers) worker.join();
  delete pool;
}
