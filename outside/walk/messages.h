// The few messages the outside programs have in French and Spanish too.
#pragma once

#include "outside/tail/tail.h"

struct ProgramMessages {
  const char* ScanStarted;      // "Scan started"
  const char* Scanning;         // "Scanning"
  const char* Memory;           // "memory"
  const char* Files;            // "files"
  const char* FilesScanned;     // summary labels, each at most 20 characters but NotComplete
  const char* VirusesFound;
  const char* NotReadable;
  const char* Time;
  const char* NoVirus;          // closing line without a virus
  const char* VirusWarning;     // closing line with one
  const char* NotComplete;      // summary label: files a limit kept from being read whole
  const char* Incomplete;       // closing line without a virus when a file or target was not scanned
  const char* Of;               // progress: "456 of 1,200 files"
  const char* Left;             // progress: "0:42 left"
  const char* FilesExcluded;    // summary label: files and directories the exclusion list left out
};

// English unless the tail holds /FR or /SP.
const ProgramMessages& MessagesFor(const CommandTail& tail);
