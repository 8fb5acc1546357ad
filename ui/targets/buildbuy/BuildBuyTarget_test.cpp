// Build/buy mode's screens over the sample movies "BAB" and "BBI" and a fixture catalogue: the
// player's keys walk the menu bar, the buy sub-menu and the catalogue down to an object, whose
// choice asks for the place tool with it; the catalogue's pages, colour variants, kinds and money
// and room answers; the build catalogue's segments; leaving build/buy mode.
#include "ui/targets/buildbuy/BuildBuyTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/EClock.h"
#include "base/memory/HeapLayout.h"
#include "engine/core/EngineTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/interactor/BlueprintInteractor.h"
#include "game/interactor/FloorPainter.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/PlaceManipulator.h"
#include "game/interactor/WallManipulator.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/statemachine/StateMachineFlow.h"
#include "platform/os/os.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/sampledata/SampleBuildBuy.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelUserFunctions.h"

namespace {

namespace F = ObjDefFields;
using UI::BBCatalogTarget;
using UI::BuildBuyTarget;
using InteractorModule::InteractorManager;

// Catalogue type 5 ("B_Disposals", kitchen entry 3) holds 20 objects from GUID 0x7000.
constexpr int32_t kFirstDisposal = 0x7000;
constexpr int kDisposals = 20;
// A sink (type 9) with two colour variants of kind 3, a kind-14 sink and a sink priced 900.
constexpr int32_t kSink = 0x7100, kRedSink = 0x7101, kBlueSink = 0x7102, kKind14Sink = 0x7103,
                  kDearSink = 0x7104;

std::vector<uint8_t> Definition(int16_t price, int16_t type, int16_t kind, int32_t base = 0) {
  std::vector<uint8_t> record = ObjDbDefinitionRecord(
      {{F::kObjectType, 1}, {F::kPrice, price}, {F::kCatalogBranch, type}, {F::kBuildModeType, kind}});
  for (int i = 0; i < 4; ++i) record[size_t(140 + i)] = uint8_t(uint32_t(base) >> (24 - 8 * i));
  return record;
}

ObjectDatabaseWriter FixtureDatabase() {
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  ObjDbNamespace& disposals = db.Namespace("disposals");
  for (int i = 0; i < kDisposals; ++i)
    disposals.AddObject(int16_t(1 + i), kFirstDisposal + i, Definition(int16_t(10 + i), 5, 0));
  db.Namespace("sinks")
      .AddObject(1, kSink, Definition(100, 9, 0))
      .AddObject(2, kRedSink, Definition(110, 9, 3, kSink))
      .AddObject(3, kBlueSink, Definition(120, 9, 3, kSink))
      .AddObject(4, kKind14Sink, Definition(130, 9, 14))
      .AddObject(5, kDearSink, Definition(900, 9, 0));
  return db;
}

// What a build tool was started with: its mode (wall tool: fence, deletion; floor painter:
// painting), the wall style, the fire-code checker and the notification's handler and client.
struct BBStartedWith {
  bool fence = false;
  bool destruct = false;
  bool paint = false;
  int wallStyle = 0;
  const void* fireMarshall = nullptr;
  InteractorModule::Interactor::NotifyCallback callback = nullptr;
  const void* client = nullptr;
};

// A build/buy tool that remembers what it was started with.
class BBTestTool : public InteractorModule::BlueprintInteractor {
 public:
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams* params) override {
    using namespace InteractorModule;
    started.push_back(params != nullptr ? int(params->type) : -1);
    if (const auto* place = dynamic_cast<const PlaceManipulator::PlaceManipulatorParams*>(params))
      guid = place->guid;
    with = BBStartedWith();
    if (params != nullptr) {
      with.callback = params->notifyCallback;
      with.client = params->clientData;
    }
    if (const auto* wall = dynamic_cast<const WallManipulator::WallManipulatorParams*>(params)) {
      with.fence = wall->fenceMode;
      with.destruct = wall->destructMode;
      with.wallStyle = wall->wallData.wallStyle;
      with.fireMarshall = wall->fireMarshall;
    }
    if (const auto* floor = dynamic_cast<const FloorPainter::FloorPainterParams*>(params))
      with.paint = floor->placeMode;
  }
  void OnStop() override {}
  void Update(float) override {}
  void PreDraw(InteractorModule::InteractorVisualizer&) override {}
  void Draw(InteractorModule::InteractorVisualizer&) override {}

