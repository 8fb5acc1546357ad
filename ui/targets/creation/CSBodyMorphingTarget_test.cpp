// The body panel: the two slider scales at their ends and middle in both directions, a slider
// value applied with the scale of the control highlighted last, values kept without a view, and a
// child's muscle slider disabled.
#include "ui/targets/creation/CSBodyMorphingTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "ui/core/UIDB.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {
namespace {

using Body = CSBodyMorphingTarget;

// Copies the answer into a string before freeing it, so the tests can compare text without owning
// the panel's buffer.
std::string BodyAsk(Body& panel, const char* name) {
  char* answer = panel.GetVariable(name);
  std::string text = answer != nullptr ? answer : "(null)";
  if (answer != nullptr) TuksKelFreeFunc(answer);
  return text;
}

TEST(CSBodyMorphingTargetTest, SliderScales) {
  struct ToMorph {
    int kind;
    int slider;
    float morph;
  };
  // The last three rows go beyond the plain ends: -150 and 150 must be clamped, and a skin kind
  // must fall through to the muscle scale, where 50 gives 150 / 200 = 0.75.
  const ToMorph toMorph[] = {
      {Body::kWeightSlider, 0, 0.5f},   {Body::kMuscleSlider, 0, 0.5f},   {Body::kWeightSlider, -100, 0.1f},
      {Body::kWeightSlider, 100, 0.9f}, {Body::kMuscleSlider, -100, 0.0f}, {Body::kMuscleSlider, 100, 1.0f},
      {Body::kWeightSlider, -150, 0.1f}, {Body::kMuscleSlider, 150, 1.0f}, {Body::kSkinTone, 50, 0.75f},
  };
  // The tolerance is needed because the upper weight scale is slightly below 0.4, so exact
  // equality with 0.9 is not assured.
  for (const ToMorph& c : toMorph)
    EXPECT_NEAR(Body::SliderToMorph(c.kind, c.slider), c.morph, 1e-6f) << c.kind << " " << c.slider;
  // Below the middle the weight scale stays within 0.1 to 0.5, above within 0.5 to 0.9.
  EXPECT_LE(Body::SliderToMorph(Body::kWeightSlider, -1), 0.5f);
  // One step above the middle gives about 0.504, so the two halves meet at 0.5 without
  // overlapping.
  EXPECT_GT(Body::SliderToMorph(Body::kWeightSlider, 1), 0.5f);
  struct ToSlider {
    int kind;
    float morph;
    int slider;
  };
  // The weights 0.95 and 0.0 work out as about 112 and -125 before the clamp. The muscle at 0.25
  // gives 50 - 100 = -50.
  const ToSlider toSlider[] = {
      {Body::kWeightSlider, 0.5f, 0},    {Body::kMuscleSlider, 0.5f, 0},    {Body::kWeightSlider, 0.95f, 100},
      {Body::kWeightSlider, 0.0f, -100}, {Body::kMuscleSlider, 0.0f, -100}, {Body::kMuscleSlider, 1.0f, 100},
      {Body::kMuscleSlider, 1.5f, 100},  {Body::kMuscleSlider, 0.25f, -50},
  };
  for (const ToSlider& c : toSlider)
    EXPECT_EQ(Body::MorphToSlider(c.kind, c.morph), c.slider) << c.kind << " " << c.morph;
}

TEST(CSBodyMorphingTargetTest, WithoutAViewAValueIsOnlyKept) {
  // The view is set through a static call and shared by the panels, so the test clears it
  // explicitly rather than relying on what ran before.
  CSLevel2Base::SetView(nullptr);
  Body panel;
  panel.OnHighlight("bodyMorph_1");
  panel.SetVariable("CS1_bodyMorph_value_1", "-40");
  EXPECT_EQ(BodyAsk(panel, "CS1_bodyMorph_value_1"), "-40");
  EXPECT_EQ(BodyAsk(panel, "CS1_bodyMorph_value_0"), "0");
  // The skin index is stored before OnHighlight checks for a view, which is why it can be read
  // back here.
  panel.OnHighlight("skinTone_2");
  EXPECT_EQ(BodyAsk(panel, "CS1_skinTone_selected"), "2");
}

// Records the mediator's events as short text lines in arrival order, so one comparison checks
// both the content and the sequence.
class BodyLog : public RuqListener {
 public:
  void HandleEventSetMorphRegion(const RuqEventSetMorphRegion& e) override {
    lines.push_back("region " + std::to_string(e.GetMorphRegion()));
  }
  void HandleEventMorphCharacter(const RuqEventMorphCharacter& e) override {
    lines.push_back("morph " + std::to_string(e.GetMorphRegion()));
  }
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& e) override {
    lines.push_back("change " + std::to_string(e.GetPart()) + " " + std::to_string(e.GetNewIndex()));
  }
  std::vector<std::string> lines;
};

class CSBodyMorphingViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    m_world.AddModels(1);  // the child the test makes
    UIDB::UIDBInit();
  }
  void TearDown() override {
    // The shared view pointer outlives the view local to the test body, so it is reset before the
    // rest is shut down.
    CSLevel2Base::SetView(nullptr);
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  chartest::CharacterWorld m_world;
};

TEST_F(CSBodyMorphingViewTest, HighlightsReachTheViewAndAChildHasNoMuscleSlider) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    BodyLog log;
    view.GetRuqMediator().AddListener(&log);
    Body panel;
    panel.OnLoad();
    panel.OnHighlight("bodyMorph_1");
    panel.SetVariable("CS1_bodyMorph_value_1", "100");
    panel.OnHighlight("skinColor_2");
    panel.OnHighlight("skinTone_1");
    // The slider value lands in region 1 because the highlight came first. Skin colour and skin
    // tone go out as character changes with part numbers 60 and 61.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"region 1", "morph 1", "change 60 2", "change 61 1"}));
    // Entering again applies the last control once more.
    log.lines.clear();
    // OnEnter highlights null, so only the last kind, the skin tone, is sent again.
    panel.OnEnter();
    EXPECT_EQ(log.lines, std::vector<std::string>{"change 61 1"});
    // An adult: the muscle slider is on, and coming up from the skin rows lands on it.
    panel.SetVariable("CS1_2_ready", "1");
    EXPECT_TRUE(panel.IsMuscleSliderEnabled());
    // This question has a side effect the next line depends on: reading the skin colour moves the
    // selection to the lowest enabled slider.
    EXPECT_EQ(BodyAsk(panel, "CS1_skinColor_selected"), "2");
    EXPECT_EQ(BodyAsk(panel, "CS1_bodyMorph_selected"), "1");
    view.SetAgeGroup(Character::kChildMale);
    panel.OnLoad();
    // The age change alone does not touch the panel's flag; the ready signal runs FirstUpdate,
    // which asks the view again whether the person is a child.
    panel.SetVariable("CS1_2_ready", "1");
    EXPECT_FALSE(panel.IsMuscleSliderEnabled());
    // The answer is ignored; the call is made only to move the selection, which now has to skip
    // the muscle slider.
    BodyAsk(panel, "CS1_skinColor_selected");
    EXPECT_EQ(BodyAsk(panel, "CS1_bodyMorph_selected"), "0");
    // The log is destroyed before the view, so it must leave the mediator while both still exist.
    view.GetRuqMediator().RemoveListener(&log);
  });
}

}  // namespace
}  // namespace UI
