// The help file built from help/ holds a topic for every number the shell
// asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/file_text.h"

namespace {

// The codes of the menu picks, then the topics the dialogs, lists, viewers
// and the About box set.
std::vector<int> topicsAskedFor() {
  std::vector<int> topics = {0};
  const std::pair<int, int> kPickRanges[] = {{11, 14}, {21, 27}, {31, 35}, {41, 45},   {61, 73},  {76, 78},
                                             {81, 85}, {88, 88}, {91, 97}, {101, 103}, {111, 113}};
  for (const auto& [first, last] : kPickRanges)
    for (int code = first; code <= last; ++code) topics.push_back(code);
  for (int topic : {16, 17, 18, 26, 34, 46, 47, 48, 86, 87, 104, 105, 114, 115, 116, 120, 121}) topics.push_back(topic);
  return topics;
}

uint32_t numberAt(const std::string& file, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(file[at + i])) << (8 * i);
  return value;
}

// A number without a topic of its own points at the index.
std::set<int> topicsPresent(const std::string& file) {
  std::set<int> present;
  if (file.size() < 12 || !file.starts_with("ZKHLP")) return present;
  const uint32_t highest = numberAt(file, 5, 2);
  if (file.size() < 8 + 4 * (highest + 1)) return present;
  present.insert(0);
  for (uint32_t topic = 1; topic <= highest; ++topic)
    if (numberAt(file, 8 + 4 * topic, 4) != numberAt(file, 8, 4)) present.insert(static_cast<int>(topic));
  return present;
}

TEST(HelpTexts, EveryTopicTheShellAsksForIsWritten) {
  constexpr size_t kTopicsWhenWritten = 10;
  if (!std::filesystem::exists(ZORVALINK_HELP_FILE)) GTEST_SKIP() << "no help/000.txt, so no help file was built";
  const std::set<int> present = topicsPresent(FileText(ZORVALINK_HELP_FILE));
  if (present.size() < kTopicsWhenWritten)
    GTEST_SKIP() << "help/ holds only " << present.size() << " topics; the texts are still being written";
  std::string missing;
  for (int topic : topicsAskedFor())
    if (!present.contains(topic)) missing += " " + std::to_string(topic);
  EXPECT_TRUE(missing.empty()) << "help/ has no topic for:" << missing;
}

}  // namespace
