#include "game/world/instances/ITuksObjectModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "tools/soundfx/EffectsWriter.h"
#include "engine/resource/ERNoteTracks.h"
#include "game/simulator/files/SimUtils.h"
#include "game/world/PlumbBob.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/RoutingSlotsCache.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "engine/graphics/EWindow.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/EHouse.h"
#include "game/world/ObjectRenderTables.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ISwimmingPoolModel.h"
#include "game/world/instances/ITuksObjectModelKinds.h"

namespace {

namespace F = ObjDefFields;

constexpr int16_t kPlain = 1, kWall = 2, kBare = 3, kGoHere = 4, kMulti = 5, kCounter = 6;
constexpr int16_t kPlate = 7, kStiff = 8, kSink = 9, kHedge = 10;
constexpr int16_t kSofaLeft = 11, kSofaMiddle = 12, kSofaRight = 13, kWindow = 14, kRigged = 15;
constexpr int16_t kPool = 16;
// The slot list of the sofa's origin part, whose routing slots its definition shares.
constexpr int16_t kSofaSlotList = 21;
constexpr uint32_t kModelA = 0xA1, kModelB = 0xB2, kModelC = 0xC3;

ObjDbNamespace::AnimDef Def(uint32_t model, int32_t graphic, uint32_t anim = 0) {
  return {model, 0, anim, 0, 0, 0, uint32_t(graphic), 0};
}

// An object model whose resource managers a test answers: the models in `loaded` are there.
class RigModel : public ITuksObjectModel {
 public:
  std::vector<uint32_t> loaded;
  std::vector<uint32_t> released;

 protected:
  bool Has(uint32_t id) const {
    for (uint32_t l : loaded)
      if (l == id) return true;
    return false;
  }
  bool RequestModel(uint32_t id) override { return Has(id); }
  void ReleaseModel(uint32_t id) override { released.push_back(id); }
  bool ModelLoaded(uint32_t id) override { return Has(id); }
  bool AnimationLoaded(uint32_t) override { return true; }
};

// A person of the rig: only what the render side asks of a person.
class RigTuk : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
};

// One part of a multi-tile group of the rig, linked to the next part.
class RigGroupPart : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsReallyMultiTile() const override { return true; }
  cXObject* GetLeadObject() override { return lead != nullptr ? lead : this; }
  cXObject* GetNextMultiTileObject() override { return next; }
  cXObject* lead = nullptr;
  cXObject* next = nullptr;
};

// An object model that counts its per-frame steps.
class CountingModel : public ITuksObjectModel {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

uint32_t RiggedAnim(const char* name) { return EResourceManager::CalcId(name); }

class ObjectModelTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // By position: graphic 0 model A, graphic 1 model B, graphic 2 model C.
    Things()
        .AddObject(kPlain, 100, LiveDefinition({{F::kObjectType, 4}}))
        .SetAnimDefs(kPlain, {Def(kModelA, -1), Def(kModelB, 1), Def(kModelC, 2)});
    std::vector<uint8_t> wallSet(32, 0);
    wallSet[F::kGraphicsWall] = 1;
    Things().AddObject(kWall, 101, LiveDefinition({{F::kObjectType, 4}})).SetDataSet(kWall, wallSet);
    Things().SetAnimDefs(kWall, {Def(kModelA, -1)});
    Things().AddObject(kBare, 102, LiveDefinition({{F::kObjectType, 4}}));
    Things().AddObject(kGoHere, 1988, LiveDefinition({{F::kObjectType, 4}})).SetAnimDefs(kGoHere, {Def(kModelA, -1)});
    Things()
        .AddObject(kMulti, 104, LiveDefinition({{F::kObjectType, 10}, {F::kMultiTileGroup, 7}}))
        .SetAnimDefs(kMulti, {Def(kModelA, -1)});
    std::vector<uint8_t> counterSet(32, 0);
    counterSet[F::kGraphicsCounterTop] = 1;
    Things().AddObject(kCounter, 105, LiveDefinition({{F::kObjectType, 4}})).SetDataSet(kCounter, counterSet);
    Things().SetAnimDefs(kCounter, {Def(kModelA, -1)});
    Things().AddObject(kPlate, 106, LiveDefinition({{F::kObjectType, 4}})).SetAnimDefs(kPlate, {Def(kModelA, -1)});
    std::vector<uint8_t> sinkSet(32, 0);
    sinkSet[F::kGraphicsSink] = 1;
    Things().AddObject(kSink, 108, LiveDefinition({{F::kObjectType, 4}})).SetDataSet(kSink, sinkSet);
    Things().SetAnimDefs(kSink, {Def(kModelB, -1)});
    Things()
        .AddObject(kHedge, 109, LiveDefinition({{F::kObjectType, 4}}))
        .SetAnimDefs(kHedge, {Def(EResourceManager::CalcId("BOXWOOD_HEDGE"), -1)});
    // A sofa of three parts along x; the left one is the group's origin and its slots follow the
    // centred model.
    Things().AddObject(kSofaLeft, 110,
                       LiveDefinition({{F::kObjectType, 4}, {F::kMultiTileGroup, 9},
                                       {F::kSubIndex, 0x0000}, {F::kSlotOffsetCount, 1},
                                       {F::kSlotListID, kSofaSlotList}}));
    Things().AddObject(kSofaMiddle, 111,
                       LiveDefinition({{F::kObjectType, 4}, {F::kMultiTileGroup, 9}, {F::kSubIndex, 0x0100}}));
    Things().AddObject(kSofaRight, 112,
                       LiveDefinition({{F::kObjectType, 4}, {F::kMultiTileGroup, 9}, {F::kSubIndex, 0x0200}}));
    for (int16_t part : {kSofaLeft, kSofaMiddle, kSofaRight}) Things().SetAnimDefs(part, {Def(kModelA, -1)});
    Things().AddObject(kWindow, 113, LiveDefinition({{F::kObjectType, 8}})).SetAnimDefs(kWindow, {Def(kModelA, -1)});
    // A part of a pool group: its graphics record marks it a pool.
    std::vector<uint8_t> poolSet(32, 0);
    poolSet[F::kGraphicsPool] = 1;
    Things()
        .AddObject(kPool, 115, LiveDefinition({{F::kObjectType, 4}, {F::kMultiTileGroup, 11}}))
        .SetDataSet(kPool, poolSet);
    Things().SetAnimDefs(kPool, {Def(kModelA, -1)});
    // An object with a skeleton: its graphics record names the four-node character; graphic 0
    // plays "OBJ_USE" on model A, graphic 1 "OBJ_REST" on model B; entries 1 and 2 of its animation
    // table are the same two animations.
    std::vector<uint8_t> riggedSet(32, 0);
    const uint32_t character = EResourceManager::CalcId(animtest::FourNodeSkeleton().name.c_str());
    for (int i = 0; i < 4; ++i) riggedSet[4 + i] = uint8_t(character >> (24 - 8 * i));
    Things().AddObject(kRigged, 114, LiveDefinition({{F::kObjectType, 4}})).SetDataSet(kRigged, riggedSet);
    Things().SetAnimDefs(kRigged, {Def(kModelA, -1, RiggedAnim("OBJ_USE")), Def(kModelB, -1, RiggedAnim("OBJ_REST"))});
    Things().AddAnimTable(135, {0, RiggedAnim("OBJ_USE"), RiggedAnim("OBJ_REST")});
    // Carried without following the hand every frame.
    Things()
        .AddObject(kStiff, 107, LiveDefinition({{F::kObjectType, 4}, {F::kFollowHand, 1}}))
        .SetAnimDefs(kStiff, {Def(kModelA, -1)});
    StartThings();
  }
  void TearDown() override {
    for (cXObject* o : m_made) o->DestroyInstance();
    LiveObjectTest::TearDown();
  }
  template <typename T = cXObject>
  T* Placed(int16_t definition, short id, int x, int y, int direction = 0) {
    T* o = Make<T>(definition, id);
    o->SetLocation(FTilePt(FInt(x * 16), FInt(y * 16)), 1);
    o->SetData(ITuksObjectModel::kAttrDirection, short(direction));
    return o;
  }
  template <typename T = ITuksObjectModel>
  T* Model(cXObject* o) {
    auto* model = new T();
    model->Create(o, &m_house, kLODInstanceHigh);
    o->SetBaseTukInstance(model);
    return model;
  }
  // Gives the object containment slots 0 .. count - 1 after its stack link.
  static void GiveSlots(cXObject* o, int count) {
    while (o->GetNumObjectSlots() < count + 1) o->AddObjectSlot(ObjectSlot());
  }
  // Puts `held` into the holder's containment slot.
  static void PutInSlot(cXObject* held, cXObject* holder, int slot) {
    const HierarchySite site(holder, holder->GetLocation(), slot + 1);
    held->HierSetSite(&site);
    ASSERT_EQ(holder, held->GetContainer());
    ASSERT_EQ(slot, held->GetContainedSlotNum());
  }
  static EVec3 Translation(const ITukInstance* model) {
    EMat4 m;
    const_cast<ITukInstance*>(model)->GetOrient(m);
    return EVec3(m[3].x, m[3].y, m[3].z);
  }
  EHouse m_house;
};

