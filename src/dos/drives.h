// Drive letters and the host directories they stand for.
#pragma once

#include <string>
#include <string_view>

// What a map entry says of its drive; Detect asks the host.
enum class DriveKind { Detect, Removable, Fixed, Remote };

struct DriveMapping {
  bool Mapped = false;
  std::string Root;  // absolute host directory, no final "/" but for "/" itself
  DriveKind Kind = DriveKind::Detect;
};

// The environment variable that maps drives, and its form.
constexpr const char* kDriveMapVariable = "ZORVALIN_DRIVES";
extern const char* const kDriveMapUsage;

// Reads a map such as "A:FD=/media/usb;C=/;F:ND=/srv/share". Nothing is
// changed when an entry cannot be understood; `problem` then names it, and
// `programName` the program that refuses it.
bool LoadDriveMap(std::string_view programName, std::string_view text, std::string& problem);
// The map from the environment, or the default when unset or empty: A: a
// removable drive on /media, C: "/", D: HOME.
bool LoadDriveMapFromEnvironment(std::string_view programName, std::string& problem);
void ResetDriveMap();
// The map for a message: "A: /media, C: /, D: /home/ann".
std::string DriveMapText();
// The map in the variable's own form, "A:FD=/media;C=/;D=/home/ann", to
// which a user adds an entry.
std::string DriveMapEntries();
// The first letter from C: on (then A: and B:) that no entry maps, or 0.
char FreeDriveLetter();

const DriveMapping& MappingOf(char letter);
// The first mapped letter, or 0 when none is.
char FirstMappedDrive();
// The letter whose root holds the host path (longest root wins), or 0.
char DriveHolding(std::string_view absoluteHostPath, std::string& rest);

// Where the host is asked about mounts; tests put in their own answers.
struct MountInfoSource {
  std::string (*ReadMountTable)();               // /proc/self/mounts form
  bool (*DeviceRemovable)(std::string_view source);  // the mount's source, e.g. /dev/sdb1
};
void SetMountInfoSource(const MountInfoSource& source);
void ResetMountInfoSource();

// 0 not present, 1 local removable, 2 local fixed, 3 remote removable,
// 4 remote fixed.
int DriveType(char letter);
