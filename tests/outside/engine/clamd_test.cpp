#include "outside/engine/clamd.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/infected_files.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// How a daemon of the test's own answers: PING at once or a byte at a time;
// a file's verdict a byte at a time, or never.
enum class Pace { AtOnce, Drips, Stalls };

// On a local socket, one thread per connection. A dripping or stalled
// answer ends after a few seconds even when nobody hangs up, so a client
// without time limits still finishes (slowly).
class FakeClamd {
 public:
  FakeClamd(std::string path, Pace ping, Pace verdict) : path_(std::move(path)), ping_(ping), verdict_(verdict) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path_.c_str(), sizeof where.sun_path - 1);
    EXPECT_EQ(bind(listener_, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
    EXPECT_EQ(listen(listener_, 16), 0);
    acceptor_ = std::thread([this] { acceptAll(); });
  }
  ~FakeClamd() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    close(listener_);
  }
  FakeClamd(const FakeClamd&) = delete;
  FakeClamd& operator=(const FakeClamd&) = delete;

  int ScanRequests() const { return scans_; }

 private:
  static constexpr auto kDripGap = 200ms;
  static constexpr int kLongestAnswerSteps = 40;  // 8 s at most

  void acceptAll() {
    for (;;) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      connections_.emplace_back([this, fd] {
        serve(fd);
        close(fd);
      });
    }
  }

  // One NUL-ended command; "" when the client hung up.
  static std::string command(int fd) {
    std::string text;
    char ch = 0;
    while (recv(fd, &ch, 1, 0) == 1) {
      if (ch == 0) return text;
      text += ch;
    }
    return {};
  }

  // The answer at `pace`; a stalled one is nothing until the client hangs
  // up or the limit passes.
  void answer(int fd, const std::string& text, Pace pace) const {
    if (pace == Pace::AtOnce) {
      send(fd, text.data(), text.size() + 1, MSG_NOSIGNAL);
      return;
    }
    for (int step = 0; step < kLongestAnswerSteps && !stop_; ++step) {
      pollfd hangUp{fd, POLLIN, 0};
      if (poll(&hangUp, 1, static_cast<int>(kDripGap.count())) > 0) return;
      if (pace == Pace::Drips && send(fd, &text[step % text.size()], 1, MSG_NOSIGNAL) != 1) return;
    }
  }

  void serve(int fd) {
    for (std::string c = command(fd); !c.empty() && !stop_; c = command(fd)) {
      if (c == "zPING") answer(fd, "PONG", ping_);
      if (c == "zVERSION") answer(fd, "ClamAV 1.0.0/27000/Thu Jan  1 00:00:00 2025", Pace::AtOnce);
      if (c == "zFILDES") {
        char dummy = 0;
        if (recv(fd, &dummy, 1, 0) != 1) return;  // the file's descriptor comes with it, and is dropped
        ++scans_;
        answer(fd, "1: fd[9]: OK", verdict_);
      }
    }
  }

  const std::string path_;
  const Pace ping_, verdict_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> scans_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

struct EngineCloser {
  void operator()(Engine* engine) const { CloseEngine(engine); }
};

// The settings a run takes from its environment, with a one-second limit.
EngineSettings throughDaemon(const TempDir& dir, ScopedEnvironment& environment) {
  environment.set("ZORVALIN_CLAMD", dir / "clamd.sock");
  environment.set("ZORVALIN_CLAMD_TIMEOUT", "1");
  return EngineSettingsFromEnvironment(true);
}

struct SlowDaemonCase {
  const char* name;
  Pace verdict;
};
const SlowDaemonCase kSlowDaemonCases[] = {
    {"a verdict that drips a byte at a time", Pace::Drips},
    {"a verdict that never comes", Pace::Stalls},
};

TEST(SlowClamd, MissesItsTimeLimitOnceAndIsDroppedForTheRestOfTheRun) {
  for (const SlowDaemonCase& c : kSlowDaemonCases) {
    TempDir dir;
    ScopedEnvironment environment;
    FakeClamd daemon(dir / "clamd.sock", Pace::AtOnce, c.verdict);
    std::string problem;
    std::unique_ptr<Engine, EngineCloser> engine(OpenEngine(throughDaemon(dir, environment), problem));
    ASSERT_TRUE(engine) << c.name << ": " << problem;

    const ScanOutcome first = ScanHostFile(*engine, WriteInfected(dir.path(), "one", "Eicar"));
    EXPECT_EQ(first.Result, Verdict::Unreadable) << c.name;
    EXPECT_NE(first.Problem.find("no whole answer in time"), std::string::npos) << c.name << ": " << first.Problem;
    const ScanOutcome second = ScanHostFile(*engine, WriteInfected(dir.path(), "two", "Eicar"));
    EXPECT_EQ(second.Result, Verdict::Unreadable) << c.name;
    EXPECT_NE(second.Problem.find("missed a time limit"), std::string::npos) << c.name << ": " << second.Problem;
    EXPECT_EQ(daemon.ScanRequests(), 1) << c.name << ": the dropped daemon was asked again";
  }
}

TEST(SlowClamd, APongThatDripsIsNoAnswer) {
  TempDir dir;
  ScopedEnvironment environment;
  FakeClamd daemon(dir / "clamd.sock", Pace::Drips, Pace::AtOnce);
  std::string problem;
  std::unique_ptr<Engine, EngineCloser> engine(OpenEngine(throughDaemon(dir, environment), problem));
  EXPECT_FALSE(engine);
  EXPECT_NE(problem.find("does not answer: no whole answer in time"), std::string::npos) << problem;
}

}  // namespace
