#include "outside/engine/clamd.h"

#include <netdb.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "dos/descriptor.h"
#include "dos/files.h"
#include "screen/text.h"

namespace {

constexpr size_t kChunkSize = 64 * 1024;
// Replies are one line ("stream: <name> FOUND"); more is not a reply.
constexpr size_t kMaxReply = 4096;

bool allDigits(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void setTimeouts(int fd, int seconds) {
  timeval limit{};
  limit.tv_sec = seconds;
  // On Linux the send limit bounds connect() too.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

using Clock = std::chrono::steady_clock;

// A daemon that stops answering, or answers a byte at a time, must not hold
// a scan for ever: each answer must come whole by its deadline, and each
// file be done by the file's own. A limit per read would let a daemon that
// drips one byte in time hold a file for hours.
struct TimeLimit {
  Clock::time_point Deadline;
  bool Missed = false;
};

TimeLimit limitOf(int seconds) { return TimeLimit{Clock::now() + std::chrono::seconds(seconds)}; }

int millisecondsLeft(const TimeLimit& limit) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit.Deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// A send blocks at most for what is left (a zero limit would mean none).
bool limitSends(int fd, TimeLimit& limit) {
  const int left = millisecondsLeft(limit);
  if (left == 0) {
    limit.Missed = true;
    return false;
  }
  timeval most{};
  most.tv_sec = left / 1000;
  most.tv_usec = (left % 1000) * 1000;
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &most, sizeof most);
  return true;
}

// A send that failed because the time ran out.
bool sendTimedOut(TimeLimit& limit) {
  if (errno == EAGAIN || errno == EWOULDBLOCK) limit.Missed = true;
  return limit.Missed;
}

bool sendWithin(int fd, std::string_view bytes, TimeLimit& limit) {
  if (!limitSends(fd, limit)) return false;
  if (SendAll(fd, bytes)) return true;
  sendTimedOut(limit);
  return false;
}

std::string errnoText(int error) {
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS) return "no answer in time";
  return std::strerror(error);
}

Descriptor connectLocal(const std::string& path, int seconds, std::string& problem) {
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  if (path.size() >= sizeof where.sun_path) {
    problem = "the socket path is too long";
    return Descriptor();
  }
  std::memcpy(where.sun_path, path.data(), path.size());
  Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    problem = errnoText(errno);
    return fd;
  }
  setTimeouts(fd.Get(), seconds);
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
    problem = errnoText(errno);
    fd.Reset();
  }
  return fd;
}

Descriptor connectTcp(const std::string& host, const std::string& port, int seconds, std::string& problem) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); error != 0) {
    problem = gai_strerror(error);
    return Descriptor();
  }
  Descriptor fd;
  problem = "no address";
  for (addrinfo* a = found; a && !fd.Valid(); a = a->ai_next) {
    fd.Reset(socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    if (!fd.Valid()) continue;
    setTimeouts(fd.Get(), seconds);
    if (connect(fd.Get(), a->ai_addr, a->ai_addrlen) != 0) {
      problem = errnoText(errno);
      fd.Reset();
    }
  }
  freeaddrinfo(found);
  return fd;
}

Descriptor connectTo(const ClamdAddress& address, int seconds, std::string& problem) {
  std::string why;
  Descriptor fd = address.SocketPath.empty() ? connectTcp(address.Host, address.Port, seconds, why)
                                             : connectLocal(address.SocketPath, seconds, why);
  if (!fd.Valid()) problem = "clamd at " + ClamdAddressText(address) + " cannot be reached: " + why;
  return fd;
}

// Pre: a "z" command has been sent, so the reply ends with a NUL.
bool readReply(int fd, std::string& reply, std::string& problem, TimeLimit& limit) {
  reply.clear();
  char buffer[512];
  while (reply.size() < kMaxReply) {
    pollfd waiting{fd, POLLIN, 0};
    const int left = millisecondsLeft(limit);
    const int ready = left > 0 ? poll(&waiting, 1, left) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      limit.Missed = true;
      problem = "no whole answer in time";
      return false;
    }
    ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      problem = errnoText(errno);
      return !reply.empty();
    }
    if (got == 0) break;
    reply.append(buffer, static_cast<size_t>(got));
    if (reply.find('\0') != std::string::npos) break;
  }
  if (size_t end = reply.find('\0'); end != std::string::npos) reply.resize(end);
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  if (reply.empty()) problem = "clamd closed the connection without an answer";
  return !reply.empty();
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

