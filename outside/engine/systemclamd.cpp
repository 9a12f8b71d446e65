#include "outside/engine/systemclamd.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "dos/textfile.h"
#include "outside/engine/clamd.h"
#include "outside/engine/databases.h"
#include "screen/text.h"

namespace {

namespace fs = std::filesystem;

// Debian's and Ubuntu's; Fedora's and RHEL's; Arch's and a source build's.
constexpr const char* kDistributionConfigs[] = {"/etc/clamav/clamd.conf", "/etc/clamd.d/scan.conf",
                                                "/etc/clamd.conf"};
// A clamd.conf is a few kilobytes; of a larger file only this much is read.
constexpr size_t kMostConfigBytes = 1024 * 1024;

// clamd takes a value in double quotes as what they hold.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

bool isPort(std::string_view text) {
  return !text.empty() && text.size() <= 5 && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// A daemon listening on every address is reached on the loopback.
std::string reachableHost(std::string_view listening) {
  if (listening.empty() || listening == "0.0.0.0") return "127.0.0.1";
  if (listening == "::") return "[::1]";
  std::string host(listening);
  if (listening.find(':') == std::string_view::npos) return host;
  host.insert(host.begin(), '[');
  host += ']';
  return host;
}

bool turnedOff() {
  const char* setting = std::getenv("ZORVALIN_CLAMD_AUTO");
  if (setting == nullptr) return false;
  const std::string_view value = setting;
  return value == "0" || value == "no" || value == "off";
}

// A configuration file, as the daemon reads it: through a symbolic link,
// which /etc often holds.
bool readConfig(const std::string& path, std::string& text) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  text.resize(kMostConfigBytes);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

std::vector<std::string> configsToTry() {
  const char* named = std::getenv("ZORVALIN_CLAMD_CONF");
  if (named != nullptr && *named != 0) return {named};
  return {std::begin(kDistributionConfigs), std::end(kDistributionConfigs)};
}

}  // namespace

std::string ClamdAddressInConfig(std::string_view configText) {
  std::string socket, port, host;
  bool example = false;
  ForEachTextLine(configText, [&](uint64_t, std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') return;
    const size_t blank = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view key = line.substr(0, blank);
    const std::string_view value = unquoted(TrimBlanks(line.substr(blank)));
    if (key == "Example") example = true;
    else if (key == "LocalSocket") socket = value;
    else if (key == "TCPSocket" && isPort(value)) port = value;
    else if (key == "TCPAddr" && host.empty()) host = value;
  });
  if (example) return {};
  if (!socket.empty()) return socket;
  if (!port.empty()) return reachableHost(host) + ":" + port;
  return {};
}

FoundClamd FindSystemClamd() {
  FoundClamd found;
  if (turnedOff()) return found;
  for (const std::string& config : configsToTry()) {
    std::error_code error;
    if (!fs::exists(config, error)) continue;
    // The first file there is the daemon's, whether or not it names one.
    std::string text;
    if (readConfig(config, text)) found.Address = ClamdAddressInConfig(text);
    if (!found.Address.empty()) found.Config = config;
    return found;
  }
  return found;
}

void ChooseSystemClamd(EngineSettings& settings) {
  FoundClamd& found = settings.SystemClamd;
  if (!settings.Clamd.empty() || found.Address.empty()) return;
  ClamdAddress address;
  if (!ParseClamdAddress(found.Address, address, found.Problem)) return;
  address.ReplySeconds = kSystemClamdAnswerSeconds;
  if (!PingClamd(address, found.Problem)) return;
  found.Problem.clear();
  settings.Clamd = found.Address;
  // Our test and demo signatures are in no system database: without them
  // beside the daemon, the demo's files and the EICAR test would be clean.
  auto own = [](const std::string& path) { return IsOwnDatabase(fs::path(path).filename().string()); };
  std::vector<std::string> ours;
  std::ranges::copy_if(settings.Databases, std::back_inserter(ours), own);
  settings.ExtraDatabases.insert(settings.ExtraDatabases.begin(), ours.begin(), ours.end());
  std::erase_if(settings.Databases, own);
}

std::string SystemClamdLine(const EngineSettings& settings) {
  const FoundClamd& found = settings.SystemClamd;
  if (found.Address.empty()) return {};
  if (!found.Problem.empty()) return "In the program: the system's " + PrintableText(found.Problem);
  return "The system's clamd, from " + PrintableText(found.Config) + "; ZORVALIN_CLAMD_AUTO=0 turns it off";
}