TEST(ITukInstanceBase, AnInstanceWithoutObjectAnswersItsDefaults) {
  ITuksObjectModel model;
  EXPECT_EQ(0, model.GetCursFlags());
  model.SetCursFlags(0x4);  // nothing to write to
  EXPECT_FALSE(model.HasDelayedUpdate());
  EXPECT_FALSE(model.GetIsPerson());
  model.UpdateContainedObjects();
  EXPECT_EQ(1.0f, model.GetInstAlpha());
  EXPECT_EQ(&model, model.GetTukInstance());
  EXPECT_EQ(4, model.GetTreeType());
  EXPECT_NE(0u, model.GetFlags() & EInstance::kObjectInstance);
  // No model: any index is ignored.
  model.SetSubModelVisible(-1, false);
  model.SetSubModelVisible(99, false);
}

TEST(ITukInstanceBase, ThePlacementErrorLightIsRed) {
  ITuksObjectModel model;
  EXPECT_EQ(EVec3(2.0f, 0.0f, 0.0f), ITukInstance::_ERRORLightCur.ambient.colour);
  EXPECT_EQ(0, ITukInstance::_ERRORLightCur.numDirLights);
  EXPECT_EQ(0, ITukInstance::_ERRORLightCur.numPointLights);
}

TEST_F(ObjectModelTest, CursorFlagsChooseTheHighlightLights) {
  cXObject* o = Placed(kPlain, 1, 3, 3);
  ITuksObjectModel* model = Model(o);
  ELights lights;
  EXPECT_FALSE(model->HighlightLights(lights));
  const struct {
    uint16_t flags;
    EVec3 ambient;
  } cases[] = {{0x4 | 0x2 | 0x1, EVec3(2.0f, 0.0f, 0.0f)},
               {0x2 | 0x1, EVec3(0.0f, 2.0f, 0.0f)},
               {0x1, EVec3(0.8f, 1.0f, 1.0f)},
               {0x8, EVec3(0.8f, 1.0f, 1.0f)}};
  for (const auto& c : cases) {
    o->SetCurFlags(c.flags);
    ASSERT_TRUE(model->HighlightLights(lights)) << c.flags;
    EXPECT_EQ(c.ambient, lights.ambient.colour) << c.flags;
    EXPECT_EQ(0, lights.numDirLights);
  }
  // The pie menu's selection.
  o->SetCurFlags(0);
  ITuksObjectModel::s_isPieMenuObject = [](cXObject*) { return true; };
  ASSERT_TRUE(model->HighlightLights(lights));
  EXPECT_EQ(EVec3(0.8f, 0.2f, 0.2f), lights.ambient.colour);
  ITuksObjectModel::s_isPieMenuObject = nullptr;
}

TEST(ObjectModelCursor, TheMarkerPulsesOnlyWhenHighlighted) {
  EXPECT_FLOAT_EQ(1.1f, ITuksObjectModel::CursorPulseScale(0.0f, true));
  EXPECT_FLOAT_EQ(1.35f, ITuksObjectModel::CursorPulseScale(0.2f, true));
  EXPECT_NEAR(1.6f, ITuksObjectModel::CursorPulseScale(0.3999f, true), 1e-3f);
  EXPECT_NEAR(1.6f, ITuksObjectModel::CursorPulseScale(0.401f, true), 1e-2f);
  EXPECT_NEAR(1.1f, ITuksObjectModel::CursorPulseScale(0.7999f, true), 1e-3f);
  EXPECT_FLOAT_EQ(1.1f, ITuksObjectModel::CursorPulseScale(0.8f, true));
  for (float t : {0.0f, 0.2f, 0.5f}) EXPECT_FLOAT_EQ(1.1f, ITuksObjectModel::CursorPulseScale(t, false));
  // Cyan for the pie menu's selection alone; the plumb bob's colour, as it is now, when highlighted.
  EXPECT_EQ(ITuksObjectModel::CursorMarkerColour(false), EVec3(0.0f, 1.0f, 1.0f));
  const EVec3 saved = PlumbBob::s_plumbBobParms.colour;
  PlumbBob::s_plumbBobParms.colour = EVec3(0.25f, 0.5f, 0.75f);
  EXPECT_EQ(ITuksObjectModel::CursorMarkerColour(true), EVec3(0.25f, 0.5f, 0.75f));
  PlumbBob::s_plumbBobParms.colour = saved;
}

TEST_F(ObjectModelTest, AnObjectStandsOnItsTileWithXAndYExchanged) {
  cXObject* o = Placed(kPlain, 1, 5, 9, 2);
  o->SetElevation(8.0f);
  ITuksObjectModel* model = Model(o);
  const EVec3 t = Translation(model);
  EXPECT_FLOAT_EQ(9.0f, t.x);
  EXPECT_FLOAT_EQ(5.0f, t.y);
  EXPECT_FLOAT_EQ(0.5f, t.z);  // eight sixteenths
}

TEST_F(ObjectModelTest, AWallObjectIsPushedAgainstItsWall) {
  // Direction 4 on tile (10, 7): (10, 6.55) in tile order, exchanged in the world.
  cXObject* o = Placed(kWall, 1, 10, 7, 4);
  auto* model = Model<ITuksWallObjectModel>(o);
  EXPECT_NEAR(6.55f, Translation(model).x, 1e-5f);
  EXPECT_NEAR(10.0f, Translation(model).y, 1e-5f);
  // An odd direction gets no offset.
  cXObject* odd = Placed(kWall, 2, 10, 7, 3);
  auto* oddModel = Model<ITuksWallObjectModel>(odd);
  EXPECT_NEAR(7.0f, Translation(oddModel).x, 1e-5f);
  EXPECT_NEAR(10.0f, Translation(oddModel).y, 1e-5f);
}

TEST_F(ObjectModelTest, AnObjectInATuksSlotWaitsForItsCarrierAndFadesWithIt) {
  auto* tuk = Placed<RigTuk>(kPlain, 1, 3, 3);
  GiveSlots(tuk, 1);
  ITuksObjectModel* tukModel = Model(tuk);
  tukModel->SetInstAlpha(0.25f);
  cXObject* plate = Placed(kPlate, 2, 3, 3);
  ITuksObjectModel* plateModel = Model(plate);
  EXPECT_FALSE(plateModel->HasDelayedUpdate());
  EXPECT_FLOAT_EQ(1.0f, plateModel->GetInstAlpha());
  PutInSlot(plate, tuk, 0);
  EXPECT_TRUE(plateModel->HasDelayedUpdate());
  EXPECT_FLOAT_EQ(0.25f, plateModel->GetInstAlpha());
  tukModel->SetInstAlpha(0.5f);
  EXPECT_FLOAT_EQ(0.5f, plateModel->GetInstAlpha()) << "it follows the carrier's fade";
  // A person is never held back, in a slot or not; an object's holder lends it no fade.
  EXPECT_FALSE(tukModel->HasDelayedUpdate());
  cXObject* table = Placed(kPlain, 3, 4, 4);
  GiveSlots(table, 1);
  ITuksObjectModel* tableModel = Model(table);
  tableModel->SetInstAlpha(0.3f);
  cXObject* cup = Placed(kPlate, 4, 4, 4);
  ITuksObjectModel* cupModel = Model(cup);
  PutInSlot(cup, table, 0);
  EXPECT_TRUE(cupModel->HasDelayedUpdate());
  EXPECT_FLOAT_EQ(1.0f, cupModel->GetInstAlpha());
}

TEST_F(ObjectModelTest, AHolderUpdatesTheObjectsInItsSlotsButNotATuk) {
  cXObject* table = Placed(kPlain, 1, 4, 4);
  GiveSlots(table, 4);
  ITuksObjectModel* tableModel = Model(table);
  cXObject* cup = Placed(kPlate, 2, 4, 4);
  auto* cupModel = Model<CountingModel>(cup);
  PutInSlot(cup, table, 0);
  auto* tuk = Placed<RigTuk>(kPlain, 3, 4, 4);
  auto* tukModel = Model<CountingModel>(tuk);
  PutInSlot(tuk, table, 1);
  PutInSlot(Placed(kBare, 4, 4, 4), table, 2);  // no render instance
  cXObject* bowl = Placed(kPlate, 5, 4, 4);
  auto* bowlModel = Model<CountingModel>(bowl);
  PutInSlot(bowl, table, 3);  // the last slot
  tableModel->UpdateContainedObjects();
  EXPECT_EQ(1, cupModel->updates);
  EXPECT_EQ(1, bowlModel->updates);
  EXPECT_EQ(0, tukModel->updates) << "a person is updated by its own instance";
}

TEST_F(ObjectModelTest, AGroupUpdatesTheHeldObjectsOfEveryPart) {
  auto* lead = Placed<RigGroupPart>(kPlain, 1, 4, 4);
  auto* second = Placed<RigGroupPart>(kPlain, 2, 5, 4);
  lead->next = second;
  second->lead = lead;
  std::vector<CountingModel*> held;
  short id = 10;
  for (cXObject* part : {static_cast<cXObject*>(lead), static_cast<cXObject*>(second)}) {
    GiveSlots(part, 1);
    cXObject* cup = Placed(kPlate, id++, 4, 4);
    held.push_back(Model<CountingModel>(cup));
    PutInSlot(cup, part, 0);
  }
  // The instance belongs to the second part; the first part's cup moves too.
  Model(second)->UpdateContainedObjects();
  EXPECT_EQ(1, held[0]->updates);
  EXPECT_EQ(1, held[1]->updates);
}

