/*
 * Runs a real clamd for the tests, with its own configuration, database, sockets and logs in a
 * temporary directory. The constructor starts it and waits for an answer to PING; anything that
 * goes wrong there is kept as a text instead of a running daemon. The fixture makes one daemon for
 * a whole suite, and before each test it skips if clamd is not installed and fails if it did not
 * start. Teardown stops the process before its directory is removed.
 */
#include "support/clamd_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/reset.h"

// POSIX leaves this declaration to the program. It hands the test's environment on to clamd.
extern char** environ;

// Static, so the tests of a suite share one daemon and pay for its start once.
std::unique_ptr<TestClamd> ClamdFixture::daemon_;

namespace {

namespace fs = std::filesystem;

// A loopback port nobody uses at this moment.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // Binding to port 0 makes the kernel choose a free port, and getsockname tells which. On failure
  // the result is 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// Generous, for a loaded machine under the sanitizers; only a broken
// daemon ever waits this long.
constexpr auto kStartLimit = std::chrono::seconds(60);

std::string clamdBinary() {
  std::vector<std::string> dirs;
  if (const char* path = std::getenv("PATH")) {
    std::stringstream list(path);
    for (std::string dir; std::getline(list, dir, ':');) dirs.push_back(dir);
  }
  // The system directories are searched last because an ordinary user's PATH often lacks them.
  dirs.insert(dirs.end(), {"/usr/sbin", "/usr/local/sbin"});
  for (const auto& dir : dirs) {
    std::string candidate = dir + "/clamd";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// One attempt, with no retry: false covers a socket that is not there yet as well as a wrong
// answer.
bool answersPing(const std::string& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  // One byte less than the room, in a zeroed structure, keeps the path terminated.
  std::strncpy(where.sun_path, socketPath.c_str(), sizeof where.sun_path - 1);
  bool pong = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
      send(fd, "zPING", 6, MSG_NOSIGNAL) == 6) {
    // Six bytes were sent because the z form of a command ends with a zero byte, which the literal
    // supplies. The reply buffer keeps one zero at its end for the comparison.
    char reply[16] = {};
    pong = recv(fd, reply, sizeof reply - 1, 0) >= 4 && std::strncmp(reply, "PONG", 4) == 0;
  }
  close(fd);
  return pong;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

bool TestClamd::Installed() { return !clamdBinary().empty(); }

TestClamd::TestClamd() {
  std::string binary = clamdBinary();
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/zorvalink-clamd-XXXXXX";
  // Without a binary no directory is made. Either way dir_ stays empty, and the destructor has
  // nothing to remove.
  if (binary.empty() || !mkdtemp(pattern)) {
    problem_ = binary.empty() ? "clamd is not installed" : "no temporary directory";
    return;
  }
  dir_ = pattern;
  fs::create_directory(dir_ + "/db");
  fs::copy_file(std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB", dir_ + "/db/VIRSIG.NDB");
  const std::string conf = ConfigPath();
  tcpPort_ = freePort();
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before clamd reads it.
  std::ofstream(conf) << "LocalSocket " << SocketPath() << "\n"
                      << "TCPSocket " << tcpPort_ << "\n"
                      << "TCPAddr 127.0.0.1\n"
                      << "DatabaseDirectory " << dir_ << "/db\n"
                      << "LogFile " << dir_ << "/clamd.log\n"
                      << "TemporaryDirectory " << dir_ << "\n"
                      << "StreamMaxLength " << kStreamLimit << "\n"
                      << "AlertExceedsMax yes\n"
                      << "Foreground yes\n";
  std::string output = dir_ + "/clamd.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Comes after the open: standard error then follows standard output into the same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> args = {binary, "--foreground", "-c", conf};
  std::vector<char*> argv;
  // The pointers lead into args, which must stay unchanged until the spawn has returned.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int error = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    pid_ = -1;
    problem_ = std::string("clamd cannot start: ") + std::strerror(error);
    return;
  }
  for (auto deadline = std::chrono::steady_clock::now() + kStartLimit; std::chrono::steady_clock::now() < deadline;) {
    if (answersPing(SocketPath())) return;
    int status = 0;
    // Tells a daemon that has ended from one still loading, without waiting. The call also reaps
    // it, so pid_ is cleared: the number may soon belong to another process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      problem_ = "clamd ended at start:\n" + fileText(output) + fileText(dir_ + "/clamd.log");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The process is still running here, so pid_ is kept and the destructor stops it.
  problem_ = "clamd does not answer PING:\n" + fileText(dir_ + "/clamd.log");
}

// Ends the daemon without a chance to tidy up and waits until it is gone. The directory stays
// until destruction, and a second call does nothing.
void TestClamd::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

TestClamd::~TestClamd() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (!dir_.empty()) {
    // The form with an error code does not throw for file errors, which would be fatal in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

void ClamdFixture::SetUpTestSuite() {
  if (TestClamd::Installed()) daemon_ = std::make_unique<TestClamd>();
}

void ClamdFixture::TearDownTestSuite() { daemon_.reset(); }

void ClamdFixture::SetUp() {
  // Done before the skip, so the shell state is reset whether or not the test goes on.
  ResetShell();
  if (!daemon_) GTEST_SKIP() << "clamd is not installed";
  ASSERT_TRUE(daemon_->Problem().empty()) << daemon_->Problem();
}

// This and the two below need a daemon, so they are for tests that got past SetUp.
std::string ClamdFixture::SocketPath() { return daemon_->SocketPath(); }

std::string ClamdFixture::TcpAddress() { return daemon_->TcpAddress(); }

std::string ClamdFixture::ConfigPath() { return daemon_->ConfigPath(); }
