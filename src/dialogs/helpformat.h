// The help file, ZORVALIN.HLP: what the help compiler writes and the viewer
// reads. All numbers are little-endian.
//
//   0  "ZKHLP"
//   5  the highest topic number (2 bytes), then a 0 byte
//   8  for every topic from 0 to the highest, where its record starts (4 bytes)
//
// A topic's record: its number of links (1 byte) and the length of its text
// (2 bytes); for each link its column, row and length (1 byte each) and the
// topic it leads to (2 bytes); then the text, rows of code page 437 each
// ended by the row-end byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::string_view kHelpMagic = "ZKHLP";
constexpr size_t kHelpHighestTopicAt = 5;
constexpr size_t kHelpHighestTopicSize = 2;
constexpr size_t kHelpOffsetTableAt = 8;
constexpr size_t kHelpOffsetSize = 4;
constexpr int kMaxHelpTopic = 255;  // a link's target is used as one byte

constexpr size_t kHelpTopicHeadSize = 3;
constexpr size_t kHelpLinkRecordSize = 5;
constexpr size_t kMaxHelpLinks = 50;
constexpr size_t kMaxHelpTextBytes = 1200;
constexpr uint8_t kHelpRowEnd = 255;

// A topic's text fits the viewer's text area.
constexpr int kHelpTextCols = 61;
constexpr int kHelpTextRows = 20;