TEST_F(ObjectModelTest, APlateInATablesSlotTakesTheSlotOffsetsTurnedWithTheTable) {
  cXObject* table = Placed(kPlain, 1, 5, 9, 2);
  GiveSlots(table, 1);
  table->GetObjectSlot(0)->SetModelOffset(4.0f, 8.0f);
  Model(table);
  cXObject* plate = Placed(kPlate, 2, 5, 9);
  PutInSlot(plate, table, 0);
  ITuksObjectModel* plateModel = Model(plate);
  // (8, 4) sixteenths in the world's order, (0.5, 0.25), turned by -pi/2: (0.25, -0.5).
  EVec3 t = Translation(plateModel);
  EXPECT_NEAR(9.25f, t.x, 1e-5f);
  EXPECT_NEAR(4.5f, t.y, 1e-5f);
  EXPECT_NEAR(0.0f, t.z, 1e-5f);
  EXPECT_EQ(0, plateModel->GetCursFlags()) << "a table without skeleton does not hold it";
  // The slot's altitude raises it by its world height.
  table->GetObjectSlot(0)->SetAltOffset(2.0f);
  plateModel->SetObjOrient();
  t = Translation(plateModel);
  EXPECT_NEAR(AltToWorld(2.0f), t.z, 1e-5f);
  EXPECT_NE(0.0f, t.z);
}

TEST_F(ObjectModelTest, AnObjectInATuksHandStandsAtTheHeightOfItsRootBone) {
  static float s_bone = 0.0f;
  auto* saved = ITuksObjectModel::s_personBoneHeight;
  ITuksObjectModel::s_personBoneHeight = [](cXObject*, float* z) {
    *z = s_bone;
    return true;
  };
  auto* tuk = Placed<RigTuk>(kPlain, 1, 3, 3);
  GiveSlots(tuk, 2);
  tuk->GetObjectSlot(0)->SetHeight(6);  // the hand
  Model(tuk);
  cXObject* cup = Placed(kPlate, 2, 3, 3);
  cup->SetElevation(8.0f);
  PutInSlot(cup, tuk, 0);
  cup->SetData(ITuksObjectModel::kAttrHolder, tuk->GetID());
  ITuksObjectModel* cupModel = Model(cup);
  const struct {
    float bone, z;
  } cases[] = {{0.7f, 0.7f}, {1.0f, 1.0f}, {1.6f, 1.0f}, {0.0011f, 0.0011f}, {0.001f, 0.0f},
               {-0.5f, 0.0f}};
  for (const auto& c : cases) {
    s_bone = c.bone;
    cupModel->SetObjOrient();
    EXPECT_NEAR(c.z, Translation(cupModel).z, 1e-6f) << c.bone;
  }
  // Slot 1 is no hand: the cup stands at its own elevation.
  cXObject* other = Placed(kPlate, 3, 3, 3);
  other->SetElevation(8.0f);
  PutInSlot(other, tuk, 1);
  other->SetData(ITuksObjectModel::kAttrHolder, tuk->GetID());
  s_bone = 0.7f;
  EXPECT_NEAR(0.5f, Translation(Model(other)).z, 1e-6f);
  ITuksObjectModel::s_personBoneHeight = saved;
}

TEST_F(ObjectModelTest, ACarriedObjectIsMarkedAndOnlyAFollowerKeepsItsMatrix) {
  static EMat4 s_hand;
  s_hand.Id();
  s_hand.PostTranslate(EVec3(2.0f, 3.0f, 1.0f));
  auto* saved = ITuksObjectModel::s_personSlotOrient;
  ITuksObjectModel::s_personSlotOrient = [](cXObject*, int, EMat4* out) {
    *out = s_hand;
    return true;
  };
  auto* tuk = Placed<RigTuk>(kPlain, 1, 3, 3);
  GiveSlots(tuk, 2);
  Model(tuk);
  cXObject* follower = Placed(kPlate, 2, 3, 3);
  cXObject* stiff = Placed(kStiff, 3, 3, 3);
  PutInSlot(follower, tuk, 0);
  PutInSlot(stiff, tuk, 1);
  ITuksObjectModel* followerModel = Model(follower);
  ITuksObjectModel* stiffModel = Model(stiff);
  EXPECT_EQ(ITuksObjectModel::kCursCarried | ITuksObjectModel::kCursHeld |
                ITuksObjectModel::kCursFollowHand,
            followerModel->GetCursFlags());
  EXPECT_EQ(ITuksObjectModel::kCursCarried | ITuksObjectModel::kCursHeld, stiffModel->GetCursFlags());
  for (cXObject* o : {follower, stiff}) o->SetData(ITuksObjectModel::kAttrHolder, tuk->GetID());
  followerModel->Update();
  stiffModel->Update();
  // The follower keeps the hand's matrix; the other is rebuilt from heading 0 at the origin.
  EXPECT_NEAR(2.0f, Translation(followerModel).x, 1e-6f);
  EXPECT_NEAR(3.0f, Translation(followerModel).y, 1e-6f);
  const EVec3 t = Translation(stiffModel);
  EXPECT_NEAR(0.0f, t.x, 1e-6f);
  EXPECT_NEAR(0.0f, t.y, 1e-6f);
  EXPECT_NEAR(0.0f, t.z, 1e-6f);
  EXPECT_FLOAT_EQ(0.0f, stiffModel->GetRot());
  ITuksObjectModel::s_personSlotOrient = saved;
}

// The kinds that look at the world around them: a world of tiles and the objects on them.
class ObjectModelKindsTest : public ObjectModelTest {
 protected:
  void SetUp() override {
    ObjectModelTest::SetUp();
    cFixedWorld::CreateTheWorld();
    ASSERT_NE(nullptr, GetFixedWorld());
  }
  void TearDown() override {
    ITuksCounterTopObject::s_counterModels = nullptr;
    ObjectModelTest::TearDown();
    cFixedWorld::DestroyTheWorld();
  }
  // The object becomes the root of its tile's objects.
  template <typename T = cXObject>
  T* Rooted(int16_t definition, short id, int x, int y, int direction = 0) {
    T* o = Placed<T>(definition, id, x, y, direction);
    m_objects->SetTileObjectID(o->GetCTilePt(), id);
    return o;
  }
};

const ECntrMdlLkupNode* CounterRows(int* count) {
  static ECntrMdlLkupNode rows[2];
  rows[0].counterModel = 0x77;
  rows[0].sinkModel = 0x78;
  rows[0].cutModel = 0x79;
  rows[1].counterModel = kModelA;
  rows[1].sinkModel = kModelB;
  rows[1].cutModel = kModelC;
  *count = 2;
  return rows;
}

TEST_F(ObjectModelKindsTest, ACounterWithASinkShowsItsCutModelAndCarriesTheSinkPiece) {
  ITuksCounterTopObject::s_counterModels = &CounterRows;
  cXObject* counter = Rooted(kCounter, 1, 3, 3, 2);
  cXObject* sink = Placed(kSink, 2, 3, 3);
  const HierarchySite onCounter(counter, counter->GetLocation(), 0);
  sink->HierSetSite(&onCounter);
  auto* model = Model<ITuksCounterTopObject>(counter);
  model->SetObjOrient();  // as the house's rebuild places it again
  EXPECT_EQ(kModelC, model->GetModelId());
  ASSERT_EQ(1u, model->GetSubModelList().size());
  auto* piece = static_cast<ITuksObjectModel*>(model->GetSubModelList()[0]);
  EXPECT_EQ(sink, piece->GetXOb());
  EXPECT_EQ(kModelB, piece->GetModelId());
  EXPECT_NE(0u, piece->GetStateFlags() & ITuksObjectModel::kSubModelNoUpdate);
  EXPECT_NEAR(3.0f, Translation(piece).x, 1e-5f);
  EXPECT_NEAR(3.0f, Translation(piece).y, 1e-5f);
  // Placed again: one piece, not two.
  model->SetObjOrient();
  EXPECT_EQ(1u, model->GetSubModelList().size());
  // The sink goes: the piece goes and the counter shows its own model.
  sink->HierSever();
  model->SetObjOrient();
  EXPECT_TRUE(model->GetSubModelList().empty());
  EXPECT_EQ(kModelA, model->GetModelId());
}

TEST_F(ObjectModelKindsTest, ACounterWithoutARowShowsItsOwnModelBesideASink) {
  cXObject* counter = Rooted(kCounter, 1, 3, 3);
  const HierarchySite onCounter(counter, counter->GetLocation(), 0);
  Placed(kSink, 2, 3, 3)->HierSetSite(&onCounter);
  auto* model = Model<ITuksCounterTopObject>(counter);
  model->SetObjOrient();
  EXPECT_EQ(kModelA, model->GetModelId()) << "no table";
  EXPECT_TRUE(model->GetSubModelList().empty());
  EXPECT_EQ(nullptr, ITuksCounterTopObject::FindCounterModels(kModelA));
  ITuksCounterTopObject::s_counterModels = &CounterRows;
  EXPECT_EQ(nullptr, ITuksCounterTopObject::FindCounterModels(kModelB)) << "no row for it";
  EXPECT_EQ(kModelC, uint32_t(ITuksCounterTopObject::FindCounterModels(kModelA)->cutModel));
}