  static inline std::vector<int> started;
  static inline uint32_t guid = 0;
  static inline BBStartedWith with;
};

InteractorModule::Interactor* MakeTestTool(InteractorModule::InteractorType, int) {
  return new BBTestTool();
}

class BuildBuyTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("BAB", SampleBuildBuyMovieSource());
    m_bundles.Add("BBI", SampleBuildBuyInstructionsMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(FixtureDatabase());
    m_savedFactory = InteractorModule::InteractorManager::GetInteractorFactory();
    InteractorModule::InteractorManager::SetInteractorFactory(&MakeTestTool);
    InteractorModule::InteractorManager::InteractorParams players;
    players.numPlayers = 1;
    players.maxPlayers = 2;
    Tools().Initialize(players);
    BBTestTool::started.clear();
    BBTestTool::guid = 0;
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
    StateMachineFlow::AcceptFlowRequest();
  }
  void TearDown() override {
    m_screen.reset();
    Tools().Shutdown();
    InteractorModule::InteractorManager::SetInteractorFactory(m_savedFactory);
    m_catalogue.reset();
    _gd.GetMemoryMeterWin().SetUsage(0.0f);
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    Globs::pSimulator = m_savedSimulator;
  }
  static InteractorModule::InteractorManager& Tools() {
    return InteractorModule::InteractorManager::GetSingleton();
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      UIRootMovieFrames(1);
      Tools().Update(1.0f / 30.0f);
    }
  }
  // Player input types: 1 left, 2 right, 14 up, 15 down, 120 A, 116 B.
  static constexpr int kLeft = 1, kRight = 2, kUp = 14, kDown = 15, kA = 120, kB = 116;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(3);
  }
  // Opens build/buy mode on a first-level item and waits for the menu bar.
  BuildBuyTarget& Open(BuildBuyTarget::eBABLevel0Items item) {
    m_screen = std::make_unique<BuildBuyTarget>(item);
    for (int i = 0; i < 40 && !m_screen->IsFlashReady(); ++i) Frames(1);
    EXPECT_TRUE(m_screen->IsFlashReady()) << "the menu bar never showed";
    Frames(3);
    return *m_screen;
  }
  static std::string Get(UIObjectBase& target, const char* name) {
    char* answer = target.GetVariable(name);
    std::string text = answer != nullptr ? answer : "";
    if (answer != nullptr && gKelFuncs.free != nullptr) gKelFuncs.free(answer);
    return text;
  }
  static std::vector<int32_t> Guids(const BBCatalogTarget& catalogue) {
    std::vector<int32_t> guids;
    for (ObjSelector* sel : catalogue.GetItems()) guids.push_back(sel->GetGUID());
    return guids;
  }

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  std::unique_ptr<InstalledObjectCatalogue> m_catalogue;
  InteractorModule::InteractorManager::InteractorFactory m_savedFactory = nullptr;
  std::unique_ptr<BuildBuyTarget> m_screen;
};

// The keys on the sample movie: A on "Buy" opens the sub-menu, A on "By room" the room tree, A on
// the kitchen its entries, three to the right and A the disposals (20 objects, three pages' worth
// of cells over two pages), one to the right and A puts the second disposal in hand: the place tool
// (type 7) with its GUID. Build/buy mode is entered on creation (flow request 33).
TEST_F(BuildBuyTargetTest, TheKeysWalkTheBuyCatalogueToThePlaceTool) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_BUILD_BUY);
  EXPECT_TRUE(_gd.IsBuildBuyMode());
  EXPECT_EQ(Tools().GetPlayerInteractorType(0), InteractorModule::kBuildBuyDefaultManipulator);
  Press(kA);  // "lvl0_2": the buy catalogue and its sub-menu
  ASSERT_EQ(screen.GetCurrentLevel2(), &screen.GetBuyCatalog());
  Press(kA);  // "buy_0": by room
  BBCatalogTarget& buy = screen.GetBuyCatalog();
  EXPECT_EQ(Get(buy, "BAB_catalog_totalNumber"), "8");
  Press(kA);  // "catalog_0": the kitchen
  EXPECT_EQ(buy.GetChosen(0), 0);
  EXPECT_EQ(Get(buy, "BAB_catalogLvl"), "1");
  for (int i = 0; i < 3; ++i) Press(kRight);
  Press(kA);  // "catalog_3": the disposals
  EXPECT_EQ(buy.GetChosen(1), 3);
  EXPECT_EQ(Get(buy, "BAB_catalog_isLastLvl"), "1");
  EXPECT_EQ(Get(buy, "BAB_catalog_totalNumber"), std::to_string(kDisposals));
  EXPECT_EQ(Get(buy, "BAB_catalog_currentPage"), "0");
  Press(kRight);
  Press(kA);  // "catalog_1"
  ASSERT_EQ(BBTestTool::started.empty(), false);
  EXPECT_EQ(BBTestTool::started.back(), int(InteractorModule::kPlaceManipulator));
  EXPECT_EQ(BBTestTool::guid, uint32_t(kFirstDisposal + 1));
  EXPECT_TRUE(buy.IsCatalogSuspended());
}

