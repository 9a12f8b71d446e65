// Files scanned by worker processes, their results handed back in the order
// they were submitted, always on the submitting thread.
//
// Processes, not threads: the engine maps each file and makes a scratch
// directory for it, and in one process those steps serialize the threads
// (every unmap stops them all), so two threads scanned no faster than one.
// Each worker is forked after the engine is compiled and shares it; a worker
// that dies on a file costs that file a "not readable" line and is replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "dos/files.h"
#include "outside/engine/engine.h"

struct ScanJob {
  std::string HostPath;
  std::string DosPath;
  uint64_t Size = 0;
  FileOrigin Origin;
};
using ResultSink = std::function<void(const ScanJob&, const ScanOutcome&)>;

struct ScanPool;

// Results are handed back in the order the files were submitted, so those
// finished after a slow file wait for it. While a large archive is scanned
// the other workers go on with thousands of small files; a few results a
// worker would leave them idle. A few hundred bytes each, so memory stays
// bounded.
inline constexpr size_t kMostResultsWaiting = 8192;

// One worker per hardware thread for the engine in the program; more for a
// daemon, whose workers mostly wait for its answers.
int DefaultWorkers(const EngineSettings& settings);

// `workers` <= 0: one per hardware thread. The engine must outlive the pool.
// No other thread may run while the pool starts its workers.
ScanPool* StartScanPool(Engine& engine, int workers, ResultSink done);
// May deliver finished results first; blocks while every worker is busy.
void SubmitScan(ScanPool& pool, ScanJob job);
// Delivers whatever has finished in order, without waiting.
void DeliverFinished(ScanPool& pool);
// Waits for every job, delivers the rest in order, stops the workers and
// frees the pool.
void FinishScanPool(ScanPool* pool);
