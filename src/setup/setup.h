// The setup record: every scan, clean and shell option. Its bytes are also
// the content of every setup file, so the layout is fixed to the byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kSetupRecordSize = 338;
constexpr int kDriveSlots = 26;

// A length byte and N characters; only the first Length count. The bytes
// after them keep whatever they held.
template <size_t N>
struct PascalString {
  uint8_t Length;
  char Text[N];
};

// A length byte from a damaged file may exceed the field: never read past it.
template <size_t N>
std::string_view FieldText(const PascalString<N>& field) {
  return std::string_view(field.Text, std::min<size_t>(field.Length, N));
}

// The text as it goes into a command tail or a parameter file: it ends at
// its first control character, so a damaged or crafted field can never
// start a line or a switch of its own.
template <size_t N>
std::string_view CommandFieldText(const PascalString<N>& field) {
  const std::string_view text = FieldText(field);
  const auto control =
      std::find_if(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
  return text.substr(0, static_cast<size_t>(control - text.begin()));
}

// Cuts the text to the field; the bytes after it are left as they were.
template <size_t N>
void SetFieldText(PascalString<N>& field, std::string_view text) {
  const size_t length = std::min(text.size(), N);
  std::copy_n(text.data(), length, field.Text);
  field.Length = static_cast<uint8_t>(length);
}

struct SetupRecord {
  char SetupTag[5];
  PascalString<72> ScanPath;
  PascalString<72> CleanPath;
  PascalString<9> ScanExtensions;
  PascalString<9> CleanExtensions;
  uint8_t ScanDataFiles;
  uint8_t Reserved172;
  uint8_t MemoryScanHimem;
  uint8_t CheckCodes;
  uint8_t RemoveInfected;
  uint8_t ScanOverlays;
  uint8_t UseExternalScanFile;
  uint8_t CompleteMemoryScan;
  uint8_t ScanBootSector;
  uint8_t ScanMultipleFloppies;
  uint8_t MemoryScanNone;
  uint8_t Reserved182;
  uint8_t ScanSubdirectories;
  uint8_t ScanInsideLzexe;
  uint8_t ScanInsidePklite;
  uint8_t SkipFilenameDisplay;
  uint8_t BeepOnVirus;
  uint8_t AutorunClean;
  uint8_t ScanTarget;
  uint8_t CleanDataFiles;
  uint8_t CleanOverlays;
  uint8_t CleanBootSector;
  uint8_t CleanMultipleFloppies;
  uint8_t CleanTarget;
  PascalString<10> VirusName;
  uint8_t ScanDrives[kDriveSlots];   // element i selects drive list entry i + 1
  uint8_t CleanDrives[kDriveSlots];
  uint8_t VirusListStamp[4];         // DOS packed date-time, little-endian
  uint8_t ScanLanguage;
  uint8_t CleanLanguage;
  uint8_t UseExternalRdFile;
  PascalString<72> ExternalRdFileName;
};

// The values of the small-number fields.
enum Target : uint8_t { kTargetCurrentDir = 0, kTargetPath = 1, kTargetDrives = 2, kTargetMemory = 3 };
enum CheckCodesValue : uint8_t { kCheckNone = 0, kCheckAv = 1, kCheckRdAv = 2 };
enum Language : uint8_t { kEnglish = 0, kFrench = 1, kSpanish = 2 };

// The one current setup.
extern SetupRecord CurrentSetup;

void SetDefaultSetup(SetupRecord& setup = CurrentSetup);
// Every byte 0, as before a setup is loaded, for tests.
void ResetCurrentSetup();

std::array<uint8_t, kSetupRecordSize> SetupBytes(const SetupRecord& setup);
SetupRecord SetupFromBytes(const uint8_t (&bytes)[kSetupRecordSize]);

uint32_t VirusListStampOf(const SetupRecord& setup);
void SetVirusListStamp(SetupRecord& setup, uint32_t stamp);