// Paging: 20 items, eight to a page; the highlighted index 12 on the second page answers 4.
TEST_F(BuildBuyTargetTest, PagesAnswerThePositionOnTheirPage) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  screen.OnButtonSelect("lvl0_2");
  screen.OnButtonSelect("buy_0");
  BBCatalogTarget& buy = screen.GetBuyCatalog();
  screen.OnButtonSelect("catalog_0");
  screen.OnButtonSelect("catalog_3");
  ASSERT_EQ(buy.GetItems().size(), size_t(kDisposals));
  buy.SetVariable("BAB_ScrollNext", "1");
  EXPECT_EQ(Get(buy, "BAB_catalog_currentPage"), "1");
  screen.OnHighlight("catalog_12");  // the second half of the buffer holds the second page
  EXPECT_EQ(buy.GetHighlighted(), 12u);
  EXPECT_EQ(Get(buy, "BAB_catalog_selected"), "4");
  screen.OnHighlight("catalog_3");
  EXPECT_EQ(Get(buy, "BAB_catalog_selected"), "3");
}

// Kind 14 objects are not collected although the uncoloured rule would list them; a sink with
// colour variants lists itself first and its variants one level deeper, and "back" ends the colour
// choice. "B_Sinks" lists the same objects under the kitchen and the bathroom.
TEST_F(BuildBuyTargetTest, SinksInTwoRoomsWithTheirColoursButNoKind14) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  screen.OnButtonSelect("lvl0_2");
  screen.OnButtonSelect("buy_0");
  BBCatalogTarget& buy = screen.GetBuyCatalog();
  screen.OnButtonSelect("catalog_0");  // kitchen
  screen.OnButtonSelect("catalog_7");  // sinks
  const std::vector<int32_t> uncoloured = {kSink, kDearSink};
  EXPECT_EQ(Guids(buy), uncoloured);
  screen.OnButtonBack("catalog");
  screen.OnButtonBack("catalog");
  EXPECT_EQ(buy.GetCatalogCurrentLevel(), 0);
  screen.OnButtonSelect("catalog_1");  // bathroom
  screen.OnButtonSelect("catalog_5");  // sinks
  EXPECT_EQ(Guids(buy), uncoloured);
  // The sink with variants: a colour choice, not the tool.
  screen.OnHighlight("catalog_0");
  screen.OnButtonSelect("catalog_0");
  EXPECT_TRUE(buy.IsColourChoice());
  EXPECT_EQ(Guids(buy), (std::vector<int32_t>{kSink, kRedSink, kBlueSink}));
  EXPECT_TRUE(BBTestTool::started.empty() ||
              BBTestTool::started.back() != int(InteractorModule::kPlaceManipulator));
  screen.OnButtonBack("catalog");
  EXPECT_FALSE(buy.IsColourChoice());
  EXPECT_EQ(Guids(buy), uncoloured);
  EXPECT_EQ(buy.GetCatalogCurrentLevel(), 2);
  // The sink without variants goes straight to the tool.
  screen.OnHighlight("catalog_1");
  screen.OnButtonSelect("catalog_1");
  Frames(1);
  ASSERT_FALSE(BBTestTool::started.empty());
  EXPECT_EQ(BBTestTool::guid, uint32_t(kDearSink));
}

