// The karma tool and its eight powers over a small town of Tuks: which Tuks each power may target,
// what the powers do to them, picking and letting go of targets, the storm that needs no target,
// the pause the tool holds for its life, the restart on a new request, and the pointer ray on the
// ground story over the outer lots' ground.
#include "game/interactor/KarmaPowerManipulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorManager.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/weather/WeatherManager.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace InteractorModule {
namespace {

using KarmaType = KarmaPowerManipulator::KarmaType;

constexpr uint32_t kKarmaTestHunger = 0x01000001;
constexpr uint32_t kKarmaTestEnergy = 0x01000002;

// The Tuks of the town, by what sets them apart.
enum KarmaTuk { kAdult, kTeen, kGhost, kService, kNude, kNoFamily, kTukCount };

class KarmaTestTuk {
 public:
  KarmaTestTuk(short id, KarmaTuk kind, Family* family) : person(&selector) {
    person.SetObjectID(id);
    person.SetNeighbor(&record);
    // Days of age: a newborn is a teen or younger; 30000 days is an elder.
    record.SetNeighborPersonData(PersistentData::kAgeInDays, kind == kTeen ? 0 : 30000);
    if (kind == kGhost) record.SetIsGhost(true);
    if (kind == kService) {
      record.SetNeighborPersonData(PersistentData::kServiceNPCType, 3);
      person.SetPersonData(12, 1);
    }
    if (kind == kNude) person.SetPersonData(2, 1);
    if (kind != kNoFamily) record.SetFamily(family);
    for (uint32_t kindOfMotive : {kKarmaTestHunger, kKarmaTestEnergy})
      record.GetCommodityManager()->SetCommodity(Simulation::CommodityKind(kindOfMotive), 10.0f);
  }
  float Motive(uint32_t kind) {
    return record.GetCommodityManager()->GetCommodity(Simulation::CommodityKind(kind));
  }
  Neighbor record;
  ObjSelector selector;
  cXPerson person;
};

// A game flow that records the stings it plays.
class KarmaTestFlow : public GameFlowService {
 public:
  void PlaySting(const char* name) override { stings.push_back(name); }
  std::vector<std::string> stings;
};

class KarmaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    cFixedWorld::CreateTheWorld();
    m_savedCursorUi = GetCursorUi();
    CursorUi ui;
    ui.playSound = [](uint32_t id) {
      s_sounds.push_back(id == EResourceManager::CalcId("UI_SELECT", true)          ? "UI_SELECT"
                         : id == EResourceManager::CalcId("UI_OUT_OF_BOUNDS", true) ? "UI_OUT_OF_BOUNDS"
                                                                                    : "sound");
    };
    SetCursorUi(ui);
    s_sounds.clear();
    for (int i = 0; i < kTukCount; ++i) {
      m_tuks.push_back(std::make_unique<KarmaTestTuk>(short(10 + i), KarmaTuk(i), &m_family));
      m_tuks.back()->person.SetLocation(FTilePt(5 + i, 5), 1);
      world.objects.AddObject(&m_tuks.back()->person, short(10 + i), true);
    }
    m_object.SetObjectID(30);
    world.objects.AddObject(&m_object, 30, true);
    _globals.SetSelectedPerson(&Tuk(kAdult));
    m_savedFlow = SetGameFlowService(&m_flow);
  }
  void TearDown() override {
    SetGameFlowService(m_savedFlow);
    _globals.SetSelectedPerson(nullptr);
    for (auto& tuk : m_tuks) world.objects.RemoveObject(&tuk->person);
    world.objects.RemoveObject(&m_object);
    SetCursorUi(m_savedCursorUi);
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
  }
  cXPerson& Tuk(KarmaTuk kind) { return m_tuks[kind]->person; }
  static bool Selected(const cXObject& object) {
    return (object.GetCurFlags() & cXObject::kCurPointedAt) != 0;
  }

  static inline std::vector<std::string> s_sounds;
  SimulatorTestWorld world;
  FamilyImpl m_family{1};
  std::vector<std::unique_ptr<KarmaTestTuk>> m_tuks;
  cXObject m_object;
  int m_savedX = 0, m_savedY = 0;
  CursorUi m_savedCursorUi;
  KarmaTestFlow m_flow;
  GameFlowService* m_savedFlow = nullptr;
};

