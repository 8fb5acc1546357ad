// The town view: its flags and their numbering, the in-game filters, the three maps, the camera's
// pan, zoom, bounds and centring, and what the player's choices do.
#include "ui/targets/town/TownViewTarget.h"

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcRenderer.h"
#include "game/app/GameFlowLinks.h"
#include "game/app/GameUi.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/weather/WeatherManager.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIQDTarget.h"
#include "ui/targets/GameHooks.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/PauseMenuTarget.h"
#include "ui/targets/town/TownTestBits.h"

namespace {

using GameTables::LotSpec;
using UI::TownViewTarget;

// The projection of a panned map: everything moved by this offset.
EVec2 s_pan(0.0f, 0.0f);
bool PannedProjection(const EVec3& world, EVec2& screen) {
  screen = EVec2(world.x + s_pan.x, world.y + s_pan.y);
  return true;
}

// 75 houses of 8 by 8 tiles, 15 to a row: rows of equal screen height.
std::vector<LotSpec> GeneratedTown() {
  std::vector<LotSpec> lots;
  for (int i = 0; i < 75; ++i)
    lots.push_back({"lot" + std::to_string(100 + i), 0, "A01", uint32_t(8 * (i % 15)), uint32_t(8 * (i / 15)), 8, 8,
                    "LogicalLot", "Private", "EditableForPlayer", 0});
  return lots;
}

// The home (lot 1), a second house, a venue (kind 3) and a park of kind 0 (no venue). Lots are
// numbered in the order of their rows' names.
const std::vector<LotSpec> kSmallTown = {
    {"lot1_home", 0, "A01", 0, 0, 16, 16, "LogicalLot", "Private", "EditableForPlayer", 0},
    {"lot2_next_door", 0, "A01", 16, 0, 16, 16, "LogicalLot", "Private", "EditableForPlayer", 0, 0, 0,
     120},
    {"lot3_view", 0, "A01", 0, 16, 16, 16, "LogicalLot", "Public", "Editable", 3, 0, 0x77},
    {"lot4_green", 0, "A01", 16, 16, 16, 16, "LogicalLot", "Public", "Editable", 0},
};

// A pad whose sticks and buttons the test sets.
class TownPad : public EController {
 public:
  void Hold(uint32_t buttons, float x, float y) {
    m_appData->down = m_appData->raw = buttons;
    m_appData->stick[0] = x;
    m_appData->stick[1] = y;
  }
};

class TownViewTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_pads[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    Globs::pRelationshipManager = &m_relationships;
  }
  void TearDown() override {
    m_view.reset();
    UI::NewTrcTarget::Shutdown();
    Globs::pRelationshipManager = nullptr;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    s_pan = EVec2(0.0f, 0.0f);
    TownTest::TearDown();
  }
  TownViewTarget& Open(TownViewTarget::eTownViewModes mode, uint32_t transport = 4) {
    m_view.reset();
    m_view = std::make_unique<TownViewTarget>(mode, transport, 0);
    return *m_view;
  }
  const UI::TownViewNode* NodeOfType(int type) const {
    for (const auto& node : m_view->GetList().GetNodes())
      if (node->type == type) return node.get();
    return nullptr;
  }
  size_t CountOfType(int type) const {
    size_t n = 0;
    for (const auto& node : m_view->GetList().GetNodes()) n += node->type == type ? 1 : 0;
    return n;
  }

  std::unique_ptr<TownViewTarget> m_view;
  EControllerManager m_manager;
  TownPad m_pads[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  Simulation::Socializing::RelationshipManager m_relationships;
};

// Flags are numbered top to bottom, then left to right as they stood on screen; a pan moves them
// and keeps their numbers. The out-of-town lots 54 and 55 get no flag; the entry map has no person
// flag.
TEST_F(TownViewTest, FlagsAreNumberedByScreenHeightThenLeftToRightAndKeepTheirNumbers) {
  LayOut(GeneratedTown(), 1);
  TownViewTarget& view = Open(TownViewTarget::kEntryMap);
  const auto& nodes = view.GetList().GetNodes();
  ASSERT_EQ(nodes.size(), 73u);
  EXPECT_EQ(CountOfType(UI::kFlagTuk), 0u);
  EXPECT_EQ(view.GetList().GetNodeByLotID(54), nullptr);
  EXPECT_EQ(view.GetList().GetNodeByLotID(55), nullptr);
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i]->flagId, i);
    if (i == 0) continue;
    const EVec2& a = nodes[i - 1]->screen;
    const EVec2& b = nodes[i]->screen;
    EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << i;
  }
  std::vector<std::pair<int, uint32_t>> before;
  for (const auto& node : nodes) before.emplace_back(node->lotId, node->flagId);
  const EVec2 first = nodes[0]->screen;

  s_pan = EVec2(-100.0f, 40.0f);
  TownViewTarget::SetProjection(PannedProjection);
  view.Update();
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i]->lotId, before[i].first);
    EXPECT_EQ(nodes[i]->flagId, before[i].second);
  }
  EXPECT_FLOAT_EQ(nodes[0]->screen.x, first.x - 100.0f);
  EXPECT_FLOAT_EQ(nodes[0]->screen.y, first.y + 40.0f);
  // Every flag is placed in the movie each frame of the map.
  TakeCalls();
  view.Update();
  EXPECT_EQ(TakeCalls("Engine_setFlagPosition").size(), 73u);
}

