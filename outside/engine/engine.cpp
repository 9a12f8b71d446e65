#include "outside/engine/engine.h"

#include <clamav.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "dos/descriptor.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/paths.h"
#include "outside/engine/clamd.h"
#include "outside/engine/clamdpool.h"
#include "outside/engine/databases.h"
#include "outside/engine/systemclamd.h"
#include "screen/text.h"

struct Engine {
  cl_engine* Local = nullptr;  // every database, or with clamd only the extras
  bool UseClamd = false;
  ClamdPool Clamd;
  cl_scan_options Options{};
  ScanLimits Limits;
  SignatureSummary Signatures;
};

namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnDatabase = "VIRSIG.NDB";
constexpr const char* kClamavDatabaseDir = "/var/lib/clamav";

// libclamav reports through a callback. Its errors of this thread explain
// a failed load better than the error code (which line is wrong, which file
// of a directory); its warnings are the user's to read.
thread_local std::vector<std::string> libraryErrors;
thread_local std::vector<std::string> libraryWarnings;

// The words of a message, without the frame of stars some are drawn in.
std::string messageWords(const char* msg) {
  std::string_view text = msg;
  auto framing = [](char c) { return c == '*' || std::isspace(static_cast<unsigned char>(c)); };
  while (!text.empty() && framing(text.front())) text.remove_prefix(1);
  while (!text.empty() && framing(text.back())) text.remove_suffix(1);
  return PrintableText(std::string(text));
}

void keepLibraryMessage(enum cl_msg severity, const char* fullmsg, const char* msg, void*) {
  (void)fullmsg;
  if (!msg || (severity != CL_MSG_ERROR && severity != CL_MSG_WARN)) return;
  std::string text = messageWords(msg);
  if (text.empty()) return;
  auto& kept = severity == CL_MSG_ERROR ? libraryErrors : libraryWarnings;
  if (std::ranges::find(kept, text) == kept.end()) kept.push_back(std::move(text));
}

// A directory's load fails for one of its files, which the library names
// in "Can't load <path>: <why>".
std::string failedFileOf(const std::string& loadPath) {
  constexpr std::string_view kCannotLoad = "Can't load ";
  for (const std::string& error : libraryErrors) {
    if (!error.starts_with(kCannotLoad)) continue;
    const size_t end = error.find(": ", kCannotLoad.size());
    const std::string file =
        error.substr(kCannotLoad.size(), end == std::string::npos ? std::string::npos : end - kCannotLoad.size());
    if (file.starts_with(loadPath)) return file;
  }
  return loadPath;
}

bool startLibrary(std::string& problem) {
  static std::once_flag once;
  static cl_error_t started = CL_SUCCESS;
  std::call_once(once, [] {
    // Library messages would land on the full-screen terminal.
    cl_set_clcb_msg(keepLibraryMessage);
    started = cl_init(CL_INIT_DEFAULT);
  });
  if (started != CL_SUCCESS) problem = std::string("The ClamAV library cannot start: ") + cl_strerror(started);
  return started == CL_SUCCESS;
}

bool holdsDatabase(const std::string& dir) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error))
    if (HasDatabaseEnding(entry.path().string())) return true;
  return false;
}

std::string programDirectory() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  return fs::path(std::string(buffer, static_cast<size_t>(length))).parent_path().string();
}

// Our own files by name; others by their whole path.
std::string shownDatabase(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return HostPathText(IsOwnDatabase(name) ? name : path);
}

// A setting that is a whole number from 1 to `most`; `fallback` when it is
// unset or anything else.
int wholeNumberFrom(const char* text, int fallback, long most) {
  if (text == nullptr || *text == 0) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == 0 && value >= 1 && value <= most ? static_cast<int>(value) : fallback;
}

std::vector<std::string> splitPaths(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    size_t colon = text.find(':');
    std::string_view one = text.substr(0, colon);
    if (!one.empty()) paths.emplace_back(one);
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  return paths;
}

std::string loadFailure(const std::string& path, const std::string& why) {
  return "The signature database " + HostPathText(path) + " cannot be loaded: " + why;
}

// The library names the private copy; the user knows the original.
std::string withPathShown(std::string text, const std::string& loadPath, const std::string& shownPath) {
  if (loadPath == shownPath) return text;
  for (size_t at = text.find(loadPath); at != std::string::npos; at = text.find(loadPath, at + shownPath.size()))
    text.replace(at, loadPath.size(), shownPath);
  return text;
}

