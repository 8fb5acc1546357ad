// Test fixture of the object tools (used only by *_test.cpp files): a 32 x 32 world covered by the
// player's lot, a live-object manager, a catalogue written for the tests (a table with one slot, a
// vase, a two-tile sofa, the footprint's grid tile and the objects the placement rules single
// out), a selected Tuk whose household has funds, the UI sounds recorded by name, and water where
// the world's first coordinate is 20 or more.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/BlueprintInteractor.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorModule.h"
#include "game/interactor/ObjectManipulator.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/ETuksCam.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/objdb/InstalledObjectCatalogue.h"

namespace InteractorModule {

constexpr int32_t kToolTableGuid = 0x7001;
constexpr int32_t kToolVaseGuid = 0x7002;
constexpr int32_t kToolSofaGuid = 0x7101;
constexpr int32_t kToolTablePrice = 100;
constexpr int32_t kToolVasePrice = 20;
constexpr int32_t kToolSofaPrice = 300;
constexpr int kToolFunds = 1000;
// The table's slot 0 takes objects of standard height 2.
constexpr int kToolTableSlotHeight = 2;

class ObjectToolTest : public ::testing::Test {
 public:
  static inline std::vector<std::string> s_sounds;

  // Answers the creation of an object as the sample's init trees would (Prepare), and a
  // footprint's as the grid tile's own behaviour would: its tiles take no room (zero extent), so
  // the object they mark can be placed over them.
  class CreatedObjects : public Commander {
   public:
    bool DoCommand(short command, int argument) override {
      if (command != kCmdObjectCreated) return false;
      cXObject* object = GetObjectFromInt16(short(argument));
      if (object == nullptr) return false;
      Prepare(object);
      if (object->GetDefinitionGUID() == PlacementObject::kGridTileGuid) {
        object->AnyGroupPart([](cXObject* tile) {
          Prepare(tile);
          tile->SetData(8, short(tile->GetData(8) | 0x4));
          tile->SetData(63, 0);
          return false;
        });
      }
      return false;
    }
  };

 protected:
  static ObjectDatabaseWriter Database() {
    namespace F = ObjDefFields;
    ObjectDatabaseWriter db;
    db.Namespace("global");
    db.Namespace("template_person");
    db.Namespace("pvn7_baby");
    ObjDbSlot top;
    top.kind = 0;
    top.stdHeight = kToolTableSlotHeight;
    top.maxSize = 50;
    top.facing = 2;
    db.Namespace("tooltable")
        .AddObject(1, kToolTableGuid,
                   ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kPrice, kToolTablePrice},
                                          {F::kSlotListID, 7}}))
        .AddSlotList(7, {top.Bytes()});
    db.Namespace("toolvase").AddObject(
        1, kToolVaseGuid, ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kPrice, kToolVasePrice}}));
    db.Namespace("toolsofa")
        .AddObject(1, kToolSofaGuid,
                   ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kMultiTileGroup, 9},
                                          {F::kSubIndex, -1}, {F::kPrice, kToolSofaPrice}}))
        .AddObject(2, kToolSofaGuid + 1,
                   ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kMultiTileGroup, 9},
                                          {F::kSubIndex, 0x0000}, {F::kLeadWord, 1}}))
        .AddObject(3, kToolSofaGuid + 2,
                   ObjDbDefinitionRecord({{F::kObjectType, 1}, {F::kMultiTileGroup, 9},
                                          {F::kSubIndex, 0x0100}}));
    db.Namespace("toolgrid").AddObject(1, int32_t(PlacementObject::kGridTileGuid),
                                       ObjDbDefinitionRecord({{F::kObjectType, 1}}));
    db.Namespace("toolwater").AddObject(1, int32_t(kWaterOnlyGuid),
                                        ObjDbDefinitionRecord({{F::kObjectType, 1}}));
    db.Namespace("toolexempt").AddObject(1, int32_t(kWaterTestExemptGuids[0]),
                                         ObjDbDefinitionRecord({{F::kObjectType, 1}}));
    return db;
  }

  void SetUp() override {
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    ASSERT_NE(LayOutTestHouseLot(m_lotId), nullptr);
    cFixedWorld::CreateTheWorld();
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(Database());
    m_world = std::make_unique<SimulatorTestWorld>();
    m_world->objects.Init();
    m_savedUi = GetCursorUi();
    CursorUi ui;
    ui.playSound = [](uint32_t id) { s_sounds.push_back(SoundName(id)); };
    ui.catalogPrice = [](ObjSelector* selector) -> int {
      ObjSelector* master = selector != nullptr ? selector->GetMasterSelector() : nullptr;
      const ObjDefinition* def = master != nullptr ? master->GetDefinition() : nullptr;
      return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kPrice) : 0;
    };
    ui.objectValue = [](cXObject* object) { return object != nullptr ? object->GetData(41) / 2 : 0; };
    ui.compositeFireValue = [] { return s_fireValue; };
    SetCursorUi(ui);
    s_sounds.clear();
    s_fireValue = 0.0f;
    SetWaterProbe([](const EVec3& p) { return p.x >= 20.0f; });
    m_person.SetNeighbor(&m_record);
    m_record.SetFamily(&m_family);
    m_family.SetFunds(kToolFunds, nullptr);
    _globals.SetSelectedPerson(&m_person);
    m_savedCheats = _globals.GetCheatRecord();
  }
  void TearDown() override {
    _globals.GetCheatRecord() = m_savedCheats;
    _globals.SetSelectedPerson(nullptr);
    _globals.SetWin(nullptr);
    m_person.SetNeighbor(nullptr);
    SetWaterProbe(nullptr);
    SetCursorUi(m_savedUi);
    BlueprintInteractor::m_blueprintMode = false;
    BlueprintInteractor::m_lastBlueprintMode = false;
    BlueprintInteractor::m_blueprintModeChangeInteractor = false;
    ObjectManipulator::m_UndoRedoCommand.Erase();
    m_world->objects.Destroy();
    m_world.reset();
    m_catalogue.reset();
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
  }

  static std::string SoundName(uint32_t id) {
    for (const char* name : {"UI_OUT_OF_BOUNDS", "UI_CANCEL", "UI_PLACE_OBJECT", "UI_GRAB",
                             "UI_CLONE", "UI_ROTATE_OBJECT", "UI_MODE_CHANGE"}) {
      if (id == EResourceManager::CalcId(name, true)) return name;
    }
    return "sound";
  }

  // Gives the object (every part of a multi-tile one) what the sample's init trees give the
  // catalogue's objects: it stands on floors and grass (a multi-tile one off the floors too) at
  // heights 1 and 2, may be picked up, moved and deleted, and turns an eighth a step.
  static void Prepare(cXObject* object) {
    object->AnyGroupPart([](cXObject* part) {
      part->SetData(42, 0x2003);
      part->SetData(4, 0x3);
      part->SetData(43, 0x2 | 0x8);
      part->SetData(23, 1);
      return false;
    });
  }
  // The object in hand (its footprint prepares itself).
  static void PrepareHand(PlacementObject& hand) {
    if (hand.GetObjectInHand() != nullptr) Prepare(hand.GetObjectInHand());
  }
  // A new object of the GUID placed at the tile's centre; null when it could not be made or
  // placed.
  cXObject* MakeAt(int32_t guid, int x, int y, int level = 1) {
    cXObject* object = CreateObjectFromGUID(unsigned(guid));
    if (object == nullptr) {
      ADD_FAILURE() << "no object of " << guid;
      return nullptr;
    }
    Prepare(object);
    FTilePt at(x, y);
    at.CenterOnTile();
    if (!object->CanPlace(at, level, nullptr, 0)) {
      ADD_FAILURE() << "placement code " << gPlacementError;
      return nullptr;
    }
    object->Place(at, level, nullptr, 0);
    return object;
  }
  static FTilePt Centre(int x, int y) {
    FTilePt at(x, y);
    at.CenterOnTile();
    return at;
  }
  // Data slot 1 of the object.
  static int Direction(const cXObject* object) { return object->GetData(kDataDirection); }

  static inline float s_fireValue = 0.0f;
  int m_savedX = 0, m_savedY = 0;
  // The player's lot's identifier (a fixture may lay out another before SetUp).
  int m_lotId = 1;
  std::unique_ptr<SimulatorTestWorld> m_world;
  std::unique_ptr<InstalledObjectCatalogue> m_catalogue;
  CursorUi m_savedUi;
  ZEMCheats m_savedCheats{};
  ObjSelector m_personSelector;
  cXPerson m_person{&m_personSelector};
  Neighbor m_record;
  FamilyImpl m_family{1};
  CreatedObjects m_createdObjects;
};