// The in-game map opens on filter 2 (venues): the public lot of a kind other than 0; the home's
// flag exists but is hidden at (-1, -1) under filters 1 to 3 and stands on the home under filter 0.
// Choosing the active filter again rebuilds nothing.
TEST_F(TownViewTest, TheInGameMapOpensOnVenuesAndHidesTheHomeUnderOtherFilters) {
  LayOut(kSmallTown, 1);
  Open(TownViewTarget::kInGameMap);
  EXPECT_EQ(Ask("TV1_filter_selected"), "2");
  ASSERT_EQ(CountOfType(UI::kFlagVenue), 1u);
  EXPECT_EQ(NodeOfType(UI::kFlagVenue)->lotId, 3);
  EXPECT_EQ(CountOfType(UI::kFlagTuk), 1u);
  for (const char* filter : {"filter_1", "filter_3", "filter_2"}) {
    Set("TV1_Choice", filter);
    const UI::TownViewNode* home = NodeOfType(UI::kFlagHome);
    ASSERT_NE(home, nullptr) << filter;
    EXPECT_FALSE(home->visible);
    EXPECT_EQ(home->screen.x, -1.0f);
    EXPECT_EQ(home->screen.y, -1.0f);
  }
  TakeCalls();
  Set("TV1_Choice", "filter_2");
  EXPECT_TRUE(TakeCalls("Engine_removeFlags").empty());
  Set("TV1_Choice", "filter_0");
  EXPECT_EQ(TakeCalls("Engine_removeFlags").size(), 1u);
  const UI::TownViewNode* home = NodeOfType(UI::kFlagHome);
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->visible);
  EXPECT_EQ(home->lotId, 1);
  EXPECT_EQ(CountOfType(UI::kFlagVenue), 0u);
  // Filters beyond 3 count as 3; the flag texts name the home.
  EXPECT_EQ(AskText(("TV1_flagInfo_" + std::to_string(home->flagId)).c_str()).substr(0, 4), "Home");
  EXPECT_EQ(Ask(("TV1_flagType_" + std::to_string(home->flagId)).c_str()), "4");
  char* unknown = m_view->GetVariable("TV1_flagType_99");
  EXPECT_STREQ(unknown, "");
  TuksKelFreeFunc(unknown);
}

// Filter 1: a friend with a liking of exactly 0.0 gets no flag, a negative liking does.
TEST_F(TownViewTest, AFriendOfLikingZeroHasNoFlagANegativeLikingHasOne) {
  LayOut(kSmallTown, 1);
  Family* neighbours = m_town.BaseMakeNewFamily(false, 4);
  neighbours->SetHouseNumber(2);
  m_records[1]->SetFamily(neighbours);
  auto* relationship = m_relationships.GetRelationship(m_records[0], m_records[1], true);
  ASSERT_NE(relationship, nullptr);
  relationship->GetLTR()->SetLiking(0.0f);
  Open(TownViewTarget::kInGameMap);
  Set("TV1_Choice", "filter_1");
  EXPECT_EQ(CountOfType(UI::kFlagFriend), 0u);

  relationship->GetLTR()->SetLiking(-12.0f);
  Set("TV1_Choice", "filter_0");
  Set("TV1_Choice", "filter_1");
  ASSERT_EQ(CountOfType(UI::kFlagFriend), 1u);
  EXPECT_EQ(NodeOfType(UI::kFlagFriend)->lotId, 2);
  EXPECT_EQ(NodeOfType(UI::kFlagFriend)->person, m_records[1]);
  m_records[1]->SetFamily(m_family);
}