// Which Tuks each power may target: no power takes a ghost or a service person (but the storm,
// which takes anything); undressing skips teens and the nude; money needs a family.
TEST_F(KarmaTest, EachPowerChoosesItsTargets) {
  struct Case {
    int kind;
    // adult, teen, ghost, service, nude, no family, the plain object
    bool targets[kTukCount + 1];
  };
  const Case cases[] = {
      {KarmaPowerManipulator::kNudistCamp, {true, false, false, false, false, true, false}},
      {KarmaPowerManipulator::kInstantBuff, {true, true, false, false, true, true, false}},
      {KarmaPowerManipulator::kInstantDebuff, {true, true, false, false, true, true, false}},
      {KarmaPowerManipulator::kEpicFail, {true, true, false, false, true, true, false}},
      {KarmaPowerManipulator::kInstantWealth, {true, true, false, false, true, false, false}},
      {KarmaPowerManipulator::kFury, {true, true, false, false, true, true, false}},
      {KarmaPowerManipulator::kMakeItRain, {true, true, true, true, true, true, true}},
      {KarmaPowerManipulator::kLovePotion, {true, true, false, false, true, true, false}},
      {8, {true, false, false, false, false, true, false}},  // as NudistCamp
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::shared_ptr<KarmaPower> power = KarmaPowerManipulator::MakePower(c.kind);
    for (int i = 0; i < kTukCount; ++i)
      EXPECT_EQ(power->CanSelect(Tuk(KarmaTuk(i))), c.targets[i]) << "Tuk " << i;
    EXPECT_EQ(power->CanSelect(m_object), c.targets[kTukCount]);
  }
  EXPECT_EQ(KarmaPowerManipulator::MakePower(KarmaPowerManipulator::kFury)->GetNbMaxSelection(), 2u);
  EXPECT_EQ(KarmaPowerManipulator::MakePower(KarmaPowerManipulator::kMakeItRain)->GetNbMaxSelection(),
            0u);
}

// Picking a Tuk counts it; picking it again lets it go, and the power does not finish. A second
// target finishes a power of two.
TEST_F(KarmaTest, PickingTheSameTukTwiceLetsItGo) {
  KarmaPowerManipulator tool;
  KarmaPowerManipulator::KarmaPowerManipulatorParams params;
  params.kind = KarmaPowerManipulator::kInstantDebuff;
  tool.OnStart(&params);
  tool.SelectObject(Tuk(kTeen));
  EXPECT_TRUE(Selected(Tuk(kTeen)));
  EXPECT_EQ(tool.GetPower()->GetSelectionCount(), 1);
  tool.SelectObject(Tuk(kTeen));
  EXPECT_FALSE(Selected(Tuk(kTeen)));
  EXPECT_EQ(tool.GetPower()->GetSelectionCount(), 0);
  EXPECT_FALSE(tool.GetPower()->CheckFinishPower());
  EXPECT_EQ(m_tuks[kTeen]->Motive(kKarmaTestHunger), 10.0f) << "nothing was applied";
  EXPECT_TRUE(m_flow.stings.empty());
  EXPECT_EQ(s_sounds, (std::vector<std::string>{"UI_SELECT", "UI_SELECT"}));
  // Picked once more, the debuff applies: every motive falls to -75, the power's sting plays once
  // and the pick is let go.
  tool.SelectObject(Tuk(kTeen));
  EXPECT_TRUE(tool.GetPower()->CheckFinishPower());
  EXPECT_EQ(m_flow.stings, (std::vector<std::string>{"mu_sting_karma_power"}));
  EXPECT_EQ(m_tuks[kTeen]->Motive(kKarmaTestHunger), -75.0f);
  EXPECT_EQ(m_tuks[kTeen]->Motive(kKarmaTestEnergy), -75.0f);
  EXPECT_FALSE(Selected(Tuk(kTeen)));
  tool.OnStop();
}

