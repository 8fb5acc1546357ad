// The level's frame on instances that record what is done to them: the update's choice, the
// draw's order through a recording render context, the cull and fade rules of run-time and mid-lot
// instances, and the order table's sort.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/effects/EffectsManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EWindow.h"
#include "engine/utility/PyramidFade.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/ERLevel.h"
#include "game/level/MidLotObject.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/CameraWallFade.h"
#include "game/world/EHouse.h"

namespace {

using Log = std::vector<std::string>;

// A render context that keeps the calls the level makes itself.
class RecordingRC : public ERC {
 public:
  explicit RecordingRC(Log* log) : m_log(log) { Init(kRCDisplayList); }
  ~RecordingRC() override {
    Terminate();
    delete DetachList();
  }
  void Stencil(int, int, int z) override { m_log->push_back("stencil " + std::to_string(z)); }
  void SetAlpha(float alpha) override { m_log->push_back("alpha " + std::to_string(alpha)); }
  void ModelMatrices(const EMat4*, int) override { m_log->push_back("matrix"); }
  void Lights(ELights*) override { m_log->push_back("lights"); }
  void ViewMatrix(const EMat4*, int, float) override { m_log->push_back("view"); }

 private:
  Log* m_log;
};

// An instance that logs its update, lighting and draw, with the view test's answer set by the
// test.
class FrameProbe : public EIGameInstance {
 public:
  FrameProbe(const char* name, Log* log, uint32_t flags = 0xF) : m_name(name), m_log(log) {
    SetFlags(flags);
    SetInstAlpha(1.0f);
    StoreBounds(EBound3(EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 2.0f)));
  }
  ~FrameProbe() override { RemoveFromLevel(); }
  int VisibilityTest(E3DWindow&) override { return m_vis; }
  void Update() override { m_log->push_back(m_name + " update"); }
  bool HasDelayedUpdate() override { return m_delayed; }
  void DoLightingCalculation() override { m_log->push_back(m_name + " light"); }
  void Draw(ELevelDrawData&) override { m_log->push_back(m_name + " draw"); }

  std::string m_name;
  Log* m_log;
  int m_vis = 0;
  bool m_delayed = false;
};

// A record whose callback logs its name (kept in the user data as an index into kNames).
const char* const kNames[] = {"a", "b", "c", "d", "e", "f", "g"};
Log* g_recordLog = nullptr;
void LogRecord(ELevelDrawData&, EOrderTableData* record) {
  g_recordLog->push_back(std::string("record ") + kNames[record->flags >> 8]);
}

EOrderTableData Record(int name, int group, int order, uint32_t flags = 0) {
  EOrderTableData r;
  r.SetDefaults();
  r.sortGroup = group;
  r.order = order;
  r.flags = flags | (uint32_t(name) << 8);
  r.callback = &LogRecord;
  return r;
}

// Mid-lot scenery in view with a box the test gives.
class BoxMidLot : public EMidLotInstance {
 public:
  BoxMidLot(const MidLotObject& object, const EBound3& box) : EMidLotInstance(object), m_box(box) {}
  int VisibilityTest(E3DWindow&) override { return 0; }
  const EBound3& GetBounds() const override { return m_box; }

 private:
  EBound3 m_box;
};

class LevelFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_recordLog = &m_log;
    m_level = new ERLevel();
    m_window.SetProjection(55.0f, 4.0f / 3.0f, 0.5f, 400.0f);
    m_window.SetLookAt(EVec3(10.0f, -10.0f, 8.0f), EVec3(0.0f, 0.0f, 0.0f),
                       EVec3(0.0f, 0.0f, 1.0f));
  }
  void TearDown() override {
    m_probes.clear();
    m_level->SafeDelete();
    g_recordLog = nullptr;
    EWindow::ForgetCurrentWindows();
  }
  FrameProbe* Add(const char* name, uint32_t flags = 0xF) {
    m_probes.push_back(std::make_unique<FrameProbe>(name, &m_log, flags));
    m_level->InsertInstance(m_probes.back().get(), nullptr);
    return m_probes.back().get();
  }
  // The names of the log's lines that begin with one of the words, in order.
  Log Only(std::initializer_list<const char*> words) const {
    Log out;
    for (const std::string& line : m_log)
      for (const char* w : words)
        if (line.find(w) != std::string::npos) out.push_back(line);
    return out;
  }

  Log m_log;
  ERLevel* m_level = nullptr;
  E3DWindow m_window;
  std::vector<std::unique_ptr<FrameProbe>> m_probes;
};