// The moving map flags every private lot but the home; the lots' kinds follow their buildings.
TEST_F(TownViewTest, TheMovingMapHasNoFlagOnTheHome) {
  LayOut(kSmallTown, 1);
  Open(TownViewTarget::kMovingMap);
  EXPECT_EQ(m_view->GetList().GetNodeByLotID(1), nullptr);
  ASSERT_NE(m_view->GetList().GetNodeByLotID(2), nullptr);
  EXPECT_EQ(m_view->GetList().GetNodeByLotID(2)->type, UI::kFlagEmptyLot);
  EXPECT_EQ(m_view->GetList().GetNodeByLotID(3), nullptr);
  EXPECT_EQ(CountOfType(UI::kFlagTuk), 1u);
}

// The filter table: filters 0 to 3 give flag types 4 to 7 and their names; others type 2 and no
// name. The lot icons: a public lot's own, the home's for the player's lot.
TEST_F(TownViewTest, FiltersOutsideTheTableGiveTypeTwoAndNoName) {
  LayOut(kSmallTown, 1);
  const int types[] = {4, 5, 6, 7};
  for (int filter = 0; filter < 4; ++filter)
    EXPECT_EQ(UI::TownViewTable::GetFilterFlagType(filter), types[filter]);
  for (int filter : {-1, 4, 5}) {
    EXPECT_EQ(UI::TownViewTable::GetFilterFlagType(filter), 2) << filter;
    EXPECT_FALSE(UI::TownViewTable::GetFilterName(filter).IsValid()) << filter;
  }
  Open(TownViewTarget::kInGameMap);
  EXPECT_EQ(AskText("TV1_filterName_2"), "Venues");
  EXPECT_EQ(Ask("TV1_filterType_3"), "7");
  EXPECT_EQ(UI::TownViewTable::GetLotShader(3), 0x77u);
  EXPECT_EQ(UI::TownViewTable::GetLotShader(1), UI::TownViewTable::GetFlagShader(UI::kFlagHome));
  EXPECT_EQ(UI::TownViewTable::GetLotShader(99), UIObjectBase::get_blank_shader_id());
}

// Holding Z zooms by the stick's y and does not pan in that frame; without Z the stick pans.
TEST_F(TownViewTest, ZoomingWithZDoesNotPan) {
  LayOut(kSmallTown, 1);
  TownViewTarget& view = Open(TownViewTarget::kInGameMap);
  const EVec3 target = view.GetCamInfo().target;
  const float zoom = m_camera.GetZoom();
  m_pads[0].Hold(TownViewTarget::kZoomButton, 0.5f, 0.5f);
  view.Update();
  EXPECT_NE(m_camera.GetZoom(), zoom);
  EXPECT_EQ(view.GetCamInfo().target.x, target.x);
  EXPECT_EQ(view.GetCamInfo().target.y, target.y);
  m_pads[0].Hold(0, 0.5f, 0.0f);
  view.Update();
  EXPECT_NE(view.GetCamInfo().target.y, target.y);
}

// Centring moves both values by 400 x dt a frame; within one step of the goal both land on it.
TEST_F(TownViewTest, CentringStopsOnTheGoalWithinOneStep) {
  _dt = 1.0f / 32.0f;  // a step of 12.5
  struct Case {
    float value, goal, after, companion;
    bool moved;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f, 300.0f, false},   {0.0f, 12.5f, 12.5f, 12.5f, true},
      {0.0f, 13.5f, 12.5f, 312.5f, true},  {100.0f, 87.5f, 87.5f, 87.5f, true},
      {100.0f, 0.0f, 87.5f, 387.5f, true},
  };
  for (const Case& c : cases) {
    float value = c.value, companion = c.value + 300.0f;
    EXPECT_EQ(TownViewTarget::UpdateCameraPosition(value, companion, c.goal), c.moved);
    EXPECT_EQ(value, c.after) << c.value << " to " << c.goal;
    EXPECT_EQ(companion, c.companion) << c.value << " to " << c.goal;
  }
}

