/*
 * Tests the number sprites, the skill and repair meter and the renderer list. The meter reaches
 * its model and the Tuk's renderer through the static ESpriteRender::s_links, so the fixture puts
 * in lambdas that count and store the calls in s_record, and the tests read both the meter's
 * getters and that record. Links, record and SkillMeterParams are shared by all tests, so SetUp
 * and TearDown reset them around each one.
 */
#include "game/world/ESpriteRender.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/ESpriteRenderMan.h"

namespace {

// The links record what the meter does with its model and the Tuk's meter renderer.
struct MeterRecord {
  int references = 0;
  int releases = 0;
  std::vector<const ESpriteRender*> personRenderer;
  const cXObject* selected = nullptr;
};
MeterRecord s_record;
// The links here only hand this address out and the tests only compare it, so it need not point at
// a model.
ERModel* const kMeterModel = reinterpret_cast<ERModel*>(0x40);

class SpriteRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_record = MeterRecord();
    ESpriteRender::s_links.referenceMeterModel = [] {
      ++s_record.references;
      return kMeterModel;
    };
    ESpriteRender::s_links.releaseMeterModel = [](ERModel*) { ++s_record.releases; };
    // Stores the renderer of each call in order, so a test can tell the attach (the meter's
    // address) from the later detach (null).
    ESpriteRender::s_links.setPersonMeterRenderer = [](cXObject*, ESpriteRender* r) {
      s_record.personRenderer.push_back(r);
    };
    ESpriteRender::s_links.isSelected = [](const cXObject* o) { return o == s_record.selected; };
    SkillMeterParams::Reset();
  }
  void TearDown() override {
    // Puts default links back, so that code running after the fixture does not call the recording
    // lambdas.
    ESpriteRender::s_links = SpriteRenderLinks();
    SkillMeterParams::Reset();
  }
  static float Scale(ESpriteRender& r) {
    EVec3 inner, outer;
    // This overload returns the current scale and fills two colours, which are dropped here; the
    // overload taking a time is the one that the tests use to advance the clock.
    return r.UpdateSkillMeter(inner, outer);
  }
  // The pointers are addresses of two ints, good for telling one Tuk from another but not for
  // reading as a cXObject.
  cXObject* Tuk(int n) { return reinterpret_cast<cXObject*>(&m_tuks[n]); }
  int m_tuks[2] = {};
};

TEST_F(SpriteRenderTest, NumberSpritesShowTheirTwoDigitsAndOthersNone) {
  // The ids 1000 to 1099 are numbers, with the last two digits shown: 1042 gives 4 and 2, and 1000
  // still gives two zeros. 999 and 1100 check both sides of the range.
  const struct {
    int32_t id;
    int tens, ones;
    bool number;
  } cases[] = {{1042, 4, 2, true}, {1000, 0, 0, true}, {1099, 9, 9, true},
               {999, 0, 0, false}, {1100, 0, 0, false}};
  for (const auto& c : cases) {
    uint32_t tens = 0, ones = 0;
    EXPECT_EQ(ESpriteRender::NumberSpriteDigits(c.id, tens, ones), c.number) << c.id;
    if (!c.number) continue;
    EXPECT_EQ(tens, EResourceManager::CalcId(("SEVEN_SEGMENT_" + std::to_string(c.tens)).c_str(), true))
        << c.id;
    EXPECT_EQ(ones, EResourceManager::CalcId(("SEVEN_SEGMENT_" + std::to_string(c.ones)).c_str(), true))
        << c.id;
  }
}

TEST_F(SpriteRenderTest, MeterSlotIdsGiveASkillOrARepairMeterAndTheirFill) {
  ESpriteRender skill(Tuk(0));
  skill.ShowMeterForSpriteId(7);
  EXPECT_EQ(skill.GetSkillMeterState(), ESpriteRender::kMeterWaitSkill);
  // The last digit of the id is the fill in tenths: 7 gives 0.7, and 13 gives 0.3 on a repair
  // meter.
  EXPECT_FLOAT_EQ(skill.GetSkillmeterValue(), 0.7f);
  ESpriteRender repair(Tuk(1));
  repair.ShowMeterForSpriteId(13);
  EXPECT_EQ(repair.GetSkillMeterState(), ESpriteRender::kMeterWaitRepair);
  EXPECT_FLOAT_EQ(repair.GetSkillmeterValue(), 0.3f);
  // The boundary: 9 is still a skill meter, 10 an empty repair meter.
  ESpriteRender nine(Tuk(0)), ten(Tuk(1));
  nine.ShowMeterForSpriteId(9);
  ten.ShowMeterForSpriteId(10);
  EXPECT_EQ(nine.GetSkillMeterState(), ESpriteRender::kMeterWaitSkill);
  EXPECT_EQ(ten.GetSkillMeterState(), ESpriteRender::kMeterWaitRepair);
  EXPECT_FLOAT_EQ(ten.GetSkillmeterValue(), 0.0f);
  EVec3 inner, outer;
  skill.UpdateSkillMeter(inner, outer);
  repair.UpdateSkillMeter(inner, outer);
  // Both calls wrote to the same two vectors, so these checks see the colours of the second one,
  // the repair meter.
  EXPECT_EQ(inner, SkillMeterParams::vRepairMeterColor);
  EXPECT_EQ(outer, SkillMeterParams::vRepairMeterColor * 1.2f);
}