// A recording context (recording a display list) that keeps every model matrix it is given: the
// cursor models' placements.
class CursorMarkerRC : public ENgcRC {
 public:
  CursorMarkerRC() { Init(kRCDisplayList); }
  ~CursorMarkerRC() override {
    Terminate();
    delete DetachList();
  }
  void ModelMatrices(const EMat4* matrices, int count) override {
    for (int i = 0; i < count; ++i) models.push_back(matrices[i]);
    ENgcRC::ModelMatrices(matrices, count);
  }
  std::vector<EMat4> models;
};

// Runs the body with the named cursor models (each one small triangle of a plain shader) loaded
// through the model manager from a disc of their own; the body's tools' sets find them at once.
inline void RunWithCursorModels(const std::vector<const char*>& names,
                                const std::function<void()>& body) {
  ModelFile m;
  ModelSubModel sub;
  ModelStripSet set;
  set.shaderId = EResourceManager::CalcId("MARKERSH");
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 0.2f, 0, 0, 1, 0, 0.1f, 0, 1};
  set.strips = {strip};
  sub.stripSets.push_back(set);
  m.subModels.push_back(sub);
  const float box[6] = {0, 0, 0, 0.2f, 0.1f, 0};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = 0.2f;
  const std::vector<uint8_t> model = WriteModelFile(m);
  // The lot's world brings a disc of its own: this one is made after it. Another fixture may have
  // shut the file system down: it is opened again.
  _zemFileSys.Init(EFile::kDeviceAny);
  auto disc = std::make_unique<ResourceArchiveTestDisc>();
  ShaderFile shader;
  shader.passes[0].renderStates = 0x0048;
  disc->AddType("shaders", {{"MARKERSH", WriteShaderFile(shader)}});
  std::vector<ResourceArchiveTestDisc::Entry> models;
  for (const char* name : names) models.emplace_back(std::string(name), model);
  disc->AddType("models", models);
  disc->AddType("textures", {});
  ASSERT_TRUE(disc->WriteIndex());
  ngctest::ConsoleResourceGraphics gfx;
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope modelScope(_modelman, "models");
    for (const char* name : names)
      ASSERT_NE(_modelman.AddRef(EResourceManager::CalcId(name, true), nullptr, 0), nullptr);
    body();
    for (const char* name : names)
      _modelman.DelRef(EResourceManager::CalcId(name, true), EResourceManager::kDelRefNormal);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace InteractorModule