// A flag's choice in the in-game map centres on it and then shows the pie menu; choice 1 of the
// menu leaves the destination for the trip without ordering it and ends the town view.
TEST_F(TownViewTest, PieMenuChoiceOneSetsTheDestinationWithoutATrip) {
  LayOut(kSmallTown, 1);
  TownViewTarget& view = Open(TownViewTarget::kInGameMap);
  const UI::TownViewNode* venue = NodeOfType(UI::kFlagVenue);
  ASSERT_NE(venue, nullptr);
  Set("TV1_Choice", ("flag_" + std::to_string(venue->flagId)).c_str());
  EXPECT_EQ(view.GetStatus().state, TownViewTarget::kStateCentring);
  EXPECT_EQ(Ask("TV1_flagType_selected"), "6");
  TakeCalls();
  for (int frame = 0; frame < 200 && view.GetStatus().state == TownViewTarget::kStateCentring;
       ++frame)
    view.Update();
  EXPECT_EQ(view.GetStatus().state, TownViewTarget::kStatePieMenu);
  EXPECT_EQ(TakeCalls("Engine_showPieMenu").size(), 1u);
  EXPECT_FLOAT_EQ(view.GetCamInfo().target.x, venue->world.x);
  EXPECT_FLOAT_EQ(view.GetCamInfo().target.y, venue->world.y);

  Set("TV1_Choice", "pieMenu_7");
  EXPECT_EQ(view.GetStatus().pieChoice, 1);
  const EVec3& result = m_arbiter->GetQueltResult().position;
  EXPECT_FLOAT_EQ(result.x, venue->world.y);
  EXPECT_FLOAT_EQ(result.y, venue->world.x);
  EXPECT_FALSE(view.WillRestoreCamera());
  EXPECT_TRUE(m_persons[0]->GetTransportationMgr().GetPassengers().empty());
  EXPECT_TRUE(view.ToExit());
  // A behaviour's trip goes there: the game's flow service reads the destination from the in-game
  // screen once the UI is installed, and (0, 0, 0) without an in-game screen.
  const GameUi savedUi = GetGameUi();
  const UIStringHooks savedStrings = gUIStringHooks;
  InstallGameUi();
  GameFlowLinks links;
  EXPECT_FLOAT_EQ(links.GetTripDestination().x, venue->world.y);
  EXPECT_FLOAT_EQ(links.GetTripDestination().y, venue->world.x);
  _gd.SetInGameTarget(nullptr);
  EXPECT_FLOAT_EQ(links.GetTripDestination().x, 0.0f);
  EXPECT_FLOAT_EQ(links.GetTripDestination().y, 0.0f);
  _gd.SetInGameTarget(m_arbiter.get());
  UIQDTarget::SetKeyboardEntrySource(nullptr);
  gUIStringHooks = savedStrings;
  SetGameUi(savedUi);
  SetUIMessageQueueService(nullptr);
}

// The town is seen without fog at a fixed afternoon: the renderer's fog and the weather's fog are
// off, the weather's clock stands at 16:00 on the start date and its effects are suspended while the
// view is open; closing the view gives everything back.
TEST_F(TownViewTest, TheViewTakesFogAndWeatherClockAndGivesThemBack) {
  LayOut(kSmallTown, 1);
  WeatherManager weather;
  weather.SetFogLevel(2);
  ASSERT_FALSE(_ngcRenderer.GetFog().IsForceDisabled());
  Open(TownViewTarget::kInGameMap);
  EXPECT_TRUE(_ngcRenderer.GetFog().IsForceDisabled());
  EXPECT_EQ(weather.GetFogLevel(), 0);
  EXPECT_TRUE(weather.IsOverrideTime());
  EXPECT_EQ(weather.GetOverrideTime(),
            GameTime(GameTime::GameStartYear, GameTime::GameStartMonth, GameTime::GameStartDay, 16, 0, 0)
                .GetSecondsSinceEpoch());
  EXPECT_TRUE(weather.IsSuspended());
  m_view.reset();
  EXPECT_FALSE(_ngcRenderer.GetFog().IsForceDisabled());
  EXPECT_EQ(weather.GetFogLevel(), 2);
  EXPECT_FALSE(weather.IsOverrideTime());
  EXPECT_FALSE(weather.IsSuspended());
}