// The select command picks nothing while a 2D dialog is on screen (no pick, no refusal sound);
// otherwise a ray that meets nobody is refused. Back reopens the person menu on item (7, 0).
TEST_F(KarmaTest, SelectWaitsForTheDialogAndBackReopensThePersonMenu) {
  static bool s_dialog = false;
  static std::vector<std::pair<short, short>> s_menus;
  s_menus.clear();
  CursorUi ui = GetCursorUi();
  ui.dialogSpawned = [] { return s_dialog; };
  ui.openPersonMenu = [](short first, short second) { s_menus.emplace_back(first, second); };
  SetCursorUi(ui);
  KarmaPowerManipulator tool;
  KarmaPowerManipulator::KarmaPowerManipulatorParams params;
  params.kind = KarmaPowerManipulator::kInstantDebuff;
  tool.OnStart(&params);
  s_dialog = true;
  tool.OnCommandPressed(KarmaPowerManipulator::kCommandSelect, 1.0f);
  EXPECT_TRUE(s_sounds.empty()) << "a dialog is on screen";
  s_dialog = false;
  tool.OnCommandPressed(KarmaPowerManipulator::kCommandSelect, 1.0f);
  EXPECT_EQ(s_sounds, (std::vector<std::string>{"UI_OUT_OF_BOUNDS"}));
  EXPECT_TRUE(s_menus.empty());
  tool.OnCommandPressed(KarmaPowerManipulator::kCommandBack, 1.0f);
  EXPECT_EQ(s_menus, (std::vector<std::pair<short, short>>{{7, 0}}));
  tool.OnStop();
}

// A story below the first is refused with the out-of-bounds sound and the story kept; the first
// story is taken without a sound.
TEST_F(KarmaTest, AStoryBelowTheFirstIsRefusedWithASound) {
  KarmaPowerManipulator tool;
  const int story = tool.GetActualStory();
  tool.OnChangeStory(0);
  EXPECT_EQ(tool.GetActualStory(), story);
  EXPECT_EQ(s_sounds, (std::vector<std::string>{"UI_OUT_OF_BOUNDS"}));
  s_sounds.clear();
  tool.OnChangeStory(1);
  EXPECT_EQ(tool.GetActualStory(), 1);
  EXPECT_TRUE(s_sounds.empty());
}

// The powers' effects: a buff raises every motive to 90, money adds 25000 to the family, an epic
// fail on a teen always lowers the motives (a teen is never undressed), and undressing marks the
// Tuk nude and queues its undressing first.
TEST_F(KarmaTest, ThePowersDoWhatTheySay) {
  std::vector<cXObject*> adult{&Tuk(kAdult)};
  EXPECT_TRUE(InstantBuff().OnApply(adult));
  EXPECT_EQ(m_tuks[kAdult]->Motive(kKarmaTestHunger), 90.0f);
  m_family.SetFunds(100, nullptr);
  std::vector<cXObject*> two{&Tuk(kAdult), &Tuk(kNude)};
  EXPECT_TRUE(InstantWealth().OnApply(two));
  EXPECT_EQ(m_family.GetFunds(), 100 + 2 * InstantWealth::kGift);
  for (int round = 0; round < 8; ++round) {
    m_tuks[kTeen]->record.GetCommodityManager()->SetCommodity(
        Simulation::CommodityKind(kKarmaTestHunger), 10.0f);
    std::vector<cXObject*> teen{&Tuk(kTeen)};
    EXPECT_TRUE(EpicFail().OnApply(teen));
    EXPECT_EQ(m_tuks[kTeen]->Motive(kKarmaTestHunger), -75.0f) << round;
    EXPECT_EQ(Tuk(kTeen).GetPersonData(2), 0) << "a teen stays dressed";
  }
  // Undressing needs the passive influence map to take the Tuk.
  if (world.simulator.GetPassiveInfluenceSystem() != nullptr) {
    // A Tuk in a conversation (here one it has reserved) leaves it.
    Simulation::Socializing::SocialManager* social = m_tuks[kAdult]->record.GetSocialManager();
    ASSERT_NE(social, nullptr);
    social->SetReservation(&m_tuks[kNude]->record, Simulation::Socializing::kReservingOther);
    ASSERT_TRUE(social->IsHavingActiveConversation());
    EXPECT_TRUE(SetNude(Tuk(kAdult)));
    EXPECT_FALSE(social->IsHavingActiveConversation());
    EXPECT_EQ(Tuk(kAdult).GetPersonData(2), 1);
    EXPECT_FALSE(NudistCamp().CanSelect(Tuk(kAdult))) << "already nude";
  }
}