// Adds the file's signatures to `signatures`.
bool loadAsIs(cl_engine* engine, const std::string& loadPath, const std::string& shownPath, unsigned int& signatures,
              std::string& problem) {
  libraryErrors.clear();
  cl_error_t result = cl_load(loadPath.c_str(), engine, &signatures, CL_DB_STDOPT);
  if (result == CL_SUCCESS) return true;
  std::string why = cl_strerror(result);
  if (result == CL_EMALFDB) why = "it is damaged (" + why + ")";
  if (!libraryErrors.empty()) why += ": " + withPathShown(libraryErrors.front(), loadPath, shownPath);
  const std::string failed = failedFileOf(loadPath);
  problem = loadFailure(failed == loadPath ? shownPath : failed, why);
  return false;
}

// libclamav picks the parser by the file's ending, so a database with an
// ending of our own (ZORVALIN.DAT) is loaded as a private .ndb copy.
bool loadAsNdb(cl_engine* engine, const std::string& path, unsigned int& signatures, std::string& problem) {
  std::string pattern = TemporaryDirectory() + "/zorvalink-db-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    problem = loadFailure(path, std::string("no temporary directory: ") + std::strerror(errno));
    return false;
  }
  fs::path copy = fs::path(pattern) / (fs::path(path).stem().string() + ".ndb");
  std::error_code error;
  bool loaded = false;
  if (fs::copy_file(path, copy, error)) loaded = loadAsIs(engine, copy.string(), path, signatures, problem);
  else problem = loadFailure(path, error.message());
  fs::remove_all(pattern, error);
  return loaded;
}

bool loadDatabase(cl_engine* engine, const std::string& path, unsigned int& signatures, std::string& problem) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    problem = loadFailure(path, std::strerror(errno));
    return false;
  }
  if (S_ISDIR(info.st_mode) || HasDatabaseEnding(path)) return loadAsIs(engine, path, path, signatures, problem);
  return loadAsNdb(engine, path, signatures, problem);
}

struct LimitField {
  std::optional<uint64_t> ScanLimitSettings::*Wanted;
  uint64_t ScanLimits::*InForce;
  cl_engine_field Field;
};

const LimitField kLimitFields[] = {
    {&ScanLimitSettings::FileSize, &ScanLimits::FileSize, CL_ENGINE_MAX_FILESIZE},
    {&ScanLimitSettings::ScanSize, &ScanLimits::ScanSize, CL_ENGINE_MAX_SCANSIZE},
    {&ScanLimitSettings::Recursion, &ScanLimits::Recursion, CL_ENGINE_MAX_RECURSION},
    {&ScanLimitSettings::Files, &ScanLimits::Files, CL_ENGINE_MAX_FILES},
};

// Sets the limits asked for and reads back those in force, ClamAV's own
// defaults for the rest.
bool applyLimits(cl_engine* engine, const ScanLimitSettings& wanted, ScanLimits& inForce, std::string& problem) {
  for (const LimitField& f : kLimitFields) {
    const std::optional<uint64_t>& value = wanted.*f.Wanted;
    if (value && cl_engine_set_num(engine, f.Field, static_cast<long long>(*value)) != CL_SUCCESS) {
      problem = "The ClamAV engine does not take the scan limit " + std::to_string(*value);
      return false;
    }
    int error = CL_SUCCESS;
    const long long got = cl_engine_get_num(engine, f.Field, &error);
    inForce.*f.InForce = error == CL_SUCCESS && got > 0 ? static_cast<uint64_t>(got) : 0;
  }
  return true;
}

// With clamd alone no engine of ours is built, yet the file size limit is
// checked here on every route; a bare engine tells ClamAV's defaults.
bool limitsWithoutEngine(const ScanLimitSettings& wanted, ScanLimits& inForce, std::string& problem) {
  cl_engine* engine = cl_engine_new();
  if (!engine) {
    problem = "The ClamAV engine cannot be created";
    return false;
  }
  const bool applied = applyLimits(engine, wanted, inForce, problem);
  cl_engine_free(engine);
  return applied;
}

