// Files named by DOS paths. Only this layer knows host paths.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/descriptor.h"

// Reads at most `limit` bytes from the start of a file; false when it cannot
// be opened.
bool ReadFileStart(std::string_view dosPath, size_t limit, std::string& bytes);
bool ReadWholeFile(std::string_view dosPath, std::string& bytes);
// Reads a file from its start a block at a time, calling `use` with each
// block, for a file too large to hold whole; false when it cannot be opened
// or read.
bool ReadFileBlocks(std::string_view dosPath, const std::function<void(std::string_view)>& use);
// The bytes at each offset, at most `count` of them and fewer at the file's
// end; false when the file cannot be opened or read.
bool ReadFileParts(std::string_view dosPath, const std::vector<uint64_t>& offsets, size_t count,
                   std::vector<std::string>& parts);
// Creates or empties the file and writes the bytes; false on any failure.
bool WriteWholeFile(std::string_view dosPath, std::string_view bytes);
// Writes the bytes to a new file beside the old one and renames it over the
// old one, so a write that fails leaves the old file whole. A symbolic link
// is followed and its target replaced; a file that may not be written is
// left alone (false). The new file is named after the old one, with
// kReplacementMark and six letters or digits added, and is locked (flock)
// until it is renamed or removed.
bool ReplaceWholeFile(std::string_view dosPath, std::string_view bytes);
constexpr std::string_view kReplacementMark = ".zvnew-";
// Removes the new files of ReplaceWholeFile in the directory that a program
// ended by force left behind: those that no running program holds locked.
void RemoveLeftReplacements(std::string_view dosDir);
// Appends to a file that must exist already.
bool AppendToFile(std::string_view dosPath, std::string_view bytes);
// Appends, creating the file when it does not exist.
bool AppendOrCreateFile(std::string_view dosPath, std::string_view bytes);
bool TruncateFile(std::string_view dosPath, size_t size);
bool DeleteFile(std::string_view dosPath);
// Writes every byte to an open file, again after a signal; false on a failure.
bool WriteAll(int fd, std::string_view bytes);
// The same for a socket: a peer that has gone is a failure, never a SIGPIPE.
bool SendAll(int socket, std::string_view bytes);
// A regular file (not a directory) of that path exists.
bool RegularFileExists(std::string_view dosPath);

// A file named by its host path, which no drive need hold, is opened for
// reading only when it is a regular file: never through a symbolic link
// (but for a process's own /proc/PID/exe), never waiting on a FIFO or a
// device.
enum class HostFileResult { Read, Missing, CannotOpen, NotRegular, TooLarge, CannotRead };
struct HostFileRead {
  HostFileResult Result = HostFileResult::Read;
  int Error = 0;             // the errno of a failed open or read
  uint32_t Permissions = 0;  // the mode bits (07777) of the file opened
  uint64_t Size = 0;         // its size when it was opened
};
// Invalid, with why in `read`, when the file cannot be opened so.
Descriptor OpenHostFile(const std::string& hostPath, HostFileRead& read);
// The whole file when it holds at most `limit` bytes; else TooLarge.
HostFileRead ReadHostFile(const std::string& hostPath, size_t limit, std::string& bytes);

// What tells one version of a file from the next: whether it is there, and
// which file it is, how long and when it was last changed, to the
// nanosecond.
struct FileStamp {
  bool Exists = false;
  uint64_t Device = 0, Inode = 0, Size = 0;
  int64_t ModifiedNs = 0, ChangedNs = 0;
  auto operator<=>(const FileStamp&) const = default;
};
FileStamp StampOf(std::string_view dosPath);
// The same for a file named by its host path, which no drive need hold.
FileStamp HostFileStamp(const std::string& hostPath);
// The same for a file already examined.
FileStamp StampOfInfo(const struct stat& info);
// How a walk came to a file: the canonical directory it began in, and
// whether through a symbolic link, whose owner is then kept. Whatever is
// done to the file later is held to both.
struct FileOrigin {
  std::string TreeRoot;  // "" = the file's own directory
  bool ThroughLink = false;
  uint32_t LinkOwner = 0;
};
// One file however it is named: the same device and inode.
bool SameFile(const struct stat& a, const struct stat& b);
// A file time in nanoseconds since 1970, as a stamp keeps it.
int64_t Nanoseconds(const timespec& time);