TEST_F(ObjectModelKindsTest, AHedgeStretchesTowardsItsNeighbours) {
  // Hedges at (10, 10), its x neighbour (9, 10) and its y neighbour (10, 11); a lone one at (20, 20).
  cXObject* hedge = Rooted(kHedge, 1, 10, 10, 3);
  Rooted(kHedge, 2, 9, 10);
  Rooted(kHedge, 3, 10, 11);
  Rooted(kPlain, 4, 11, 10);  // not a hedge
  cXObject* lone = Rooted(kHedge, 5, 20, 20);
  cXObject* row = Rooted(kHedge, 6, 9, 12);  // only (10, 11) beside it, on the diagonal
  auto* model = Model<IShrubObject>(hedge);
  EXPECT_FLOAT_EQ(IShrubObject::kStretch, model->GetScale().x);
  EXPECT_FLOAT_EQ(IShrubObject::kStretch, model->GetScale().y);
  EXPECT_FLOAT_EQ(1.32f, IShrubObject::kStretch);
  EXPECT_FLOAT_EQ(1.0f, model->GetScale().z);
  auto* loneModel = Model<IShrubObject>(lone);
  EXPECT_EQ(EVec3(1.0f, 1.0f, 1.0f), loneModel->GetScale());
  // A diagonal neighbour does not count.
  EXPECT_EQ(EVec3(1.0f, 1.0f, 1.0f), Model<IShrubObject>(row)->GetScale());
  // Hedges ignore their direction and elevation: a lone hedge turned and raised stands the same.
  cXObject* turned = Rooted(kHedge, 7, 30, 20, 5);
  turned->SetElevation(8.0f);
  auto* turnedModel = Model<IShrubObject>(turned);
  EMat4 a, b;
  loneModel->GetOrient(a);
  turnedModel->GetOrient(b);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(a[r], b[r]) << r;
  EXPECT_FLOAT_EQ(a[3].x + 0.0f, b[3].x) << "x is the tile's y";
  EXPECT_FLOAT_EQ(a[3].y + 10.0f, b[3].y);
  EXPECT_FLOAT_EQ(0.0f, b[3].z);
}

TEST_F(ObjectModelKindsTest, ASofaIsCentredOnItsTilesAndItsSlotsFollow) {
  const struct {
    int direction;
    float slotX, slotY;
  } cases[] = {{0, 16.0f, 0.0f}, {2, 0.0f, -16.0f}};
  short id = 1;
  std::vector<cXObject*> origins;
  // The definition's two routing slots, shared by every sofa of it; they are in the cache before
  // the first sofa loads its slots (the first list stays).
  ObjSelector* sofa = Selector(kSofaLeft);
  ASSERT_NE(sofa, nullptr);
  const RoutingSlotsCache::SlotsCacheKey key = {sofa->GetNamespaceID(), sofa->GetSemiNamespaceID(),
                                               kSofaSlotList};
  RoutingSlotsCache::Instance().AddRoutingSlots(key.namespaceID, key.semiNamespaceID, kSofaSlotList,
                                                {RoutingSlot(), RoutingSlot()});
  for (const auto& c : cases) {
    auto* left = Placed<RigGroupPart>(kSofaLeft, id++, 4, 6, c.direction);
    auto* middle = Placed<RigGroupPart>(kSofaMiddle, id++, 5, 6, c.direction);
    auto* right = Placed<RigGroupPart>(kSofaRight, id++, 6, 6, c.direction);
    left->next = middle;
    middle->next = right;
    middle->lead = right->lead = left;
    GiveSlots(left, 2);
    ASSERT_EQ(left->GetNumRoutingSlots(), 2);
    auto* model = Model<ITuksMultiTileObjectModel>(left);
    // The middle of (4, 6) .. (6, 6), exchanged in the world.
    EXPECT_NEAR(6.0f, Translation(model).x, 1e-5f) << c.direction;
    EXPECT_NEAR(5.0f, Translation(model).y, 1e-5f) << c.direction;
    for (int slot = 0; slot < 2; ++slot) {
      EXPECT_NEAR(c.slotX, left->GetObjectSlot(slot)->GetXOffset(), 1e-4f) << c.direction;
      EXPECT_NEAR(c.slotY, left->GetObjectSlot(slot)->GetYOffset(), 1e-4f) << c.direction;
      // The sofa's own copy of the routing slots follows its model; the definition's stay.
      ASSERT_EQ(left->GetNumRoutingSlots(), 2);
      EXPECT_NEAR(c.slotX, left->GetRoutingSlot(slot)->GetXOffset(), 1e-4f) << c.direction;
      EXPECT_NEAR(c.slotY, left->GetRoutingSlot(slot)->GetYOffset(), 1e-4f) << c.direction;
      const RoutingSlot* shared = RoutingSlotsCache::Instance().GetRoutingSlot(key, slot);
      ASSERT_NE(shared, nullptr);
      EXPECT_NE(shared, left->GetRoutingSlot(slot));
      EXPECT_EQ(0.0f, shared->GetXOffset());
      EXPECT_EQ(0.0f, shared->GetYOffset());
    }
    origins.push_back(left);
  }
  // The first sofa, facing the other way, keeps its own offsets after the second was placed.
  EXPECT_NEAR(cases[0].slotX, origins[0]->GetRoutingSlot(1)->GetXOffset(), 1e-4f);
  EXPECT_NEAR(cases[0].slotY, origins[0]->GetRoutingSlot(1)->GetYOffset(), 1e-4f);
}