TEST_F(LevelFrameTest, TheDrawRunsInItsOrder) {
  m_level->SetRoomCount(1);
  FrameProbe* floor = Add("floor", 0xF | EInstance::kRoomFloor);
  Add("sky", 0xF | EInstance::kStructure);
  Add("object");
  FrameProbe* hidden = Add("hidden");
  hidden->m_vis = EBaseInstance::kVisOutside;
  ASSERT_EQ(m_level->GetRoomFloor(0), floor);
  EOrderTableData floorRecord = Record(0, 0, 0);
  floorRecord.instance = floor;
  m_level->RegisterFloor(floorRecord);
  EOrderTableData house = Record(1, 0x2000, 0);
  m_level->InsertHouseObject(&house);
  EOrderTableData queued = Record(2, 0x2000, 5);
  RecordingRC rc(&m_log);
  m_window.Select(&rc);
  m_log.clear();
  m_level->InsertInOrderTable(queued);
  m_level->Draw(&rc);
  const Log expected = {"stencil 1",   "floor draw", "stencil 0", "record a",
                        "sky light",   "object light", "stencil 0", "sky draw",
                        "object draw", "record c",     "record b"};
  EXPECT_EQ(Only({"stencil", "draw", "light", "record"}), expected);
  EXPECT_EQ(m_level->GetHouseObjects(), nullptr) << "the house's records moved to the table";
  EXPECT_EQ(m_level->GetOrderTableCount(), 0);
  EXPECT_EQ(m_level->GetNumVisibleInstances(), 1u);
  EXPECT_EQ(hidden->GetVisFlags(), EBaseInstance::kVisOutside);
  floor->RemoveFromLevel();
}

// The game's effects are prepared in the draw after the effects update and before the order table
// is drawn: what they put into the table is drawn in the same frame.
ERLevel* g_effectsLevel = nullptr;
EOrderTableData g_effectRecord;

TEST_F(LevelFrameTest, TheGameEffectsJoinTheOrderTableDrawnInTheSameFrame) {
  Effects::InitializeEffectsSystem();
  HouseServices& services = GetHouseServices();
  const HouseServices saved = services;
  g_effectsLevel = m_level;
  g_effectRecord = Record(4, 0x2000, 0);
  services.prepareGameEffects = [] { g_effectsLevel->InsertInOrderTable(g_effectRecord); };
  RecordingRC rc(&m_log);
  m_window.Select(&rc);
  m_log.clear();
  m_level->Draw(&rc);
  services = saved;
  g_effectsLevel = nullptr;
  EXPECT_EQ(Only({"record"}), Log{"record e"});
  EXPECT_EQ(m_level->GetOrderTableCount(), 0);
}

TEST_F(LevelFrameTest, TheUpdateSkipsTheDelayedTheUnupdatedAndThoseOutOfView) {
  Add("plain");
  Add("frozen", 0xF | EInstance::kNoUpdate);
  Add("delayed")->m_delayed = true;
  FrameProbe* away = Add("away");
  away->SetVisFlags(EBaseInstance::kVisOutside);
  m_level->Update();
  EXPECT_EQ(m_log, Log({"plain update"}));
}

TEST_F(LevelFrameTest, AnInstanceWithoutItsViewTestIsNeverCulled) {
  RecordingRC rc(&m_log);
  m_window.Select(&rc);
  FrameProbe* open = Add("open");
  open->m_vis = EBaseInstance::kVisOutside | EBaseInstance::kVisCrossesNearPlane;
  open->SetViewTestEnabled(false);
  FrameProbe* tested = Add("tested");
  tested->m_vis = EBaseInstance::kVisOutside;
  m_level->Draw(&rc);
  EXPECT_EQ(open->GetVisFlags(), 0);
  EXPECT_FLOAT_EQ(open->GetInstAlpha(), 1.0f);
  EXPECT_EQ(Only({"draw"}), Log({"open draw"}));
}