// From nothing a meter waits 0.3 s, grows to one and a half times its size at 0.21 s and settles
// at full size at 0.3 s; hiding shrinks it away over 0.3 s and then waits once more.
TEST_F(SpriteRenderTest, AMeterWaitsOvershootsSettlesAndShrinksOnItsClock) {
  ESpriteRender meter(Tuk(0));
  meter.SetSkillmeterValue(0.5f);
  meter.SetSkillMeterState(1);
  EXPECT_EQ(s_record.references, 0) << "no model while it waits";
  meter.UpdateSkillMeter(0.15f);
  EXPECT_FLOAT_EQ(Scale(meter), 0.5f);
  // 0.15 + 0.16 = 0.31 s is just past the 0.3 s wait, so the meter starts to grow here and takes
  // its model.
  meter.UpdateSkillMeter(0.16f);
  EXPECT_EQ(meter.GetSkillMeterState(), ESpriteRender::kMeterGrowSkill);
  EXPECT_EQ(meter.GetMeterModel(), kMeterModel);
  ASSERT_EQ(s_record.personRenderer.size(), 1u);
  EXPECT_EQ(s_record.personRenderer[0], &meter);
  // The growth clock starts at zero, so the steps end at 0.105, 0.21, 0.255 and 0.305 s. The first
  // is half way to the peak of 1.5, the third half way from 1.5 back to 1, and the last is past
  // the end.
  const struct {
    float dt;
    float scale;
  } steps[] = {{0.105f, 0.75f}, {0.105f, 1.5f}, {0.045f, 1.25f}, {0.05f, 1.0f}};
  for (const auto& s : steps) {
    meter.UpdateSkillMeter(s.dt);
    EXPECT_NEAR(Scale(meter), s.scale, 1e-4f) << meter.GetMeterTimer();
  }
  EXPECT_EQ(meter.GetSkillMeterState(), ESpriteRender::kMeterSkill);
  // A second show request changes nothing.
  meter.SetSkillMeterState(1);
  EXPECT_EQ(meter.GetSkillMeterState(), ESpriteRender::kMeterSkill);
  // Hiding shrinks it over 0.3 s, then lets the model and the Tuk's renderer go.
  meter.SetSkillMeterState(0);
  EXPECT_EQ(meter.GetSkillMeterState(), ESpriteRender::kMeterShrinkSkill);
  meter.UpdateSkillMeter(0.15f);
  EXPECT_FLOAT_EQ(Scale(meter), 0.5f);
  meter.UpdateSkillMeter(0.16f);
  EXPECT_EQ(meter.GetSkillMeterState(), ESpriteRender::kMeterHidden);
  EXPECT_EQ(meter.GetMeterModel(), nullptr);
  EXPECT_EQ(s_record.releases, 1);
  ASSERT_EQ(s_record.personRenderer.size(), 2u);
  EXPECT_EQ(s_record.personRenderer[1], nullptr);
  meter.UpdateSkillMeter(0.3f);
  Scale(meter);
  EXPECT_EQ(meter.GetSkillMeterState(), ESpriteRender::kMeterNone);
}