// Counts the signatures loaded into `signatures`.
cl_engine* buildLocalEngine(const std::vector<std::string>& first, const std::vector<std::string>& second,
                            const ScanLimitSettings& limits, ScanLimits& inForce, uint64_t& signatures,
                            std::string& problem) {
  cl_engine* engine = cl_engine_new();
  if (!engine) {
    problem = "The ClamAV engine cannot be created";
    return nullptr;
  }
  if (!applyLimits(engine, limits, inForce, problem)) {
    cl_engine_free(engine);
    return nullptr;
  }
  unsigned int loaded = 0;
  for (const auto* list : {&first, &second})
    for (const auto& path : *list)
      if (!loadDatabase(engine, path, loaded, problem)) {
        cl_engine_free(engine);
        return nullptr;
      }
  signatures = loaded;
  if (cl_error_t result = cl_engine_compile(engine); result != CL_SUCCESS) {
    problem = std::string("The signature databases cannot be prepared: ") + cl_strerror(result);
    cl_engine_free(engine);
    return nullptr;
  }
  return engine;
}

// As clamscan scans by default: every file format parsed, heuristic alerts
// on; and a limit reached is said, never passed over as clean.
cl_scan_options defaultScanOptions() {
  cl_scan_options options{};
  options.parse = ~0u;
  options.general = CL_SCAN_GENERAL_HEURISTICS;
  options.heuristic = CL_SCAN_HEURISTIC_EXCEEDS_MAX;
  return options;
}

// Ours are all unsigned, so every name of theirs carries the mark.
std::string plainVirusName(std::string_view name) { return PrintableText(WithoutUnofficialMark(name)); }

// Up to this size a file is read into memory and scanned there: mapping
// every small file costs more (a page fault per page, and a flush of every
// processor's address cache when the map goes) than copying it.
constexpr off_t kReadWholeUpTo = 16 * 1024 * 1024;

// The file's bytes in `buffer`; false when it cannot be read whole.
bool readWhole(int fd, off_t size, std::vector<char>& buffer) {
  buffer.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

cl_error_t scanInMemory(const Engine& engine, int fd, const std::string& hostPath, const char** virusName,
                        cl_scan_options& options, bool& done) {
  struct stat info {};
  thread_local std::vector<char> buffer;
  done = false;
  if (fstat(fd, &info) != 0 || info.st_size <= 0 || info.st_size > kReadWholeUpTo || !readWhole(fd, info.st_size, buffer))
    return CL_CLEAN;
  cl_fmap_t* map = cl_fmap_open_memory(buffer.data(), buffer.size());
  if (map == nullptr) return CL_CLEAN;
  unsigned long scanned = 0;
  const cl_error_t result =
      cl_scanmap_callback(map, hostPath.c_str(), virusName, &scanned, engine.Local, &options, nullptr);
  cl_fmap_close(map);
  done = true;
  return result;
}

// The engines name a limit reached as if it were a virus.
ScanOutcome withLimitsTold(const ScanOutcome& outcome, const ScanLimits* known) {
  if (outcome.Result != Verdict::Infected || !IsLimitName(outcome.VirusName)) return outcome;
  return IncompleteOutcome(LimitReason(outcome.VirusName, known));
}

ScanOutcome scanLocally(const Engine& engine, int fd, const std::string& hostPath) {
  const char* virusName = nullptr;
  unsigned long scanned = 0;
  cl_scan_options options = engine.Options;
  bool done = false;
  cl_error_t result = scanInMemory(engine, fd, hostPath, &virusName, options, done);
  if (!done) result = cl_scandesc(fd, hostPath.c_str(), &virusName, &scanned, engine.Local, &options);
  if (result == CL_CLEAN) return ScanOutcome{};
  if (result == CL_VIRUS) {
    ScanOutcome outcome;
    outcome.Result = Verdict::Infected;
    outcome.VirusName = plainVirusName(virusName ? virusName : "unnamed");
    return withLimitsTold(outcome, &engine.Limits);
  }
  if (result == CL_EMAXREC || result == CL_EMAXSIZE || result == CL_EMAXFILES)
    return IncompleteOutcome(cl_strerror(result));
  return UnreadableOutcome(cl_strerror(result));
}

std::string whyNotOpened(const HostFileRead& opened) {
  if (opened.Result == HostFileResult::NotRegular) return "not a regular file";
  return opened.Error == ELOOP ? "a symbolic link, not followed" : std::strerror(opened.Error);
}

// A match in either engine counts; a file either could not read (or read
// completely) is so only when neither found anything.
ScanOutcome combined(ScanOutcome daemon, ScanOutcome extras) {
  if (daemon.Result == Verdict::Infected) return daemon;
  if (extras.Result == Verdict::Infected) return extras;
  if (daemon.Result != Verdict::Clean) return daemon;
  return extras;
}

}  // namespace

