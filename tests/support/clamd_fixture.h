// A clamd of the tests' own, on a local socket in a temporary directory,
// loading only our signature database. One daemon serves a whole suite;
// the suite is skipped where clamd is not installed.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

class ClamdFixture : public ::testing::Test {
 public:
  // The daemon refuses streams longer than this.
  static constexpr long kStreamLimit = 1024 * 1024;

  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  static std::string SocketPath();
  // The same daemon over TCP on the loopback, "127.0.0.1:port".
  static std::string TcpAddress();
  // The daemon's own clamd.conf, as the system's names the system's daemon.
  static std::string ConfigPath();

 private:
  static std::string dir_;
  static std::string startProblem_;
  static pid_t pid_;
  static int tcpPort_;
};
