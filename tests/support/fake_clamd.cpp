/*
 * One thread accepts connections and gives each its own thread, which reads NUL-ended commands and
 * answers them at the chosen pace. The connections share the scan counter, by which the first
 * verdict can wait for later requests, and the stop flag, which ends paced answers early.
 */
#include "support/fake_clamd.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// One NUL-ended command; "" when the client hung up.
std::string command(int fd) {
  std::string text;
  char ch = 0;
  // Reading byte by byte takes nothing beyond the NUL, so the byte that carries a file's
  // descriptor stays for serve().
  while (recv(fd, &ch, 1, 0) == 1) {
    if (ch == 0) return text;
    text += ch;
  }
  return {};
}

}  // namespace

FakeClamd::FakeClamd(std::string path, Pace ping, Pace verdict)
    : path_(std::move(path)), ping_(ping), verdict_(verdict) {
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  std::strncpy(where.sun_path, path_.c_str(), sizeof where.sun_path - 1);
  EXPECT_EQ(bind(listener_, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
  EXPECT_EQ(listen(listener_, 16), 0);
  acceptor_ = std::thread([this] { acceptAll(); });
}

FakeClamd::~FakeClamd() {
  stop_ = true;
  // Wakes the blocked accept4, which then fails and ends acceptAll(). That thread is joined before
  // connections_ is walked, since it is the one that appends there.
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  for (std::thread& t : connections_) t.join();
  close(listener_);
}

void FakeClamd::acceptAll() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    connections_.emplace_back([this, fd] {
      serve(fd);
      close(fd);
    });
  }
}

void FakeClamd::answer(int fd, const std::string& text, Pace pace) const {
  if (pace == Pace::AtOnce) {
    // The extra byte is the string's own NUL, which ends the reply.
    send(fd, text.data(), text.size() + 1, MSG_NOSIGNAL);
    return;
  }
  for (int step = 0; step < kLongestAnswerSteps && !stop_; ++step) {
    pollfd hangUp{fd, POLLIN, 0};
    // The wait is both the gap between steps and the watch for a hang-up.
    if (poll(&hangUp, 1, static_cast<int>(kDripGap.count())) > 0) return;
    if (pace == Pace::Drips && send(fd, &text[step % text.size()], 1, MSG_NOSIGNAL) != 1) return;
  }
}

void FakeClamd::holdFirst(int fd) {
  // scans_ includes the held file itself, so the wait ends at 201, with 200 others asked for.
  for (int step = 0; step < kLongestAnswerSteps && !stop_ && scans_ <= kOthersBeforeFirst; ++step) {
    pollfd hangUp{fd, POLLIN, 0};
    if (poll(&hangUp, 1, static_cast<int>(kDripGap.count())) > 0) break;
  }
  scansBeforeFirstAnswer_ = scans_ - 1;
}

void FakeClamd::serve(int fd) {
  for (std::string c = command(fd); !c.empty() && !stop_; c = command(fd)) {
    if (c == "zPING") answer(fd, "PONG", ping_);
    if (c == "zVERSION") answer(fd, "ClamAV 1.0.0/27000/Thu Jan  1 00:00:00 2025", Pace::AtOnce);
    if (c == "zFILDES") {
      char dummy = 0;
      if (recv(fd, &dummy, 1, 0) != 1) return;  // the file's descriptor comes with it, and is dropped
      // The atomic increment lets exactly one connection see 1.
      if (++scans_ == 1 && verdict_ == Pace::FirstWaitsForOthers) holdFirst(fd);
      answer(fd, "1: fd[9]: OK", verdict_ == Pace::FirstWaitsForOthers ? Pace::AtOnce : verdict_);
    }
  }
}