// Money and room at the last level: without a household every item is affordable; a fire value
// of exactly 0.98 leaves no room (every space answer 0), just below leaves room. Above the last
// level both answer 1.
TEST_F(BuildBuyTargetTest, RoomEndsAtAFireValueOf098) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  screen.OnButtonSelect("lvl0_2");
  screen.OnButtonSelect("buy_0");
  BBCatalogTarget& buy = screen.GetBuyCatalog();
  _gd.GetMemoryMeterWin().SetUsage(0.98f);
  EXPECT_EQ(Get(buy, "BAB_catalogEnoughSpace_0"), "1");  // the root is not the last level
  screen.OnButtonSelect("catalog_0");
  screen.OnButtonSelect("catalog_7");
  EXPECT_EQ(Get(buy, "BAB_catalogEnoughSpace_0"), "0");
  EXPECT_EQ(Get(buy, "BAB_catalogEnoughSpace_1"), "0");
  EXPECT_EQ(Get(buy, "BAB_catalogEnoughMoney_1"), "1");
  _gd.GetMemoryMeterWin().SetUsage(0.979f);
  EXPECT_EQ(Get(buy, "BAB_catalogEnoughSpace_0"), "1");
}

// The inventory filter without a household lists nothing, is always at its last level and shows
// no prices.
TEST_F(BuildBuyTargetTest, AnEmptyInventoryListsNothing) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  screen.OnButtonSelect("lvl0_2");
  EXPECT_FALSE(screen.IsAccessingFamilyInventory());  // no filter chosen yet
  screen.OnButtonSelect("buy_2");
  BBCatalogTarget& buy = screen.GetBuyCatalog();
  EXPECT_TRUE(screen.IsAccessingFamilyInventory());
  EXPECT_TRUE(buy.GetItems().empty());
  EXPECT_EQ(Get(buy, "BAB_catalog_isLastLvl"), "1");
  EXPECT_EQ(Get(buy, "BAB_catalog_hasPrice"), "0");
  EXPECT_EQ(Get(screen, "BAB_is_inventory_empty"), "1");
}

// The build catalogue: "B_Walls" at the root is already the last level, one item priced 1; the
// catalogue types map to the wall and floor kinds they list.
TEST_F(BuildBuyTargetTest, TheBuildCatalogueSegments) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuild);
  screen.OnButtonSelect("lvl0_1");
  UI::BBBuildCatalogTarget& build = screen.GetBuildCatalog();
  ASSERT_EQ(screen.GetCurrentLevel2(), &build);
  EXPECT_EQ(Get(build, "BAB_catalog_totalNumber"), "5");
  screen.OnButtonSelect("catalog_0");
  EXPECT_TRUE(build.IsCreateWall());
  EXPECT_TRUE(build.IsLastLevel());
  EXPECT_EQ(build.GetLastBranchObjectsListSize(), 1u);
  EXPECT_EQ(build.GetItemPrice(0), 1);
  struct {
    int type, floor, wall;
  } kinds[] = {{81, 0, 11}, {74, 1, 11}, {79, 7, 11}, {85, 5, 11}, {72, 1, 0},
               {95, 1, 2},  {96, 1, 6},  {75, 1, 7},  {103, 1, 11}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    EXPECT_EQ(UI::BBBuildCatalogTarget::GetFloorTypeFor(k.type), k.floor);
    EXPECT_EQ(UI::BBBuildCatalogTarget::GetWallTypeFor(k.type), k.wall);
  }
  EXPECT_TRUE(UI::BBBuildCatalogTarget::IsFloorType(79));
  EXPECT_FALSE(UI::BBBuildCatalogTarget::IsFloorType(80));
  EXPECT_TRUE(UI::BBBuildCatalogTarget::IsWallType(94));
  EXPECT_FALSE(UI::BBBuildCatalogTarget::IsWallType(74));
}

