// The shell catalogue over a fixture catalogue of one art-deco model in four levels (priced from
// their definitions, no recipes): the levels owned and their prices less the owned shell's, the
// movie's indices, a declined and an accepted upgrade; the shell deleted from build/buy's sell
// menu.
#include "ui/targets/buildbuy/BBShellTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "engine/graphics/EWindow.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/HutPlaceManipulator.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorServiceLinks.h"
#include "game/statemachine/InteractorService.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "tools/hutrecipe/HutRecipeWriter.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "ui/core/UIObjectBase.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/buildbuy/BuildBuyTarget.h"
#include "ui/targets/buildbuy/BuildBuyUtils.h"
#include "ui/targets/buildbuy/HUTIO.h"

namespace {

constexpr int32_t kCubeGuid = 0x5401;  // levels 1 to 4: 0x5401 to 0x5404

class ShellCatalogueTest : public InteractorModule::ObjectToolTest {
 protected:
  static ObjectDatabaseWriter ShellDatabase() {
    namespace F = ObjDefFields;
    ObjectDatabaseWriter db = Database();
    for (int level = 1; level <= 4; ++level) {
      const std::string name = "shell_ad_cube_01_up0" + std::to_string(level);
      db.Namespace(name).AddObject(
          1, kCubeGuid + level - 1,
          ObjDbDefinitionRecord({{F::kObjectType, 1},
                                 {F::kBuildModeType, 10},
                                 {F::kPrice, int16_t(10 * level)}}));
    }
    return db;
  }
  void SetUp() override {
    ObjectToolTest::SetUp();
    m_catalogue.reset();
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(ShellDatabase());
    UI::BuildBuyUtils::DestroySingleton();
  }
  void TearDown() override {
    UI::BuildBuyUtils::DestroySingleton();
    ObjectToolTest::TearDown();
  }
  // Level 3 of the model stands on the lot (upgrade 2 of 4).
  void PlaceLevelThree() {
    HutRecipe recipe;
    const HutRecipeWriter room = HutRecipeWriter::Room(2, 2, 2, 5, 16, 0);
    ASSERT_TRUE(HUTIO::ReadHutRecipe(recipe, room.Bytes().data(), room.Bytes().size()));
    HUTIO::ProtectedObjects kept;
    HUTIO io;
    ASSERT_TRUE(io.PlaceHut(&recipe, CTilePt(10, 10, 1), 0, kCubeGuid + 2, kept, false));
  }
  template <class Target>
  static std::string Get(Target& target, const char* name) {
    char* answer = target.GetVariable(name);
    std::string text = answer != nullptr ? answer : "";
    if (answer != nullptr) TuksKelFreeFunc(answer);
    return text;
  }
  cXObject* Shell() { return LotsLayout::GetInstance()->GetPlayerLogicalLot()->GetShell(); }

