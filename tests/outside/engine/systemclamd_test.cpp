/*
 * Checks how the system's clamd is found and when it is taken. ClamdAddressInConfig reads an
 * address out of configuration text, EngineSettingsFromEnvironment records that address in
 * SystemClamd, and ChooseSystemClamd then tries the daemon and changes the engine settings if it
 * answers. The search tests run in a scoped environment with a configuration file of their own.
 * The choice tests use an absent socket, a silent one and the fixture's real daemon.
 */
#include "outside/engine/systemclamd.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/clamd_fixture.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

struct ConfigCase {
  const char* name;
  const char* text;
  // The address expected, or "" where the text names no daemon that can be used.
  const char* want;
};
// The order of lines does not matter between TCPAddr and TCPSocket, but of two TCPAddr lines the
// first is taken. An IPv6 address gets brackets, so that its colons stay apart from the one before
// the port.
const ConfigCase kConfigCases[] = {
    {"Debian's", "#Automatically Generated\nLocalSocket /var/run/clamav/clamd.ctl\nFixStaleSocket true\n",
     "/var/run/clamav/clamd.ctl"},
    {"the local socket beats TCP", "TCPSocket 3310\nLocalSocket /run/clamd.scan/clamd.sock\n",
     "/run/clamd.scan/clamd.sock"},
    {"TCP on an address", "TCPSocket 3310\nTCPAddr 192.0.2.7\nTCPAddr 127.0.0.1\n", "192.0.2.7:3310"},
    {"TCP on every address is reached on the loopback", "TCPAddr 0.0.0.0\nTCPSocket 3310\n", "127.0.0.1:3310"},
    {"TCP without an address", "TCPSocket 3310\n", "127.0.0.1:3310"},
    {"TCP on an IPv6 address", "TCPSocket 3310\nTCPAddr ::1\n", "[::1]:3310"},
    {"blanks, tabs, quotes and DOS line ends", "  LocalSocket\t\"/run/a b.sock\"  \r\n", "/run/a b.sock"},
    {"commented out", "#LocalSocket /run/clamd.sock\n# TCPSocket 3310\n", ""},
    {"the unedited example clamd refuses", "Example\nLocalSocket /run/clamd.sock\n", ""},
    {"a port that is no number", "TCPSocket clamd\n", ""},
    {"empty", "", ""},
};

TEST(ClamdAddressInConfig, FollowsTheConfigurationFile) {
  for (const ConfigCase& c : kConfigCases) EXPECT_EQ(ClamdAddressInConfig(c.text), c.want) << c.name;
}

// What a run finds from its environment, a configuration naming
// /run/test.sock at ZORVALIN_CLAMD_CONF unless a row says otherwise.
struct SearchCase {
  const char* name;
  // Runs after the defaults are in place, so a row states just what differs from them.
  std::function<void(ScopedEnvironment&, const TempDir&)> setup;
  const char* want;
};
const SearchCase kSearchCases[] = {
    {"found", [](ScopedEnvironment&, const TempDir&) {}, "/run/test.sock"},
    {"turned off", [](ScopedEnvironment& e, const TempDir&) { e.set("ZORVALIN_CLAMD_AUTO", "0"); }, ""},
    {"turned off in words", [](ScopedEnvironment& e, const TempDir&) { e.set("ZORVALIN_CLAMD_AUTO", "off"); }, ""},
    {"a daemon named", [](ScopedEnvironment& e, const TempDir&) { e.set("ZORVALIN_CLAMD", "/run/other.sock"); }, ""},
    {"databases named",
     [](ScopedEnvironment& e, const TempDir&) { e.set("ZORVALIN_DATABASES", "/var/lib/clamav"); }, ""},
    {"no configuration file",
     [](ScopedEnvironment& e, const TempDir& dir) { e.set("ZORVALIN_CLAMD_CONF", dir / "none.conf"); }, ""},
    {"a configuration that is no file",
     [](ScopedEnvironment& e, const TempDir&) { e.set("ZORVALIN_CLAMD_CONF", "/dev/null"); }, ""},
};

