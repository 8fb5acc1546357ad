/*
 * Sends notes to the frame effect handlers against a small objects database built for each test,
 * with one preset table per effect. The tests read back the effect's target settings or its state.
 * Notes within a test act on the same effects manager, so their order matters.
 */
#include "game/world/FrameEffectNotes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/EString.h"
#include "engine/effects/FrameEffect.h"
#include "engine/resource/ERNoteTracks.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

// A big-endian row of floats (a whole value where asked).
std::vector<uint8_t> FloatRow(const std::vector<float>& values, int wholeAt = -1) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t word = 0;
    // A whole field holds the number itself, not float bits: 2.0f becomes the word 0x00000002,
    // where the float would be 0x40000000.
    if (int(i) == wholeAt) {
      word = uint32_t(int32_t(values[i]));
    } else {
      std::memcpy(&word, &values[i], 4);
    }
    // Shifts of 24, 16, 8 and 0 put the highest byte first on any host; the word 2 becomes 0, 0,
    // 0, 2.
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(uint8_t(word >> s));
  }
  return bytes;
}

EAnimNote Note(uint32_t kind, const char* text) {
  EAnimNote note;
  note.kind = kind;
  note.name = text;
  return note;
}

class FrameEffectNotesTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    ObjectDatabaseWriter db;
    AddRequiredNamespaces(db);
    // Bloom rows "Glow" (and one named "Disable"); motion blur "Rush"; depth of field "Dream".
    std::vector<float> glow;
    // Each field gets a value of its own, so two swapped fields would show: bloomAmp is 0.3,
    // bloomFrameBlends21 0.9, and the fade times 1.2 and 1.3.
    for (int i = 0; i < 13; ++i) glow.push_back(0.1f * float(i + 1));
    db.AddObjectsTableRows("FrameEffectsBloomDataElement", 52,
                           {{"Disable", FloatRow(glow), {}}, {"Glow", FloatRow(glow), {}}});
    // The 2 marks the third value, downSampleLevel, as the whole one; in the depth of field row
    // below it is the first.
    db.AddObjectsTableRows("FrameEffectsMotionBlurDataElement", 20,
                           {{"Rush", FloatRow({0.2f, 0.6f, 2.0f, 0.5f, 0.25f}, 2), {}}});
    db.AddObjectsTableRows("FrameEffectsDepthOfFieldDataElement", 28,
                           {{"Dream", FloatRow({1.0f, 0.9f, 0.8f, 0.7f, 2.5f, 1.0f, 1.0f}, 0), {}}});
    ASSERT_TRUE(Start(db));
    m_effects.Init();
  }
  void TearDown() override {
    // The effects go down before the base fixture, the reverse of the set-up order.
    m_effects.Shutdown();
    ObjectDataTest::TearDown();
  }
  FrameEffectsManager m_effects;
};

TEST_F(FrameEffectNotesTest, ARowNameSwitchesTheEffectOnWithEveryFieldInItsSettings) {
  Bloom* bloom = m_effects.BloomObject();
  ASSERT_NE(bloom, nullptr);
  EXPECT_TRUE(HandleFrameEffectNote(Note(kBloomNote, "Glow"), &m_effects));
  EXPECT_TRUE(bloom->IsEffectRunning());
  const BloomSettings& s = bloom->GetTargetSettings();
  const float got[] = {s.frameAmp,           s.bloomThreshold,     s.bloomAmp,
                       s.bloomFrameBlends00, s.bloomFrameBlends01, s.bloomFrameBlends10,
                       s.bloomFrameBlends11, s.bloomFrameBlends20, s.bloomFrameBlends21,
                       s.bloomFrameBlends30, s.bloomFrameBlends31};
  // Eleven and not thirteen: the row's last two fields are the fade times, which the settings
  // don't hold.
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(got[i], 0.1f * float(i + 1)) << i;
}

TEST_F(FrameEffectNotesTest, OverridesChangeTheirFieldsOfACopyAndUnknownKeysNothing) {
  Bloom* bloom = m_effects.BloomObject();
  // Five tokens follow the row name: a pair in other letter case, a pair with an unknown key, and
  // a last key that has no value.
  HandleBloomEvent(Note(kBloomNote, "Glow:BLOOMFRAMEBLENDS21:7.5:noSuchKey:3:bloomAmp"), &m_effects);
  EXPECT_FLOAT_EQ(bloom->GetTargetSettings().bloomFrameBlends21, 7.5f);
  EXPECT_FLOAT_EQ(bloom->GetTargetSettings().bloomAmp, 0.3f) << "a key without a value";
  // The table's row itself is unchanged: the plain row again gives the stored value.
  HandleBloomEvent(Note(kBloomNote, "Glow"), &m_effects);
  EXPECT_FLOAT_EQ(bloom->GetTargetSettings().bloomFrameBlends21, 0.9f);
  // Whole-number fields of the other effects.
  HandleMotionBlurEvent(Note(kMotionBlurNote, "Rush:downSampleLevel:3"), &m_effects);
  EXPECT_EQ(m_effects.MotionBlurObject()->GetTargetSettings().downSampleLevel, 3);
  EXPECT_FLOAT_EQ(m_effects.MotionBlurObject()->GetTargetSettings().previousFrameBlendAmount, 0.6f);
  HandleDepthOfFieldEvent(Note(kDepthOfFieldNote, "Dream:tintG:0.25"), &m_effects);
  const DepthOfFieldSettings& dof = m_effects.DepthOfFieldObject()->GetTargetSettings();
  EXPECT_EQ(dof.downSampleLevel, 1);
  // Only the green part is overridden; red and blue still come from the row.
  EXPECT_EQ(dof.tint, EVec3(0.9f, 0.25f, 0.7f));
  EXPECT_FLOAT_EQ(dof.blurFactor, 2.5f);
}

TEST_F(FrameEffectNotesTest, DisableSwitchesOffEvenWithARowOfThatNameAndMissingPiecesDoNothing) {
  Bloom* bloom = m_effects.BloomObject();
  HandleBloomEvent(Note(kBloomNote, "Glow"), &m_effects);
  // A step of 10 is well past the fade-in time of 1.2, so the effect is fully on and the fade-out
  // below starts from a known state.
  bloom->Update(10.0f, nullptr);
  ASSERT_EQ(bloom->GetEffectState(), FrameEffect::kStateOn);
  // The table does hold a row of this name, so a lookup made first would have switched the effect
  // on again.
  HandleBloomEvent(Note(kBloomNote, "Disable"), &m_effects);
  EXPECT_EQ(bloom->GetEffectState(), FrameEffect::kStateFadingOut);
  // A missing row, an empty text, no manager and another kind change nothing.
  bloom->Update(10.0f, nullptr);
  // The fade-out must be over here, or the final check could not tell an effect left off from one
  // still fading.
  ASSERT_FALSE(bloom->IsEffectRunning());
  HandleBloomEvent(Note(kBloomNote, "Nowhere:bloomAmp:2"), &m_effects);
  HandleBloomEvent(Note(kBloomNote, ""), &m_effects);
  HandleBloomEvent(Note(kBloomNote, "Glow"), nullptr);
  // 12 lies just below the first known kind, so the dispatcher refuses it although the text names
  // a real row.
  EXPECT_FALSE(HandleFrameEffectNote(Note(12, "Glow"), &m_effects));
  EXPECT_FALSE(bloom->IsEffectRunning());
}

}  // namespace