ScanOutcome UnreadableOutcome(const std::string& problem) {
  ScanOutcome outcome;
  outcome.Result = Verdict::Unreadable;
  outcome.Problem = PrintableText(problem);
  return outcome;
}

ScanOutcome IncompleteOutcome(const std::string& problem) {
  ScanOutcome outcome = UnreadableOutcome(problem);
  outcome.Result = Verdict::Incomplete;
  return outcome;
}

std::string NotScannedCompletely(const ScanOutcome& outcome) {
  return "not scanned completely: " + outcome.Problem;
}

const ScanLimits& LimitsOf(const Engine& engine) { return engine.Limits; }

std::string_view WithoutUnofficialMark(std::string_view virusName) {
  constexpr std::string_view kMark = ".UNOFFICIAL";
  if (virusName.size() > kMark.size() && virusName.ends_with(kMark)) virusName.remove_suffix(kMark.size());
  return virusName;
}

EngineSettings EngineSettingsFromEnvironment(bool ownOnly) {
  EngineSettings settings;
  if (const char* clamd = std::getenv("ZORVALIN_CLAMD")) settings.Clamd = clamd;
  settings.Limits = ScanLimitsFromEnvironment();
  settings.AgeLimitDays = wholeNumberFrom(std::getenv("ZORVALIN_SIGNATURE_AGE"), kDefaultSignatureAgeDays, 36500);
  settings.ClamdReplySeconds =
      wholeNumberFrom(std::getenv("ZORVALIN_CLAMD_TIMEOUT"), kDefaultClamdReplySeconds, 24 * 60 * 60);
  std::string own = (fs::path(programDirectory()) / kOwnDatabase).string();
  const char* listed = std::getenv("ZORVALIN_DATABASES");
  const bool named = listed && *listed;
  // A daemon or databases the user names are the user's choice; only
  // without them does the system's daemon count.
  if (settings.Clamd.empty() && !named) settings.SystemClamd = FindSystemClamd();
  if (ownOnly) {
    settings.Databases = {own};
    return settings;
  }
  if (named) {
    settings.Databases = splitPaths(listed);
    return settings;
  }
  settings.Databases = {own};
  if (holdsDatabase(kClamavDatabaseDir)) settings.Databases.push_back(kClamavDatabaseDir);
  return settings;
}

Engine* OpenEngine(const EngineSettings& settings, std::string& problem) {
  if (!startLibrary(problem)) return nullptr;
  if (!settings.Limits.Problem.empty()) {
    problem = settings.Limits.Problem;
    return nullptr;
  }
  auto engine = std::make_unique<Engine>();
  engine->Options = defaultScanOptions();
  SignatureSummary& signatures = engine->Signatures;
  signatures.AgeLimitDays = settings.AgeLimitDays;
  libraryWarnings.clear();
  if (!settings.Clamd.empty()) {
    engine->UseClamd = true;
    if (!OpenClamdPool(settings.Clamd, settings.ClamdReplySeconds, engine->Clamd, signatures.Daemon, problem))
      return nullptr;
    signatures.ThroughDaemon = true;
    // The daemon scans with its own databases; ours are not loaded beside it.
    for (const std::string& path : settings.Databases) signatures.NotInUse.push_back(shownDatabase(path));
    if (settings.ExtraDatabases.empty())
      return limitsWithoutEngine(settings.Limits, engine->Limits, problem) ? engine.release() : nullptr;
    engine->Local = buildLocalEngine(settings.ExtraDatabases, {}, settings.Limits, engine->Limits, signatures.Loaded,
                                     problem);
    signatures.Databases = DescribeDatabases(settings.ExtraDatabases);
  } else {
    if (settings.Databases.empty() && settings.ExtraDatabases.empty()) {
      problem = "No signature database is given";
      return nullptr;
    }
    engine->Local = buildLocalEngine(settings.Databases, settings.ExtraDatabases, settings.Limits, engine->Limits,
                                     signatures.Loaded, problem);
    std::vector<std::string> all = settings.Databases;
    all.insert(all.end(), settings.ExtraDatabases.begin(), settings.ExtraDatabases.end());
    signatures.Databases = DescribeDatabases(all);
  }
  signatures.LibraryWarnings = libraryWarnings;
  return engine->Local ? engine.release() : nullptr;
}

