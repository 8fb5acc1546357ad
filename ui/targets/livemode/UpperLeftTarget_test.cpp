#include "ui/targets/livemode/UpperLeftTarget.h"

#include <string>
#include <vector>

#include "game/simulator/social/RelationshipManager.h"
#include "ui/core/UI2D.h"
#include "ui/targets/livemode/LiveModeTestBits.h"
#include "ui/targets/personmenu/RelationshipUtil.h"

namespace {

class UpperLeftTargetTest : public LiveModeTest {
 protected:
  void SetUp() override {
    LiveModeTest::SetUp();
    m_other = m_town.AddNewNeighbor(&m_otherSelector);
    Set("pvn7_long_action_ready");
    TakeCalls();
  }
  void Liking(float liking) {
    m_relationships.GetRelationship(m_record, m_other, true)->GetLTR()->SetLiking(liking);
  }
  Simulation::Socializing::RelationshipManager m_relationships;
  ObjSelector m_otherSelector;
  Neighbor* m_other = nullptr;
};

// A relationship that turns from positive to negative empties the positive meter first, then fills
// the negative one; the next end message finishes with the feedback hidden.
TEST_F(UpperLeftTargetTest, APositiveToNegativeChangeAnimatesInTwoSteps) {
  Liking(40.0f);
  Action().ShowRelation(true, m_other, true);
  EXPECT_TRUE(Action().IsRelationState());
  EXPECT_EQ(TakeCalls("Engine_setPositiveMeter"),
            (std::vector<std::string>{"Engine_setPositiveMeter_Flash|0.40|0"}));
  // The initial meter shows for two seconds.
  for (int frame = 0; frame < 61; ++frame) Action().Update();
  EXPECT_FALSE(Action().GetRelationStatus().meterVisible);
  TakeCalls();
  Liking(-20.0f);
  Action().NotifyRelationChanged();
  EXPECT_TRUE(Action().GetRelationStatus().crossing);
  EXPECT_EQ(TakeCalls("Engine_set"),
            (std::vector<std::string>{"Engine_setRelationshipMeterVisibility_Flash|1"}));
  Set("LAR_meterReady");
  EXPECT_EQ(TakeCalls("Engine_set"),
            (std::vector<std::string>{"Engine_setPositiveMeter_Flash|0.00|1",
                                      "Engine_setNegativeFeedback_Flash|1"}));
  Set("LAR_positiveMeterEnd");
  EXPECT_EQ(TakeCalls("Engine_set"),
            (std::vector<std::string>{"Engine_setNegativeMeter_Flash|0.20|1"}));
  Set("LAR_negativeMeterEnd");
  const std::vector<std::string> end = TakeCalls("Engine_set");
  EXPECT_EQ(end.front(), "Engine_setRelationshipMeterVisibility_Flash|0");
  EXPECT_EQ(end[1], "Engine_setNegativeFeedback_Flash|0");
}

// A delayed hide asked for while the meter animates waits for the animation's end, then takes
// three seconds; meanwhile the panel no longer counts as occupied.
TEST_F(UpperLeftTargetTest, ADelayedHideWaitsForTheMeterAnimation) {
  Liking(10.0f);
  Action().ShowRelation(true, m_other, true);
  for (int frame = 0; frame < 61; ++frame) Action().Update();
  Liking(30.0f);
  Action().NotifyRelationChanged();
  Set("LAR_meterReady");
  Action().ShowRelation(false, nullptr, true);
  EXPECT_TRUE(Action().GetRelationStatus().hideRequested);
  EXPECT_FALSE(Action().IsRelationHideTimerStarted());
  EXPECT_TRUE(Action().IsOccupated());
  Set("LAR_positiveMeterEnd");
  EXPECT_FLOAT_EQ(Action().GetRelationStatus().hideTimer, 3.0f);
  EXPECT_FALSE(Action().IsOccupated());
  for (int frame = 0; frame < 89; ++frame) Action().Update();
  EXPECT_TRUE(Action().IsRelationState());
  TakeCalls();
  for (int frame = 0; frame < 2; ++frame) Action().Update();
  EXPECT_TRUE(Action().IsIdleState());
  EXPECT_EQ(TakeCalls("Engine_setRelationshipVisibility"),
            (std::vector<std::string>{"Engine_setRelationshipVisibility_Flash|0"}));
}

// An action: refused while a relationship shows; without an icon it starts hidden and shows on the
// frame after an icon is set; its progress (thousandths in the Tuk's field 56) is clamped to 0..1.
TEST_F(UpperLeftTargetTest, AnActionShowsItsIconAndClampedProgress) {
  EXPECT_TRUE(Action().ActionStart(0, false, true));
  EXPECT_FALSE(Action().GetActionStatus().shown);
  EXPECT_FALSE(Action().ActionStart(7, false, false)) << "one action at a time";
  Action().SetActionShaderId(7);
  TakeCalls();
  Action().Update();
  EXPECT_EQ(TakeCalls("Engine_set"),
            (std::vector<std::string>{"Engine_setLongActionVisibility_Flash|1"}));
  const struct {
    short progress;
    const char* meter;
  } cases[] = {{500, "0.50"}, {1500, "1.00"}, {-40, "0.00"}, {1000, "1.00"}};
  for (const auto& c : cases) {
    m_record->SetNeighborPersonData(UI::UpperLeftTarget::kFieldActionProgress, c.progress);
    m_arbiter->Update();
    Action().Refresh();
    EXPECT_EQ(TakeCalls("Engine_setMeter"),
              (std::vector<std::string>{std::string("Engine_setMeter_Flash|") + c.meter}))
        << c.progress;
  }
  Set("LAR_longAction_value", "3");
  EXPECT_EQ(m_record->GetNeighborPersonData(UI::UpperLeftTarget::kFieldActionSpeed), 3);
  EXPECT_EQ(Ask("LAR_longAction_value"), "3");
  EXPECT_TRUE(m_arbiter->CanDoAction(InGameTarget::kCancelAction))
      << "the action panel (priority 5) lets stronger actions through";
  Action().ActionEnd();
  EXPECT_TRUE(Action().IsIdleState());
  Action().ShowRelation(true, m_other, true);
  EXPECT_FALSE(Action().ActionStart(7, false, false));
}

// The relationship panel's "relationTexture" is the icon of the state of the selected Tuk's
// relationship with the shown Tuk: the stranger's while they have none, and the icon of the
// relationship's state once they have one.
TEST_F(UpperLeftTargetTest, TheRelationIconIsTheStateOfTheRelationship) {
  const auto icon = [] {
    UI2D::UI2DRecord* entry = UI2D::Instance()->FindEntry("relationTexture");
    return entry != nullptr ? entry->shaderId : 0u;
  };
  Action().ShowRelation(true, m_other, true);
  EXPECT_EQ(icon(), EResourceManager::CalcId("RELATIONSHIPS_STATE_STRANGER", true))
      << "no relationship yet";
  Liking(60.0f);
  Action().ShowRelation(true, m_other, true);
  EXPECT_EQ(icon(), UI::RelationshipUtil::GetRelationshipStateShader(
                        int(m_relationships.GetCurrentLTR(m_record, m_other))));
  EXPECT_NE(icon(), UIObjectBase::get_blank_shader_id());
}

}  // namespace