ScanOutcome outcomeOfReply(std::string_view reply) {
  if (reply.find("size limit exceeded") != std::string_view::npos)
    return IncompleteOutcome("larger than clamd's stream limit (its StreamMaxLength)");
  // "stream: OK" for a streamed file, "fd[7]: OK" for a passed one.
  std::string_view rest = reply;
  if (rest.substr(0, 8) == "stream: ") rest.remove_prefix(8);
  else if (rest.substr(0, 3) == "fd[" && rest.find("]: ") != std::string_view::npos) rest.remove_prefix(rest.find("]: ") + 3);
  if (rest == "OK") return ScanOutcome{};
  if (endsWith(rest, " FOUND") && rest.size() > 6) {
    ScanOutcome outcome;
    outcome.Result = Verdict::Infected;
    outcome.VirusName = PrintableText(std::string(rest.substr(0, rest.size() - 6)));
    return outcome;
  }
  if (endsWith(rest, " ERROR")) return UnreadableOutcome("clamd: " + std::string(rest.substr(0, rest.size() - 6)));
  return UnreadableOutcome("unexpected answer from clamd: " + std::string(reply));
}

// Pre: "zINSTREAM" has been sent. False when the daemon stopped taking data
// (it may still have said why).
bool streamFile(int socketFd, int fileFd, std::string& readProblem, TimeLimit& limit) {
  std::vector<unsigned char> chunk(4 + kChunkSize);
  for (;;) {
    ssize_t got = read(fileFd, chunk.data() + 4, kChunkSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      readProblem = std::strerror(errno);
      return false;
    }
    uint32_t length = static_cast<uint32_t>(got);
    chunk[0] = static_cast<unsigned char>(length >> 24);
    chunk[1] = static_cast<unsigned char>(length >> 16);
    chunk[2] = static_cast<unsigned char>(length >> 8);
    chunk[3] = static_cast<unsigned char>(length);
    if (!sendWithin(socketFd, std::string_view(reinterpret_cast<const char*>(chunk.data()), 4 + length), limit))
      return false;
    if (length == 0) return true;
  }
}

TimeLimit earlierOf(const TimeLimit& a, const TimeLimit& b) { return a.Deadline < b.Deadline ? a : b; }