TEST_F(LevelFrameTest, TheNearPlaneFadesOnlyBoxesAtLeastOneHigh) {
  RecordingRC rc(&m_log);
  m_window.Select(&rc);
  struct Case {
    float height;
    float alpha;
  } cases[] = {{0.99f, 1.0f}, {1.0f, 0.6f}};
  for (const Case& c : cases) {
    FrameProbe* probe = Add("near");
    probe->StoreBounds(EBound3(EVec3(0, 0, 0), EVec3(1, 1, c.height)));
    probe->m_vis = EBaseInstance::kVisCrossesNearPlane;
    m_level->GetDrawData().Setup(&rc, &m_window);
    ERLevel::CursorFacts cursor;
    EXPECT_TRUE(m_level->CullAndFadeRunTimeInstance(probe, cursor, 0.1f));
    // Crossing the near plane fades by 4 x 0.1.
    EXPECT_NEAR(probe->GetInstAlpha(), c.alpha, 1e-5f) << c.height;
    probe->RemoveFromLevel();
  }
}

TEST_F(LevelFrameTest, AnObjectAboveTheStoryOfABuildBuyToolIsNotDrawn) {
  struct Case {
    const char* what;
    ERLevel::ObjectCullFacts object;
    ERLevel::CursorFacts cursor;
    int roofMode;
    bool passes;
    float factor;
  } cases[] = {
      {"no interactor", {false, 1, 2}, {false}, 0, true, 1.0f},
      {"build/buy outside, above", {false, 0, 2}, {true, true, 0, 1}, 0, false, 1.0f},
      {"build/buy outside, special", {true, 0, 2}, {true, true, 0, 1, 0}, 0, true, 1.0f},
      {"build/buy, special, other tool", {true, 0, 2}, {true, true, 0, 1, 3}, 0, false, 1.0f},
      {"build/buy, on the story", {false, 0, 1}, {true, true, 0, 1}, 0, true, 1.0f},
      {"cursor in a room, above", {true, 2, 2}, {true, false, 4, 1}, 0, false, 1.0f},
      {"live cursor outside, indoor object", {false, 3, 1}, {true, false, 0, 1, 0, 5}, 0, true,
       0.5f},
      {"roof hidden", {false, 0, 0, true}, {false}, 1, false, 1.0f},
      {"structure in mode 1", {false, 0, 0, false, true}, {false}, 1, true, 1.0f},
      {"structure in mode 2", {false, 0, 0, false, true}, {false}, 2, false, 1.0f},
  };
  for (const Case& c : cases) {
    float factor = -1.0f;
    EXPECT_EQ(ERLevel::ObjectCullPasses(c.object, c.cursor, c.roofMode, factor), c.passes)
        << c.what;
    if (c.passes) {
      EXPECT_FLOAT_EQ(factor, c.factor) << c.what;
    }
  }
}