const SignatureSummary& SignaturesOf(const Engine& engine) { return engine.Signatures; }

void CloseEngine(Engine* engine) {
  if (!engine) return;
  if (engine->Local) cl_engine_free(engine->Local);
  delete engine;
}

// Taking a real database apart piece by piece costs the better part of a
// second, more than a tenth of loading it; the system frees it at once with
// the process. Under the leak checker it is freed, so that whatever else the
// checker finds is a real leak: libclamav keeps some pointers where the
// checker does not look.
void LeaveEngineToExit(Engine* engine) {
#if defined(__SANITIZE_ADDRESS__)
  CloseEngine(engine);
#else
  (void)engine;
#endif
}

std::string DescribeEngine(const EngineSettings& settings) {
  std::string text;
  auto add = [&](const std::string& path) { text += (text.empty() ? "" : ", ") + shownDatabase(path); };
  if (!settings.Clamd.empty()) {
    for (const std::string& daemon : ClamdListEntries(settings.Clamd))
      text += (text.empty() ? "clamd at " : ", ") + PrintableText(daemon);
    for (const std::string& extra : settings.ExtraDatabases) text += " + " + PrintableText(fs::path(extra).filename().string());
    return text;
  }
  for (const std::string& db : settings.Databases) add(HostPathText(db));
  for (const std::string& db : settings.ExtraDatabases) add(HostPathText(db));
  return "signatures " + text;
}

std::string UseOwnScratchDirectory(Engine& engine) {
  if (engine.Local == nullptr) return {};
  std::string pattern = TemporaryDirectory() + "/zorvalink-scan-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  if (cl_engine_set_str(engine.Local, CL_ENGINE_TMPDIR, pattern.c_str()) != CL_SUCCESS) {
    rmdir(pattern.c_str());
    return {};
  }
  return pattern;
}

void RemoveScratchDirectory(const std::string& dir) {
  std::error_code error;
  if (!dir.empty()) fs::remove_all(dir, error);
}

namespace {

ScanOutcome scanOpened(Engine& engine, int fd, const HostFileRead& opened, const std::string& hostPath,
                       size_t turn) {
  // Checked here, so that every route gives such a file the same verdict:
  // libclamav would pass it by as clean, a clamd perhaps too.
  if (engine.Limits.FileSize != 0 && opened.Size > engine.Limits.FileSize)
    return IncompleteOutcome("larger than the " + SizeText(engine.Limits.FileSize) + " limit");
  if (!engine.UseClamd) return scanLocally(engine, fd, hostPath);
  ScanOutcome outcome = ScanWithClamdPool(engine.Clamd, fd, turn);
  const uint64_t handedOver = outcome.HandedOverFrom;
  outcome.VirusName = plainVirusName(outcome.VirusName);
  outcome = withLimitsTold(outcome, nullptr);
  if (engine.Local) outcome = combined(outcome, scanLocally(engine, fd, hostPath));
  // Whichever verdict stands, the daemons it passed through are told of.
  outcome.HandedOverFrom = handedOver;
  return outcome;
}

}  // namespace

ScanOutcome ScanHostFile(Engine& engine, const std::string& hostPath, size_t turn) {
  HostFileRead opened;
  const Descriptor fd = OpenHostFile(hostPath, opened);
  if (!fd.Valid()) return UnreadableOutcome(whyNotOpened(opened));
  // Taken before the read, so that a change while it is read shows too.
  struct stat info {};
  const FileStamp scanned = fstat(fd.Get(), &info) == 0 ? StampOfInfo(info) : FileStamp{};
  ScanOutcome outcome = scanOpened(engine, fd.Get(), opened, hostPath, turn);
  outcome.Scanned = scanned;
  return outcome;
}

void NoteHandOvers(Engine& engine, const ScanOutcome& outcome) { NoteHandOvers(engine.Clamd, outcome); }

std::vector<std::string> DaemonHeadLines(const Engine& engine) { return ClamdPoolHeadLines(engine.Clamd); }

std::vector<std::string> DaemonLossLines(const Engine& engine) { return ClamdPoolLossLines(engine.Clamd); }
