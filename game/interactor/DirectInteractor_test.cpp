// Direct control of the selected Tuk on a 32 x 32 world covered by the player's lot: the stick's
// walk, run and stand (a wall in front turns a run into a walk), the idle hand-over to autonomy and
// back, the cone in front of the Tuk that lights objects and persons, the menu of the lit objects
// nearest first, and the switch to another Tuk.
#include "game/interactor/DirectInteractor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/PickTestScene.h"
#include "game/interactor/VisualizerTestBits.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataObjDefinition.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/PlumbBob.h"
#include "tools/gfxres/ShaderWriter.h"

namespace InteractorModule {
namespace {

constexpr float kDirectTestPi = 3.14159265f;

// An animator whose inner flags the tests may set.
class DirectTestAnimator : public SAnimator2 {
 public:
  void SetFlags(uint32_t bits) { m_flags |= bits; }
};

// An object of the lot whose interactions the test chooses.
class DirectTestObject : public cXObject {
 public:
  DirectTestObject(short id, bool person, ObjSelector* selector = nullptr)
      : cXObject(selector), m_person(person) {
    SetObjectID(id);
  }
  bool HasInteractions() override { return true; }
  bool IsPerson() const override { return m_person; }

 private:
  bool m_person;
};

// A tile point from world coordinates (the tile order exchanges them).
FTilePt DirectTestTile(float worldX, float worldY) {
  return FTilePt(FInt(int(worldY * 16.0f)), FInt(int(worldX * 16.0f)));
}

class DirectInteractorTest : public PersonTestBase {
 protected:
  void SetUp() override {
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    cFixedWorld::CreateTheWorld();
    m_savedUi = GetGameUi();
    GameUi ui = m_savedUi;
    ui.pieMenuAvailable = [] { return true; };
    ui.createObjectMenuFromObjList = [](TNodeList<cXObject*>& objects) {
      s_menu.clear();
      for (auto p = objects.Head(); p != nullptr; p = objects.Next(p))
        s_menu.push_back(TNodeList<cXObject*>::GetData(p));
      return true;
    };
    SetGameUi(ui);
    m_savedCursorUi = GetCursorUi();
    CursorUi cursor;
    cursor.closePieMenu = [] { ++s_closes; };
    SetCursorUi(cursor);
    s_menu.clear();
    s_closes = 0;
    m_savedHooks = cXObject::sPresentationHooks;
    s_direct = &m_direct;
    cXObject::sPresentationHooks.setDirectAutonomous = [](int) { s_direct->SetAutonomous(); };
    m_animator = new DirectTestAnimator();
    tuk->SetSAnimator(m_animator);
    m_animator->Initialize(tuk.get());
    world.objects.AddObject(tuk.get(), kTukID, true);
    Place(tuk.get(), 10.0f, 10.0f);
    world.simulator.SetGlobal(30, 1);  // free will on
    world.simulator.SetSpeedForRuqandCAP();  // the simulation runs
    _globals.SetSelectedPerson(tuk.get());
    m_direct.OnStart(nullptr);
    // The player has taken the Tuk.
    m_direct.ResetIdleTime();
    m_direct.ClearCancelTimer();
  }
  void TearDown() override {
    m_direct.OnStop();
    _globals.SetSelectedPerson(nullptr);
    for (auto& object : m_objects) world.objects.RemoveObject(object.get());
    world.objects.RemoveObject(tuk.get());
    cXObject::sPresentationHooks = m_savedHooks;
    SetCursorUi(m_savedCursorUi);
    SetGameUi(m_savedUi);
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
  }
  // Puts the Tuk at the world point, its animator there too.
  void Place(cXPerson* person, float x, float y) {
    person->SetLocation(DirectTestTile(x, y), 1);
    m_animator->SetPos(EVec3(y * 16.0f, x * 16.0f, 0.0f));
  }
  cXObject* Add(float x, float y, bool person = false, ObjSelector* selector = nullptr) {
    const short id = short(20 + m_objects.size());
    m_objects.push_back(std::make_unique<DirectTestObject>(id, person, selector));
    cXObject* object = m_objects.back().get();
    object->SetLocation(DirectTestTile(x, y), 1);
    world.objects.AddObject(object, id, true);
    return object;
  }
  // The frame as the manager runs it: highlights, then the update.
  void Frame(float dt = 1.0f / 30.0f) {
    m_direct.UpdateObjectHighlights(nullptr);
    m_direct.Update(dt);
  }
  static bool Lit(cXObject* object) {
    return (object->GetCurFlags() & DirectInteractor::kConeHighlight) != 0;
  }