TEST_F(LevelFrameTest, AMidLotBuildingOfVolume750IsNotLarge) {
  RecordingRC rc(&m_log);
  m_window.Select(&rc);
  m_level->GetDrawData().Setup(&rc, &m_window);
  MidLotObject object;
  // The wall fade's eye at (10, -10, 8). Around it, 10 x 15 x 5 is exactly 750: not large, the
  // ordinary rule keeps alpha 1. Half a unit higher it is large and holds the eye: with the wall
  // fade's interest point outside it, it fades by 2 x 0.1; with the interest point inside the box
  // shrunk by 1.5 (only along y, the side longer than 10) it stays.
  const EVec3 savedEye = g_wallFade.GetEye();
  const EVec3 savedInterest = g_wallFade.GetInterest();
  g_wallFade.SetEye(EVec3(10.0f, -10.0f, 8.0f));
  struct Case {
    float top;
    EVec3 interest;
    float alpha;
  } cases[] = {{10.0f, EVec3(100.0f, 100.0f, 0.0f), 1.0f},
               {10.5f, EVec3(100.0f, 100.0f, 0.0f), 0.8f},
               {10.5f, EVec3(5.5f, -5.0f, 6.0f), 1.0f},
               {10.5f, EVec3(10.0f, 2.0f, 6.0f), 0.8f}};
  for (const Case& c : cases) {
    g_wallFade.SetInterest(c.interest);
    BoxMidLot instance(object, EBound3(EVec3(5.0f, -12.0f, 5.0f), EVec3(15.0f, 3.0f, c.top)));
    instance.SetInstAlpha(1.0f);
    instance.SetFrontPlaneFadeMode(1);
    instance.ShouldInterestFade(false);
    EXPECT_TRUE(m_level->CullAndFadeMidLotInstance(&instance, 0.1f));
    EXPECT_NEAR(instance.GetInstAlpha(), c.alpha, 1e-5f) << c.top << " " << c.interest.y;
  }

  // The interest point inside the shrunk box, but the selected Tuk inside a rabbit hole (its
  // record's field 80): the building fades all the same.
  struct SelectedTukFlow : public GameFlowService {
    cXObject* GetSelectedPerson() override { return person; }
    cXObject* person = nullptr;
  } flow;
  Neighbor record;
  cXPerson tuk(nullptr);
  tuk.SetNeighbor(&record);
  flow.person = &tuk;
  GameFlowService* savedFlow = SetGameFlowService(&flow);
  g_wallFade.SetInterest(EVec3(5.5f, -5.0f, 6.0f));
  for (const short field : {short(0), short(1)}) {
    record.SetNeighborPersonData(PersistentData::kRabbitHole, field);
    BoxMidLot instance(object, EBound3(EVec3(5.0f, -12.0f, 5.0f), EVec3(15.0f, 3.0f, 10.5f)));
    instance.SetInstAlpha(1.0f);
    instance.SetFrontPlaneFadeMode(1);
    instance.ShouldInterestFade(false);
    EXPECT_TRUE(m_level->CullAndFadeMidLotInstance(&instance, 0.1f));
    EXPECT_NEAR(instance.GetInstAlpha(), field != 0 ? 0.8f : 1.0f, 1e-5f) << field;
  }
  SetGameFlowService(savedFlow);
  tuk.SetNeighbor(nullptr);
  g_wallFade.SetEye(savedEye);
  g_wallFade.SetInterest(savedInterest);
}

TEST_F(LevelFrameTest, TheOrderTableSortsStablyWithSelfDrawnRecordsLast) {
  RecordingRC rc(&m_log);
  m_window.Select(&rc);
  m_level->GetDrawData().Setup(&rc, &m_window);
  // Pushed at the head: the list order is the reverse of the insertion.
  EOrderTableData records[] = {
      Record(0, 0x2000, 1, EOrderTableData::kDrawsItself),  // last, whatever its group
      Record(1, 0x4000, 0),                                 // the larger group
      Record(2, 0x2000, 0),                                 // equal to 3 and 4
      Record(3, 0x2000, 0),
      Record(4, 0x2000, 0),
      Record(5, 0x2000, 3),                                 // the larger order first
  };
  // Equal records but for their user data: the smaller value first, the largest values included.
  records[3].userData = ~uintptr_t(0);
  records[4].userData = 1;
  records[2].userData = 1;
  for (EOrderTableData& r : records) m_level->InsertInOrderTable(r);
  m_log.clear();
  m_level->DrawOrderTable();
  // 2 and 4 are equal: list order puts the later insertion (4) first.
  EXPECT_EQ(Only({"record"}),
            Log({"record f", "record e", "record c", "record d", "record b", "record a"}));
  EXPECT_EQ(m_log.back(), "alpha 1.000000");
  EXPECT_EQ(m_level->GetOrderTableCount(), 0);
  EXPECT_EQ(ERLevel::GetOTDPoolUsed(), 0);
}

