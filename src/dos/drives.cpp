/*
 * Keeps one table of 26 drive slots, filled with defaults at start-up, and translates between
 * letters and host directories through it. A map text is parsed into a separate table that
 * replaces the shared one only when every entry was accepted, so the lookups see either the old
 * map or the new one. The drive type combines a slot with the host's mount table, which is read
 * through a replaceable pair of functions each time it is needed.
 */
#include "dos/drives.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

const char* const kDriveMapUsage =
    "ZORVALIN_DRIVES maps drive letters to host directories: entries LETTER[:TYPE]=/absolute/dir "
    "separated by \";\", TYPE one of FD (removable), HD (fixed), ND (network), e.g. "
    "\"A:FD=/media/usb;C=/;F:ND=/srv/share\". Unset or empty, A: is /media (removable), C: is \"/\" "
    "and D: is your home directory.";

namespace {

constexpr int kDrives = 26;

// Keeps at least one character, so "/media//" becomes "/media" and "///" becomes "/".
// underMountPoint needs this form: with a root of "/media/" it would look for the next slash one
// place too late and miss "/media/usb".
std::string trimmedRoot(std::string_view path) {
  std::string root(path);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// Without a map the host looks like a PC: a diskette drive for removable
// media, the whole file system, and the user's own files.
std::array<DriveMapping, kDrives> defaultDrives() {
  std::array<DriveMapping, kDrives> drives{};
  drives['A' - 'A'] = DriveMapping{true, "/media", DriveKind::Removable};
  drives['C' - 'A'] = DriveMapping{true, "/", DriveKind::Detect};
  const char* home = std::getenv("HOME");
  const std::string homeRoot = home ? trimmedRoot(home) : std::string();
  // D: stays unmapped when HOME is unset, relative or just "/", which C: already covers.
  if (homeRoot.size() > 1 && homeRoot[0] == '/') drives['D' - 'A'] = DriveMapping{true, homeRoot, DriveKind::Detect};
  return drives;
}

// The map all lookups share. HOME is read here during static initialization and again at each
// ResetDriveMap.
std::array<DriveMapping, kDrives> gDrives = defaultDrives();

// Gives -1 for anything but a letter. The cast matters because toupper is undefined for negative
// char values.
int indexOf(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

// Compares upper case only, so the caller converts first; `kind` is left as it was when the text
// is unknown.
bool kindFrom(std::string_view text, DriveKind& kind) {
  if (text == "FD") kind = DriveKind::Removable;
  else if (text == "HD") kind = DriveKind::Fixed;
  else if (text == "ND") kind = DriveKind::Remote;
  else return false;
  return true;
}

// One entry: "C=/dir" or "C:ND=/dir". Letters and types in either case.
bool parseEntry(std::string_view programName, std::string_view entry, std::array<DriveMapping, kDrives>& drives,
                std::string& problem) {
  // For "c:nd=/srv/" the name is "c:nd" and the directory "/srv/", which gives index 2, type "ND"
  // and the stored root "/srv".
  const size_t equals = entry.find('=');
  const std::string_view name = entry.substr(0, equals);
  const std::string_view dir = equals == std::string_view::npos ? "" : entry.substr(equals + 1);
  const int index = name.empty() ? -1 : indexOf(name[0]);
  DriveKind kind = DriveKind::Detect;
  std::string type(name.size() > 2 ? name.substr(2) : "");
  for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // A colon must be followed by a type, so "C:=/dir" is refused while "C=/dir" keeps Detect.
  const bool nameOk = index >= 0 && (name.size() == 1 || (name.size() > 2 && name[1] == ':' && kindFrom(type, kind)));
  if (equals == std::string_view::npos || !nameOk || dir.empty() || dir[0] != '/') {
    problem = std::string(programName) + " cannot use the drive map entry \"" + std::string(entry) + "\". " + kDriveMapUsage;
    return false;
  }
  // Looks in the table being built, not in gDrives, so a new map may name letters that the current
  // one already uses.
  if (drives[index].Mapped) {
    problem = std::string(programName) + "'s drive map names drive " + std::string(1, static_cast<char>('A' + index)) +
              ": twice (entry \"" + std::string(entry) + "\"). " + kDriveMapUsage;
    return false;
  }
  drives[index] = DriveMapping{true, trimmedRoot(dir), kind};
  return true;
}

std::string readProcMounts() {
  std::ifstream in("/proc/self/mounts");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// sdb1 -> sdb, mmcblk0p1 -> mmcblk0, nvme0n1p2 -> nvme0n1.
std::string blockDeviceOf(std::string_view source) {
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole source is kept.
  std::string name(source.substr(source.rfind('/') + 1));
  const bool partitionAfterP = name.rfind("mmcblk", 0) == 0 || name.rfind("nvme", 0) == 0;
  if (partitionAfterP) {
    const size_t p = name.rfind('p');
    // The "p" counts as a partition mark only after a digit; a whole disk such as nvme0n1 has none
    // and stays whole.
    if (p != std::string::npos && p > 0 && std::isdigit(static_cast<unsigned char>(name[p - 1]))) name.resize(p);
  } else {
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  }
  return name;
}

// The flag belongs to the whole disk, hence the partition is cut off first. Sources outside /dev/
// and flags that cannot be read count as not removable.
bool sysfsRemovable(std::string_view source) {
  if (source.rfind("/dev/", 0) != 0) return false;
  std::ifstream flag("/sys/block/" + blockDeviceOf(source) + "/removable");
  char value = '0';
  return flag >> value && value == '1';
}

const MountInfoSource kHostMounts{readProcMounts, sysfsRemovable};
MountInfoSource gMounts = kHostMounts;

struct MountEntry {
  std::string Source, Point, Type;
};

bool isOctal(char ch) { return ch >= '0' && ch <= '7'; }

// Mount points escape blanks and the like as \ooo.
std::string unescapeMountField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits
      // after it is copied as it stands.
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<MountEntry> mountTable() {
  std::vector<MountEntry> entries;
  std::istringstream lines(gMounts.ReadMountTable());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, point, type;
    // Fields are split before they are unescaped, since a decoded blank would break a mount point
    // in two. Lines with fewer than three fields are skipped.
    if (fields >> source >> point >> type)
      entries.push_back(MountEntry{unescapeMountField(source), unescapeMountField(point), type});
  }
  return entries;
}

// The character after the prefix must be a slash, so "/media" holds "/media/usb" but not
// "/media2". "/" is handled first because its own slash is already part of the prefix.
bool underMountPoint(std::string_view path, std::string_view point) {
  if (point == "/") return true;
  return path.substr(0, point.size()) == point && (path.size() == point.size() || path[point.size()] == '/');
}

// The last mount of the longest mount point holding the directory wins,
// as it does in the kernel.
const MountEntry* mountHolding(const std::vector<MountEntry>& table, std::string_view dir) {
  // The result points into `table`, or is null when nothing matches, so the caller must keep the
  // table alive while using it.
  const MountEntry* best = nullptr;
  for (const MountEntry& entry : table)
    if (underMountPoint(dir, entry.Point) && (!best || entry.Point.size() >= best->Point.size())) best = &entry;
  return best;
}

bool networkFileSystem(std::string_view type) {
  static constexpr std::string_view kNetworkTypes[] = {"nfs",  "nfs4",   "cifs",      "smb3", "smbfs",
                                                       "ncpfs", "afs",   "9p",        "ceph", "glusterfs",
                                                       "fuse.sshfs", "sshfs", "fuse.glusterfs", "fuse.rclone",
                                                       "davfs", "fuse.davfs2", "lustre", "gfs2", "ocfs2"};
  for (std::string_view network : kNetworkTypes)
    if (type == network) return true;
  return false;
}

// The reverse of kindFrom; Detect adds nothing, so the entry is read back as Detect.
const char* kindSuffix(DriveKind kind) {
  switch (kind) {
    case DriveKind::Removable: return ":FD";
    case DriveKind::Fixed: return ":HD";
    case DriveKind::Remote: return ":ND";
    case DriveKind::Detect: break;
  }
  return "";
}

int typeFromKind(DriveKind kind) {
  switch (kind) {
    case DriveKind::Removable: return 1;
    case DriveKind::Fixed: return 2;
    case DriveKind::Remote: return 4;
    case DriveKind::Detect: break;
  }
  return 0;
}

}  // namespace

bool LoadDriveMap(std::string_view programName, std::string_view text, std::string& problem) {
  std::array<DriveMapping, kDrives> drives{};
  size_t start = 0;
  // The start may equal the size: "C=/;" ends with an empty entry at 4, which is skipped, and the
  // next start of 5 ends the loop.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view entry = text.substr(start, end - start);
    if (!entry.empty() && !parseEntry(programName, entry, drives, problem)) return false;
    start = end + 1;
  }
  // A text of nothing but semicolons parses without error, yet would leave no drive at all, so it
  // is refused here.
  bool any = false;
  for (const DriveMapping& drive : drives) any = any || drive.Mapped;
  if (!any) {
    problem = std::string(programName) + "'s drive map names no drive. " + kDriveMapUsage;
    return false;
  }
  gDrives = drives;
  return true;
}

bool LoadDriveMapFromEnvironment(std::string_view programName, std::string& problem) {
  const char* text = std::getenv(kDriveMapVariable);
  if (!text || !*text) {
    ResetDriveMap();
    return true;
  }
  // A map that is refused leaves the current one in force; the defaults are not restored.
  return LoadDriveMap(programName, text, problem);
}

void ResetDriveMap() { gDrives = defaultDrives(); }

std::string DriveMapText() {
  std::string text;
  for (int i = 0; i < kDrives; ++i) {
    if (!gDrives[i].Mapped) continue;
    if (!text.empty()) text += ", ";
    text += std::string(1, static_cast<char>('A' + i)) + ": " + gDrives[i].Root;
  }
  return text;
}

std::string DriveMapEntries() {
  std::string text;
  for (int i = 0; i < kDrives; ++i) {
    if (!gDrives[i].Mapped) continue;
    if (!text.empty()) text += ";";
    text += std::string(1, static_cast<char>('A' + i)) + kindSuffix(gDrives[i].Kind) + "=" + gDrives[i].Root;
  }
  return text;
}

// A: and B: are the diskette drives of a PC, so a folder gets them last.
char FreeDriveLetter() {
  for (int step = 0; step < kDrives; ++step) {
    // Steps 0 to 23 give C: to Z:, then 24 and 25 wrap round to A: and B:.
    const int i = (step + 2) % kDrives;
    if (!gDrives[i].Mapped) return static_cast<char>('A' + i);
  }
  return 0;
}

// The reference is into the shared table, so a later load or reset changes what it shows. A
// non-letter gets a constant unmapped entry.
const DriveMapping& MappingOf(char letter) {
  static const DriveMapping kNone{};
  const int index = indexOf(letter);
  if (index < 0) return kNone;
  return gDrives[index];
}

char FirstMappedDrive() {
  for (int i = 0; i < kDrives; ++i)
    if (gDrives[i].Mapped) return static_cast<char>('A' + i);
  return 0;
}

char DriveHolding(std::string_view absoluteHostPath, std::string& rest) {
  int best = -1;
  for (int i = 0; i < kDrives; ++i) {
    const DriveMapping& drive = gDrives[i];
    if (!drive.Mapped || !underMountPoint(absoluteHostPath, drive.Root)) continue;
    // With the default A: and C:, "/media/usb" matches both, and the longer "/media" wins, leaving
    // "usb" in `rest`. On equal roots the earlier letter stays; `rest` is untouched when no drive
    // matches.
    if (best < 0 || drive.Root.size() > gDrives[best].Root.size()) best = i;
  }
  if (best < 0) return 0;
  const std::string& root = gDrives[best].Root;
  rest = std::string(absoluteHostPath.substr(root == "/" ? 1 : root.size()));
  while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  return static_cast<char>('A' + best);
}

void SetMountInfoSource(const MountInfoSource& source) { gMounts = source; }
void ResetMountInfoSource() { gMounts = kHostMounts; }

int DriveType(char letter) {
  const DriveMapping& drive = MappingOf(letter);
  // An empty diskette drive is still a drive.
  if (drive.Mapped && drive.Kind == DriveKind::Removable) return typeFromKind(drive.Kind);
  struct stat info {};
  // Other kinds need their directory to exist now, so a declared network drive whose root is gone
  // counts as not present.
  if (!drive.Mapped || stat(drive.Root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
  if (drive.Kind != DriveKind::Detect) return typeFromKind(drive.Kind);
  const std::vector<MountEntry> table = mountTable();
  const MountEntry* mount = mountHolding(table, drive.Root);
  if (!mount) return 2;
  const bool remote = networkFileSystem(mount->Type);
  // A network mount is never asked about removability and gives 1 + 3 = 4; a local one gives 0 + 1
  // = 1 when removable, else 1 + 1 = 2.
  const int base = !remote && gMounts.DeviceRemovable(mount->Source) ? 0 : 1;
  return base + (remote ? 3 : 1);
}
