// DOS paths ("C:\WORK\SETUP.DTP") and host paths.
#pragma once

#include <string>
#include <string_view>

// The host path a DOS path names: the drive through the drive map, "\" or
// "/" between names, "." and ".." (never above the drive's root), a path
// without a drive on the current drive, a relative path from the current
// directory. Each name is looked up without regard to case; a name that
// does not exist keeps the case it was given. False when the drive is not
// mapped or the path holds a character no host name can.
bool DosToHost(std::string_view dosPath, std::string& hostPath);

// Start-up looks up many names, some several times, in the same few
// directories. From the first call to the second, each directory that a
// name is looked up in without regard to case is listed once and its names
// are kept: for a stretch in which no file the shell looks for is added,
// removed or renamed. Outside it every such look-up lists afresh, so a file
// the user made since is always found.
void KeepDirectoryListings();
void ForgetDirectoryListings();
// The host path of a DOS file name in a host directory, the name looked up
// without regard to case as DosToHost does; the directory's own names are
// taken as they stand, so none of its parents is listed.
std::string HostPathOfNameIn(const std::string& hostDir, std::string_view dosName);
// How many directories have been listed for look-ups so far.
long DirectoryListingsRead();
// Nothing kept and none read, for tests.
void ResetDirectoryListings();

// The DOS form of one host name: capitals, characters the PC character set
// lacks as "?".
std::string DosNameOf(std::string_view hostName);
// The same when the PC character set has every character of the name;
// false when it lacks one, which "?" would stand for.
bool ExactDosNameOf(std::string_view hostName, std::string& dosName);
// Host text (a path, a name) in PC characters to show, case kept,
// characters the PC set lacks as "?".
std::string PcTextOf(std::string_view hostText);
// A host path named in a message, a line in PC characters: control
// characters as "?" too, so the path shows as itself and nothing more.
std::string HostPathText(std::string_view hostPath);
// True when every character of a host name is in the PC character set, so
// that DosNameOf loses nothing but case.
bool HasPcForm(std::string_view hostName);
// The host path a DOS path stands for, in PC characters to show beside it
// (case kept, characters the PC set lacks as "?"); "" when no drive holds it.
std::string ShownHostPath(std::string_view dosPath);

// The DOS form of a host path: the drive whose root holds it, names in
// capitals, characters the PC character set lacks as "?". "" when no drive
// holds it. The root is "C:\"; other directories have no final "\".
std::string HostToDos(std::string_view hostPath);

// The current directory in DOS form; the first drive's root when no drive
// holds it.
std::string DosCurrentDirectory();
// False when no drive of the map holds the host's current directory, which
// is then named in `hostDir`.
bool CurrentDirectoryMapped(std::string& hostDir);

// The drive letter of an absolute DOS path, in capitals, or "".
std::string DriveOf(std::string_view path);
// The directory of a DOS path, without drive and final "\"; the root is "\".
std::string DirectoryOf(std::string_view path);

// A directory with its final "\" ("" becomes "\").
std::string WithFinalBackslash(std::string dir);

// The host's absolute form of a host path, with "." and ".." worked out.
std::string AbsoluteHostPath(std::string_view hostPath);
// The directory of a host path: "." for a bare name, "/" for a name at the
// root.
std::string HostDirectoryOf(const std::string& hostPath);
// A name in a host directory.
std::string HostPathIn(const std::string& hostDir, std::string_view name);