TEST_F(LevelFrameTest, OneRecordIsDrawnWithoutSorting) {
  RecordingRC rc(&m_log);
  m_level->GetDrawData().Setup(&rc, nullptr);
  EOrderTableData one = Record(6, 0x2000, 0);
  m_level->InsertInOrderTable(one);
  EXPECT_EQ(m_level->GetOrderTableCount(), 1);
  m_log.clear();
  m_level->DrawOrderTable();
  EXPECT_EQ(Only({"record"}), Log({"record g"}));
  EXPECT_EQ(m_level->GetOrderTableCount(), 0);
  EXPECT_EQ(ERLevel::GetOTDPoolUsed(), 0);
}

TEST_F(LevelFrameTest, AFloorRecordIsFiledUnderItsInstancesRoom) {
  m_level->SetRoomCount(2);
  FrameProbe* probe = Add("thing");
  probe->SetRoomIndex(1);
  EOrderTableData r = Record(0, 0, 0);
  r.instance = probe;
  m_level->RegisterFloor(r);
  EOrderTableData outside = Record(1, 0, 0);
  m_level->RegisterFloor(outside);
  ASSERT_NE(m_level->GetRoomFloorList(1), nullptr);
  EXPECT_EQ(m_level->GetRoomFloorList(1)->instance, probe);
  ASSERT_NE(m_level->GetRoomFloorList(2), nullptr) << "no instance: the outside list";
  EXPECT_EQ(m_level->GetRoomFloorList(0), nullptr);
}

// A building shell kept among the sky domes draws after the level's own sky and geometry, and only
// when in view; the other domes draw without a view test.
TEST_F(LevelFrameTest, BuildingShellsAmongTheSkyDomesDrawAfterTheDomesWhenInView) {
  static FrameProbe* shells[2] = {};
  const ERLevel::DrawServices saved = ERLevel::GetDrawServices();
  ERLevel::GetDrawServices().isShell = [](EInstance* instance) {
    return instance == shells[0] || instance == shells[1];
  };
  FrameProbe* sky = Add("sky", 0xF | EInstance::kStructure);
  sky->m_vis = EBaseInstance::kVisOutside;
  shells[0] = Add("shell", 0xF | EInstance::kStructure);
  shells[1] = Add("away", 0xF | EInstance::kStructure);
  shells[1]->m_vis = EBaseInstance::kVisOutside;
  Add("object");
  RecordingRC rc(&m_log);
  m_window.Select(&rc);
  m_log.clear();
  m_level->Draw(&rc);
  EXPECT_EQ(Only({"draw"}), Log({"sky draw", "shell draw", "object draw"}));
  EXPECT_EQ(shells[1]->GetVisFlags(), EBaseInstance::kVisOutside);
  ERLevel::GetDrawServices() = saved;
  shells[0] = shells[1] = nullptr;
}

// The draw data sends a view matrix only when it differs from the one sent last; the shadow pass
// marks the outside shadow view as sent, so that a caster outdoors keeps the light's view.
TEST_F(LevelFrameTest, AViewMatrixMarkedAsSentIsNotSentAgain) {
  RecordingRC rc(&m_log);
  ELevelDrawData& dd = m_level->GetDrawData();
  dd.Setup(&rc, &m_window);
  m_log.clear();
  const EMat4* outside = &dd.GetOutsideShadowViewMatrix();
  EMat4 other;
  other.Id();
  dd.SetCurrentViewMatrix(outside);
  dd.SetViewMatrix(outside);
  EXPECT_TRUE(Only({"view"}).empty()) << "marked as sent";
  dd.SetViewMatrix(&other);
  dd.SetViewMatrix(&other);
  EXPECT_EQ(Only({"view"}).size(), 1u) << "a repeat is dropped";
  dd.ForgetViewMatrix();
  dd.SetViewMatrix(&other);
  EXPECT_EQ(Only({"view"}).size(), 2u) << "forgotten, it is sent again";
  dd.Setup(&rc, &m_window);
  dd.SetViewMatrix(outside);
  EXPECT_EQ(Only({"view"}).size(), 3u) << "a new pass sends its first view";
  dd.Setup(nullptr, nullptr);
}

}  // namespace