TEST_F(ObjectModelTest, AnObjectInUseIsDrawnOutsideTheViewUnlessHidden) {
  E3DWindow window;
  window.SetProjection(60.0f, 1.0f, 0.1f, 50.0f);
  window.SetLookAt(EVec3(0.0f, -10.0f, 5.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
  cXObject* o = Placed(kPlain, 1, 4, 4);
  ITuksObjectModel* model = Model(o);
  model->RegisterHiddenFn(uint32_t(o->GetID()), &ITuksObjectModel::Hidden);
  // Far behind the camera.
  model->SetBounds(EBound3(EVec3(0.0f, -90.0f, 0.0f), EVec3(1.0f, -89.0f, 1.0f)));
  ASSERT_EQ(E3DWindow::kOutside, window.Test(model->GetBounds()));
  const struct {
    short users, hidden;
    int result;
  } cases[] = {{0, 0, 1}, {1, 0, 8}, {3, 0, 8}, {1, 1, 1}, {0, 1, 1}, {-1, 0, 1}};
  for (const auto& c : cases) {
    o->SetData(ITuksObjectModel::kAttrUsers, c.users);
    o->SetData(ITuksObjectModel::kAttrHidden, c.hidden);
    EXPECT_EQ(c.result, model->VisibilityTest(window)) << c.users << " " << c.hidden;
  }
  // A model not loaded is not drawn in view either, unless in use.
  o->SetData(ITuksObjectModel::kAttrUsers, 0);
  o->SetData(ITuksObjectModel::kAttrHidden, 0);
  model->SetBounds(EBound3(EVec3(-0.5f, -0.5f, 0.0f), EVec3(0.5f, 0.5f, 1.0f)));
  ASSERT_EQ(0, window.Test(model->GetBounds()) & E3DWindow::kOutside);
  EXPECT_EQ(1, model->VisibilityTest(window));
}

TEST_F(ObjectModelTest, AGroupInUseByAnyPartIsInteractedWithForItsCategories) {
  auto* lead = Placed<RigGroupPart>(kPlain, 1, 4, 4);
  auto* second = Placed<RigGroupPart>(kPlain, 2, 5, 4);
  lead->next = second;
  second->lead = lead;
  ITuksObjectModel* model = Model(lead);
  second->SetData(ITuksObjectModel::kAttrUsers, 1);
  const struct {
    short category;
    bool used;
  } cases[] = {{46, true}, {4, true}, {0, false}, {45, false}, {47, false}};
  for (const auto& c : cases) {
    lead->SetData(ITuksObjectModel::kAttrCategory, c.category);
    EXPECT_EQ(c.used, model->IsBeingInteractedWith()) << c.category;
  }
}

TEST_F(ObjectModelTest, AWindowGetsTwoPortalLightsThatLeaveWithIt) {
  ERLevel* level = new ERLevel();
  WorldLighting lighting;
  level->SetWorldLighting(&lighting);
  EHouse::SetCurrentHouse(&m_house);
  {
    EIObjectMan manager(&m_house);
    cXObject* window = Placed(kWindow, 1, 4, 4);
    ASSERT_TRUE(window->IsWindow());
    cXObject* chair = Placed(kPlain, 2, 6, 4);
    ITukInstance* windowModel = manager.AllocTuksObjectInstance(window, kLODInstanceHigh);
    ITukInstance* chairModel = manager.AllocTuksObjectInstance(chair, kLODInstanceHigh);
    window->SetBaseTukInstance(windowModel);
    chair->SetBaseTukInstance(chairModel);
    manager.AddObject(windowModel, level);
    manager.AddObject(chairModel, level);
    EXPECT_EQ(1, windowModel->GetPortalType());
    ASSERT_NE(nullptr, windowModel->GetPortalLight(0));
    ASSERT_NE(nullptr, windowModel->GetPortalLight(1));
    EXPECT_NE(windowModel->GetPortalLight(0), windowModel->GetPortalLight(1));
    EXPECT_EQ(nullptr, chairModel->GetPortalLight(0));
    EXPECT_EQ(nullptr, chairModel->GetPortalLight(1));
    // The house lets its objects go: the window's lights leave the lighting and are deleted
    // with it (the leak check would find them otherwise).
    manager.RemoveObjectsFromHouse(level);
    EXPECT_EQ(nullptr, window->GetBaseTukInstance());
    EXPECT_EQ(nullptr, chair->GetBaseTukInstance());
    EXPECT_EQ(0u, manager.GetCount());
  }
  EHouse::SetCurrentHouse(nullptr);
  level->SetWorldLighting(nullptr);
  level->SafeDelete();
}

TEST_F(ObjectModelTest, TheManagerChoosesTheModelClass) {
  EIObjectMan manager(&m_house);
  EXPECT_EQ(nullptr, manager.AllocTuksObjectInstance(Placed(kBare, 1, 2, 2), kLODInstanceHigh));
  EXPECT_EQ(nullptr, manager.AllocTuksObjectInstance(Placed(kGoHere, 2, 3, 2), kLODInstanceHigh));
  EXPECT_EQ(nullptr, manager.AllocTuksObjectInstance(nullptr, kLODInstanceHigh));
  const struct {
    int16_t definition;
    ETypeInfo* type;
  } cases[] = {{kPlain, &ITuksObjectModel::m_typeInfo},
               {kWall, &ITuksWallObjectModel::m_typeInfo},
               {kCounter, &ITuksCounterTopObject::m_typeInfo}};
  short id = 10;
  for (const auto& c : cases) {
    cXObject* o = Placed(c.definition, id, id, 4);
    ++id;
    ITukInstance* instance = manager.AllocTuksObjectInstance(o, kLODInstanceHigh);
    ASSERT_NE(nullptr, instance) << c.definition;
    EXPECT_EQ(c.type, instance->GetTypeInfo());
    EXPECT_EQ(o, instance->GetXOb());
    EXPECT_FALSE(manager.Contains(instance));  // not yet registered
    instance->SafeDelete();
  }
}

// A multi-tile shell gets the multi-tile model, a part of a pool group the pool model on it.
TEST_F(ObjectModelTest, AMultiTileShellGetsTheMultiTileModelAndAPoolThePoolModel) {
  EIObjectMan manager(&m_house);
  const struct {
    int16_t definition;
    ETypeInfo* type;
  } cases[] = {{kMulti, &ITuksMultiTileObjectModel::m_typeInfo},
               {kPool, &ISwimmingPoolModel::m_typeInfo}};
  short id = 1;
  for (const auto& c : cases) {
    cXObject* o = Placed(c.definition, id, 6 + id, 6);
    ++id;
    ASSERT_TRUE(o->IsMultiTile()) << c.definition;
    ITukInstance* instance = manager.AllocTuksObjectInstance(o, kLODInstanceHigh);
    ASSERT_NE(nullptr, instance) << c.definition;
    EXPECT_EQ(c.type, instance->GetTypeInfo()) << c.definition;
    EXPECT_NE(nullptr, dynamic_cast<ITuksMultiTileObjectModel*>(instance)) << c.definition;
    EXPECT_EQ(o, instance->GetXOb());
    instance->SafeDelete();
  }
}

TEST_F(ObjectModelTest, AddingAnInstanceTwiceKeepsOneEntry) {
  EIObjectMan manager(&m_house);
  cXObject* o = Placed(kPlain, 1, 6, 6);
  ITukInstance* instance = manager.AllocTuksObjectInstance(o, kLODInstanceHigh);
  manager.AddObject(instance, nullptr);
  manager.AddObject(instance, nullptr);
  EXPECT_EQ(1u, manager.GetCount());
  std::vector<ITukInstance*> all;
  manager.GetObjects(all);
  EXPECT_EQ(1u, all.size());
  manager.RemoveObject(instance);
  EXPECT_EQ(0u, manager.GetCount());
  manager.RemoveObject(instance);  // not there: nothing
  instance->SafeDelete();
}

TEST_F(ObjectModelTest, AGraphicChangeWaitsForItsModelThenSwitchesOnce) {
  cXObject* o = Placed(kPlain, 1, 4, 4);
  auto* model = Model<RigModel>(o);
  EXPECT_EQ(0, model->GetCurrentGraphic());
  EXPECT_EQ(kModelA, model->GetShownDef().modelId);
  // Graphic 1 (model B) is not loaded: the object keeps showing graphic 0.
  o->SetData(ITuksObjectModel::kAttrGraphic, 1);
  for (int frame = 0; frame < 3; ++frame) {
    model->Update();
    EXPECT_EQ(0, model->GetCurrentGraphic());
    EXPECT_EQ(kModelA, model->GetShownDef().modelId);
  }
  EXPECT_EQ(kModelB, model->GetPreloadedModel());
  // A second change before the load: the first model's reference goes.
  o->SetData(ITuksObjectModel::kAttrGraphic, 2);
  model->Update();
  EXPECT_EQ(kModelC, model->GetPreloadedModel());
  EXPECT_EQ(std::vector<uint32_t>{kModelB}, model->released);
  EXPECT_EQ(kModelA, model->GetShownDef().modelId);
  // Model C arrives: everything switches in one frame.
  model->loaded.push_back(kModelC);
  model->Update();
  EXPECT_EQ(2, model->GetCurrentGraphic());
  EXPECT_EQ(kModelC, model->GetShownDef().modelId);
  EXPECT_TRUE(model->IsModelLoaded());
}

TEST_F(ObjectModelTest, HiddenFollowsAttribute34AndTheContainer) {
  cXObject* o = Placed(kPlain, 1, 4, 4);
  const uint32_t user = uint32_t(o->GetID());
  EXPECT_FALSE(ITuksObjectModel::Hidden(user));
  o->SetData(ITuksObjectModel::kAttrHidden, 1);
  EXPECT_TRUE(ITuksObjectModel::Hidden(user));
  o->SetData(ITuksObjectModel::kAttrHidden, 0);
  EXPECT_FALSE(ITuksObjectModel::Hidden(user));
  EXPECT_FALSE(ITuksObjectModel::Hidden(999));  // no such object
}

TEST_F(ObjectModelTest, AnObjectInUseIsInteractedWith) {
  cXObject* o = Placed(kPlain, 1, 4, 4);
  ITuksObjectModel* model = Model(o);
  EXPECT_FALSE(model->IsBeingInteractedWith());
  o->SetData(ITuksObjectModel::kAttrUsers, 1);
  EXPECT_TRUE(model->IsBeingInteractedWith());
  o->SetData(ITuksObjectModel::kAttrUsers, 0);
  EXPECT_FALSE(model->IsBeingInteractedWith());
}

TEST_F(ObjectModelTest, AnimationDefinitionsByNumberOrByPosition) {
  // Entry 0's graphic number is -1: the graphic index is the position.
  cXObject* o = Placed(kPlain, 1, 4, 4);
  ITuksObjectModel* model = Model(o);
  EXPECT_EQ(kModelA, uint32_t(model->GetAnimDef(0)->modelId));
  EXPECT_EQ(kModelB, uint32_t(model->GetAnimDef(1)->modelId));
  EXPECT_EQ(kModelA, uint32_t(model->GetAnimDef(3)->modelId));   // past the end
  EXPECT_EQ(kModelA, uint32_t(model->GetAnimDef(-1)->modelId));  // below 0
}

TEST_F(ObjectModelTest, AThirdOverlayTakesTheSlotNotUsedLast) {
  cXObject* o = Placed(kPlain, 1, 4, 4);
  ITuksObjectModel* model = Model(o);
  o->SetData(ITuksObjectModel::kAttrOverlay0, -1);
  o->SetData(ITuksObjectModel::kAttrOverlay0 + 1, -1);
  auto request = [](short index, uint8_t flags) {
    std::vector<uint8_t> operands(8, 0);
    operands[4] = uint8_t(index >> 8);
    operands[5] = uint8_t(index);
    operands[7] = flags;
    return operands;
  };
  constexpr uint8_t kPlay = 0x2, kStop = 0x4, kMirror = 0x1;
  EXPECT_EQ(-1, model->TryAnimateObjectOverlay(nullptr));
  EXPECT_EQ(1, model->TryAnimateObjectOverlay(request(3, kPlay).data()));
  EXPECT_EQ(1, model->TryAnimateObjectOverlay(request(4, kPlay | kMirror).data()));
  EXPECT_EQ(3, o->GetData(ITuksObjectModel::kAttrOverlay0));
  EXPECT_EQ(4, o->GetData(ITuksObjectModel::kAttrOverlay0 + 1));
  // Index 4 mirrored plays already: nothing changes.
  EXPECT_EQ(1, model->TryAnimateObjectOverlay(request(4, kPlay | kMirror).data()));
  // A third: slot 1 was taken last, so slot 0 goes.
  EXPECT_EQ(1, model->TryAnimateObjectOverlay(request(5, kPlay).data()));
  EXPECT_EQ(5, o->GetData(ITuksObjectModel::kAttrOverlay0));
  EXPECT_EQ(4, o->GetData(ITuksObjectModel::kAttrOverlay0 + 1));
  // Stop asks for the same mirroring; a stop that finds nothing answers 0.
  EXPECT_EQ(0, model->TryAnimateObjectOverlay(request(4, kStop).data()));
  EXPECT_EQ(1, model->TryAnimateObjectOverlay(request(4, kStop | kMirror).data()));
  EXPECT_EQ(-1, o->GetData(ITuksObjectModel::kAttrOverlay0 + 1));
  EXPECT_EQ(0, model->TryAnimateObjectOverlay(request(5, 0).data()));  // neither play nor stop
}

EAnimNote Note(int time, uint32_t kind, const char* text) {
  EAnimNote note;
  note.time = time;
  note.kind = kind;
  note.name = text;
  return note;
}

// An object model whose main animation has the given notes, duration and play mode.
class NotedModel : public ITuksObjectModel {
 public:
  std::vector<EAnimNote> notes;
  int duration = 1000;
  int playMode = 0;

 protected:
  bool AnimationNotes(uint32_t id, std::vector<EAnimNote>* out, int* length) override {
    if (id != kAnimNoted) return false;
    *out = notes;
    *length = duration;
    return true;
  }
  int ExecutingPlayMode() override { return playMode; }

 public:
  static constexpr uint32_t kAnimNoted = 0x5E;
};

const ObjAnimDef* NotedDef() {
  static ObjAnimDef def{};
  def.animationId = NotedModel::kAnimNoted;
  return &def;
}

// Steps the model's main-animation events by 100 ms frames.
class NoteEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedFrame = ITuksObjectModel::s_frameTime;
    ITuksObjectModel::s_frameTime = 0.1f;
    s_heard = &m_heard;
    ITuksObjectModel::s_playSound = [](const char* name, short, int) { s_heard->push_back(name); };
  }
  void TearDown() override {
    ITuksObjectModel::s_frameTime = m_savedFrame;
    ITuksObjectModel::s_playSound = nullptr;
    s_heard = nullptr;
  }
  static void Frames(NotedModel& model, int count) {
    for (int i = 0; i < count; ++i) model.ProcessPropertyEventTags(NotedDef(), 1.0f);
  }

  static std::vector<std::string>* s_heard;
  std::vector<std::string> m_heard;
  float m_savedFrame = 0.0f;
};
std::vector<std::string>* NoteEventsTest::s_heard = nullptr;

