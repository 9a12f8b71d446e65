#include "outside/engine/pool.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "dos/descriptor.h"
#include "dos/files.h"

namespace {

// Two jobs per worker, so a worker never waits for the next one.
constexpr size_t kJobsPerWorker = 2;
// Replies stay below the pipe's atomic size; longer texts are cut.
constexpr size_t kMaxReplyText = 1024;
constexpr uint32_t kMaxPathLength = 1 << 20;

void putText(std::string& message, const std::string& text) {
  const auto length = static_cast<uint32_t>(std::min(text.size(), kMaxReplyText));
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(text, 0, length);
}

// Which file was scanned travels with the verdict: the parent moves only
// that file. So do the daemons that failed on it, for the report.
void putStamp(std::string& message, const FileStamp& stamp, uint64_t handedOverFrom) {
  const uint64_t fields[] = {stamp.Exists, stamp.Device, stamp.Inode, stamp.Size,
                             static_cast<uint64_t>(stamp.ModifiedNs), static_cast<uint64_t>(stamp.ChangedNs),
                             handedOverFrom};
  message.append(reinterpret_cast<const char*>(fields), sizeof fields);
}

// Messages are read in whole buffers, one call for many of them: the
// per-file cost of the pool is a few system calls, not a dozen.
class MessageReader {
 public:
  explicit MessageReader(int fd) : fd_(fd) {}
  // False at the end of the stream or on an error.
  bool fill() {
    char chunk[65536];
    ssize_t n;
    do {
      n = read(fd_, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  size_t available() const { return buffer_.size() - at_; }
  // A length-prefixed text, when it is all there; `bad` when its length is
  // beyond `limit`.
  bool takeText(std::string& text, uint32_t limit, bool& bad) {
    uint32_t length = 0;
    if (available() < sizeof length) return false;
    std::memcpy(&length, buffer_.data() + at_, sizeof length);
    if (length > limit) {
      bad = true;
      return false;
    }
    if (available() < sizeof length + length) return false;
    text.assign(buffer_, at_ + sizeof length, length);
    at_ += sizeof length + length;
    return true;
  }
  bool takeStamp(FileStamp& stamp, uint64_t& handedOverFrom) {
    uint64_t fields[7];
    if (available() < sizeof fields) return false;
    std::memcpy(fields, buffer_.data() + at_, sizeof fields);
    at_ += sizeof fields;
    stamp = FileStamp{fields[0] != 0, fields[1], fields[2], fields[3], static_cast<int64_t>(fields[4]),
                      static_cast<int64_t>(fields[5])};
    handedOverFrom = fields[6];
    return true;
  }
  bool takeByte(char& byte) {
    if (available() < 1) return false;
    byte = buffer_[at_++];
    return true;
  }
  size_t position() const { return at_; }
  void rewind(size_t to) { at_ = to; }
  void compact() {
    buffer_.erase(0, at_);
    at_ = 0;
  }

 private:
  int fd_;
  std::string buffer_;
  size_t at_ = 0;
};

// The worker's whole life: a path in, a verdict out, until the pool closes
// its end. Its turn keeps it with one daemon of a pool of clamds.
[[noreturn]] void serveJobs(Engine& engine, int fd, size_t turn) {
  const std::string scratch = UseOwnScratchDirectory(engine);
  MessageReader jobs(fd);
  std::string path;
  bool bad = false;
  for (;;) {
    if (!jobs.takeText(path, kMaxPathLength, bad)) {
      if (bad || !jobs.fill()) break;
      continue;
    }
    jobs.compact();
    const ScanOutcome outcome = ScanHostFile(engine, path, turn);
    std::string reply(1, static_cast<char>(outcome.Result));
    putText(reply, outcome.VirusName);
    putText(reply, outcome.Problem);
    putStamp(reply, outcome.Scanned, outcome.HandedOverFrom);
    if (!SendAll(fd, reply)) break;
  }
  RemoveScratchDirectory(scratch);
  _exit(0);
}

struct Worker {
  pid_t Pid = -1;
  Descriptor Fd;
  std::deque<uint64_t> InFlight;  // job numbers, in the order sent
  std::shared_ptr<MessageReader> Replies;
};

struct Pending {
  ScanJob Job;
  std::optional<ScanOutcome> Outcome;
};

}  // namespace

struct ScanPool {
  Engine* Scanner = nullptr;
  ResultSink Sink;
  std::vector<Worker> Workers;
  std::map<uint64_t, Pending> Jobs;  // submitted, not yet delivered
  uint64_t NextNumber = 0;
  uint64_t NextToDeliver = 0;
};

namespace {

// The pool keeps one end of the pair and the worker the other; a worker
// holds no other worker's end, so each sees its own end close.
bool startWorker(ScanPool& pool, Worker& worker) {
  const auto turn = static_cast<size_t>(&worker - pool.Workers.data());
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  Descriptor ours(fds[0]), theirs(fds[1]);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ours.Reset();
    for (Worker& other : pool.Workers) other.Fd.Reset();
    serveJobs(*pool.Scanner, theirs.Get(), turn);
  }
  worker.Pid = pid;
  worker.Replies = std::make_shared<MessageReader>(ours.Get());
  worker.Fd = std::move(ours);
  return true;
}

void stopWorker(Worker& worker) {
  worker.Fd.Reset();
  if (worker.Pid > 0) {
    kill(worker.Pid, SIGKILL);
    while (waitpid(worker.Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  worker.Pid = -1;
}

void finish(ScanPool& pool, uint64_t number, ScanOutcome outcome) {
  auto it = pool.Jobs.find(number);
  if (it != pool.Jobs.end()) it->second.Outcome = std::move(outcome);
}

// A worker that died leaves its jobs unread; it is replaced so the scan
// goes on.
void replaceWorker(ScanPool& pool, Worker& worker) {
  for (uint64_t number : worker.InFlight) {
    ScanOutcome outcome;
    outcome.Result = Verdict::Unreadable;
    outcome.Problem = "the scanning process ended while reading this file";
    finish(pool, number, outcome);
  }
  worker.InFlight.clear();
  stopWorker(worker);
  startWorker(pool, worker);
}

// Takes every whole reply the worker has sent; a worker whose stream ends
// or holds what no worker writes is replaced.
void readReplies(ScanPool& pool, Worker& worker) {
  if (!worker.Replies->fill()) {
    replaceWorker(pool, worker);
    return;
  }
  for (;;) {
    const size_t start = worker.Replies->position();
    char verdict = 0;
    ScanOutcome outcome;
    bool bad = false;
    if (!worker.Replies->takeByte(verdict) || !worker.Replies->takeText(outcome.VirusName, kMaxReplyText, bad) ||
        !worker.Replies->takeText(outcome.Problem, kMaxReplyText, bad) ||
        !worker.Replies->takeStamp(outcome.Scanned, outcome.HandedOverFrom)) {
      if (bad) {
        replaceWorker(pool, worker);
        return;
      }
      worker.Replies->rewind(start);
      break;
    }
    if (verdict < 0 || verdict > static_cast<char>(kLastVerdict) || worker.InFlight.empty()) {
      replaceWorker(pool, worker);
      return;
    }
    outcome.Result = static_cast<Verdict>(verdict);
    finish(pool, worker.InFlight.front(), std::move(outcome));
    worker.InFlight.pop_front();
  }
  worker.Replies->compact();
}

// Reads every reply that is ready; waits for one when `wait` is set and a
// job is out.
void collect(ScanPool& pool, bool wait) {
  std::vector<pollfd> fds;
  for (const Worker& w : pool.Workers) fds.push_back({w.Fd.Get(), POLLIN, 0});
  const int ready = poll(fds.data(), fds.size(), wait ? -1 : 0);
  if (ready <= 0) return;
  for (size_t i = 0; i < fds.size(); ++i) {
    Worker& worker = pool.Workers[i];
    if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (worker.InFlight.empty()) replaceWorker(pool, worker);
      else readReplies(pool, worker);
    }
  }
}

void deliverInOrder(ScanPool& pool) {
  for (auto it = pool.Jobs.find(pool.NextToDeliver); it != pool.Jobs.end() && it->second.Outcome;
       it = pool.Jobs.find(pool.NextToDeliver)) {
    const Pending done = std::move(it->second);
    pool.Jobs.erase(it);
    ++pool.NextToDeliver;
    NoteHandOvers(*pool.Scanner, *done.Outcome);
    pool.Sink(done.Job, *done.Outcome);
  }
}

bool hasRoom(const Worker& w) { return w.Fd.Valid() && w.InFlight.size() < kJobsPerWorker; }

// Files of one size go to one worker while it has room: copies of a file
// have one size, and libclamav's cache of files found clean, which each
// worker keeps for itself, then finds the copies instead of scanning them
// again. Otherwise the least busy worker takes it.
Worker* workerFor(ScanPool& pool, uint64_t size) {
  Worker& preferred = pool.Workers[size % pool.Workers.size()];
  if (hasRoom(preferred)) return &preferred;
  Worker* best = nullptr;
  for (Worker& w : pool.Workers)
    if (hasRoom(w) && (!best || w.InFlight.size() < best->InFlight.size()))
      best = &w;
  return best;
}

bool anyInFlight(const ScanPool& pool) {
  for (const Worker& w : pool.Workers)
    if (!w.InFlight.empty()) return true;
  return false;
}

}  // namespace

int DefaultWorkers(const EngineSettings& settings) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return settings.Clamd.empty() ? cores : std::min(4 * cores, 16);
}

ScanPool* StartScanPool(Engine& engine, int workers, ResultSink done) {
  if (workers <= 0) workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto* pool = new ScanPool;
  pool->Scanner = &engine;
  pool->Sink = std::move(done);
  pool->Workers.resize(static_cast<size_t>(workers));
  for (Worker& worker : pool->Workers) startWorker(*pool, worker);
  return pool;
}

void SubmitScan(ScanPool& pool, ScanJob job) {
  const uint64_t number = pool.NextNumber++;
  pool.Jobs[number] = Pending{job, std::nullopt};
  for (;;) {
    collect(pool, false);
    deliverInOrder(pool);
    Worker* worker = workerFor(pool, job.Size);
    if (pool.Jobs.size() > kMostResultsWaiting && anyInFlight(pool)) worker = nullptr;
    if (worker == nullptr && !anyInFlight(pool)) {
      // No worker could be started at all: the file is scanned here.
      finish(pool, number, ScanHostFile(*pool.Scanner, job.HostPath));
      deliverInOrder(pool);
      return;
    }
    if (worker == nullptr) {
      collect(pool, true);
      continue;
    }
    std::string message;
    const auto length = static_cast<uint32_t>(std::min<size_t>(job.HostPath.size(), kMaxPathLength));
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(job.HostPath, 0, length);
    worker->InFlight.push_back(number);
    if (!SendAll(worker->Fd.Get(), message)) {
      replaceWorker(pool, *worker);
      // Its jobs, this one among them, are answered; nothing to resend.
    }
    return;
  }
}

void DeliverFinished(ScanPool& pool) {
  collect(pool, false);
  deliverInOrder(pool);
}

void FinishScanPool(ScanPool* pool) {
  if (!pool) return;
  while (anyInFlight(*pool)) {
    collect(*pool, true);
    deliverInOrder(*pool);
  }
  deliverInOrder(*pool);
  for (Worker& worker : pool->Workers) {
    worker.Fd.Reset();
    if (worker.Pid > 0)
      while (waitpid(worker.Pid, nullptr, 0) < 0 && errno == EINTR) {
      }
  }
  delete pool;
}