  static inline std::vector<cXObject*> s_menu;
  static inline int s_closes = 0;
  static inline DirectInteractor* s_direct = nullptr;
  int m_savedX = 0, m_savedY = 0;
  GameUi m_savedUi;
  CursorUi m_savedCursorUi;
  PresentationHooks m_savedHooks;
  DirectTestAnimator* m_animator = nullptr;
  std::vector<std::unique_ptr<DirectTestObject>> m_objects;
  DirectInteractor m_direct;
};

// Full deflection runs, a slight one walks up to 0.99, a centred stick stands and keeps the facing;
// a wall within 0.5 in front turns the run into a walk, one behind or at 0.5 does not.
TEST_F(DirectInteractorTest, TheStickWalksRunsOrStandsAndAWallInFrontMakesARunAWalk) {
  // A wall on the edge of the Tuk's tile towards the world's y - 1 (tile order x - 1).
  const CTilePt tile(10, 10, 1);
  TileWalls walls = GetFixedWorld()->GetWall(tile);
  walls.AddWall(kWallXMinus);
  walls.SetStyle(1, kWallXMinus);
  GetFixedWorld()->SetWall(tile, walls);
  struct Case {
    const char* what;
    float stickX, stickY;
    float worldY;     // the Tuk's distance from the wall is worldY - 10
    float direction;  // 0 faces away from the wall (world +y), pi faces it
    int state;
  };
  const Case cases[] = {
      {"centred", 0.0f, 0.0f, 10.5f, 0.0f, DirectInteractor::kStateStand},
      {"slight", 0.5f, 0.0f, 10.5f, 0.0f, DirectInteractor::kStateWalk},
      {"0.99 still walks", 0.99f, 0.0f, 10.5f, 0.0f, DirectInteractor::kStateWalk},
      {"full runs", 1.0f, 0.0f, 10.5f, 0.0f, DirectInteractor::kStateRun},
      {"wall in front within 0.5", 0.0f, 1.0f, 10.4f, kDirectTestPi, DirectInteractor::kStateWalk},
      {"wall in front at 0.5", 0.0f, 1.0f, 10.5f, kDirectTestPi, DirectInteractor::kStateRun},
      {"wall behind", 0.0f, 1.0f, 10.4f, 0.0f, DirectInteractor::kStateRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(tuk.get(), 10.5f, c.worldY);
    m_animator->SetDirection(c.direction);
    m_animator->SetDesiredFacing(SAnimator2::kNoFacing);
    m_direct.ResetInputState();
    if (c.stickX != 0.0f) m_direct.OnCommandUpdate(DirectInteractor::kCommandStick0X, c.stickX);
    if (c.stickY != 0.0f) m_direct.OnCommandUpdate(DirectInteractor::kCommandStick0Y, c.stickY);
    m_direct.Update(1.0f / 30.0f);
    ASSERT_EQ(m_direct.GetControlStatus(), DirectInteractor::kStatusCameraDirector)
        << "no camera: the interactor leaves the Tuk alone";
    // The free-move input as a camera would have it asked for.
    m_direct.UpdateInteractorPos();
    m_direct.InterpretFreeMoveInput();
    EXPECT_EQ(m_animator->GetDesiredAnimState(), c.state);
    if (c.state == DirectInteractor::kStateStand)
      EXPECT_EQ(m_animator->GetDesiredFacing(), SAnimator2::kNoFacing) << "the facing is kept";
    else
      EXPECT_NE(m_animator->GetDesiredFacing(), SAnimator2::kNoFacing);
  }
}

// With the default idle setting (10 minutes) an idle Tuk goes to the impatient idle once 600
// seconds pass without input, and input brings it back to standing; a Tuk with queued actions only
// has its idle time reset. When the impatient idle has played, the Tuk is autonomous.
TEST_F(DirectInteractorTest, SixHundredSecondsWithoutInputHandAnIdleTukBackToItself) {
  m_direct.AddIdleTime(600.0f);
  m_direct.Update(0.0f);
  EXPECT_EQ(m_animator->GetDesiredAnimState(), DirectInteractor::kStateStand) << "600 s: not yet";
  m_direct.AddIdleTime(0.01f);
  m_direct.Update(0.0f);
  EXPECT_EQ(m_animator->GetDesiredAnimState(), DirectInteractor::kStateImpatient);
  EXPECT_FALSE(m_direct.IsAutonomous());
  // Input while the Tuk waits impatiently: it stands again.
  m_animator->SetAnimState(DirectInteractor::kStateImpatient);
  m_direct.ResetIdleTime();
  EXPECT_EQ(m_animator->GetDesiredAnimState(), DirectInteractor::kStateStand);
  m_animator->AnimateFrame();
  EXPECT_EQ(m_animator->GetAnimState(), DirectInteractor::kStateStand);

  // Left alone again, the impatient idle plays out and the Tuk acts on its own.
  m_direct.AddIdleTime(600.01f);
  m_direct.Update(0.0f);
  m_animator->SetAnimState(DirectInteractor::kStateImpatient);
  m_animator->SetFlags(SAnimator2::kFlagImpatientStarted);
  m_animator->AnimateFrame();
  EXPECT_EQ(m_animator->GetAnimState(), DirectInteractor::kStateStand);
  EXPECT_TRUE(m_direct.IsAutonomous());
  EXPECT_EQ(s_closes, 1) << "a pie menu closes as the Tuk goes back to itself";
  m_direct.ResetIdleTime();
  EXPECT_FALSE(m_direct.IsAutonomous());
  // Without an impatient animation to play, the wait ends in the frame it starts.
  m_direct.AddIdleTime(600.01f);
  m_direct.Update(0.0f);
  m_animator->AnimateFrame();
  EXPECT_EQ(m_animator->GetAnimState(), DirectInteractor::kStateStand);
  EXPECT_TRUE(m_direct.IsAutonomous());
  m_direct.ResetIdleTime();

  // Queued actions: only the idle time is reset.
  Interaction a = Action(1, 10);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  m_direct.AddIdleTime(601.0f);
  m_direct.Update(0.0f);
  EXPECT_EQ(m_direct.GetIdleTime(), 0.0f);
  EXPECT_EQ(m_animator->GetDesiredAnimState(), DirectInteractor::kStateStand);
  // A Tuk at work (its career's at-work field) is handed over even with queued actions.
  constexpr int kAtWorkField = 52;
  record.SetNeighborPersonData(kAtWorkField, 1);
  m_direct.AddIdleTime(601.0f);
  m_direct.Update(0.0f);
  EXPECT_EQ(m_animator->GetDesiredAnimState(), DirectInteractor::kStateImpatient);
  record.SetNeighborPersonData(kAtWorkField, 0);
}

// Objects within 2.0 in the 20-degree cone in front of the Tuk are lit, the boundary included;
// one behind or beside never is; persons only within 1.5.
TEST_F(DirectInteractorTest, TheConeInFrontLightsObjectsWithinTwoAndPersonsWithinOneAndAHalf) {
  m_animator->SetDirection(0.0f);  // facing the world's +y
  struct Case {
    const char* what;
    float dx, dy;
    bool person;
    bool lit;
  };
  const Case cases[] = {
      {"ahead at 1.9", 0.0f, 1.9f, false, true},
      {"ahead at 2.0", 0.0f, 2.0f, false, true},
      {"ahead at 2.1", 0.0f, 2.125f, false, false},
      {"behind", 0.0f, -1.5f, false, false},
      {"beside", 1.5f, 0.0f, false, false},
      {"person at 1.5", 0.0f, 1.5f, true, true},
      {"person at 1.6", 0.0f, 1.625f, true, false},
  };
  std::vector<cXObject*> objects;
  for (const Case& c : cases) objects.push_back(Add(10.0f + c.dx, 10.0f + c.dy, c.person));
  m_direct.UpdateInteractorPos();
  m_direct.UpdateObjectHighlights(nullptr);
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Lit(objects[i]), cases[i].lit) << cases[i].what;
  // Turned round, the one behind is lit and those ahead are not.
  m_animator->SetDirection(kDirectTestPi);
  m_direct.UpdateInteractorPos();
  m_direct.UpdateObjectHighlights(nullptr);
  EXPECT_TRUE(Lit(objects[3]));
  EXPECT_FALSE(Lit(objects[0]));
  // A Tuk with queued actions lights nothing.
  Interaction a = Action(1, 10);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  m_direct.UpdateObjectHighlights(nullptr);
  for (cXObject* object : objects) EXPECT_FALSE(Lit(object));
}

// A portal (a door, a window) is lit from up to 3.5 ahead; an ordinary object at the same distance
// is not.
TEST_F(DirectInteractorTest, APortalIsLitFromThreeAndAHalf) {
  ObjDefinition portalDef{};
  portalDef.words4[(ObjDefFields::kObjectType - 4) / 2] = 8;
  ObjSelector portal;
  portal.GetDefinitionHolder().SetObjDefinition(&portalDef, false);
  m_animator->SetDirection(0.0f);  // facing the world's +y
  cXObject* door = Add(10.0f, 13.5f, false, &portal);
  cXObject* farDoor = Add(10.25f, 13.625f, false, &portal);
  cXObject* chair = Add(9.75f, 12.5f);
  ASSERT_TRUE(door->IsPortal());
  m_direct.UpdateInteractorPos();
  m_direct.UpdateObjectHighlights(nullptr);
  EXPECT_TRUE(Lit(door));
  EXPECT_FALSE(Lit(farDoor));
  EXPECT_FALSE(Lit(chair));
  for (cXObject* object : {door, farDoor}) world.objects.RemoveObject(object);
  m_objects.erase(m_objects.begin(), m_objects.begin() + 2);
}

// An object in another room than the Tuk's is not lit, unless the debug option lets the menu reach
// other rooms.
TEST_F(DirectInteractorTest, AnObjectInAnotherRoomIsLitOnlyUnderTheDebugOption) {
  m_animator->SetDirection(0.0f);  // facing the world's +y
  cXObject* sameRoom = Add(10.0f, 11.0f);
  cXObject* nextRoom = Add(10.0f, 11.5f);
  tuk->SetData(29, 3);
  sameRoom->SetData(29, 3);
  nextRoom->SetData(29, 4);
  m_direct.UpdateInteractorPos();
  m_direct.UpdateObjectHighlights(nullptr);
  EXPECT_TRUE(Lit(sameRoom));
  EXPECT_FALSE(Lit(nextRoom));
  cXObject::sPresentationHooks.debugOption = [](const char* name) {
    return std::string(name) == "enable_allow_piemenu_for_object_in_other_room";
  };
  m_direct.UpdateObjectHighlights(nullptr);
  EXPECT_TRUE(Lit(nextRoom));
}

// Another person in the cone is lit only when the walls leave the line to it clear: the collision
// map is asked for a thin line from the Tuk to that person, without sliding, ground test or hit
// record.
struct DirectLineCall {
  cXPerson* person;
  float radius;
  bool slide, ignoreWalls, checkMesh, record;
};
std::vector<DirectLineCall> s_lineCalls;
bool s_lineBlocked = false;

class DirectTestPerson : public cXPerson {
 public:
  DirectTestPerson() : cXPerson(nullptr) {}
  bool HasInteractions() override { return true; }
};

TEST_F(DirectInteractorTest, APersonBehindAWallIsNotLit) {
  const CollisionMapHooks saved = GetCollisionMapHooks();
  GetCollisionMapHooks().collideEnvironment = [](const EVec2&, const EVec2&, cXPerson* person,
                                                 float radius, bool slide, bool ignoreWalls,
                                                 bool checkMesh, EVec2&, RaycastLastHit* hit) {
    s_lineCalls.push_back({person, radius, slide, ignoreWalls, checkMesh, hit != nullptr});
    return s_lineBlocked;
  };
  m_animator->SetDirection(0.0f);
  DirectTestPerson other;
  other.SetObjectID(40);
  other.SetLocation(DirectTestTile(10.0f, 11.0f), 1);
  world.objects.AddObject(&other, 40, true);
  m_direct.UpdateInteractorPos();
  for (bool blocked : {false, true}) {
    s_lineCalls.clear();
    s_lineBlocked = blocked;
    m_direct.UpdateObjectHighlights(nullptr);
    EXPECT_EQ(Lit(&other), !blocked);
    ASSERT_EQ(s_lineCalls.size(), 1u);
    const DirectLineCall& c = s_lineCalls[0];
    EXPECT_EQ(c.person, &other);
    EXPECT_FLOAT_EQ(c.radius, DirectInteractor::kPersonLineRadius);
    EXPECT_FALSE(c.slide || c.ignoreWalls || c.checkMesh || c.record);
  }
  world.objects.RemoveObject(&other);
  GetCollisionMapHooks() = saved;
}

// Select with three lit objects opens a menu of them, nearest first.
TEST_F(DirectInteractorTest, SelectWithThreeLitObjectsOpensAMenuNearestFirst) {
  m_animator->SetDirection(0.0f);
  cXObject* far = Add(10.0f, 11.75f);
  cXObject* nearest = Add(10.0f, 11.0f);
  cXObject* middle = Add(10.0f, 11.5f);
  Frame();  // the first frame places the cursor at the Tuk
  Frame();
  ASSERT_TRUE(Lit(far) && Lit(nearest) && Lit(middle));
  m_direct.OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  Frame();
  EXPECT_EQ(s_menu, (std::vector<cXObject*>{nearest, middle, far}));
  EXPECT_FALSE(m_direct.IsSelectPending());
}

// The "more" slot asks for an object's expanded menu: with the HUD letting a menu open, the next
// frame builds that object's direct-control menu (kept hidden, not compact) with arrows towards
// the lit objects beside it, and the request is done; the first lit object stands in for one no
// longer lit. While the HUD lets no menu open the pie menu closes and the request waits; without a
// HUD or a ready pie menu nothing happens.
TEST_F(DirectInteractorTest, TheMoreSlotsExpandedMenuIsBuiltForItsObjectWithArrowsToItsNeighbours) {
  struct Built {
    cXObject* object = nullptr;
    bool compact = true, show = true;
    int arrows = -1;  // left * 2 + right
  };
  static Built s_built;
  static bool s_hud, s_hudLets, s_ready;
  CursorUi cursor = GetCursorUi();
  cursor.pieMenuReady = [] { return s_ready; };
  cursor.hudMenuAvailable = [] { return s_hudLets; };
  cursor.directControlCreateObjectMenu = [](TNodeList<cXObject*>& objects, bool compact, bool,
                                            bool show) {
    s_built.object = TNodeList<cXObject*>::GetData(objects.Head());
    s_built.compact = compact;
    s_built.show = show;
    return true;
  };
  cursor.setPieMenuArrows = [](bool left, bool right) {
    s_built.arrows = int(left) * 2 + int(right);
  };
  SetCursorUi(cursor);
  GameUi ui = GetGameUi();
  ui.hudPresent = [] { return s_hud; };
  SetGameUi(ui);
  m_animator->SetDirection(0.0f);
  cXObject* far = Add(10.0f, 11.75f);
  cXObject* nearest = Add(10.0f, 11.0f);
  cXObject* middle = Add(10.0f, 11.5f);
  cXObject* unlit = Add(20.0f, 20.0f);
  Frame();
  Frame();
  m_direct.OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  Frame();
  ASSERT_EQ(m_direct.GetHighlightedObjects(), (std::vector<cXObject*>{nearest, middle, far}));
  struct Case {
    const char* what;
    cXObject* asked;
    bool hud, hudLets, ready;
    cXObject* built;  // null: nothing built
    int arrows;
    int closes;
    bool done;
  };
  const Case cases[] = {
      {"the middle one", middle, true, true, true, middle, 3, 0, true},
      {"the nearest", nearest, true, true, true, nearest, 1, 0, true},
      {"the furthest", far, true, true, true, far, 2, 0, true},
      {"one no longer lit", unlit, true, true, true, nearest, 1, 0, true},
      {"the HUD lets no menu open", middle, true, false, true, nullptr, -1, 1, false},
      {"no HUD", middle, false, true, true, nullptr, -1, 0, false},
      {"the pie menu is not ready", middle, true, true, false, nullptr, -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_built = Built();
    s_hud = c.hud, s_hudLets = c.hudLets, s_ready = c.ready;
    s_closes = 0;
    m_direct.SetExpandedMenuITuk(c.asked);
    m_direct.Update(1.0f / 30.0f);
    EXPECT_EQ(s_built.object, c.built);
    if (c.built != nullptr) {
      EXPECT_FALSE(s_built.compact);
      EXPECT_FALSE(s_built.show) << "the menu is built hidden";
    }
    EXPECT_EQ(s_built.arrows, c.arrows);
    EXPECT_EQ(s_closes, c.closes);
    EXPECT_EQ(m_direct.GetExpandedMenuObject() == nullptr, c.done);
    // A request left waiting is taken back for the next case.
    if (!c.done) {
      s_hud = s_hudLets = s_ready = true;
      m_direct.Update(1.0f / 30.0f);
    }
  }
}

// Switching Tuks stops the object action menu (the pie menu closes) and the cursor goes to the new
// Tuk; the cancel button empties the queue and forgets the menu.
TEST_F(DirectInteractorTest, SwitchingTuksStopsTheObjectActionMenu) {
  cXObject* sofa = Add(10.0f, 11.0f);
  m_direct.ExecuteObjectActionMenu(sofa, true);
  EXPECT_EQ(m_direct.GetObjectActionMenu(), sofa);
  EXPECT_TRUE(m_direct.IsUsingObjectActionMenu());
  Place(tuk.get(), 12.0f, 14.0f);
  m_direct.SwitchTuk(tuk.get());
  EXPECT_FALSE(m_direct.IsUsingObjectActionMenu());
  EXPECT_EQ(s_closes, 1);
  EXPECT_FLOAT_EQ(m_direct.GetPos().x, 12.0f);
  EXPECT_FLOAT_EQ(m_direct.GetPos().y, 14.0f);
  // While autonomous no object action menu opens.
  m_direct.SetAutonomous();
  m_direct.ExecuteObjectActionMenu(sofa, true);
  EXPECT_FALSE(m_direct.IsUsingObjectActionMenu());
  m_direct.ResetIdleTime();
  m_direct.ExecuteObjectActionMenu(sofa, true);
  Interaction a = Action(1, 10);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  m_direct.OnCommandPressed(DirectInteractor::kCommandCancel, 1.0f);
  EXPECT_FALSE(m_direct.IsUsingObjectActionMenu());
}

// While the player steers, the plumb bob stands over the Tuk where the interactors see it, and the
// interactor's extents (the size the game reads of it) are the plumb bob's.
TEST_F(DirectInteractorTest, ThePlumbBobStandsOverTheTukAndItsExtentsAreTheInteractors) {
  const int status = RunWithThePlumbBob("PICKFLAT", BoxedPlumbBob(), [&] {
    PlumbBob* bob = PlumbBob::GetPlumbob();
    Frame();
    EVec3 tukAt(0.0f);
    GetPersonPosition(&tukAt, tuk.get(), false, true);
    EXPECT_EQ(bob->PhysicsGetPos(), tukAt);
    ExpectThePlumbBobsExtents(m_direct);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace InteractorModule