TEST_F(NoteEventsTest, ALoopingAnimationPlaysItsWrappedNotesInTheSameFrame) {
  NotedModel model;
  model.notes = {Note(450, 5, "a"), Note(1350, 5, "b")};  // due at 50 and 950
  Frames(model, 10);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), m_heard);
  EXPECT_EQ(1000, model.GetEventTime()) << "at the end, not past it";
  Frames(model, 1);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "a"}), m_heard);
  EXPECT_EQ(100, model.GetEventTime());
  EXPECT_FALSE(model.IsAnimationComplete());
}

// Effect notes name an effect attachment: a start note starts a particle of it unless one runs,
// a stop note stops a running one, a toggle does either, and a continual toggle's particle is
// kept through the animation's effect changes. The effects are asked for in the background.
TEST_F(NoteEventsTest, EffectNotesStartToggleAndStopTheParticlesTheyName) {
  const uint32_t smoke = EResourceManager::CalcId("SMOKE", true);
  const uint32_t steam = EResourceManager::CalcId("STEAM", true);
  ResourceArchiveTestDisc disc;
  const uint32_t puff = EResourceManager::CalcId("PUFF", true);
  disc.AddType("effectsAttachments",
               {{"SMOKE", WriteEffectsAttachmentFile({"SMOKE", 3, {{1, 2, 0, puff}}, {}})},
                {"STEAM", WriteEffectsAttachmentFile({"STEAM", 3, {{1, 1, 0, puff}}, {}})}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope attachments(g_effectsAttachmentMan, "effectsAttachments");
    NotedModel model;
    model.duration = 2000;
    model.notes = {Note(50, 18, "SMOKE"),  Note(150, 17, "SMOKE"), Note(250, 17, "SMOKE"),
                   Note(350, 10, "SMOKE"), Note(450, 16, "STEAM"), Note(550, 10, "SMOKE"),
                   Note(650, 18, "SMOKE"), Note(750, 9, "SMOKE")};
    // The attachments running after each 100 ms frame.
    const std::vector<std::vector<uint32_t>> after = {
        {}, {smoke}, {smoke}, {}, {steam}, {steam, smoke}, {steam}, {steam}};
    for (size_t frame = 0; frame < after.size(); ++frame) {
      SCOPED_TRACE(frame);
      Frames(model, 1);
      std::vector<uint32_t> running;
      for (const Effects::EParticleObj* particle : model.GetParticles())
        running.push_back(particle->GetAttachmentId());
      EXPECT_EQ(running, after[frame]);
    }
    // A hidden object (attribute 34) loses its particles; shown again, it gets the effect of its
    // shown animation back, but only while it plays no animation. A change while hidden waits.
    cXObject object;
    NotedModel hiding;
    hiding.SetXOb(&object);
    ObjAnimDef shown{};
    shown.effectId = smoke;
    hiding.UpdateParticle(&shown);
    EXPECT_EQ(hiding.GetParticles().size(), 1u);
    object.SetData(ITuksObjectModel::kAttrHidden, 1);
    hiding.UpdateHiddenParticles(false);
    EXPECT_TRUE(hiding.GetParticles().empty());
    ObjAnimDef other{};
    other.effectId = steam;
    hiding.UpdateParticle(&other);
    EXPECT_TRUE(hiding.GetParticles().empty()) << "no effect change while hidden";
    EXPECT_EQ(hiding.GetShownDef().effectId, smoke);
    object.SetData(ITuksObjectModel::kAttrHidden, 0);
    hiding.UpdateHiddenParticles(true);
    EXPECT_TRUE(hiding.GetParticles().empty()) << "not while animating";
    hiding.UpdateHiddenParticles(false);
    EXPECT_EQ(hiding.GetParticles().size(), 1u);
    if (!hiding.GetParticles().empty()) {
      EXPECT_EQ(hiding.GetParticles()[0]->GetAttachmentId(), smoke);
    }
    hiding.SetXOb(nullptr);
    // An effect change of the animation keeps only the continual toggle's particle.
    ASSERT_TRUE(model.AddParticle(smoke, false));
    model.DeleteNonContinualParticleEffects();
    ASSERT_EQ(model.GetParticles().size(), 1u);
    EXPECT_EQ(model.GetParticles()[0]->GetAttachmentId(), steam);
    EXPECT_TRUE(model.GetParticles()[0]->IsContinual());
  });
  EXPECT_EQ(status, 0);
}

TEST_F(NoteEventsTest, AnAnimationPlayedOnceOrHeldCompletesAtItsEnd) {
  for (int mode : {1, 2}) {
    NotedModel model;
    model.playMode = mode;
    model.notes = {Note(450, 5, "a")};
    Frames(model, 10);
    EXPECT_FALSE(model.IsAnimationComplete()) << mode;
    Frames(model, 1);
    EXPECT_TRUE(model.IsAnimationComplete()) << mode;
    EXPECT_EQ(mode == 1 ? 1000 : 1100, model.GetEventTime()) << mode;
    Frames(model, 5);
    EXPECT_EQ((std::vector<std::string>{"a"}), m_heard) << "no sound once complete";
    m_heard.clear();
  }
}

TEST_F(ObjectModelTest, TwoNumberedEventsOfOneFrameAreDeliveredByTwoCalls) {
  const float savedFrame = ITuksObjectModel::s_frameTime;
  ITuksObjectModel::s_frameTime = 0.1f;
  cXObject* o = Placed(kPlain, 1, 4, 4);
  auto* model = Model<NotedModel>(o);
  model->notes = {Note(120, 6, "3"), Note(150, 6, "4")};
  for (int frame = 0; frame < 2; ++frame) model->ProcessPropertyEventTags(NotedDef(), 1.0f);
  ASSERT_EQ((std::vector<short>{3, 4}), model->GetQueuedEvents());
  EXPECT_EQ(121, model->GetEventTime()) << "held just past the first event";
  short event = 0;
  EXPECT_EQ(0, model->TryAnimateObject(0, &event, 0));
  EXPECT_EQ(3, event);
  EXPECT_TRUE(model->IsEventPaused());
  // While the event waits the animation's events do not advance.
  const int held = model->GetEventTime();
  model->UpdateAnimTrack(NotedDef(), false);
  model->UpdateAnimTrack(NotedDef(), false);
  EXPECT_EQ(held, model->GetEventTime());
  EXPECT_EQ(0, model->TryAnimateObject(0, &event, 0));
  EXPECT_EQ(4, event);
  EXPECT_EQ(1, model->TryAnimateObject(0, &event, 0));
  EXPECT_EQ(-1, event);
  EXPECT_FALSE(model->IsEventPaused());
  ITuksObjectModel::s_frameTime = savedFrame;
}

