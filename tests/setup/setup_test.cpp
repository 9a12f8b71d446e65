/*
 * Holds the setup record to its fixed layout of 338 bytes, since the record is written to and read
 * from files as it stands. Records are filled with a known byte, changed through the setup
 * functions and then examined as raw bytes. That shows both where values land and which bytes stay
 * untouched.
 */
#include "setup/setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The default record, byte by byte: offset and the bytes that start there.
struct Span {
  size_t Offset;
  // Built with an explicit length where the bytes include zeros, which would otherwise end the
  // string early.
  std::string Bytes;
};

// A string field is a length byte, then its full room. ScanPath at 5 takes 1 + 72 bytes, so the
// next field starts at 78. The length is a separate literal because in "\x03C" the C would count
// as a hex digit.
const Span kDefaultBytes[] = {
    {0, "ZL120"},
    {5, std::string("\x03") + "C:\\"},
    {78, std::string("\x03") + "C:\\"},
    {151, std::string("\x09") + "OVLOVROV1"},
    {161, std::string("\x09") + "OVLOVROV1"},
    {171, std::string("\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12)},
    {183, std::string("\x01\x01\x01\x00\x00\x00\x02", 7)},
    {190, std::string("\x00\x00\x00\x00\x00", 5)},
    {195, std::string("\x07") + "GENERIC"},
    {206, std::string("\x00\x00\x01", 3)},
    {232, std::string("\x00\x00\x01", 3)},
    {258, std::string("\x00\x00\x00\x00", 4)},
    {262, std::string("\x00\x00\x00", 3)},
    {265, std::string("\x0B") + "SCANCRC.CRC"},
};

SetupRecord filledWith(uint8_t byte) {
  SetupRecord r;
  std::memset(&r, byte, sizeof r);
  return r;
}

TEST(SetupRecord, DefaultsLandAtTheirOffsets) {
  SetupRecord r = filledWith(0);
  SetDefaultSetup(r);
  const auto bytes = SetupBytes(r);
  for (const Span& span : kDefaultBytes) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + span.Offset, span.Bytes.size()), span.Bytes)
        << "at offset " << span.Offset;
  }
  // The slots start at 206 and the third, 208, is set; its neighbour and the last slot of both
  // lists must be 0.
  EXPECT_EQ(bytes[209], 0) << "only the third drive slot is selected";
  EXPECT_EQ(bytes[231], 0);
  EXPECT_EQ(bytes[257], 0);
}

TEST(SetupRecord, DefaultsKeepTheBytesAfterEachString) {
  SetupRecord r = filledWith(0xAA);
  SetDefaultSetup(r);
  const auto bytes = SetupBytes(r);
  // Length byte at 5, characters at 6 to 8, so 9 is the first byte the default does not reach.
  EXPECT_EQ(bytes[5 + 1 + 3], 0xAA) << "ScanPath after its 3 characters";
  EXPECT_EQ(bytes[195 + 1 + 7], 0xAA) << "VirusName after GENERIC";
  EXPECT_EQ(bytes[265 + 1 + 11], 0xAA) << "ExternalRdFileName after its 11 characters";
  EXPECT_EQ(bytes[337], 0xAA);
}

TEST(SetupRecord, BytesRoundTripUnchanged) {
  uint8_t raw[kSetupRecordSize];
  // Stepping by 7 modulo 256 gives 256 different values before repeating, so bytes that swap
  // places or go missing show up.
  for (size_t i = 0; i < kSetupRecordSize; ++i) raw[i] = static_cast<uint8_t>(i * 7 + 3);
  const SetupRecord r = SetupFromBytes(raw);
  const auto back = SetupBytes(r);
  EXPECT_EQ(0, std::memcmp(back.data(), raw, kSetupRecordSize));
}

TEST(SetupRecord, OverlongLengthByteNeverReadsPastTheField) {
  SetupRecord r = filledWith('x');
  r.VirusName.Length = 255;
  // The length is capped at the field's room, here 10 and below 72.
  EXPECT_EQ(FieldText(r.VirusName).size(), 10u);
  r.ScanPath.Length = 200;
  EXPECT_EQ(FieldText(r.ScanPath).size(), 72u);
}

TEST(SetupRecord, SetFieldTextCutsAndKeepsTheRest) {
  SetupRecord r = filledWith('z');
  SetFieldText(r.VirusName, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(FieldText(r.VirusName), "ABCDEFGHIJ");
  SetFieldText(r.VirusName, "AB");
  EXPECT_EQ(FieldText(r.VirusName), "AB");
  EXPECT_EQ(r.VirusName.Text[2], 'C') << "bytes after the length keep what they held";
}

TEST(VirusListStamp, IsStoredLittleEndian) {
  SetupRecord r{};
  // Four different bytes, so the stored order is visible: the lowest, 0x78, comes first.
  SetVirusListStamp(r, 0x12345678);
  EXPECT_EQ(r.VirusListStamp[0], 0x78);
  EXPECT_EQ(VirusListStampOf(r), 0x12345678u);
}

}  // namespace
