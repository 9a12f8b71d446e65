/*
 * Holds the current setup and converts setup records to and from their stored bytes. The
 * conversions copy the record's memory as it is, so the checks below pin size and offsets at
 * compile time, and a changed layout stops the build instead of misreading files. Defaults are
 * written into an existing record, and the virus list stamp goes through its own pair of functions
 * because it is kept as separate bytes.
 */
#include "setup/setup.h"

#include <cstring>
#include <type_traits>

// Starts with all bytes zero, which is not the default setup: the tag is empty and no drive is
// selected until defaults or a file fill it.
SetupRecord CurrentSetup{};

namespace {

// Trivially copyable makes the memcpy conversions valid; standard layout does so for offsetof.
static_assert(std::is_standard_layout_v<SetupRecord> && std::is_trivially_copyable_v<SetupRecord>);
static_assert(sizeof(SetupRecord) == kSetupRecordSize);
static_assert(offsetof(SetupRecord, SetupTag) == 0);
// Each offset is the sum of the sizes before it. A path takes a length byte and 72 characters, so
// the next one starts at 5 + 73 = 78.
static_assert(offsetof(SetupRecord, ScanPath) == 5);
static_assert(offsetof(SetupRecord, CleanPath) == 78);
static_assert(offsetof(SetupRecord, ScanExtensions) == 151);
static_assert(offsetof(SetupRecord, CleanExtensions) == 161);
// Offsets 171 to 194 are single bytes. Swapping two of them would leave the total size unchanged,
// so only these checks would catch it.
static_assert(offsetof(SetupRecord, ScanDataFiles) == 171);
static_assert(offsetof(SetupRecord, Reserved172) == 172);
static_assert(offsetof(SetupRecord, MemoryScanHimem) == 173);
static_assert(offsetof(SetupRecord, CheckCodes) == 174);
static_assert(offsetof(SetupRecord, RemoveInfected) == 175);
static_assert(offsetof(SetupRecord, ScanOverlays) == 176);
static_assert(offsetof(SetupRecord, UseExternalScanFile) == 177);
static_assert(offsetof(SetupRecord, CompleteMemoryScan) == 178);
static_assert(offsetof(SetupRecord, ScanBootSector) == 179);
static_assert(offsetof(SetupRecord, ScanMultipleFloppies) == 180);
static_assert(offsetof(SetupRecord, MemoryScanNone) == 181);
static_assert(offsetof(SetupRecord, Reserved182) == 182);
static_assert(offsetof(SetupRecord, ScanSubdirectories) == 183);
static_assert(offsetof(SetupRecord, ScanInsideLzexe) == 184);
static_assert(offsetof(SetupRecord, ScanInsidePklite) == 185);
static_assert(offsetof(SetupRecord, SkipFilenameDisplay) == 186);
static_assert(offsetof(SetupRecord, BeepOnVirus) == 187);
static_assert(offsetof(SetupRecord, AutorunClean) == 188);
static_assert(offsetof(SetupRecord, ScanTarget) == 189);
static_assert(offsetof(SetupRecord, CleanDataFiles) == 190);
static_assert(offsetof(SetupRecord, CleanOverlays) == 191);
static_assert(offsetof(SetupRecord, CleanBootSector) == 192);
static_assert(offsetof(SetupRecord, CleanMultipleFloppies) == 193);
static_assert(offsetof(SetupRecord, CleanTarget) == 194);
static_assert(offsetof(SetupRecord, VirusName) == 195);
static_assert(offsetof(SetupRecord, ScanDrives) == 206);
static_assert(offsetof(SetupRecord, CleanDrives) == 232);
static_assert(offsetof(SetupRecord, VirusListStamp) == 258);
static_assert(offsetof(SetupRecord, ScanLanguage) == 262);
static_assert(offsetof(SetupRecord, CleanLanguage) == 263);
static_assert(offsetof(SetupRecord, UseExternalRdFile) == 264);
// The last field takes 73 bytes: 265 + 73 = 338, the full record with no padding.
static_assert(offsetof(SetupRecord, ExternalRdFileName) == 265);

// Listed as characters because a string literal would need a sixth byte for its terminator.
constexpr char kSetupTag[5] = {'Z', 'L', '1', '2', '0'};
// Counted from 1, so it selects element 2 of the drive arrays.
constexpr int kDefaultDriveSlot = 3;

}  // namespace