// The person an object's animation follows, found by the test's object lookup.
cXPerson* s_forwardTuk = nullptr;
cXObject* (*s_findOther)(short) = nullptr;
cXObject* FindForwardTuk(short id) {
  if (s_forwardTuk != nullptr && id == s_forwardTuk->GetID()) return s_forwardTuk;
  return s_findOther != nullptr ? s_findOther(id) : nullptr;
}

// A numbered note of an object whose animation follows a person goes to that person's animator;
// without that person (or once the target is cleared) it waits in the object's own queue.
TEST_F(ObjectModelTest, ANumberedNoteGoesToThePersonTheAnimationFollows) {
  cXObject* o = Placed(kPlain, 1, 4, 4);
  auto* model = Model<NotedModel>(o);
  cXPerson tuk(nullptr);
  tuk.SetObjectID(77);
  auto* animator = new SAnimator2;
  tuk.SetSAnimator(animator);
  animator->Initialize(&tuk);
  s_forwardTuk = &tuk;
  s_findOther = cXObject::sOperandHooks.findObject;
  cXObject::sOperandHooks.findObject = &FindForwardTuk;

  o->SetAnimForwardTarget(77);
  ASSERT_EQ(o->GetAnimForwardPerson(), &tuk);
  EXPECT_TRUE(model->AnimEventHandler(Note(100, 6, "12"), 0));
  EXPECT_TRUE(model->GetQueuedEvents().empty());
  int event = 0;
  ASSERT_TRUE(animator->DequeueAnimEvent(&event));
  EXPECT_EQ(12, event);

  o->SetAnimForwardTarget(0);
  EXPECT_TRUE(model->AnimEventHandler(Note(200, 6, "5"), 0));
  EXPECT_EQ((std::vector<short>{5}), model->GetQueuedEvents());
  EXPECT_FALSE(animator->DequeueAnimEvent(&event));

  cXObject::sOperandHooks.findObject = s_findOther;
  s_forwardTuk = nullptr;
  s_findOther = nullptr;
}

TEST(ObjectModelEvents, SoundNotesPlay400MillisecondsEarly) {
  const std::vector<EAnimNote> notes = {Note(300, 5, "splash"), Note(900, 5, "drip")};
  std::vector<std::pair<int, int>> heard;  // (time, offset)
  auto handler = [&](const EAnimNote& n, int offset) {
    heard.emplace_back(n.time, offset);
    return false;
  };
  EXPECT_EQ(16, ITuksObjectModel::ProcessAnimEvents(notes, 0, 16, handler));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{300, -100}}), heard);
  heard.clear();
  // The second note is due at 500 (900 - 400), not before.
  ITuksObjectModel::ProcessAnimEvents(notes, 16, 484, handler);
  EXPECT_TRUE(heard.empty());
  ITuksObjectModel::ProcessAnimEvents(notes, 500, 1, handler);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{900, 0}}), heard);
}

TEST(ObjectModelEvents, ANumberedEventHoldsTheEventTime) {
  const std::vector<EAnimNote> notes = {Note(100, 6, "3"), Note(150, 6, "4")};
  std::vector<int> events;
  auto handler = [&](const EAnimNote& n, int) {
    events.push_back(std::atoi(n.name.c_str()));
    return true;
  };
  // Both due in one call: the result is the first event's time.
  EXPECT_EQ(100, ITuksObjectModel::ProcessAnimEvents(notes, 50, 200, handler));
  EXPECT_EQ((std::vector<int>{3, 4}), events);
  // A negative count takes every note from the start on.
  events.clear();
  EXPECT_EQ(119, ITuksObjectModel::ProcessAnimEvents(notes, 120, -1, handler));
  EXPECT_EQ((std::vector<int>{4}), events);
}

TEST(ObjectModelEvents, EventTimeRunsWithTheSimulatorSpeed) {
  const float savedFrame = ITuksObjectModel::s_frameTime;
  ITuksObjectModel::s_frameTime = 0.1f;
  // The events of an animation with a note track (none due in these frames).
  NotedModel normal;
  normal.duration = 10000;
  normal.notes = {Note(9000, 6, "1")};
  normal.UpdateAnimTrack(NotedDef(), false);
  EXPECT_EQ(100, normal.GetEventTime());
  ITuksObjectModel::s_simSpeed = [] { return 5.0f; };
  NotedModel fast;
  fast.duration = 10000;
  fast.notes = normal.notes;
  fast.UpdateAnimTrack(NotedDef(), false);
  fast.UpdateAnimTrack(NotedDef(), false);
  EXPECT_EQ(1000, fast.GetEventTime());
  // Without a note track nothing is counted.
  ITuksObjectModel bare;
  bare.UpdateAnimTrack(NotedDef(), false);
  EXPECT_EQ(0, bare.GetEventTime());
  ITuksObjectModel::s_simSpeed = nullptr;
  ITuksObjectModel::s_frameTime = savedFrame;
}

TEST(ObjectModelTrees, TreesPlayTheirOwnAnimationsAndModels) {
  const uint32_t any = EResourceManager::CalcId("O_SOMETHING");
  EXPECT_EQ(EResourceManager::CalcId("O_ISTREEWIIBANANAPOSE"), ITuksObjectModel::GetTreeAnimationId(2, any));
  EXPECT_EQ(EResourceManager::CalcId("O_ISTREEWIICLIMBABLE1"), ITuksObjectModel::GetTreeAnimationId(0, any));
  EXPECT_EQ(EResourceManager::CalcId("O_TREECLIMBABLEWII2"), ITuksObjectModel::GetTreeAnimationId(1, any));
  EXPECT_EQ(any, ITuksObjectModel::GetTreeAnimationId(4, any));
  EXPECT_EQ(EResourceManager::CalcId("ISBANANATREEWIITRUNKFRUITSOME"),
            ITuksObjectModel::GetTreeModelId(2, EResourceManager::CalcId("ISBANANATREETRUNKFRUITSOME")));
  EXPECT_EQ(EResourceManager::CalcId("ISBANANATREEWIITRUNK"), ITuksObjectModel::GetTreeModelId(2, any));
  EXPECT_EQ(any, ITuksObjectModel::GetTreeModelId(4, any));
}

// An object model over the rigged definition's skeleton, its models answered by the test; its
// animations have no notes.
class SkeletonModel : public RigModel {
 protected:
  bool AnimationNotes(uint32_t, std::vector<EAnimNote>*, int*) override { return false; }
};

// The rigged object's character and animations loaded through the managers; each frame is 0.25 s.
class SkeletonModelTest : public ObjectModelTest {
 protected:
  void SetUp() override {
    ObjectModelTest::SetUp();
    // An earlier test of the process may have shut the file system down.
    _zemFileSys.Init(EFile::kDeviceAny);
    // The disc is made after the catalogue has started.
    const CharacterFile rig = animtest::FourNodeSkeleton();
    m_disc = std::make_unique<ResourceArchiveTestDisc>();
    m_disc->AddType("characters", {{rig.name, WriteCharacterFile(rig)}});
    m_disc->AddType("animations", {{"OBJ_USE", animtest::AnimBuilder("OBJ_USE", 60).Bytes()},
                                   {"OBJ_REST", animtest::AnimBuilder("OBJ_REST", 60).Bytes()}});
    ASSERT_TRUE(m_disc->WriteIndex());
    m_savedFrame = ITuksObjectModel::s_frameTime;
    m_savedDt = _dt;
    ITuksObjectModel::s_frameTime = 0.25f;
    _dt = 0.25f;
  }
  void TearDown() override {
    ITuksObjectModel::s_frameTime = m_savedFrame;
    _dt = m_savedDt;
    m_disc.reset();
    ObjectModelTest::TearDown();
  }
  void Run(const std::function<void()>& body) {
    const int status = restest::RunWithLoader([&] {
      restest::ManagerScope animations(_animman, "animations");
      restest::ManagerScope characters(_characterman, "characters");
      body();
      // The instances go while the character and animations are still there.
      for (cXObject* o : m_made) o->DestroyInstance();
    });
    EXPECT_EQ(0, status);
  }
  // One frame of the object's model; the main track's position after it.
  float Frame(ITuksObjectModel* model, cXObject* o) {
    ++_framecount;
    model->Update();
    return o->GetAnimController().GetTrackPos(kMain);
  }
  static constexpr eTrackFlags kMain = eTrackFlags(1);

  std::unique_ptr<ResourceArchiveTestDisc> m_disc;
  float m_savedFrame = 0.0f;
  float m_savedDt = 0.0f;
};

