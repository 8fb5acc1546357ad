// Boundaries of the byte-code the interpreter trusts: branch targets up to exactly the stream's
// end, and the parameter-register table of a function read only within the image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelActionTestBits.h"

namespace {

class KelActionBoundsTest : public KelActionTest {};

TEST_F(KelActionBoundsTest, ABranchToExactlyTheEndIsInRange) {
  // "BranchAlways end" is the first record: its opcode, padding, then the offset word at 4, which
  // counts from the word's end (8), where the stream's End stands.
  struct Case {
    int32_t pastTheImage;  // target minus the image's size
    std::vector<std::string> traces;
  } cases[] = {
      {0, {}},
      {1, {"KelError: branch outside the byte-code"}},
  };
  for (const Case& c : cases) {
    ActionScript script("BranchAlways end\nend:");
    ASSERT_TRUE(script.Resolved());
    KelActionImage& image = script.Image();
    ASSERT_EQ(KelReadU32(image.base + 4), 0u) << "the branch field is where this test expects it";
    KelWriteU32(image.base + 4, uint32_t(int32_t(image.size) - 8 + c.pastTheImage));
    s_actionTraceLines.clear();
    gKelActionInterpreter.runStream(&image, image.base, m_context, -1);
    EXPECT_EQ(s_actionTraceLines, c.traces) << c.pastTheImage;
    KelWriteU32(image.base + 4, 0);
  }
  // The integer compare (b < a, a on top) at equal values and one apart either way.
  EXPECT_EQ(Run("PushByte 2\nPushByte 2\nLessThan\nTrace\nPushByte 2\nPushByte 3\nLessThan\nTrace\n"
                "PushByte 3\nPushByte 2\nLessThan\nTrace"),
            (std::vector<std::string>{"KelTrace: false", "KelTrace: true", "KelTrace: false"}));
}

TEST_F(KelActionBoundsTest, ParameterRegistersAreReadOnlyWithinTheImage) {
  // A second-form function record at 0 whose parameter table (register, name) starts at 24; the
  // image ends after two whole entries, and the word after it (outside the image) reads 99.
  std::vector<uint8_t> bytes(48, 0);
  KelWriteU32(&bytes[4], 3);    // parameters claimed
  KelWriteU32(&bytes[12], 24);  // the table
  KelWriteU32(&bytes[24], 5);
  KelWriteU32(&bytes[32], 6);
  KelWriteU32(&bytes[40], 99);
  KelActionImage image{bytes.data(), 40};
  auto* function =
      new KelScriptFunction(true, &image, bytes.data(), KelConstantPool{}, nullptr, nullptr);
  function->AddRef();
  EXPECT_EQ(function->GetParameterRegister(0), 5u);
  EXPECT_EQ(function->GetParameterRegister(1), 6u);
  EXPECT_EQ(function->GetParameterRegister(2), 0u) << "past the last whole entry";
  image.size = 39;  // the second entry cut by the image's end
  EXPECT_EQ(function->GetParameterRegister(1), 0u);
  image.size = 40;
  function->Release();
}

}  // namespace