  UISimulatorSupport::FireMarshall m_marshall;
};

TEST_F(ShellCatalogueTest, OwnedLevelsAndPricesLessTheOwnedShell) {
  PlaceLevelThree();
  ASSERT_NE(Shell(), nullptr);
  UI::BBShellTarget target(m_marshall, nullptr);
  target.OnEnter();
  EXPECT_EQ(target.GetStatus().ownedUpgrade, 2);
  EXPECT_EQ(target.GetStatus().list, 1);
  EXPECT_EQ(Get(target, "BAB_hasShell"), "1");
  EXPECT_EQ(Get(target, "BAB_maxUpgrade"), "4");
  EXPECT_EQ(Get(target, "BAB_maxModel"), "7");
  EXPECT_EQ(target.GetCurrentShellPrice(), 300);
  const char* owned[] = {"1", "1", "1", "0", "0"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Get(target, ("BAB_upgradeIsOwned_" + std::to_string(i)).c_str()), owned[i]) << i;
  // Ten times the catalogue price; above the owned level less the owned shell's.
  EXPECT_EQ(target.GetShellPrice(0, 0, 3, false, 3), 400 - 300);
  EXPECT_EQ(target.GetShellPrice(0, 0, 1, false, 1), 200);
  EXPECT_EQ(target.GetShellPrice(0, 0, 4, false, 4), -1);
  EXPECT_EQ(target.GetShellPrice(0, 1, 0, false, 0), -1);
  EXPECT_EQ(Get(target, "BAB_maxFurnished"), "1");
  // The owned level stands as the preview on the shell's tile; a highlighted level replaces it.
  ASSERT_NE(target.GetPreviewObject(), nullptr);
  EXPECT_EQ(target.GetPreviewObject()->GetDefinitionGUID(), uint32_t(kCubeGuid + 2));
  EXPECT_EQ(target.GetPreviewObject()->GetCTilePt().GetX(), 10);
  target.OnHighlight("upgrade_3");
  ASSERT_NE(target.GetPreviewObject(), nullptr);
  EXPECT_EQ(target.GetPreviewObject()->GetDefinitionGUID(), uint32_t(kCubeGuid + 3));
  target.OnExit();
  EXPECT_EQ(target.GetPreviewObject(), nullptr);
}

TEST_F(ShellCatalogueTest, MovieIndicesAndMoney) {
  UI::BBShellTarget target(m_marshall, nullptr);
  target.OnEnter();
  EXPECT_EQ(target.GetStatus().list, 0);
  EXPECT_EQ(Get(target, "BAB_hasShell"), "0");
  struct Case {
    const char* value;
    int list, highlighted;
  } cases[] = {{"shell_7", 0, 7}, {"shell_9", 0, 0}, {"upgrade_4", 1, 4}, {"upgrade_5", 1, 0},
               {"shell_8", 0, 0}};
  for (const Case& c : cases) {
    target.UpdateCurrentStatus(c.value, false);
    EXPECT_EQ(target.GetStatus().list, c.list) << c.value;
    EXPECT_EQ(target.GetStatus().highlighted, c.highlighted) << c.value;
  }
  EXPECT_EQ(Get(target, "BAB_maxFurnished"), "2");
  // Funds 1000: level 4 (400) is affordable; with the debug option everything is.
  EXPECT_TRUE(target.CanAffordSelection(0, 0, 3, false));
  m_family.SetFunds(399, nullptr);
  EXPECT_FALSE(target.CanAffordSelection(0, 0, 3, false));
  EXPECT_TRUE(target.CanAffordSelection(0, 0, 2, false));
  _globals.GetCheatRecord().enable_free_items = true;
  EXPECT_TRUE(target.CanAffordSelection(0, 0, 3, false));
  EXPECT_FALSE(target.CanAffordSelection(0, 1, 0, false));
  target.OnExit();
}

// The answers the movie draws the models and the furnished choice with: the money ones hold at a
// price equal to the funds and fail one below it; a position without a model has no money, no
// space and the unavailable text for its price.
TEST_F(ShellCatalogueTest, TheModelsAndTheFurnishedChoiceAnswerMoneyAndSpace) {
  UI::BBShellTarget target(m_marshall, nullptr);
  target.OnEnter();
  target.OnButtonSelect("shell_0");  // the art-deco style
  EXPECT_EQ(Get(target, "BAB_shellStep"), "1");
  target.OnHighlight("shell_0");  // its first model, level 1 at 100
  struct Case {
    int funds;
    const char* model0Money;
    const char* furnishedMoney;
  } cases[] = {{100, "1", "1"}, {99, "0", "0"}};
  for (const Case& c : cases) {
    m_family.SetFunds(c.funds, nullptr);
    EXPECT_EQ(Get(target, "BAB_shellEnoughMoney_0"), c.model0Money) << c.funds;
    EXPECT_EQ(Get(target, "BAB_furnishEnoughMoney_1"), c.furnishedMoney) << c.funds;
  }
  EXPECT_EQ(Get(target, "BAB_shellEnoughMoney_1"), "0");
  EXPECT_EQ(Get(target, "BAB_shellEnoughSpace_1"), "0");
  // The lot's edge against the recipe's size (16 without a recipe).
  const EBound3& lot = LotsLayout::GetInstance()->GetPlayerLogicalLot()->GetBound();
  const bool fits = lot.max.x - lot.min.x >= 16.0f && lot.max.y - lot.min.y >= 16.0f;
  EXPECT_EQ(Get(target, "BAB_shellEnoughSpace_0"), fits ? "1" : "0");
  target.OnExit();
}

// The first upgrade also tells its tutorial, once in a game.
TEST_F(ShellCatalogueTest, ADeclinedUpgradeChargesNothingAnAcceptedOneBuildsTheLevel) {
  PlaceLevelThree();
  if (_globals.GetOptions() == nullptr) _globals.ReplaceOptions(new OptionsRecon());
  OptionsRecon* options = _globals.GetOptions();
  options->SetTutorialPlayed(34, false);
  UI::NewTrcTarget* queue = UI::NewTrcTarget::GetSingleton();
  ASSERT_NE(queue, nullptr);
  const size_t queued = queue->GetQueueSize();
  UI::BBShellTarget target(m_marshall, nullptr);
  target.OnEnter();
  target.OnHighlight("upgrade_3");
  EXPECT_EQ(target.GetStatus().upgrade, 3);
  target.shell_upgrade_selection_callback(1);
  EXPECT_EQ(m_family.GetFunds(), InteractorModule::kToolFunds);
  ASSERT_NE(Shell(), nullptr);
  EXPECT_EQ(Shell()->GetDefinitionGUID(), uint32_t(kCubeGuid + 2));
  target.shell_upgrade_selection_callback(0);
  EXPECT_EQ(m_family.GetFunds(), InteractorModule::kToolFunds - 100);
  ASSERT_NE(Shell(), nullptr);
  EXPECT_EQ(Shell()->GetDefinitionGUID(), uint32_t(kCubeGuid + 3));
  EXPECT_EQ(target.GetStatus().ownedUpgrade, 3);
  EXPECT_EQ(queue->GetQueueSize(), queued + 1) << "the first upgrade's tutorial";
  EXPECT_TRUE(options->GetTutorialPlayed(34));
  target.OnExit();
  UI::NewTrcTarget::Shutdown();
}

// The first shell built in a game keeps build/buy mode open on its build catalogue and queues
// the walls tutorial once (one button, a question's class, on build/buy's behalf); the next shell
// built ends build/buy mode without a message.
TEST_F(ShellCatalogueTest, TheFirstShellBuiltTellsTheWallsTutorialLaterOnesLeave) {
  if (_globals.GetOptions() == nullptr) _globals.ReplaceOptions(new OptionsRecon());
  OptionsRecon* options = _globals.GetOptions();
  options->SetTutorialPlayed(16, false);
  UI::NewTrcTarget::Shutdown();
  UI::NewTrcTarget* queue = UI::NewTrcTarget::GetSingleton();
  ASSERT_NE(queue, nullptr);
  SetUIMessageQueueService(&UI::NewTrcTarget::Service());
  const int built = InteractorModule::HutPlaceManipulator::kNotifyBuilt;
  {
    UI::BuildBuyTarget screen(UI::BuildBuyTarget::kShells);
    ASSERT_EQ(screen.GetStatus().selectedItem, UI::BuildBuyTarget::kShells);
    screen.GetShellCatalog().OnPlaceNotification(built, kCubeGuid);
    EXPECT_FALSE(screen.ToExit()) << "build/buy stays for the walls";
    EXPECT_EQ(screen.GetStatus().selectedItem, UI::BuildBuyTarget::kBuild);
    EXPECT_TRUE(options->GetTutorialPlayed(16));
    ASSERT_EQ(queue->GetQueueSize(), 1u);
    const UI::stTRCParams& shown = queue->GetQueued(0).params;
    EXPECT_EQ(shown.nbButtons, 1u);
    EXPECT_EQ(shown.priority, 2u);
    EXPECT_EQ(shown.callerScreen, UI::BuildBuyTarget::kBABScreen);
    EXPECT_TRUE(shown.skipIfQueued);
  }
  UI::BuildBuyTarget screen(UI::BuildBuyTarget::kShells);
  screen.GetShellCatalog().OnPlaceNotification(built, kCubeGuid);
  EXPECT_TRUE(screen.ToExit());
  EXPECT_EQ(screen.GetStatus().selectedItem, UI::BuildBuyTarget::kShells);
  EXPECT_EQ(queue->GetQueueSize(), 1u) << "no second tutorial";
  SetUIMessageQueueService(nullptr);
  UI::NewTrcTarget::Shutdown();
}

// Sell's shell choice asks first; a declined question changes nothing, an accepted one empties
// the lot, pays the household the shell's current value and ends build/buy mode.
TEST_F(ShellCatalogueTest, TheShellIsDeletedFromSellOnlyWhenTheQuestionIsAnswered) {
  PlaceLevelThree();
  ASSERT_NE(Shell(), nullptr);
  const auto* shell = dynamic_cast<const cXShell*>(Shell());
  ASSERT_NE(shell, nullptr);
  const int value = shell->GetCurrentValue();
  UI::BuildBuyTarget screen(UI::BuildBuyTarget::kBuy);
  UI::NewTrcTarget* queue = UI::NewTrcTarget::GetSingleton();
  ASSERT_NE(queue, nullptr);
  const size_t queued = queue->GetQueueSize();
  screen.RequestShellDeletion();
  EXPECT_EQ(queue->GetQueueSize(), queued + 1) << "the question is asked";
  EXPECT_NE(Shell(), nullptr);
  screen.OnShellDeletionAnswer(1);
  EXPECT_NE(Shell(), nullptr);
  EXPECT_EQ(m_family.GetFunds(), InteractorModule::kToolFunds);
  EXPECT_FALSE(screen.ToExit());
  screen.OnShellDeletionAnswer(0);
  EXPECT_EQ(Shell(), nullptr);
  EXPECT_EQ(m_family.GetFunds(), InteractorModule::kToolFunds + value);
  EXPECT_TRUE(screen.ToExit());
  // Without a shell nothing is asked.
  const size_t before = queue->GetQueueSize();
  screen.RequestShellDeletion();
  EXPECT_EQ(queue->GetQueueSize(), before);
  UI::NewTrcTarget::Shutdown();
}

// Choosing the next level with something hung on a wall the player built asks first (the fixture
// shell has no recipe on the disc, so only the player's fence with its lamp stands outside the
// house); "no" keeps everything, "yes" takes the fence down, stores the lamp and builds the level.
// Without such objects the level is built at once.
TEST_F(ShellCatalogueTest, AnUpgradeThatRemovesObjectsAsksFirst) {
  PlaceLevelThree();
  cFixedWorld* world = GetFixedWorld();
  const CTilePt fenceTile(20, 10, 1);
  TileWalls walls = world->GetWall(fenceTile);
  walls.AddWall(kWallXMinus);
  walls.SetStyle(2, kWallXMinus);
  world->SetWall(fenceTile, walls);
  cXObject* lamp = MakeAt(InteractorModule::kToolVaseGuid, 20, 10);
  ASSERT_NE(lamp, nullptr);
  lamp->SetData(13, 0x1);
  EXPECT_EQ(HUTIO::GetNumObjectsToRemoveOnUpgrade(), 1);

  UI::NewTrcTarget* queue = UI::NewTrcTarget::GetSingleton();
  ASSERT_NE(queue, nullptr);
  UI::BBShellTarget target(m_marshall, nullptr);
  target.OnEnter();
  target.OnHighlight("upgrade_3");
  const size_t queued = queue->GetQueueSize();
  target.OnButtonSelect("upgrade_3");
  EXPECT_EQ(queue->GetQueueSize(), queued + 1) << "the question is asked";
  EXPECT_EQ(Shell()->GetDefinitionGUID(), uint32_t(kCubeGuid + 2)) << "nothing built yet";
  target.shell_upgrade_selection_callback(1);
  EXPECT_EQ(Shell()->GetDefinitionGUID(), uint32_t(kCubeGuid + 2));
  EXPECT_TRUE(world->HasWalls(fenceTile));
  EXPECT_EQ(m_family.GetFunds(), InteractorModule::kToolFunds);
  target.shell_upgrade_selection_callback(0);
  EXPECT_EQ(Shell()->GetDefinitionGUID(), uint32_t(kCubeGuid + 3));
  EXPECT_FALSE(world->HasWalls(fenceTile));
  EXPECT_EQ(HUTIO::GetNumObjectsToRemoveOnUpgrade(), 0);
  EXPECT_EQ(m_family.GetFunds(), InteractorModule::kToolFunds - 100);
  target.OnExit();
  UI::NewTrcTarget::Shutdown();
}

// Lot 25's shell belongs to the lot: Sell never offers to delete it, and nothing is asked.
class UndeletableShellLotTest : public ShellCatalogueTest {
 protected:
  UndeletableShellLotTest() { m_lotId = UI::BuildBuyTarget::kUndeletableShellLot; }
  void SetUp() override {
    ShellCatalogueTest::SetUp();
    LotsLayout::GetInstance()->SetPlayerLogicalLotToId(m_lotId);
  }
};

TEST_F(UndeletableShellLotTest, LotTwentyFiveNeverDeletesItsShell) {
  ASSERT_EQ(LotsLayout::GetInstance()->GetPlayerLogicalLotId(), 25);
  PlaceLevelThree();
  ASSERT_NE(Shell(), nullptr);
  UI::BuildBuyTarget screen(UI::BuildBuyTarget::kBuy);
  EXPECT_FALSE(UI::BuildBuyTarget::CanDeleteShell());
  EXPECT_EQ(Get(screen, "BAB_can_delete_shell"), "0");
  UI::NewTrcTarget* queue = UI::NewTrcTarget::GetSingleton();
  ASSERT_NE(queue, nullptr);
  const size_t queued = queue->GetQueueSize();
  screen.RequestShellDeletion();
  EXPECT_EQ(queue->GetQueueSize(), queued);
  EXPECT_NE(Shell(), nullptr);
  UI::NewTrcTarget::Shutdown();
}

// Removing an object with the grab tool asks whether to sell it; "no" cancels the grab, so the
// object stands where it stood and nothing is paid.
TEST_F(ShellCatalogueTest, NoToSellingCancelsTheGrab) {
  using namespace InteractorModule;
  const InteractorManager::InteractorFactory saved = InteractorManager::GetInteractorFactory();
  InteractorManager::SetInteractorFactory(nullptr);
  InstallInteractorServiceLinks();  // the game's own tools
  InteractorManager& tools = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams players;
  players.numPlayers = 1;
  players.maxPlayers = 1;
  tools.Initialize(players);
  auto* grab = dynamic_cast<GrabManipulator*>(tools.GetSlotInteractor(0, kGrabManipulator));
  ASSERT_NE(grab, nullptr);
  cXObject* vase = MakeAt(kToolVaseGuid, 5, 5);
  ASSERT_NE(vase, nullptr);
  const FTilePt stood = vase->GetLocation();
  E3DWindow window;
  _globals.SetWin(&window);
  GrabManipulator::GrabManipulatorParams params;
  grab->OnStart(&params);
  grab->TryGrabbingWorldObjectFromId(vase->GetObjectID());
  ASSERT_TRUE(grab->HasObjectInHand());

  UI::BuildBuyTarget screen(UI::BuildBuyTarget::kBuy);
  UI::NewTrcTarget* queue = UI::NewTrcTarget::GetSingleton();
  ASSERT_NE(queue, nullptr);
  const size_t queued = queue->GetQueueSize();
  GrabManipulator::CallbackData offered;
  offered.state = Interactor::ClientNotificationState(GrabManipulator::kNotifyRemoveOffered);
  offered.object = vase;
  EXPECT_TRUE(screen.OnRemovalNotification(&offered));
  EXPECT_EQ(queue->GetQueueSize(), queued + 1) << "the sell question";
  screen.OnSellAnswer(1);
  EXPECT_FALSE(grab->HasObjectInHand());
  EXPECT_EQ(vase->GetLocation(), stood);
  EXPECT_EQ(m_family.GetFunds(), InteractorModule::kToolFunds);
  grab->OnStop();
  tools.Shutdown();
  InteractorManager::SetInteractorFactory(saved);
  SetInteractorService(InteractorService());
  _globals.SetWin(nullptr);
  UI::NewTrcTarget::Shutdown();
}

}  // namespace