// A negative choice: the in-game map exits; the moving map goes back to the in-game map with the
// funds of the start; the entry map does nothing.
TEST_F(TownViewTest, ANegativeChoiceDependsOnTheMap) {
  LayOut(kSmallTown, 1);
  TownViewTarget& game = Open(TownViewTarget::kInGameMap);
  Set("TV1_Choice", "-1");
  EXPECT_TRUE(game.ToExit());

  m_family->SetFunds(5000, nullptr);
  TownViewTarget& moving = Open(TownViewTarget::kMovingMap);
  m_family->SetFunds(9000, nullptr);
  Set("TV1_Choice", "-1");
  EXPECT_FALSE(moving.ToExit());
  EXPECT_TRUE(moving.IsInGameMapMode());
  EXPECT_EQ(m_family->GetFunds(), 5000);

  TownViewTarget& entry = Open(TownViewTarget::kEntryMap);
  Set("TV1_Choice", "-1");
  EXPECT_FALSE(entry.ToExit());
  EXPECT_EQ(entry.GetStatus().state, TownViewTarget::kStateMap);
}

// A town view a behaviour opened reports a cancel to it: the result is complete and the dialog's
// return code is false.
TEST_F(TownViewTest, ACancelledBehaviourViewReportsCancel) {
  LayOut(kSmallTown, 1);
  TownViewTarget& view = Open(TownViewTarget::kInGameMap, 1);
  EXPECT_TRUE(view.IsFromQuelt());
  cXObject::sbModalDialogDisplayed = true;
  cXObject::overrideDialogReturnCode = 4;
  Set("TV1_Choice", "-1");
  EXPECT_TRUE(view.ToExit());
  EXPECT_TRUE(m_arbiter->GetQueltResult().complete);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, int(kTreeFalse));
}

// The arbiter opens the town view on "IGO_TownView" (the in-game map) and closes it when it exits.
TEST_F(TownViewTest, TheArbiterOpensAndClosesTheTownView) {
  LayOut(kSmallTown, 1);
  Set("IGO_TownView");
  ASSERT_NE(m_arbiter->GetTownView(), nullptr);
  EXPECT_TRUE(m_arbiter->GetTownView()->IsInGameMapMode());
  Set("TV1_Back", "-1");
  Set("TV1_Choice", "-1");
  for (int frame = 0; frame < 4; ++frame) m_arbiter->Update();
  EXPECT_EQ(m_arbiter->GetTownView(), nullptr);
}

// The arbiter's last load stage opens the entry map, with the pause menu's slot disabled, in a new
// game (transition type 1) and in no other.
TEST_F(TownViewTest, TheLastLoadStageOpensTheEntryMapOnlyInANewGame) {
  LayOut(kSmallTown, 1);
  const int savedType = _globals.GetTransitionType();
  for (const int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    _globals.SetTransitionType(type);
    _gd.SetInGameTarget(nullptr);
    m_arbiter = std::make_unique<InGameTarget>();
    _gd.SetInGameTarget(m_arbiter.get());
    for (int frame = 0; frame < 4; ++frame) m_arbiter->Update();
    EXPECT_EQ(m_arbiter->GetTownView(), nullptr) << "stage 4 not run yet";
    m_arbiter->Update();
    EXPECT_EQ(m_arbiter->GetLoadStage(), 5u);
    const TownViewTarget* view = m_arbiter->GetTownView();
    EXPECT_EQ(view != nullptr, type == 1);
    if (view == nullptr) continue;
    EXPECT_TRUE(view->IsEntryMapMode());
    EXPECT_FALSE(view->IsFromQuelt());
    EXPECT_FALSE(m_arbiter->IsTargetEnabled(InGameTarget::kPauseMenu));
  }
  _globals.SetTransitionType(savedType);
}