// With the selected Tuk picked second, the selected Tuk leads: the love potion swaps the two. Fewer
// than two targets fail, let the picks go and play "UI_OUT_OF_BOUNDS".
TEST_F(KarmaTest, ALovePotionNeedsTwoAndTheSelectedTukLeads) {
  LovePotion potion;
  Tuk(kTeen).SetHighlight(cXObject::kCurPointedAt, true);
  potion.OnSelectionChanged(Tuk(kTeen));
  EXPECT_FALSE(potion.Apply()) << "one target";
  EXPECT_FALSE(Selected(Tuk(kTeen)));
  EXPECT_EQ(potion.GetSelectionCount(), 0);
  EXPECT_EQ(s_sounds, (std::vector<std::string>{"UI_OUT_OF_BOUNDS"}));
  EXPECT_TRUE(m_flow.stings.empty()) << "a failed power plays no sting";
  // The selected Tuk picked second leads; picked first, it leads too.
  _globals.SetSelectedPerson(&Tuk(kNude));
  cXPerson* initiator = nullptr;
  cXPerson* other = nullptr;
  LovePotion::OrderPair({&Tuk(kAdult), &Tuk(kNude)}, initiator, other);
  EXPECT_EQ(initiator, &Tuk(kNude));
  EXPECT_EQ(other, &Tuk(kAdult));
  LovePotion::OrderPair({&Tuk(kNude), &Tuk(kAdult)}, initiator, other);
  EXPECT_EQ(initiator, &Tuk(kNude));
  _globals.SetSelectedPerson(&Tuk(kTeen));
  LovePotion::OrderPair({&Tuk(kAdult), &Tuk(kNude)}, initiator, other);
  EXPECT_EQ(initiator, &Tuk(kAdult)) << "neither is selected: the first leads";
  // The two like each other as much as they can, whether or not their relationship could be made
  // romantic (the town here has no relationship tables).
  Simulation::Socializing::RelationshipManager relationships;
  m_tuks[kAdult]->record.SetGUID(101);
  m_tuks[kNude]->record.SetGUID(102);
  EXPECT_TRUE(potion.OnApply({&Tuk(kAdult), &Tuk(kNude)}));
  const auto* made =
      relationships.GetRelationship(&m_tuks[kAdult]->record, &m_tuks[kNude]->record, false);
  ASSERT_NE(made, nullptr);
  EXPECT_FLOAT_EQ(made->GetLTR()->GetLiking(), 100.0f);
}

// The storm needs no target: it finishes at the first update, starts the rain when it was dry,
// notifies the screen and asks for direct control. The tool holds one pause for its life, and a new
// request restarts it with the pause count back where it was.
TEST_F(KarmaTest, TheStormFinishesAtOnceAndTheToolHoldsOnePause) {
  WeatherManager weather;
  E3DWindow window;
  window.SetProjection(45.0f, 640.0f / 448.0f, 0.5f, 500.0f);
  _globals.SetWin(&window);
  ETuksCam camera;
  const uint32_t pausesBefore = world.simulator.GetPauseCount();
  KarmaPowerManipulator tool;
  KarmaPowerManipulator::KarmaPowerManipulatorParams params;
  params.kind = KarmaPowerManipulator::kMakeItRain;
  static int notified = -1;
  static Neighbor* charged = nullptr;
  params.notifyCallback = [](Interactor::CallbackData* data) {
    auto* karma = static_cast<KarmaPowerManipulator::CallbackData*>(data);
    notified = karma->kind;
    charged = karma->neighbor;
  };
  tool.OnStart(&params);
  EXPECT_EQ(world.simulator.GetPauseCount(), pausesBefore + 1);
  tool.AttachCamera(&camera);
  tool.Update(1.0f / 30.0f);
  EXPECT_EQ(notified, KarmaPowerManipulator::kMakeItRain);
  EXPECT_EQ(charged, &m_tuks[kAdult]->record);
  EXPECT_EQ(weather.GetRainLevel(), MakeItRain::kRainLevel);
  EXPECT_TRUE(weather.GetForceRain());
  // A request for the tool again restarts it (its own stored field is the only one it keeps).
  KarmaPowerManipulator::KarmaPowerManipulatorParams again;
  EXPECT_FALSE(tool.SameNotify(&again.notifyCallback));
  tool.OnStop();
  EXPECT_EQ(world.simulator.GetPauseCount(), pausesBefore);
  again.kind = KarmaPowerManipulator::kFury;
  tool.OnStart(&again);
  EXPECT_EQ(world.simulator.GetPauseCount(), pausesBefore + 1);
  EXPECT_EQ(tool.GetPower()->GetNbMaxSelection(), 2u);
  tool.OnStop();
  EXPECT_EQ(world.simulator.GetPauseCount(), pausesBefore);
  // Rain already falling: the storm changes nothing and still succeeds.
  weather.SetRainLevel(1);
  weather.SetForceRain(false);
  EXPECT_TRUE(MakeItRain().OnApply({}));
  EXPECT_EQ(weather.GetRainLevel(), 1);
  EXPECT_FALSE(weather.GetForceRain());
  tool.AttachCamera(nullptr);
  _globals.SetWin(nullptr);
}

