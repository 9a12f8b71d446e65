/*
 * Checks SHA-256 digests in lowercase hex, first against known answers through the one-call
 * Sha256HexOf, then by feeding the same bytes through Sha256Start, Sha256Add and Sha256Finish in
 * pieces and comparing the two routes.
 */
#include "outside/validation/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct VectorCase { const char* name; std::string message; const char* want; };
const VectorCase kVectors[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"448-bit", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896-bit",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
     "nopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"one million a", std::string(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, MatchesTheStandardVectors) {
  for (const auto& c : kVectors) EXPECT_EQ(Sha256HexOf(c.message), c.want) << c.name;
}

// The padding depends on where the message ends within its last block, and a
// digest must not depend on how the bytes were handed in.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string message;
  // The pattern repeats every 53 bytes, out of step with the 64-byte block, so neighbouring blocks
  // differ.
  for (int i = 0; i < 200; ++i) message += char('A' + i % 53);
  // Padding needs one marker byte and eight length bytes: 55 + 1 + 8 fills a block exactly, while
  // 56 spills into another. 119 and 120 repeat that edge one block later.
  for (size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 200}) {
    const std::string whole = Sha256HexOf(std::string_view(message).substr(0, length));
    for (size_t piece : {1, 3, 64, 70}) {
      Sha256 sha;
      Sha256Start(sha);
      // Length 0 adds nothing before finishing.
      for (size_t at = 0; at < length; at += piece) Sha256Add(sha, message.data() + at, std::min(piece, length - at));
      EXPECT_EQ(Sha256Hex(Sha256Finish(sha)), whole) << "length " << length << " in pieces of " << piece;
    }
  }
}

}  // namespace