TEST(FindSystemClamd, OnlyWhenNeitherADaemonNorDatabasesAreNamed) {
  for (const SearchCase& c : kSearchCases) {
    TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the settings are read.
    std::ofstream(dir / "clamd.conf") << "LocalSocket /run/test.sock\n";
    ScopedEnvironment environment;
    // Settings from the shell that started the tests would otherwise decide the outcome.
    for (const char* name : {"ZORVALIN_CLAMD", "ZORVALIN_DATABASES", "ZORVALIN_CLAMD_AUTO"}) environment.unset(name);
    environment.set("ZORVALIN_CLAMD_CONF", dir / "clamd.conf");
    c.setup(environment, dir);
    // The search must give the same answer for both values of the flag.
    for (const bool ownOnly : {false, true}) {
      const EngineSettings settings = EngineSettingsFromEnvironment(ownOnly);
      EXPECT_EQ(settings.SystemClamd.Address, c.want) << c.name;
      // The configuration's path is recorded together with an address and stays empty when none
      // was found.
      EXPECT_EQ(settings.SystemClamd.Config, *c.want ? dir / "clamd.conf" : "") << c.name;
    }
  }
}

// A socket that takes connections and never answers them.
class SilentListener {
 public:
  // Nothing calls accept. The kernel completes connections into the listen queue, so a client
  // connects and can send, but no reply comes.
  explicit SilentListener(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // One byte less than the array: the structure was zeroed, so the path keeps its closing zero
    // even when it is cut.
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
  }
  ~SilentListener() { close(fd_); }
  // A copy would close the same descriptor a second time.
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

 private:
  int fd_;
};

// Settings as a run without named engines has them, the daemon found at `address`.
EngineSettings foundAt(const std::string& address) {
  // Our own file comes first and ClamAV's directory second, which lets a test see which of the two
  // ChooseSystemClamd moves.
  EngineSettings settings;
  settings.Databases = {std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB", "/var/lib/clamav"};
  settings.ExtraDatabases = {"/tmp/EXTRA.NDB"};
  settings.SystemClamd = FoundClamd{address, "/etc/clamav/clamd.conf", ""};
  return settings;
}

// Absent, or silent past the short wait: the run stays in the program, untouched, and says why.
TEST(ChooseSystemClamd, ADaemonThatDoesNotAnswerLeavesTheEngineInTheProgram) {
  TempDir dir;
  SilentListener silent(dir / "silent.sock");
  const struct {
    std::string address;
    const char* why;
  } kCases[] = {{dir / "absent.sock", "cannot be reached"}, {dir / "silent.sock", "does not answer"}};
  for (const auto& c : kCases) {
    EngineSettings settings = foundAt(c.address);
    // Kept to show that a failed attempt leaves both database lists as they were.
    const EngineSettings before = settings;
    ChooseSystemClamd(settings);
    EXPECT_EQ(settings.Clamd, "") << c.address;
    EXPECT_EQ(settings.Databases, before.Databases) << c.address;
    EXPECT_EQ(settings.ExtraDatabases, before.ExtraDatabases) << c.address;
    EXPECT_NE(settings.SystemClamd.Problem.find(c.why), std::string::npos) << settings.SystemClamd.Problem;
    const std::string line = SystemClamdLine(settings);
    EXPECT_EQ(line.rfind("In the program: the system's clamd at " + c.address + " " + c.why, 0), 0u) << line;
  }
}

TEST(ChooseSystemClamd, NeverReplacesANamedDaemon) {
  // Trying this address would leave a Problem, so the empty Problem below shows that it was not
  // tried at all.
  EngineSettings settings = foundAt("/nowhere/clamd.sock");
  settings.Clamd = "/run/named.sock";
  ChooseSystemClamd(settings);
  EXPECT_EQ(settings.Clamd, "/run/named.sock");
  EXPECT_EQ(settings.SystemClamd.Problem, "");
}

class SystemClamd : public ClamdFixture {};

// Our own signatures are searched beside it; ClamAV's files are the daemon's to count.
TEST_F(SystemClamd, AnAnsweringDaemonIsUsedWithOurSignaturesBesideIt) {
  EngineSettings settings = foundAt(SocketPath());
  ChooseSystemClamd(settings);
  EXPECT_EQ(settings.Clamd, SocketPath());
  // Our file has moved out of Databases to the front of ExtraDatabases, ahead of the one already
  // there.
  EXPECT_EQ(settings.Databases, std::vector<std::string>{"/var/lib/clamav"});
  EXPECT_EQ(settings.ExtraDatabases,
            (std::vector<std::string>{std::string(ZORVALINK_OUTSIDE_DIR) + "/VIRSIG.NDB", "/tmp/EXTRA.NDB"}));
  EXPECT_EQ(SystemClamdLine(settings),
            "The system's clamd, from /etc/clamav/clamd.conf; ZORVALIN_CLAMD_AUTO=0 turns it off");
  EXPECT_EQ(DescribeEngine(settings), "clamd at " + SocketPath() + " + VIRSIG.NDB + EXTRA.NDB");
}

}  // namespace