// The sample level "Global" (its ground at height 0 under the whole town) as the current house's
// level, in a 32 x 32 world, seen through a window from above and south of the ground.
class KarmaRayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ResourceArchiveTestDisc::Entry> levels, models, shaders;
    for (const LevelResource& r : GlobalLevelResources(false)) {
      auto& to = r.type == "levels" ? levels : (r.type == "models" ? models : shaders);
      to.emplace_back(r.name, r.bytes);
    }
    m_disc.AddType("levels", levels);
    m_disc.AddType("models", models);
    m_disc.AddType("shaders", shaders);
    ASSERT_TRUE(m_disc.WriteIndex());
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    cFixedWorld::CreateTheWorld();
    m_window.SetProjection(45.0f, 640.0f / 448.0f, 0.5f, 500.0f);
    _globals.SetWin(&m_window);
  }
  void TearDown() override {
    _globals.SetWin(nullptr);
    cFixedWorld::DestroyTheWorld();
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
    EWindow::ForgetCurrentWindows();
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      body();
      EHouse::SetCurrentHouse(nullptr);
    });
    EXPECT_EQ(status, 0);
  }
  // The tool's ray through the screen's centre with the eye looking at the target.
  static void Look(E3DWindow& window, const EVec3& eye, const EVec3& target) {
    window.SetLookAt(eye, target, EVec3(0.0f, 0.0f, 1.0f));
  }

  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
  E3DWindow m_window;
  int m_savedX = 0, m_savedY = 0;
};

// On the ground story the centre ray meets the level's ground at the point looked at; a point
// beyond the world is pulled back into it in plan; a ray that hardly points down, or a house
// without its level, leaves the last hit as it was.
TEST_F(KarmaRayTest, OnTheGroundStoryTheRayMeetsTheOuterLotsGround) {
  Run([this] {
    EHouse house;
    house.TakeLevel(kGlobalLevelName);
    ASSERT_NE(house.GetCurrentERLevel(), nullptr);
    EHouse::SetCurrentHouse(&house);
    KarmaPowerManipulator tool;
    ASSERT_EQ(tool.GetActualStory(), 1);
    tool.SetNewArrowPosition(EVec2(320.0f, 224.0f));
    Look(m_window, EVec3(10.0f, 2.0f, 20.0f), EVec3(10.0f, 12.0f, 0.0f));
    tool.CastRay();
    EXPECT_NEAR(tool.GetRayIntersectPos().x, 10.0f, 0.05f);
    EXPECT_NEAR(tool.GetRayIntersectPos().y, 12.0f, 0.05f);
    EXPECT_NEAR(tool.GetRayIntersectPos().z, 0.0f, 1e-4f);
    EXPECT_LT(tool.GetRayDirection().z, 0.0f);
    // Beyond the world's far side: the ground there is hit and held to the world's edge.
    Look(m_window, EVec3(10.0f, 30.0f, 20.0f), EVec3(10.0f, 50.0f, 0.0f));
    tool.CastRay();
    EXPECT_FLOAT_EQ(tool.GetRayIntersectPos().y, tool.GetBound().max.y);
    EXPECT_NEAR(tool.GetRayIntersectPos().x, 10.0f, 0.05f);
    const EVec3 kept = tool.GetRayIntersectPos();
    // Looking almost level: nothing changes.
    Look(m_window, EVec3(10.0f, 2.0f, 1.0f), EVec3(10.0f, 60.0f, 0.0f));
    tool.CastRay();
    EXPECT_EQ(tool.GetRayIntersectPos(), kept);
    // Without the house's level nothing changes either.
    Look(m_window, EVec3(10.0f, 2.0f, 20.0f), EVec3(10.0f, 12.0f, 0.0f));
    ERLevel* level = house.GetCurrentERLevel();
    house.SetCurrentERLevel(nullptr);
    tool.CastRay();
    EXPECT_EQ(tool.GetRayIntersectPos(), kept);
    house.SetCurrentERLevel(level);
  });
}

}  // namespace
}  // namespace InteractorModule