TEST_F(SpriteRenderTest, RequestsByStateFollowTheTable) {
  using R = ESpriteRender;
  // Request 0 shrinks a settled meter but hides a growing one or another sprite at once. Requests
  // 1 and 2 wait only when starting from nothing; from a visible or hidden meter they go straight
  // to growing.
  const struct {
    R::MeterState from;
    int request;
    R::MeterState to;
  } cases[] = {
      {R::kMeterNone, 0, R::kMeterNone},          {R::kMeterSkill, 0, R::kMeterShrinkSkill},
      {R::kMeterRepair, 0, R::kMeterShrinkRepair}, {R::kMeterGrowSkill, 0, R::kMeterHidden},
      {R::kMeterOtherSprite, 0, R::kMeterHidden}, {R::kMeterNone, 1, R::kMeterWaitSkill},
      {R::kMeterRepair, 1, R::kMeterGrowSkill},   {R::kMeterHidden, 1, R::kMeterGrowSkill},
      {R::kMeterNone, 2, R::kMeterWaitRepair},    {R::kMeterSkill, 2, R::kMeterGrowRepair},
      {R::kMeterGrowRepair, 2, R::kMeterGrowRepair}, {R::kMeterSkill, 10, R::kMeterOtherSprite},
  };
  for (const auto& c : cases) {
    ESpriteRender r(Tuk(0));
    // Each start state reached through requests and the clock.
    switch (c.from) {
      case R::kMeterSkill:
      case R::kMeterRepair:
        r.SetSkillMeterState(c.from == R::kMeterSkill ? 1 : 2);
        // The first 0.3 s ends the wait and the second ends the growth, which leaves a settled
        // meter.
        r.UpdateSkillMeter(0.3f);
        r.UpdateSkillMeter(0.3f);
        break;
      case R::kMeterGrowSkill:
      case R::kMeterGrowRepair:
        r.SetSkillMeterState(c.from == R::kMeterGrowSkill ? 1 : 2);
        r.UpdateSkillMeter(0.3f);
        break;
      case R::kMeterHidden:
        // Hiding another sprite leads straight to the hidden state, so no clock step is needed.
        r.SetSkillMeterState(10);
        r.SetSkillMeterState(0);
        break;
      case R::kMeterOtherSprite:
        r.SetSkillMeterState(10);
        break;
      default:
        break;
    }
    ASSERT_EQ(r.GetSkillMeterState(), c.from) << c.from << " " << c.request;
    r.SetSkillMeterState(c.request);
    EXPECT_EQ(r.GetSkillMeterState(), c.to) << c.from << " " << c.request;
  }
}

TEST_F(SpriteRenderTest, OtherTuksMetersAreSixTenthsOfTheSelectedOnes) {
  ESpriteRender selected(Tuk(0)), other(Tuk(1));
  s_record.selected = Tuk(0);
  EXPECT_FLOAT_EQ(selected.MeterSizeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(other.MeterSizeFactor(), 0.6f);
}

TEST_F(SpriteRenderTest, TheSharedBobSwapsEverySecondAndTheTurnWraps) {
  SkillMeterParams::UpdateBobAndRotation(0.5f);
  EXPECT_NEAR(SkillMeterParams::fBobHeight, 0.0f, 1e-6f);
  SkillMeterParams::UpdateBobAndRotation(0.5f);
  EXPECT_NEAR(SkillMeterParams::fBobHeight, 0.012f, 1e-6f) << "1 s is not past the end";
  EXPECT_EQ(SkillMeterParams::pbobS0, 0);
  SkillMeterParams::UpdateBobAndRotation(0.25f);
  EXPECT_EQ(SkillMeterParams::pbobS0, 1) << "past 1 s the ends swap";
  EXPECT_FLOAT_EQ(SkillMeterParams::fpbobtime, 0.0f);
  EXPECT_NEAR(SkillMeterParams::fBobHeight, 0.012f, 1e-6f);
  // 1.25 s in all have turned the meter by 3.75, which is 3 radians a second. Below, 6.2 + 0.3 =
  // 6.5 passes a full turn and goes back to zero, not to the remainder.
  EXPECT_NEAR(SkillMeterParams::fRotateZ, 3.75f, 1e-5f);
  SkillMeterParams::fRotateZ = 6.2f;
  SkillMeterParams::UpdateBobAndRotation(0.1f);
  EXPECT_FLOAT_EQ(SkillMeterParams::fRotateZ, 0.0f);
}

TEST_F(SpriteRenderTest, AMarkedRendererSkipsItsUpdateAndGoesAtTheManagersUpdate) {
  cXObject tuks[2];
  ESpriteRenderMan manager;
  ESpriteRender* first = manager.AddSprite(&tuks[0]);
  ESpriteRender* second = manager.AddSprite(&tuks[1]);
  first->SetSkillMeterState(1);
  manager.MarkSprite(&tuks[0]);
  EXPECT_FALSE(manager.Holds(&tuks[0]));
  EXPECT_EQ(manager.Find(&tuks[1]), second);
  EXPECT_EQ(manager.GetCount(), 2u) << "marked until the update";
  manager.Update(0.1f);
  EXPECT_EQ(manager.GetCount(), 1u);
  // The list holds unique_ptrs, so erasing the first element moves only the pointers and the
  // second renderer keeps its address.
  EXPECT_EQ(manager.Find(&tuks[1]), second);
}

}  // namespace