// Field by field, as the defaults are listed; bytes after a string's length
// keep what they held.
void SetDefaultSetup(SetupRecord& setup) {
  std::memcpy(setup.SetupTag, kSetupTag, sizeof kSetupTag);
  SetFieldText(setup.ScanPath, "C:\\");
  SetFieldText(setup.CleanPath, "C:\\");
  SetFieldText(setup.ScanExtensions, "OVLOVROV1");
  SetFieldText(setup.CleanExtensions, "OVLOVROV1");
  setup.ScanDataFiles = 0;
  setup.Reserved172 = 0;
  // Together with MemoryScanNone at 0 this is the himem state; a 1 there would override it.
  setup.MemoryScanHimem = 1;
  setup.CheckCodes = kCheckNone;
  setup.RemoveInfected = 0;
  setup.ScanOverlays = 0;
  setup.UseExternalScanFile = 0;
  setup.CompleteMemoryScan = 0;
  setup.ScanBootSector = 0;
  setup.ScanMultipleFloppies = 0;
  setup.MemoryScanNone = 0;
  setup.Reserved182 = 0;
  setup.ScanSubdirectories = 1;
  setup.ScanInsideLzexe = 1;
  setup.ScanInsidePklite = 1;
  setup.SkipFilenameDisplay = 0;
  setup.BeepOnVirus = 0;
  setup.AutorunClean = 0;
  setup.ScanTarget = kTargetDrives;
  setup.CleanDataFiles = 0;
  setup.CleanOverlays = 0;
  setup.CleanBootSector = 0;
  setup.CleanMultipleFloppies = 0;
  setup.CleanTarget = kTargetCurrentDir;
  SetFieldText(setup.VirusName, "GENERIC");
  // Both lists are cleared before the default drive is set, so earlier selections do not survive.
  std::memset(setup.ScanDrives, 0, sizeof setup.ScanDrives);
  std::memset(setup.CleanDrives, 0, sizeof setup.CleanDrives);
  setup.ScanDrives[kDefaultDriveSlot - 1] = 1;
  setup.CleanDrives[kDefaultDriveSlot - 1] = 1;
  SetVirusListStamp(setup, 0);
  setup.ScanLanguage = kEnglish;
  setup.CleanLanguage = kEnglish;
  setup.UseExternalRdFile = 0;
  SetFieldText(setup.ExternalRdFileName, "SCANCRC.CRC");
}

void ResetCurrentSetup() { CurrentSetup = SetupRecord{}; }

std::array<uint8_t, kSetupRecordSize> SetupBytes(const SetupRecord& setup) {
  // Left uninitialised because the copy fills every byte.
  std::array<uint8_t, kSetupRecordSize> bytes;
  std::memcpy(bytes.data(), &setup, kSetupRecordSize);
  return bytes;
}

// The array reference fixes the length at compile time. Values are taken as they come, without
// range checks, so code that reads a field must cope with unexpected ones.
SetupRecord SetupFromBytes(const uint8_t (&bytes)[kSetupRecordSize]) {
  SetupRecord setup;
  std::memcpy(&setup, bytes, kSetupRecordSize);
  return setup;
}

uint32_t VirusListStampOf(const SetupRecord& setup) {
  const uint8_t* b = setup.VirusListStamp;
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would not
  // fit when moved up by 24. Building the number from bytes also gives the same result on any host
  // byte order.
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

// The lowest byte goes first: 0x12345678 is stored as 78 56 34 12. A four-byte integer field at
// offset 258 would normally bring in padding and shift the fields after it.
void SetVirusListStamp(SetupRecord& setup, uint32_t stamp) {
  for (int i = 0; i < 4; ++i) setup.VirusListStamp[i] = static_cast<uint8_t>(stamp >> (8 * i));
}
