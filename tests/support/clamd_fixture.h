// A clamd of the tests' own, on a local socket in a temporary directory,
// loading only our signature database. One daemon serves a whole suite;
// the suite is skipped where clamd is not installed.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>

// One running clamd, stopped and its directory removed when it goes.
class TestClamd {
 public:
  // The daemon refuses streams longer than this.
  static constexpr long kStreamLimit = 1024 * 1024;

  static bool Installed();
  // Starts a daemon; Problem() says why it did not.
  TestClamd();
  ~TestClamd();
  TestClamd(const TestClamd&) = delete;
  TestClamd& operator=(const TestClamd&) = delete;

  const std::string& Problem() const { return problem_; }
  std::string SocketPath() const { return dir_ + "/clamd.sock"; }
  // The same daemon over TCP on the loopback, "127.0.0.1:port".
  std::string TcpAddress() const { return "127.0.0.1:" + std::to_string(tcpPort_); }
  std::string ConfigPath() const { return dir_ + "/clamd.conf"; }
  // Ends it at once, as a crash would, its socket left behind.
  void Kill();

 private:
  std::string dir_;
  std::string problem_;
  pid_t pid_ = -1;
  int tcpPort_ = 0;
};

class ClamdFixture : public ::testing::Test {
 public:
  static constexpr long kStreamLimit = TestClamd::kStreamLimit;

  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  static std::string SocketPath();
  static std::string TcpAddress();
  // The daemon's own clamd.conf, as the system's names the system's daemon.
  static std::string ConfigPath();

 private:
  static std::unique_ptr<TestClamd> daemon_;
};