// A graphic change waits for its model with the skeleton frozen (the animation does not move on,
// the old animation stays on the main track); once the model is there the model and the animation
// switch in one frame, the new animation from its start.
TEST_F(SkeletonModelTest, AGraphicChangeFreezesTheSkeletonUntilItsModelLoadsThenSwitchesInOneFrame) {
  Run([&] {
    cXObject* o = Placed(kRigged, 1, 4, 4);
    auto* model = Model<SkeletonModel>(o);
    model->loaded = {kModelA};
    EAnimController& controller = o->GetAnimController();
    ASSERT_NE(controller.GetCharacter(), nullptr) << "the graphics record's character is bound";
    EXPECT_EQ(RiggedAnim("OBJ_USE"), controller.GetTrackAnimId(kMain));
    Frame(model, o);
    const float running = Frame(model, o);
    EXPECT_GT(running, 0.0f);
    o->SetData(ITuksObjectModel::kAttrGraphic, 1);
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_EQ(running, Frame(model, o)) << "frozen while model B loads, frame " << frame;
      EXPECT_EQ(0, model->GetCurrentGraphic());
      EXPECT_EQ(kModelA, model->GetShownDef().modelId);
      EXPECT_EQ(RiggedAnim("OBJ_USE"), controller.GetTrackAnimId(kMain));
    }
    model->loaded.push_back(kModelB);
    EXPECT_EQ(0.0f, Frame(model, o)) << "the new animation from its start";
    EXPECT_EQ(1, model->GetCurrentGraphic());
    EXPECT_EQ(kModelB, model->GetShownDef().modelId);
    EXPECT_EQ(RiggedAnim("OBJ_REST"), controller.GetTrackAnimId(kMain));
    EXPECT_EQ(RiggedAnim("OBJ_REST"), model->GetShownDef().animationId);
    EXPECT_GT(Frame(model, o), 0.0f) << "and on from there";
  });
}

// Animation flag 2: the behaviour's request restarts a finished animation at once (without it the
// request reports it finished, and a running one runs on either way); the change step it runs
// every frame lets the animation run on.
// Flag 4 (with the animation from the table, flag 1, and a change step) restarts the main animation
// once and is cleared.
TEST_F(SkeletonModelTest, TheRestartFlagsRestartTheMainAnimationAtOnceAndOnce) {
  Run([&] {
    cXObject* o = Placed(kRigged, 1, 4, 4);
    auto* model = Model<SkeletonModel>(o);
    model->loaded = {kModelA};
    EAnimController& controller = o->GetAnimController();
    ASSERT_NE(controller.GetCharacter(), nullptr);
    Frame(model, o);
    const float running = Frame(model, o);
    ASSERT_GT(running, 0.0f);
    short event = 0;
    EXPECT_EQ(2, model->TryAnimateObject(0, &event, 0)) << "the same animation runs on";
    EXPECT_EQ(running, controller.GetTrackPos(kMain));
    // Past its end (a second: four frames) the animation has finished: asked again without flag 2
    // the request reports it finished and leaves it; with flag 2 it starts again at once.
    for (int frame = 0; frame < 4; ++frame) Frame(model, o);
    ASSERT_TRUE(controller.IsTrackAnimComplete(kMain));
    const float finished = controller.GetTrackPos(kMain);
    EXPECT_EQ(1, model->TryAnimateObject(0, &event, 0));
    EXPECT_EQ(finished, controller.GetTrackPos(kMain));
    o->SetObjAnimFlag(ITuksObjectModel::kAnimRerun, true);
    EXPECT_EQ(1, model->TryAnimateObject(0, &event, 0));
    EXPECT_EQ(0.0f, controller.GetTrackPos(kMain)) << "flag 2 restarts it at once";
    EXPECT_FALSE(controller.IsTrackAnimComplete(kMain));
    EXPECT_EQ(RiggedAnim("OBJ_USE"), controller.GetTrackAnimId(kMain));
    // The change step that flag 2 runs every frame does not restart it again.
    const float after = Frame(model, o);
    EXPECT_GT(after, 0.0f);
    EXPECT_GT(Frame(model, o), after);
    // From the table (flag 1, entry 1 is "OBJ_USE"), through the change step of flag 2: running on
    // each frame until flag 4 restarts it once.
    o->SetObjAnimFlag(ITuksObjectModel::kAnimFromTable, true);
    o->SetData(ITuksObjectModel::kAttrAnimIndex, 1);
    EXPECT_NE(0.0f, Frame(model, o));
    EXPECT_NE(0.0f, Frame(model, o));
    o->SetObjAnimFlag(ITuksObjectModel::kAnimRestartOnce, true);
    EXPECT_EQ(0.0f, Frame(model, o)) << "flag 4 restarts it";
    EXPECT_FALSE(o->GetObjAnimFlag(ITuksObjectModel::kAnimRestartOnce)) << "and is cleared";
    EXPECT_GT(Frame(model, o), 0.0f) << "once";
    EXPECT_EQ(RiggedAnim("OBJ_USE"), controller.GetTrackAnimId(kMain));
  });
}

// An overlay asked for starts on its slot's overlay track at the next frame (mirrored as asked,
// at full strength, the slot marked running) and runs on without restarting; stopped, its track
// stops at the next frame and the slot's marks are cleared. The other slot stays empty.
TEST_F(SkeletonModelTest, AnOverlayStartsAndStopsOnItsSlotsTrackAtTheNextFrame) {
  Run([&] {
    cXObject* o = Placed(kRigged, 1, 4, 4);
    auto* model = Model<SkeletonModel>(o);
    model->loaded = {kModelA};
    o->SetData(ITuksObjectModel::kAttrOverlay0, -1);
    o->SetData(ITuksObjectModel::kAttrOverlay0 + 1, -1);
    EAnimController& controller = o->GetAnimController();
    Frame(model, o);
    const auto active = [&](int slot) {
      const EACTrack* track = controller.GetOverlayTrack(unsigned(slot));
      return track != nullptr && track->IsActive();
    };
    constexpr short kRunning0 = 32, kMirrored0 = 128;
    std::vector<uint8_t> request(8, 0);
    request[5] = 2;     // table entry 2: "OBJ_REST"
    request[7] = 0x3;   // play, mirrored
    ASSERT_EQ(1, model->TryAnimateObjectOverlay(request.data()));
    EXPECT_FALSE(active(0)) << "not before the next frame";
    Frame(model, o);
    ASSERT_TRUE(active(0));
    const EACTrack* overlay = controller.GetOverlayTrack(0);
    EXPECT_EQ(RiggedAnim("OBJ_REST"), overlay->m_animId);
    EXPECT_TRUE(overlay->HasFlag(kTrackFlagMirrored));
    EXPECT_EQ(1.0f, overlay->m_intensity);
    EXPECT_TRUE(o->GetObjAnimFlag(kRunning0));
    EXPECT_FALSE(active(1));
    EXPECT_EQ(RiggedAnim("OBJ_USE"), controller.GetTrackAnimId(kMain)) << "the main track plays on";
    const float first = overlay->m_position;
    Frame(model, o);
    EXPECT_GT(overlay->m_position, first) << "runs on, not restarted";
    request[7] = 0x5;  // stop, mirrored
    ASSERT_EQ(1, model->TryAnimateObjectOverlay(request.data()));
    Frame(model, o);
    EXPECT_FALSE(active(0));
    EXPECT_FALSE(o->GetObjAnimFlag(kRunning0));
    EXPECT_FALSE(o->GetObjAnimFlag(kMirrored0));
  });
}

// A model whose main animation "OBJ_USE" has a note track without notes, a second long.
class EventClockModel : public RigModel {
 protected:
  bool AnimationNotes(uint32_t id, std::vector<EAnimNote>* notes, int* duration) override {
    if (id != RiggedAnim("OBJ_USE")) return false;
    notes->clear();
    *duration = 1000;
    return true;
  }
};

// A behaviour waiting on an animation with a note track waits for the animation's length on the
// model's event clock, not for its track: with the track running at twice the event clock's pace
// the track completes after half a second, and the wait still ends only at a second.
TEST_F(SkeletonModelTest, AWaitOnANotedAnimationLastsItsLengthOnTheEventClock) {
  Run([&] {
    cXObject* o = Placed(kRigged, 1, 4, 4);
    auto* model = Model<EventClockModel>(o);
    model->loaded = {kModelA};
    EAnimController& controller = o->GetAnimController();
    ASSERT_NE(controller.GetCharacter(), nullptr);
    _dt = 0.5f;  // the controller's frames; the event clock keeps its 0.25 s frames
    short event = 0;
    Frame(model, o);
    EXPECT_EQ(2, model->TryAnimateObject(0, &event, 0)) << "the track runs";
    Frame(model, o);
    ASSERT_TRUE(controller.IsTrackAnimComplete(kMain));
    EXPECT_EQ(2, model->TryAnimateObject(0, &event, 0))
        << "the track has completed; the event clock has not run the animation's length";
    int frames = 2;
    while (frames < 12 && model->TryAnimateObject(0, &event, 0) == 2) {
      Frame(model, o);
      ++frames;
    }
    EXPECT_LT(frames, 12) << "the wait ends";
    EXPECT_EQ(1000, model->GetEventTime());
  });
}

TEST(ObjectTileRect, GrowsByWholeTilesAndCentres) {
  EIObjTileBoundRect rect;
  rect.Set(CTilePt(3, 4, 1));
  EXPECT_TRUE(rect.PtInRect(CTilePt(3, 4, 1)));
  EXPECT_FALSE(rect.PtInRect(3.5f, 4.0f));  // the edge is outside
  rect.AddTilePt(CTilePt(4, 4, 1));
  rect.AddTilePt(CTilePt(5, 4, 1));
  EVec2 centre;
  rect.GetCenter(centre);
  EXPECT_FLOAT_EQ(4.0f, centre.x);
  EXPECT_FLOAT_EQ(4.0f, centre.y);
}

}  // namespace
