// The colour offsets of a clip's procedural properties, and the stage's input set as scripts give
// and take a clip's input handlers.
#include <gtest/gtest.h>

#include <string>

#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelStageTestBits.h"

namespace {

class KelCIHPropertiesTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    m_tuk = Child(m_level, 1);
    ASSERT_NE(m_tuk, nullptr);
  }
  bool InInputSet(KelCIH* clip) const { return KelGetAnimationTarget()->GetInputSet()->has(clip); }
  // Writes a member of "tuk" as a script does: a text, or undefined for an empty value.
  void SetTukMember(const std::string& name, const std::string& value) {
    const std::string item = value.empty() ? "undef" : "str:\"" + value + "\"";
    Run(m_level, "Push str:\"tuk." + name + "\" " + item + "\nSetVariable\n");
  }

  KelCIH* m_tuk = nullptr;
};

// Each offset is truncated towards zero and kept within 0..255; the three are independent of each
// other and of alpha, and they leave the position matrix alone.
TEST_F(KelCIHPropertiesTest, TheColourOffsetsRoundTrip) {
  const int properties[] = {KelCIH::kPropertyRedOffset, KelCIH::kPropertyGreenOffset,
                            KelCIH::kPropertyBlueOffset};
  const struct {
    float value, read;
  } cases[] = {{0.0f, 0.0f},   {1.0f, 1.0f},     {12.9f, 12.0f},   {254.99f, 254.0f},
               {255.0f, 255.0f}, {255.5f, 255.0f}, {300.0f, 255.0f}, {-0.5f, 0.0f},
               {-20.0f, 0.0f}};
  m_tuk->SetProceduralProperty(KelCIH::kPropertyAlpha, 40.0f, false);
  const float alpha = m_tuk->GetProceduralProperty(KelCIH::kPropertyAlpha);
  const float x = m_tuk->GetProceduralProperty(KelCIH::kPropertyX);
  for (int p = 0; p < 3; ++p) {
    for (const auto& c : cases) {
      m_tuk->SetProceduralProperty(properties[p], c.value, true);
      EXPECT_EQ(m_tuk->GetProceduralProperty(properties[p]), c.read) << p << " " << c.value;
    }
    m_tuk->SetProceduralProperty(properties[p], float(10 * (p + 1)), true);
  }
  EXPECT_EQ(m_tuk->GetProceduralProperty(KelCIH::kPropertyRedOffset), 10.0f);
  EXPECT_EQ(m_tuk->GetProceduralProperty(KelCIH::kPropertyGreenOffset), 20.0f);
  EXPECT_EQ(m_tuk->GetProceduralProperty(KelCIH::kPropertyBlueOffset), 30.0f);
  EXPECT_EQ(m_tuk->GetProceduralProperty(KelCIH::kPropertyAlpha), alpha);
  EXPECT_EQ(m_tuk->GetProceduralProperty(KelCIH::kPropertyX), x);
  // The add colour's word: alpha's channel untouched, then red, green, blue.
  EXPECT_EQ(m_tuk->GetRenderItem()->GetColorMatrixConst()->m_translate.GetWord(), 0x000A141Eu);
  EXPECT_TRUE(m_tuk->GetASChanged());
}

// A clip joins the input set with its first input handler and leaves it when its last one is
// cleared; a handler that is not an input event changes nothing.
TEST_F(KelCIHPropertiesTest, AClipLeavesTheInputSetWithItsLastInputHandler) {
  ASSERT_FALSE(InInputSet(m_tuk));
  SetTukMember("onEnterFrame", "go");
  EXPECT_FALSE(InInputSet(m_tuk));
  SetTukMember("onPress", "press");
  EXPECT_TRUE(InInputSet(m_tuk));
  SetTukMember("onRollOver", "over");
  SetTukMember("onPress", "");
  EXPECT_TRUE(InInputSet(m_tuk)) << "its roll-over handler is left";
  SetTukMember("onRollOver", "");
  EXPECT_FALSE(InInputSet(m_tuk));
  // Clearing again, or clearing a handler it never had, leaves it out.
  SetTukMember("onRelease", "");
  EXPECT_FALSE(InInputSet(m_tuk));
  SetTukMember("onRelease", "release");
  EXPECT_TRUE(InInputSet(m_tuk));
  EXPECT_EQ(KelGetAnimationTarget()->GetInputSet()->size(), 1);
}

// A clip turned into a custom control keeps its place in the input set like any clip.
TEST_F(KelCIHPropertiesTest, ACustomControlJoinsAndLeavesTheInputSet) {
  m_tuk->SetIsPlaying(false);
  Run(m_level, "Push str:\"tuk._type\" str:\"camera\"\nSetVariable\n");
  m_tuk->tick();
  ASSERT_EQ(m_tuk->GetCharacterInst()->GetCharacterType(), 16);
  SetTukMember("onPress", "press");
  EXPECT_TRUE(InInputSet(m_tuk));
  SetTukMember("onPress", "");
  EXPECT_FALSE(InInputSet(m_tuk));
}

// Input queued while no movie is loaded is dropped at the next update.
TEST(KelUpdateWithoutMovieTest, EmptiesTheInputQueue) {
  KelTestHost host{KelTestHost::kPlayer};
  KelAnimationTarget* stage = KelGetAnimationTarget();
  ASSERT_NE(stage, nullptr);
  KelAddToInputQueue(1, 1, 0, 0);
  KelSetMousePosition(10, 20, 0);
  EXPECT_EQ(stage->GetQueuedInputCount(), 2);
  KelUpdate(10, -1);
  EXPECT_EQ(stage->GetQueuedInputCount(), 0);
}

}  // namespace
