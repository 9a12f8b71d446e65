/*
 * Checks how a signature's name is reduced to a short tag and how a tag typed by the user is
 * compared with it.
 */
#include "outside/engine/tags.h"

#include <gtest/gtest.h>

namespace {

TEST(VirusTags, ComeFromTheSignatureNamesFamily) {
  // "Odd [name] here" shows two rules at once: blanks and brackets become underscores, and the
  // result is cut to eight characters, giving "Odd__nam".
  const std::pair<const char*, const char*> kCases[] = {
      {"Zorvalink.Demo.Kestrel-1", "Kestrel"},
      {"Zorvalink.Test.Eicar-1", "Eicar"},
      {"Eicar-Test-Signature", "Eicar"},
      {"Win.Test.EICAR_HDB-1", "EICAR_HD"},
      {"Zorvalink.Extra.Tapir-1.UNOFFICIAL", "Tapir"},
      {"Odd [name] here", "Odd__nam"},
      {"", "Unknown"},
      {"Trailing.", "Unknown"},
  };
  for (const auto& [name, tag] : kCases) {
    const std::string got = TagOfVirus(name);
    EXPECT_LE(got.size(), kMaxTagLength) << name;
    EXPECT_EQ(got.find_first_of("[] "), std::string::npos) << name << " gives " << got;
    EXPECT_EQ(got, tag) << name;
  }
}

TEST(VirusTags, MatchWithOrWithoutBracketsAndInAnyCase) {
  EXPECT_TRUE(TagMatches("[Kestrel]", "Kestrel"));
  EXPECT_TRUE(TagMatches("kestrel", "KESTREL"));
  EXPECT_TRUE(TagMatches("[EICAR_HD]", "EICAR_HD"));
  // A tag must match in full; a leading part of it is not enough.
  EXPECT_FALSE(TagMatches("[Kestre]", "Kestrel"));
  EXPECT_FALSE(TagMatches("[]", "Kestrel"));
}

}  // namespace
