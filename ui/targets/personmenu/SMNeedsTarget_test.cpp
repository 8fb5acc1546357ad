#include "ui/targets/personmenu/SMNeedsTarget.h"

#include <optional>
#include <string>
#include <vector>

#include "game/simulator/needs/CommodityManager.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

constexpr uint32_t kHunger = 0x01000001u;
constexpr uint32_t kFun = 0x01000004u;

class SMNeedsTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_panel.emplace();
  }
  void TearDown() override {
    m_panel.reset();
    PersonMenuTest::TearDown();
  }
  void Need(uint32_t kind, float value) {
    m_record->GetCommodityManager()->SetCommodity(Simulation::CommodityKind(kind), value);
  }
  // Made after the tables and gone before them.
  std::optional<UI::SMNeedsTarget> m_panel;
};

// A need's state comes from its value truncated toward zero and the need's thresholds (hunger:
// 4 from -30, 3 from -60, 2 from -80, 5 from 100).
TEST_F(SMNeedsTargetTest, TheStateFollowsTheThresholds) {
  m_panel->OnLoad();
  struct Case {
    float value;
    const char* state;
  };
  const Case cases[] = {{-60.0f, "3"}, {-61.0f, "2"}, {-80.0f, "2"}, {-80.5f, "2"},
                        {-81.0f, "1"}, {-30.0f, "4"}, {99.9f, "4"},  {100.0f, "5"}};
  for (const Case& c : cases) {
    Need(kHunger, c.value);
    EXPECT_EQ(Ask("SM1_needsState_0"), c.state) << c.value;
  }
  Need(kHunger, -100.0f);
  EXPECT_EQ(Ask("SM1_needsPercentage_0"), "0.000000");
  Need(kHunger, 100.0f);
  EXPECT_EQ(Ask("SM1_needsPercentage_0"), "1.000000");
  Need(kHunger, -50.0f);
  EXPECT_EQ(Ask("SM1_needsPercentage_0"), "0.250000");
  EXPECT_EQ(Ask("SM1_needsMoodletEffect_0"), "");
  EXPECT_EQ(AskText("SM1_needsName0"), "sm1_Hunger");
  EXPECT_EQ(AskText("SM1_needsDescription_5"), "sm1_FunDescription");
  EXPECT_EQ(UI::SMNeedsTarget::GetNeedsName(6), std::string("DEF_unknown"));
  EXPECT_EQ(UI::SMNeedsTarget::GetNeedsCommodityKind(6), 0u);
}

// A baby's fun is hidden: the movie is told when the panel opens, and it reads state 1 and 0.
TEST_F(SMNeedsTargetTest, ABabysFunIsHidden) {
  Need(kFun, 50.0f);
  m_record->SetNeighborPersonData(44, Neighbor::kBaby);
  m_panel->OnLoad();
  EXPECT_EQ(TakeCalls("Engine_setNeedEnable"),
            (std::vector<std::string>{"Engine_setNeedEnable|5|0"}));
  EXPECT_EQ(Ask("SM1_needsState_5"), "1");
  EXPECT_EQ(Ask("SM1_needsPercentage_5"), "0.000000");
  m_panel->OnExit();
  m_record->SetNeighborPersonData(44, Neighbor::kAdult);
  m_panel->OnLoad();
  EXPECT_TRUE(TakeCalls("Engine_setNeedEnable").empty());
  EXPECT_EQ(Ask("SM1_needsState_5"), "4");
}

// "needs_<n>" selects a need; other names change nothing; the names go when the panel exits.
TEST_F(SMNeedsTargetTest, OnlyANeedsNameSelects) {
  m_panel->OnLoad();
  m_panel->OnHighlight("needs_3");
  EXPECT_EQ(Ask("SM1_needs_selected"), "3");
  m_panel->OnButtonSelect("grid1_1");
  EXPECT_EQ(Ask("SM1_needs_selected"), "3");
  m_panel->OnExit();
  EXPECT_EQ(Ask("SM1_needs_selected"), "(null)");
}

}  // namespace
