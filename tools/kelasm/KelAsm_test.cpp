#include "tools/kelasm/KelAsm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionStream.h"

namespace {

// A listing with every kind of reference the assembler writes: texts, item arrays, parameter
// names and entries, a named catch variable, branches.
const char* const kPlacedListing = R"(
  PushString "tuk"
  Push int:4 str:"mood" reg:1
  DefineFunction "wave" hand side
    Push str:"hello"
    Return
  EndFunction
  DefineFunction2 "nap" flags:0x4 1:hours 0:place
    Push reg:1 float:0.5
    Add
    Return
  EndFunction
  Try var "oops"
    Push undef bool:1
  Catch
    Push pool:0
  EndTry
  again:
  Push int:1
  BranchIfTrue again
)";

// Placed at an offset of a larger image, a stream is the same as one assembled behind that many
// one-byte opcodes, with its items numbered on from the first number given.
TEST(KelAsmTest, AStreamPlacedAtAnOffsetMatchesOneAssembledThere) {
  for (const uint32_t base : {0u, 4u, 13u, 96u}) {
    const uint32_t firstItem = base * 3 + 1;
    const KelAsmOutput placed = KelAssembleAt(kPlacedListing, base, firstItem);
    ASSERT_EQ(placed.error, "");
    std::string filler;
    for (uint32_t i = 0; i < base; ++i) filler += "Op 0x04\n";
    const KelAsmOutput behind = KelAssemble(filler + kPlacedListing);
    ASSERT_EQ(behind.error, "");
    ASSERT_EQ(placed.constants, behind.constants) << base;
    ASSERT_EQ(placed.itemCount, behind.itemCount);

    // Walked from its place, the item slots hold the numbers from firstItem in stream order; the
    // rest of the bytes are those of the stream assembled behind the filler.
    std::vector<uint8_t> image(behind.image.begin(), behind.image.begin() + base);
    image.insert(image.end(), placed.image.begin(), placed.image.end());
    ASSERT_EQ(image.size(), behind.image.size()) << base;
    KelActionImage view{image.data(), uint32_t(image.size())};
    KelActionImage behindView{const_cast<uint8_t*>(behind.image.data()),
                              uint32_t(behind.image.size())};
    std::vector<uint32_t> numbers;
    std::vector<uint8_t> renumbered(behind.image);
    uint32_t next = firstItem;
    ASSERT_TRUE(
        KelWalkStream(view, base, [&](uint8_t* slot) { numbers.push_back(KelReadU32(slot)); }));
    ASSERT_TRUE(KelWalkStream(behindView, base, [&](uint8_t* slot) {
      KelWriteU32(&renumbered[slot - behind.image.data()], next++);
    }));
    ASSERT_EQ(numbers.size(), placed.itemCount);
    for (uint32_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], firstItem + i) << base;
    EXPECT_EQ(image, renumbered) << base;
  }
}

}  // namespace
