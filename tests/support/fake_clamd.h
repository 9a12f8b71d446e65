// A clamd of the test's own, on a local socket: it answers PING, VERSION
// and FILDES ("OK" for every file) at the pace a test asks for, so a slow or
// silent daemon can be had without timing a real one.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// How a daemon of the test's own answers: PING at once or a byte at a time;
// a file's verdict a byte at a time, or never; or, for the first file only,
// once many other files have been asked for (a slow file among quick ones).
enum class Pace { AtOnce, Drips, Stalls, FirstWaitsForOthers };

// On a local socket, one thread per connection. A dripping or stalled
// answer ends after a few seconds even when nobody hangs up, so a client
// without time limits still finishes (slowly).
class FakeClamd {
 public:
  FakeClamd(std::string path, Pace ping, Pace verdict);
  ~FakeClamd();
  FakeClamd(const FakeClamd&) = delete;
  FakeClamd& operator=(const FakeClamd&) = delete;

  int ScanRequests() const { return scans_; }
  // Under FirstWaitsForOthers: how many files had been asked for when the
  // first one was answered.
  int ScansBeforeFirstAnswer() const { return scansBeforeFirstAnswer_; }
  static constexpr int kOthersBeforeFirst = 200;

 private:
  static constexpr std::chrono::milliseconds kDripGap{200};
  static constexpr int kLongestAnswerSteps = 40;  // 8 s at most

  void acceptAll();
  // The answer at `pace`; a stalled one is nothing until the client hangs
  // up or the limit passes.
  void answer(int fd, const std::string& text, Pace pace) const;
  void serve(int fd);
  void holdFirst(int fd);

  const std::string path_;
  const Pace ping_, verdict_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> scans_{0};
  std::atomic<int> scansBeforeFirstAnswer_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};