// The build catalogue's wall item starts the wall tool (type 4) building plain walls (style 1)
// under the screen's fire marshal, and the catalogue waits suspended for it; the sell sub-menu's
// floors start the floor painter (type 6) taking floors up, its walls the wall tool deleting, both
// reporting to the screen's removal handler.
TEST_F(BuildBuyTargetTest, TheBuildAndSellChoicesStartTheWallAndFloorTools) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuild);
  screen.OnButtonSelect("lvl0_1");
  UI::BBBuildCatalogTarget& build = screen.GetBuildCatalog();
  screen.OnButtonSelect("catalog_0");
  ASSERT_TRUE(build.IsCreateWall());
  BBTestTool::started.clear();
  screen.OnButtonSelect("catalog_0");
  Frames(1);
  ASSERT_EQ(BBTestTool::started, std::vector<int>{InteractorModule::kWallManipulator});
  EXPECT_FALSE(BBTestTool::with.fence);
  EXPECT_FALSE(BBTestTool::with.destruct);
  EXPECT_EQ(BBTestTool::with.wallStyle, InteractorModule::WallManipulator::kPlainWallStyle);
  EXPECT_EQ(BBTestTool::with.fireMarshall,
            static_cast<const InteractorModule::FireCodeChecker*>(&screen.GetFireMarshall()));
  EXPECT_EQ(BBTestTool::with.client, &build);
  EXPECT_TRUE(build.IsCatalogSuspended());

  struct {
    const char* choice;
    int type;
    bool destruct, paint;
  } sells[] = {{"hammer_0", InteractorModule::kFloorPainter, false, false},
               {"hammer_1", InteractorModule::kWallManipulator, true, false}};
  for (const auto& sell : sells) {
    SCOPED_TRACE(sell.choice);
    BBTestTool::started.clear();
    screen.OnButtonSelect(sell.choice);
    Frames(1);
    ASSERT_EQ(BBTestTool::started, std::vector<int>{sell.type});
    EXPECT_EQ(BBTestTool::with.destruct, sell.destruct);
    EXPECT_EQ(BBTestTool::with.paint, sell.paint);
    EXPECT_EQ(BBTestTool::with.callback, &BuildBuyTarget::RemovalCallback);
    EXPECT_EQ(BBTestTool::with.client, &screen);
  }
}

// Without a lot: build (unless author mode or the walls-outside cheat) and floors are off, the
// shell cannot be deleted; items 6 and 7 keep the
// selected item; day and dawn give night, dusk and night give day.
TEST_F(BuildBuyTargetTest, TheMenuBarWithoutALot) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  EXPECT_FALSE(BuildBuyTarget::IsBuildEnabled());
  EXPECT_EQ(Get(screen, "BAB_can_delete_shell"), "0");
  EXPECT_EQ(Get(screen, "BAB_floor_maxItems"), "0");
  _gd.SetAuthorMode(true);
  EXPECT_TRUE(BuildBuyTarget::IsBuildEnabled());
  _gd.SetAuthorMode(false);
  _globals.GetCheatRecord().can_place_wall_outside = true;
  EXPECT_TRUE(BuildBuyTarget::IsBuildEnabled());
  _globals.GetCheatRecord().can_place_wall_outside = false;
  EXPECT_FALSE(BuildBuyTarget::IsBuildEnabled());
  screen.OnButtonSelect("lvl0_7");
  EXPECT_EQ(screen.GetStatus().selectedItem, BuildBuyTarget::kBuy);
  EXPECT_TRUE(screen.IsGridShown());
  screen.OnButtonSelect("lvl0_6");
  EXPECT_EQ(screen.GetStatus().selectedItem, BuildBuyTarget::kBuy);
  EXPECT_EQ(BuildBuyTarget::NextTimeOfDay(0), 2);
  EXPECT_EQ(BuildBuyTarget::NextTimeOfDay(3), 2);
  EXPECT_EQ(BuildBuyTarget::NextTimeOfDay(1), 0);
  EXPECT_EQ(BuildBuyTarget::NextTimeOfDay(2), 0);
}

// A negative first-level choice asks to leave; the screen's end posts the way back to live mode
// (flow request 10) and clears build/buy mode.
TEST_F(BuildBuyTargetTest, BOnTheBarLeavesBuildBuyMode) {
  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  EXPECT_FALSE(screen.ToExit());
  Press(kB);
  EXPECT_TRUE(screen.ToExit());
  m_screen.reset();
  Frames(1);
  EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_LIVE);
  EXPECT_FALSE(_gd.IsBuildBuyMode());
  EXPECT_EQ(Tools().GetPlayerInteractorType(0), InteractorModule::kInteractorNone);
}

