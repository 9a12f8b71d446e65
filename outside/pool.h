// Files scanned on worker threads, their results handed back in the order
// they were submitted, always on the submitting thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "outside/engine.h"

struct ScanJob {
  std::string HostPath;
  std::string DosPath;
  uint64_t Size = 0;
};
using ResultSink = std::function<void(const ScanJob&, const ScanOutcome&)>;

struct ScanPool;

// `workers` <= 0: one per hardware thread. The engine must outlive the pool.
ScanPool* StartScanPool(Engine& engine, int workers, ResultSink done);
// May deliver finished results first; blocks while about four jobs per
// worker are pending.
void SubmitScan(ScanPool& pool, ScanJob job);
// Delivers whatever has finished in order, without waiting.
void DeliverFinished(ScanPool& pool);
// Waits for every job, delivers the rest in order, stops the workers and
// frees the pool.
void FinishScanPool(ScanPool* pool);