// A daemon on this machine is handed the open file itself: it reads what
// this user may read, as with a stream, without the copy through the socket.
// False when the connection failed before an answer came.
bool passFile(int socketFd, int fileFd, std::string& reply, std::string& problem, int replySeconds,
              TimeLimit& fileLimit) {
  static const char kFildes[] = "zFILDES";
  if (!sendWithin(socketFd, std::string_view(kFildes, sizeof kFildes), fileLimit)) {
    problem = fileLimit.Missed ? "it took no request in time" : "clamd closed the connection";
    return false;
  }
  char dummy = 0;
  iovec data{&dummy, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &fileFd, sizeof(int));
  ssize_t sent;
  do {
    sent = sendmsg(socketFd, &message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent != 1) {
    sendTimedOut(fileLimit);
    problem = "clamd did not take the file: " + errnoText(errno);
    return false;
  }
  TimeLimit replyLimit = earlierOf(limitOf(replySeconds), fileLimit);
  const bool answered = readReply(socketFd, reply, problem, replyLimit);
  fileLimit.Missed = fileLimit.Missed || replyLimit.Missed;
  if (!answered) return false;
  // In a session every answer starts with its request's number: "3: ".
  const size_t colon = reply.find(": ");
  if (colon != std::string::npos && allDigits(reply.substr(0, colon))) reply.erase(0, colon + 2);
  return true;
}

// A worker scans one file after another, so it keeps one session with the
// daemon open rather than connecting for every file. A process that
// inherited the session from its parent leaves that one alone.
struct Session {
  pid_t Owner = -1;
  std::string SocketPath;
  Descriptor Fd;
};
thread_local Session session;

void endSession() {
  if (session.Owner != getpid()) session.Fd.Release();
  session = Session{};
}

int sessionWith(const ClamdAddress& address, std::string& problem) {
  if (session.Fd.Valid() && session.Owner == getpid() && session.SocketPath == address.SocketPath)
    return session.Fd.Get();
  endSession();
  Descriptor fd = connectTo(address, address.ReplySeconds, problem);
  if (!fd.Valid()) return -1;
  static const char kSession[] = "zIDSESSION";
  if (!SendAll(fd.Get(), std::string_view(kSession, sizeof kSession))) {
    problem = "clamd closed the connection";
    return -1;
  }
  session = Session{getpid(), address.SocketPath, std::move(fd)};
  return session.Fd.Get();
}

// The file's verdict was not had in time: the daemon is dropped.
ScanOutcome dropDaemon(const ClamdAddress& address, const std::string& problem, bool& lost) {
  MarkLost(address, ClamdLoss::MissedTimeLimit);
  lost = true;
  return UnreadableOutcome("clamd at " + ClamdAddressText(address) + ": " + problem +
                           "; it is not asked again in this run");
}

// The daemon could not be reached or broke off: a daemon that was killed or
// restarted would fail every later file the same way, slowly for each.
ScanOutcome loseDaemon(const ClamdAddress& address, const std::string& problem, bool& lost) {
  MarkLost(address, ClamdLoss::Failed);
  lost = true;
  return UnreadableOutcome(problem);
}

// The daemon may end an idle session; one fresh session is tried then.
ScanOutcome scanPassedFile(const ClamdAddress& address, int fileFd, TimeLimit& fileLimit, bool& lost) {
  std::string problem;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = sessionWith(address, problem);
    if (fd < 0) return loseDaemon(address, problem, lost);
    std::string reply;
    if (passFile(fd, fileFd, reply, problem, address.ReplySeconds, fileLimit)) return outcomeOfReply(reply);
    endSession();
    if (fileLimit.Missed) return dropDaemon(address, problem, lost);
  }
  return loseDaemon(address, "clamd at " + ClamdAddressText(address) + ": " + problem, lost);
}

}  // namespace

std::shared_ptr<std::atomic<int>> NewClamdLossMark() {
  static_assert(std::atomic<int>::is_always_lock_free, "a mark shared between processes needs no lock");
  void* page = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  // Without shared memory each process learns of a loss for itself.
  if (page == MAP_FAILED) return std::make_shared<std::atomic<int>>(static_cast<int>(ClamdLoss::InUse));
  auto* mark = new (page) std::atomic<int>(static_cast<int>(ClamdLoss::InUse));
  return std::shared_ptr<std::atomic<int>>(mark, [](std::atomic<int>* m) { munmap(m, sizeof *m); });
}

bool IsLost(const ClamdAddress& address) { return address.Loss->load() != static_cast<int>(ClamdLoss::InUse); }

void MarkLost(const ClamdAddress& address, ClamdLoss why) {
  int inUse = static_cast<int>(ClamdLoss::InUse);
  address.Loss->compare_exchange_strong(inUse, static_cast<int>(why));
}

bool ParseClamdAddress(const std::string& text, ClamdAddress& address, std::string& problem) {
  address = ClamdAddress{};
  if (text.empty()) {
    problem = "no clamd address given";
    return false;
  }
  size_t colon = text.rfind(':');
  bool tcp = text[0] != '/' && text[0] != '.' && colon != std::string::npos && colon > 0 &&
             allDigits(std::string_view(text).substr(colon + 1));
  if (!tcp) {
    address.SocketPath = text;
    return true;
  }
  address.Host = text.substr(0, colon);
  address.Port = text.substr(colon + 1);
  if (address.Host.size() > 2 && address.Host.front() == '[' && address.Host.back() == ']')
    address.Host = address.Host.substr(1, address.Host.size() - 2);
  unsigned long port = std::stoul(address.Port);
  if (port == 0 || port > 65535) {
    problem = "the clamd port in " + PrintableText(text) + " is out of range";
    return false;
  }
  return true;
}