// The cursor crossing onto another house's lot shows the loading icon while the new lot comes
// up: B on the menu bar then keeps build/buy mode (the simulation has one more pause for the lot); once
// the icon has gone (2 seconds later) B leaves.
TEST_F(BuildBuyTargetTest, BWhileTheLoadingIconShowsStaysInBuildBuyMode) {
  enginetest::ScopedPatch<EClock> systemClock(_sysclock);
  _sysclock.Start();
  WorldLayout::GetInstance()->SetWorldSize(32, 32);
  LotsLayout* layout = LotsLayout::GetInstance();
  cFixedWorld::CreateTheWorld();
  LogicalLot* home = layout->AddLogicalLot(nullptr, 0, 0, 8, 8);
  LogicalLot* neighbour = layout->AddLogicalLot(nullptr, 16, 0, 8, 8);
  for (LogicalLot* lot : {home, neighbour}) lot->InitTileDataSet(1);
  cXObject shell;
  neighbour->SetShell(&shell);
  layout->ActivateLogicalLotFromIndex(0);
  struct Town {
    ~Town() {
      neighbour->SetShell(nullptr);
      cFixedWorld::DestroyTheWorld();
      LotsLayout::GetInstance()->ClearLogicalLots();
    }
    LogicalLot* neighbour;
  } town{neighbour};

  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  InteractorModule::Interactor* tool =
      Tools().GetSlotInteractor(0, Tools().GetPlayerInteractorType(0));
  ASSERT_NE(tool, nullptr);
  // Tile (20, 3) of the neighbour's lot; the cursor is kept in (y, x).
  tool->GetPos() = EVec3(3.0f, 20.0f, 0.0f);
  const uint32_t pauses = m_simulator.GetPauseCount();
  Frames(2);
  ASSERT_TRUE(InteractorManager::IsLoadingIconActivated());
  ASSERT_TRUE(InteractorManager::IsNewLogicalLotActivated());
  EXPECT_EQ(layout->GetActiveLogicalLot(), neighbour);
  EXPECT_EQ(m_simulator.GetPauseCount(), pauses + 1);
  Press(kB);
  EXPECT_FALSE(screen.ToExit()) << "B while the icon shows";
  // The icon goes 2 seconds after the lot switched; B then leaves.
  OSSleepTicks(OSMillisecondsToTicks(2000));
  Frames(1);
  ASSERT_FALSE(InteractorManager::IsLoadingIconActivated());
  EXPECT_EQ(m_simulator.GetPauseCount(), pauses);
  Press(kB);
  EXPECT_TRUE(screen.ToExit());
}

