// The face and hair-colour panels: the eyes region shows its presets and, under its colour
// category, the eight eye colours; a preset becomes the region's morph value and an eye colour a
// change of part 33; a hair colour is a change of part 25, only for the eight colours.
#include "ui/targets/creation/CSFaceTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "ui/core/UIDB.h"
#include "ui/targets/creation/CSHairColorTarget.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {
namespace {

std::string FaceAsk(CSGrid1Base& panel, const std::string& name) {
  char* answer = panel.GetVariable(name.c_str());
  std::string text = answer != nullptr ? answer : "(null)";
  if (answer != nullptr) TuksKelFreeFunc(answer);
  return text;
}

class FaceLog : public RuqListener {
 public:
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& e) override {
    lines.push_back("change " + std::to_string(e.GetPart()) + " " + std::to_string(e.GetNewIndex()));
  }
  void HandleEventMorphCharacter(const RuqEventMorphCharacter& e) override {
    lines.push_back("morph " + std::to_string(e.GetMorphRegion()));
  }
  std::vector<std::string> lines;
};

class CSFaceTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    UIDB::UIDBInit();
  }
  void TearDown() override {
    CSLevel2Base::SetView(nullptr);
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  chartest::CharacterWorld m_world;
};

TEST_F(CSFaceTargetTest, TheEyesShowPresetsAndEightColours) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    FaceLog log;
    view.GetRuqMediator().AddListener(&log);
    CSFaceTarget panel;
    // Without a region the panel opens empty.
    panel.OnLoad();
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_totalNumber"), "0");
    panel.SetFaceRegion(3);
    EXPECT_EQ(panel.GetMode(), CSFaceTarget::kFaceModeEyes);
    panel.OnLoad();
    EXPECT_EQ(view.GetCurrentMorphingRegion(), 3);
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_cat_maxItems"), "2");
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_totalNumber"), std::to_string(view.GetMorphingCount(3) + 1));
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_color_maxItems"), "0") << "no colour row";
    log.lines.clear();
    panel.OnButtonSelect("grid1_1");
    EXPECT_EQ(log.lines, std::vector<std::string>{"morph 3"});
    // The colour category: eight eye colours, the person's own not selectable.
    panel.OnHighlight("grid1_cat_1");
    ASSERT_TRUE(panel.ShowsEyeColors());
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_totalNumber"), "8");
    const int own = view.GetTukDesc()->GetTextureIndex(Character::kEyes);
    ASSERT_LT(own, 8);
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1Enable_" + std::to_string(own)), "0");
    log.lines.clear();
    panel.OnButtonSelect("grid1_5");
    EXPECT_EQ(log.lines, std::vector<std::string>{"change 33 5"});
    // Leaving clears the region; another region has no categories.
    panel.OnExit();
    EXPECT_EQ(panel.GetRegion(), CSFaceTarget::kNoRegion);
    panel.SetFaceRegion(6);
    panel.OnLoad();
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_cat_maxItems"), "0");
    EXPECT_FALSE(panel.ShowsEyeColors());
    view.GetRuqMediator().RemoveListener(&log);
  });
}

TEST_F(CSFaceTargetTest, AHairColourIsPartTwentyFiveForTheEightColoursOnly) {
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    FaceLog log;
    view.GetRuqMediator().AddListener(&log);
    CSHairColorTarget panel;
    panel.OnLoad();
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_totalNumber"), "8");
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1_cat_maxItems"), "0");
    const int own = view.GetTukDesc()->GetTextureIndex(Character::kHair);
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1Enable_" + std::to_string(own)), "0");
    EXPECT_EQ(FaceAsk(panel, "CS1_grid1Enable_" + std::to_string(own == 0 ? 1 : 0)), "1");
    struct Case {
      const char* control;
      std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"grid1_2", {"change 25 2"}},
        {"grid1_7", {"change 25 7"}},
        {"grid1_8", {}},  // an empty place of the grid
        {"grid1_12", {}},
    };
    for (const Case& c : cases) {
      log.lines.clear();
      panel.OnButtonSelect(c.control);
      EXPECT_EQ(log.lines, c.sent) << c.control;
    }
    view.GetRuqMediator().RemoveListener(&log);
  });
}

}  // namespace
}  // namespace UI