std::string ClamdAddressText(const ClamdAddress& address) {
  if (!address.SocketPath.empty()) return PrintableText(address.SocketPath);
  bool v6 = address.Host.find(':') != std::string::npos;
  return PrintableText(v6 ? "[" + address.Host + "]:" + address.Port : address.Host + ":" + address.Port);
}

namespace {

// One command on a connection of its own, and its one-line answer.
bool askClamd(const ClamdAddress& address, std::string_view command, std::string& reply, std::string& problem) {
  const int seconds = std::min(kClamdPingSeconds, address.ReplySeconds);
  const Descriptor connection = connectTo(address, seconds, problem);
  if (!connection.Valid()) return false;
  std::string why;
  TimeLimit limit = limitOf(seconds);
  if (!sendWithin(connection.Get(), command, limit) || !readReply(connection.Get(), reply, why, limit)) {
    if (limit.Missed) why = "no whole answer in time";
    problem = "clamd at " + ClamdAddressText(address) + " does not answer: " + (why.empty() ? "the connection broke" : why);
    return false;
  }
  return true;
}

}  // namespace

bool PingClamd(const ClamdAddress& address, std::string& problem) {
  static const char kPing[] = "zPING";
  std::string reply;
  if (!askClamd(address, std::string_view(kPing, sizeof kPing), reply, problem)) return false;
  if (reply != "PONG") {
    problem = "clamd at " + ClamdAddressText(address) + " answered PING with " + PrintableText(reply);
    return false;
  }
  return true;
}

bool AskClamdVersion(const ClamdAddress& address, std::string& answer, std::string& problem) {
  static const char kVersion[] = "zVERSION";
  if (!askClamd(address, std::string_view(kVersion, sizeof kVersion), answer, problem)) return false;
  answer = PrintableText(answer);
  return true;
}

ScanOutcome ScanWithClamd(const ClamdAddress& address, int fd, bool& lost) {
  lost = false;
  // Another process may have lost it since it was picked: the file goes on.
  if (const int loss = address.Loss->load(); loss != static_cast<int>(ClamdLoss::InUse)) {
    lost = true;
    const bool late = loss == static_cast<int>(ClamdLoss::MissedTimeLimit);
    return UnreadableOutcome("clamd at " + ClamdAddressText(address) +
                             (late ? " missed a time limit earlier in this run" : " was lost earlier in this run"));
  }
  if (lseek(fd, 0, SEEK_SET) != 0) return UnreadableOutcome(std::string("cannot rewind: ") + std::strerror(errno));
  // Sending a file and having its verdict: twice one answer's time in all.
  TimeLimit fileLimit = limitOf(2 * address.ReplySeconds);
  if (!address.SocketPath.empty()) return scanPassedFile(address, fd, fileLimit, lost);
  std::string problem;
  const Descriptor connection = connectTo(address, address.ReplySeconds, problem);
  if (!connection.Valid()) return loseDaemon(address, problem, lost);
  static const char kInstream[] = "zINSTREAM";
  if (!sendWithin(connection.Get(), std::string_view(kInstream, sizeof kInstream), fileLimit))
    return fileLimit.Missed ? dropDaemon(address, "it took no request in time", lost)
                            : loseDaemon(address, "clamd closed the connection", lost);
  std::string readProblem;
  bool streamed = streamFile(connection.Get(), fd, readProblem, fileLimit);
  if (!readProblem.empty()) return UnreadableOutcome("read error: " + readProblem);
  if (fileLimit.Missed) return dropDaemon(address, "it took the file too slowly", lost);
  std::string reply;
  TimeLimit replyLimit = earlierOf(limitOf(address.ReplySeconds), fileLimit);
  if (!readReply(connection.Get(), reply, problem, replyLimit)) {
    if (replyLimit.Missed) return dropDaemon(address, "it gave no whole answer in time", lost);
    return loseDaemon(address, streamed ? "clamd gave no answer: " + problem : "clamd stopped taking the file: " + problem,
                      lost);
  }
  return outcomeOfReply(reply);
}