// The floor buttons' images by the lot's stories: the first story's at the bottom, the top
// story's at the top, the middle one's between (three and four stories have one and two).
TEST(BuildBuyFloorIcons, FirstMiddleAndTopByTheLotsStories) {
  const char* const first = "BB_FIRSTFLOOR_ICON";
  const char* const middle = "BB_MIDDLEFLOOR_ICON";
  const char* const top = "BB_TOPFLOOR_ICON";
  struct Case {
    int stories;
    std::vector<std::string> icons;
  } cases[] = {
      {2, {first, top}},
      {3, {first, middle, top}},
      {4, {first, middle, middle, top}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> icons;
    for (int story = 1; story <= c.stories; ++story)
      icons.push_back(BuildBuyTarget::GetFloorIconImage(c.stories, story));
    EXPECT_EQ(icons, c.icons) << c.stories << " stories";
  }
}

// The household's inventory in the buy catalogue: each object placed from it leaves the list; the
// catalogue stays while objects remain and the last one placed goes back to the buy sub-menu.
TEST_F(BuildBuyTargetTest, TheLastInventoryObjectPlacedReturnsToTheBuySubMenu) {
  // The household (declared first, so it outlives the person that points at it).
  Neighbor record;
  FamilyImpl family{1};
  ObjSelector personSelector;
  cXPerson person{&personSelector};
  person.SetNeighbor(&record);
  record.SetFamily(&family);
  struct Selected {
    explicit Selected(cXPerson* p) : person(p) { _globals.SetSelectedPerson(p); }
    ~Selected() {
      _globals.SetSelectedPerson(nullptr);
      person->SetNeighbor(nullptr);
    }
    cXPerson* person;
  } selected(&person);
  InventoryItems* inventory = family.GetInventory();
  ASSERT_GE(inventory->AddObjectItem(kSink, kQuality_Normal), 0);
  ASSERT_GE(inventory->AddObjectItem(kDearSink, kQuality_Normal), 0);

  BuildBuyTarget& screen = Open(BuildBuyTarget::kBuy);
  screen.OnButtonSelect("lvl0_2");
  screen.OnButtonSelect("buy_2");
  BBCatalogTarget& buy = screen.GetBuyCatalog();
  EXPECT_EQ(Guids(buy), (std::vector<int32_t>{kSink, kDearSink}));
  for (int left : {1, 0}) {
    screen.OnButtonSelect("catalog_0");
    Frames(1);
    ASSERT_FALSE(BBTestTool::started.empty());
    EXPECT_EQ(BBTestTool::started.back(), int(InteractorModule::kPlaceManipulator));
    ASSERT_NE(BBTestTool::with.callback, nullptr);
    // The place tool puts the object down: it leaves the inventory and the tool says so.
    inventory->RemoveItem(0, 1);
    InteractorModule::Interactor::CallbackData placed;
    placed.state = InteractorModule::Interactor::ClientNotificationState(0);
    placed.clientData = const_cast<void*>(BBTestTool::with.client);
    BBTestTool::with.callback(&placed);
    Frames(2);
    EXPECT_EQ(buy.GetItems().size(), size_t(left));
    EXPECT_EQ(screen.IsCatalogOpened(), left > 0) << left << " left";
    EXPECT_EQ(screen.GetCurrentLevel2(), &buy) << "the buy sub-menu stays";
  }
}

// Build/buy mode streams with its own rule (the lot's objects around the cursor) and gives live
// mode's rule back when it closes.
TEST_F(BuildBuyTargetTest, TheViewableRegionLoadsWithBuildBuysRuleWhileTheScreenIsOpen) {
  ViewableRegionMgr region;
  ASSERT_EQ(_app.GetViewableRegionMgr(), nullptr);
  _app.SetViewableRegionMgr(&region);
  EXPECT_NE(dynamic_cast<InGameShouldLoadObjectFtor*>(region.GetShouldLoadObjectFtor()), nullptr);
  Open(BuildBuyTarget::kBuy);
  EXPECT_NE(dynamic_cast<BBShouldLoadObjectFtor*>(region.GetShouldLoadObjectFtor()), nullptr);
  m_screen.reset();
  EXPECT_NE(dynamic_cast<InGameShouldLoadObjectFtor*>(region.GetShouldLoadObjectFtor()), nullptr);
  _app.SetViewableRegionMgr(nullptr);
}

// Leaving build/buy mode tells the simulation's event bus once, with the selected Tuk (its mood
// starts the mood tutorial's wait from it); nothing is told while the screen stays open.
TEST_F(BuildBuyTargetTest, LeavingBuildBuyModeRaisesItsEventAboutTheSelectedTuk) {
  struct Listener : Simulation::Events::EventListener {
    int ProcessEvent(Simulation::Events::EventID id, unsigned int type,
                     const Simulation::Events::EventNotifyParams& params) override {
      heard.push_back({id, type, params.object});
      return 1;
    }
    struct Heard {
      Simulation::Events::EventID id;
      unsigned int type;
      cXObject* object;
    };
    std::vector<Heard> heard;
  };
  Simulation::Events::EventManager bus;
  Simulation::Events::EventManager* savedBus = Globs::pEventManager;
  Globs::pEventManager = &bus;
  Neighborhood hood;
  ObjSelector selector;
  Neighbor* record = hood.AddNewNeighbor(&selector);
  auto person = std::make_unique<cXPerson>(&selector);
  person->SetNeighbor(record);
  _globals.SetSelectedPerson(person.get());
  {
    Listener listener;
    bus.AddEvent(&listener, 330, 0);
    Open(BuildBuyTarget::kBuy);
    Frames(3);
    EXPECT_TRUE(listener.heard.empty());
    m_screen.reset();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].id, 330);
    EXPECT_EQ(listener.heard[0].type, 0u);
    EXPECT_EQ(listener.heard[0].object, person.get());
  }
  _globals.SetSelectedPerson(nullptr);
  person->SetNeighbor(nullptr);
  Globs::pEventManager = savedBus;
}

}  // namespace