// The new household buys its lot on the entry map: the lot window takes the terrain price, moves
// the household in and the view asks whether to save before the game starts. No leaves at once;
// yes opens the pause menu on its save page and the view leaves when the save is through; a game
// that could not reserve its save memory is not asked.
TEST_F(TownViewTest, TheEntryMapsPurchaseAsksToSaveBeforeTheGameStarts) {
  UI::NewTrcTarget* messages = UI::NewTrcTarget::GetSingleton();
  enum Answer { kYes, kNo, kNotAsked };
  for (const Answer answer : {kNo, kYes, kNotAsked}) {
    SCOPED_TRACE(int(answer));
    messages->ResetWindow();
    LotsLayout::GetInstance()->ClearLots();
    LayOut(kSmallTown, 1);
    m_town.MoveIn(m_family, 1, false);
    m_family->SetFunds(5000, nullptr);
    _gd.SetUnableToReservedSavedGameMemory(answer == kNotAsked ? 1 : 0);
    TownViewTarget& view = Open(TownViewTarget::kEntryMap);
    m_arbiter->EnableTarget(InGameTarget::kPauseMenu, false);
    const UI::TownViewNode* lot = nullptr;
    for (const auto& node : view.GetList().GetNodes())
      if (node->lotId == 2) lot = node.get();
    ASSERT_NE(lot, nullptr);
    Set("TV1_Choice", ("flag_" + std::to_string(lot->flagId)).c_str());
    EXPECT_EQ(view.GetStatus().state, TownViewTarget::kStateWindow);
    Set("TVW_Choice", "choice_0");
    ASSERT_EQ(messages->GetQueueSize(), 1u) << "the purchase's question";
    messages->GetQueued(0).params.selectionCallback(0);
    messages->ResetWindow();
    EXPECT_EQ(m_family->GetHouseNumber(), 2);
    EXPECT_EQ(m_family->GetFunds(), 5000 - 1200);
    EXPECT_EQ(LotsLayout::GetInstance()->GetPlayerLogicalLotId(), 2);

    view.Update();
    EXPECT_EQ(view.GetStatus().state, TownViewTarget::kStateExit);
    if (answer == kNotAsked) {
      EXPECT_EQ(messages->GetQueueSize(), 0u);
      EXPECT_TRUE(view.ToExit());
      continue;
    }
    ASSERT_EQ(messages->GetQueueSize(), 1u) << "the save question";
    const UI::stTRCParams& question = messages->GetQueued(0).params;
    EXPECT_EQ(question.nbButtons, 2u);
    EXPECT_EQ(question.priority, 2u);
    EXPECT_FALSE(view.ToExit());
    question.selectionCallback(answer == kYes ? 0 : 1);
    if (answer == kNo) {
      EXPECT_TRUE(view.ToExit());
      EXPECT_EQ(m_arbiter->GetPauseMenu(), nullptr);
      continue;
    }
    EXPECT_FALSE(view.ToExit());
    EXPECT_TRUE(m_arbiter->IsTargetEnabled(InGameTarget::kPauseMenu));
    ASSERT_NE(m_arbiter->GetPauseMenu(), nullptr);
    EXPECT_EQ(m_arbiter->GetPauseMenu()->GetFlags(), UI::kPauseMenuSaveBeforeLeaving);
    view.OnSaveCompleteCallback();
    EXPECT_EQ(m_arbiter->GetPauseMenu(), nullptr);
    EXPECT_TRUE(view.ToExit());
  }
  messages->ResetWindow();
  _gd.SetUnableToReservedSavedGameMemory(0);
}

// The save question belongs to the town view: a view that goes while it is asked takes it along.
TEST_F(TownViewTest, TheSaveQuestionGoesWithTheView) {
  LayOut(kSmallTown, 1);
  UI::NewTrcTarget* messages = UI::NewTrcTarget::GetSingleton();
  messages->ResetWindow();
  Open(TownViewTarget::kEntryMap).ExitTownView(false);
  ASSERT_EQ(messages->GetQueueSize(), 1u);
  m_view.reset();
  EXPECT_EQ(messages->GetQueueSize(), 0u);
}

// Writes over the stack below the caller, as any later call does.
[[gnu::noinline]] void TownClobberStack() {
  volatile char bytes[512];
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = 'x';
}

// The flags' icons are installed under names that stay while the flags do (the image table keeps
// the name it is given): after other calls each icon is still found under its flag's number, and
// uninstalling the flags (a rebuild, the view's end) takes the icons away before their names.
TEST_F(TownViewTest, FlagIconsKeepTheirNamesUntilTheFlagsGo) {
  LayOut(kSmallTown, 1);
  TownViewTarget& view = Open(TownViewTarget::kEntryMap);
  ASSERT_EQ(view.GetList().Size(), 2u);
  Set("pvn7_town_view_ready");
  TownClobberStack();
  for (const char* name : {"TV1_flagIcon_0", "TV1_flagIcon_1"}) {
    const UI2D::UI2DRecord* icon = UI2D::Instance()->FindEntry(name);
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_STREQ(icon->name, name);
  }
  m_view.reset();
  EXPECT_EQ(UI2D::Instance()->FindEntry("TV1_flagIcon_0"), nullptr);
  EXPECT_EQ(UI2D::Instance()->FindEntry("TV1_flagIcon_1"), nullptr);
}

}  // namespace
