// The game-wide state's look-ups in the tables it loads when the main menu is first entered (and in
// the UI database of the system load), over small generated tables: rows found, rows missing, a
// row just past a table's end, tables the disc lacks or whose rows have another size. Then its
// other small services: the controller auto-mapping, the substitution strings, whether saving is
// allowed, the background colour's clear flag, the house recalculation and the free functions.
#include "game/app/EGlobal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/ngc/EController.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameUi.h"
#include "game/app/ZarqUiTables.h"
#include "game/level/LevelTables.h"
#include "game/level/lots/LotData.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/world/EFloorTileStrip.h"
#include "game/world/EHouse.h"
#include "game/world/ObjectRenderTables.h"
#include "game/world/TilePatterns.h"
#include "game/simulator/objects/CameraDirector.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/quickdata/GameTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using GameTables::LotSpec;

// The tables of the fixture, small enough to read at a glance.
const std::vector<GameTables::PatternSpec> kWalls = {{"w0", 0, 100, 0, 0, 0},
                                                     {"w1", 5, 101, 0, 0, 0},
                                                     {"w2", 8, 102, 0, 0, 1}};
const std::vector<GameTables::PatternSpec> kFloors = {{"f0", 0, 200, 0, 0, 0},
                                                      {"f1", 6, 201, 0, 0, 3}};
const std::vector<GameTables::PatternSpec> kFences = {{"g0", 12, 0, 7, 300, 2}};
const std::vector<GameTables::SpriteSpec> kSprites = {{3, 0x33, {0, 0, 0.5f}, {0.1f, 0.2f}},
                                                      {20, 0x20, {0, 0, 0.9f}, {0.25f, 0.25f}},
                                                      {21, 0x21, {}, {}},
                                                      {700, 0x700, {}, {}}};
// Three lots with their own level data; the second uses the default lighting.
const std::vector<GameTables::LevelSpec> kLevels = {
    {"Seaside", 0x1, 0, 0.0f}, {"", 0x10, 60, 0.5f}, {"Dusk", 0x800, 0, 0.0f}};
// The lots: a house, a park that is not a logical lot, a beach and a rabbit hole.
const std::vector<LotSpec> kLots = {
    {"a_house", 0, "A01", 0, 0, 8, 8, "LogicalLot", "Private", "Editable", 0},
    {"b_park", 0, "A01", 8, 0, 8, 8, "Scenery", "Public", "Editable", 1},
    {"c_beach", 0, "A01", 16, 0, 8, 8, "LogicalLot", "Public", "Editable", 15},
    {"d_cafe", 0, "A01", 24, 0, 8, 8, "RabbitHole", "Public", "Editable", 14}};

std::vector<uint8_t> TilesImage(uint32_t wallRowSize = 20) {
  QuickdataImageBuilder b;
  b.SetName("TUKSTILES");
  if (wallRowSize == 20) {
    GameTables::AddWallSet(b, kWalls);
  } else {
    // A wall set whose rows are not the record's size is not taken.
    b.AddTable("WallSet", wallRowSize, {{"w0", std::vector<uint8_t>(wallRowSize, 0), {}}});
  }
  GameTables::AddFloorSet(b, kFloors);
  GameTables::AddFenceSet(b, kFences);
  return b.Build();
}

std::vector<uint8_t> ObjectsImage() {
  QuickdataImageBuilder b;
  b.SetName("TUKSOBJECTS");
  GameTables::AddSpriteTable(b, kSprites);
  GameTables::AddCounterModels(b, {{0xC1, 0xC2, 0xC3}, {0xD1, 0xD2, 0xD3}});
  return b.Build();
}

std::vector<uint8_t> WorldImage(bool withDefault) {
  QuickdataImageBuilder b;
  b.SetName("WORLD");
  std::vector<GameTables::LightingSpec> sequences = {{"Dusk", {18.0f}, 0, 0},
                                                     {"Seaside", {0.0f, 5.5f, 19.5f}, 1, 2}};
  if (withDefault) sequences.push_back({"Default", {0.0f, 6.0f, 12.0f, 18.0f}, 1, 3});
  GameTables::AddWorld(b, sequences, kLevels);
  GameTables::AddLotData(b, kLots);
  return b.Build();
}

std::vector<uint8_t> ZarqImage() {
  QuickdataImageBuilder b;
  b.SetName("ZARQUI");
  GameTables::AddRelationshipTable(b, {{"r1", 0x54554B01, 0x5111}, {"r2", 0x54554B02, 0x5222}});
  b.AddTable("LocalizationShaders", 4,
             {{"l0", ByteWriter().U32(0xA0B0C0D1).take(), {}},
              {"l1", ByteWriter().U32(0x00000042).take(), {}}});
  GameTables::AddWantCategories(
      b, {{"c1", 1, {{2, "want_cooking"}, {7, "want_logic"}, {2, "want_second_two"}}},
          {"c2", 4, {}}});
  return b.Build();
}

// The archive of the fixture; run() loads the system and the defaults in a game-wide state of its
// own, calls the test, and resets.
class EGlobalTablesTest : public ::testing::Test {
 protected:
  struct Disc {
    bool tiles = true, objects = true, world = true, zarq = true, defaultLighting = true;
    uint32_t wallRowSize = 20;
  };

  template <typename Body>
  void Run(const Disc& disc, Body body) {
    _zemFileSys.Init(EFile::kDeviceAny);
    DataResourceTestFiles files;
    std::vector<DataResourceTestFiles::Resource> quickdatas, shaders;
    if (disc.tiles) quickdatas.push_back({"TUKSTILES", TilesImage(disc.wallRowSize)});
    if (disc.objects) quickdatas.push_back({"TUKSOBJECTS", ObjectsImage()});
    if (disc.world) quickdatas.push_back({"WORLD", WorldImage(disc.defaultLighting)});
    if (disc.zarq) quickdatas.push_back({"ZARQUI", ZarqImage()});
    for (const char* name : {"BLACKLINE", "WHITELIGHT"}) {
      ShaderFile shader;
      shader.name = name;
      shaders.push_back({name, WriteShaderFile(shader)});
    }
    files.AddType("quickdatas", quickdatas);
    files.AddType("shaders", shaders);
    files.AddType("fonts", {});
    ASSERT_TRUE(files.WriteIndex());
    const int status = restest::RunWithLoader([&] {
      gfxrestest::ResourceGraphics gfx;
      restest::ManagerScope shaderScope(_shaderman, "shaders");
      restest::ManagerScope fontScope(_fontman, "fonts");
      restest::ManagerScope quickScope(_quickdataman, "quickdatas");
      EGlobal globals;
      globals.InitSystemLoad();
      globals.SetDefaults();
      body(globals);
      globals.Reset();
      // The game singletons SetDefaults started (the object folder holds the archive's data).
      Globs::Shutdown();
      EXPECT_EQ(globals.GetWallSet(), nullptr);
      EXPECT_EQ(globals.GetWorldQuickdata(), nullptr);
      EXPECT_EQ(_quickdataman.GetRef("WORLD"), nullptr) << "released at Reset";
      EXPECT_EQ(_shaderman.GetRef("BLACKLINE"), nullptr) << "released at Reset";
    });
    EXPECT_EQ(status, 0);
  }
};

TEST_F(EGlobalTablesTest, ThePatternSetsAndAWallsPositionInItsSet) {
  Run({}, [](EGlobal& g) {
    ASSERT_EQ(g.GetWallSetCount(), 3);
    ASSERT_EQ(g.GetFloorSetCount(), 2);
    ASSERT_EQ(g.GetFenceSetCount(), 1);
    const WallTile* walls = g.GetWallSet();
    EXPECT_EQ(walls[1].price, 5);
    EXPECT_EQ(walls[2].shader, 102u);
    EXPECT_EQ(walls[2].wallType, 1);
    EXPECT_EQ(g.GetFloorSet()[1].floorType, 3);
    EXPECT_EQ(g.GetFenceSet()[0].price, 12);
    EXPECT_EQ(g.GetFenceSet()[0].style, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.GetWallIndex(&walls[i]), i);
    // Just past the set's end, before its start, between two rows, or none: not in the set.
    EXPECT_EQ(g.GetWallIndex(&walls[3]), 0);
    EXPECT_EQ(g.GetWallIndex(&walls[-1]), 0);
    const auto* between = reinterpret_cast<const WallTile*>(
        reinterpret_cast<const unsigned char*>(&walls[1]) + 4);
    EXPECT_EQ(g.GetWallIndex(between), 0);
    EXPECT_EQ(g.GetWallIndex(nullptr), 0);
  });
}

TEST_F(EGlobalTablesTest, SpritesAreFoundByIdentifierAndCountersListed) {
  Run({}, [](EGlobal& g) {
    for (const GameTables::SpriteSpec& s : kSprites) {
      const SpriteIdToResIdNode* row = g.ConvertSpriteIdToResId(s.id);
      ASSERT_NE(row, nullptr) << s.id;
      EXPECT_EQ(row->shaderId, s.shader);
      ASSERT_NE(row->placement.get(), nullptr);
      EXPECT_EQ(row->placement->halfSize[1], s.halfSize[1]);
    }
    // Below the first, between two, and above the last identifier.
    for (uint32_t id : {0u, 2u, 4u, 22u, 699u, 701u, 0xFFFFFFFFu})
      EXPECT_EQ(g.ConvertSpriteIdToResId(id), nullptr) << id;
    int count = 0;
    const ECntrMdlLkupNode* counters = g.GetCounterModelTable(&count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(counters[1].sinkModel, 0xD2u);
  });
}

TEST_F(EGlobalTablesTest, RelationshipRowsByGuid) {
  Run({}, [](EGlobal& g) {
    // The localisation shaders were read at the system load, in row order.
    EXPECT_EQ(g.GetLocalizationShaders(), (std::vector<uint32_t>{0xA0B0C0D1u, 0x42u}));
    const RelationshipTable* row = g.GetRelationshipTableRow(0x54554B02);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shaderId, 0x5222u);
    EXPECT_EQ(g.GetRelationshipTableRow(0x54554B03), nullptr);
    EXPECT_EQ(g.GetRelationshipTableRow(0), nullptr);
  });
}

// Lots count from 1; lot 0 and the lot just past the level list have no data.
TEST_F(EGlobalTablesTest, LevelDataByLotAndTheLightingSequences) {
  Run({}, [](EGlobal& g) {
    ASSERT_NE(g.GetWorldData(), nullptr);
    EXPECT_EQ(g.GetWorldData()->levels.size(), 3u);
    EXPECT_EQ(g.GetLevelData(0), nullptr);
    EXPECT_EQ(g.GetLevelData(-1), nullptr);
    EXPECT_EQ(g.GetLevelData(4), nullptr);
    ASSERT_NE(g.GetLevelData(3), nullptr);
    EXPECT_EQ(g.GetLevelData(3)->weatherFlags, 0x800u);
    EXPECT_EQ(g.GetLevelData(2)->earthquakeInterval, 60);

    const Level::LightingSequence* fallback = g.GetDefaultLightingSequence();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->entries.size(), 4u);
    EXPECT_EQ(fallback->sunsetEntry, 3);
    const Level::LightingSequence* seaside = g.GetHouseLightingSequence(1);
    ASSERT_NE(seaside, nullptr);
    EXPECT_EQ(seaside->entries.size(), 3u);
    EXPECT_EQ(seaside->sunsetEntry, 2);
    EXPECT_EQ(g.GetHouseLightingSequence(3)->entries.size(), 1u);  // "Dusk"
    // A lot without its own sequence, lot 0 and a lot past the list take the default one.
    for (int lot : {2, 0, 4}) EXPECT_EQ(g.GetHouseLightingSequence(lot), fallback) << lot;

    // The current house's lot.
    EXPECT_EQ(g.GetCurrentLevelData(), nullptr);
    EXPECT_EQ(g.GetCurrentHouseLightingSequence(), fallback);
    EHouse house;
    house.SetLotNum(1);
    g.SetCurHouseRoot(&house);
    EXPECT_EQ(g.GetCurrentLevelData(), g.GetLevelData(1));
    EXPECT_EQ(g.GetCurrentHouseLightingSequence(), seaside);
    house.SetLotNum(4);
    EXPECT_EQ(g.GetCurrentLevelData(), nullptr);
    EXPECT_EQ(g.GetCurrentHouseLightingSequence(), fallback);
    g.SetCurHouseRoot(nullptr);
  });
}

TEST_F(EGlobalTablesTest, WithoutTheDefaultRowALotWithoutItsOwnSequenceHasNone) {
  Disc disc;
  disc.defaultLighting = false;
  Run(disc, [](EGlobal& g) {
    EXPECT_EQ(g.GetDefaultLightingSequence(), nullptr);
    EXPECT_EQ(g.GetHouseLightingSequence(2), nullptr);
    EXPECT_NE(g.GetHouseLightingSequence(1), nullptr);
  });
}

// Logical lots are the rows of type "LogicalLot" or "RabbitHole", in table order.
TEST_F(EGlobalTablesTest, LotDataOfTheLogicalLotsAndTheHousesKind) {
  Run({}, [](EGlobal& g) {
    ASSERT_NE(g.GetLotData(1), nullptr);
    EXPECT_EQ(g.GetLotData(1)->kind, 0);
    ASSERT_NE(g.GetLotData(2), nullptr);
    EXPECT_EQ(g.GetLotData(2)->kind, 15);  // the park is skipped
    ASSERT_NE(g.GetLotData(3), nullptr);
    EXPECT_EQ(g.GetLotData(3)->kind, 14);
    EXPECT_EQ(g.GetLotData(4), nullptr);
    EXPECT_EQ(g.GetLotData(0), nullptr);

    // Entering a lot lays the town out from the table: the lot is the player's and the active one.
    LotsLayout* layout = LotsLayout::GetInstance();
    for (const auto& [lot, kind] : {std::pair{2, 15}, std::pair{3, 14}, std::pair{1, 0}}) {
      g.SetCurHouse(lot);
      EXPECT_EQ(layout->GetNumLogicalLots(), 3);
      ASSERT_NE(layout->GetPlayerLogicalLot(), nullptr);
      EXPECT_EQ(layout->GetPlayerLogicalLot(), layout->GetLogicalLotFromID(lot));
      EXPECT_EQ(layout->GetActiveLogicalLot(), layout->GetLogicalLotFromID(lot));
      EXPECT_EQ(layout->GetPlayerLogicalLot()->GetOwner()->GetLotKind(), kind) << lot;
    }
    // A lot the table lacks has none: the start option's lot 31 is beyond the town too.
    g.SetCurHouse(5);
    EXPECT_EQ(layout->GetPlayerLogicalLot(), nullptr);
    EXPECT_EQ(layout->GetActiveLogicalLot(), layout->GetLogicalLotFromID(1));
    g.ClearCurHouse();
    EXPECT_EQ(layout->GetNumLogicalLots(), 0);
  });
}

// The key of a found item goes to the UI-string look-up (which keeps the key when the strings lack
// it); the first item of the identifier counts.
TEST_F(EGlobalTablesTest, WishCategoryNamesByCategoryAndItem) {
  Run({}, [](EGlobal& g) {
    const ELocString found = g.GetWishesCategoryString(1, 2);
    ASSERT_NE(found.GetKey(), nullptr);
    EXPECT_STREQ(found.GetKey(), "want_cooking");
    EXPECT_STREQ(g.GetWishesCategoryString(1, 7).GetKey(), "want_logic");
    for (const auto& [category, item] :
         {std::pair{1, 3}, std::pair{4, 2}, std::pair{2, 2}, std::pair{0, 0}}) {
      const ELocString none = g.GetWishesCategoryString(category, item);
      EXPECT_EQ(none.GetKey(), nullptr) << category << " " << item;
      EXPECT_FALSE(none.IsValid());
    }
  });
}

// Tables the disc lacks, and a set whose rows have another size, give nothing.
TEST_F(EGlobalTablesTest, MissingTablesGiveNothing) {
  Disc disc;
  disc.objects = disc.world = disc.zarq = false;
  disc.wallRowSize = 24;
  Run(disc, [](EGlobal& g) {
    EXPECT_EQ(g.GetTuksObjectsQuickdata(), nullptr);
    EXPECT_EQ(g.GetWallSet(), nullptr);
    EXPECT_EQ(g.GetWallSetCount(), 0);
    EXPECT_EQ(g.GetFloorSetCount(), 2) << "the other sets stay";
    EXPECT_EQ(g.ConvertSpriteIdToResId(20), nullptr);
    int count = -1;
    EXPECT_EQ(g.GetCounterModelTable(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g.GetRelationshipTableRow(0x54554B01), nullptr);
    EXPECT_TRUE(g.GetLocalizationShaders().empty());
    EXPECT_EQ(g.GetWorldData(), nullptr);
    EXPECT_EQ(g.GetLevelData(1), nullptr);
    EXPECT_EQ(g.GetHouseLightingSequence(1), nullptr);
    EXPECT_EQ(g.GetLotData(1), nullptr);
    EXPECT_EQ(g.GetWishesCategoryString(1, 2).GetKey(), nullptr);
  });
}

// ---- controllers ----

class AutoMapController : public EController {
 public:
  void Frame(uint32_t buttons) {
    ResetControllerData(true);
    UpdateButtonData(buttons);
    EController::Update();
  }
};

class EGlobalAutoMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedManager = _pCtrlMan;
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_pads[i];
    }
    m_manager = new EControllerManager();
    _pCtrlMan = m_manager;
    m_manager->MapControllerCommands(g_tuksCtrlCommands, g_tuksCtrlNumCommands);
  }
  void TearDown() override {
    delete m_manager;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
  }
  // One frame: each pad's buttons.
  void Frame(std::vector<uint32_t> buttons) {
    for (int i = 0; i < 4; ++i) m_pads[i].Frame(i < int(buttons.size()) ? buttons[i] : 0);
  }

  static constexpr uint32_t kA = 0x40, kB = 0x80;
  AutoMapController m_pads[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_manager = nullptr;
  EControllerManager* m_savedManager = nullptr;
};

TEST_F(EGlobalAutoMapTest, TheFirstControllerPressingAMapsPlayerZero) {
  EGlobal g;
  Frame({0, kB, 0, 0});
  EXPECT_EQ(g.TryAutoMapPlayer(), -1) << "B maps nothing";
  EXPECT_FALSE(m_manager->GetPlayerMapped(0));
  // Two controllers press A in the same frame: the lower index wins.
  Frame({0, 0, kA, kA});
  EXPECT_EQ(g.TryAutoMapPlayer(), 2);
  EXPECT_TRUE(m_manager->GetPlayerMapped(0));
  EXPECT_EQ(m_manager->GetPlayerControllerIndex(0), 2);
  // Once mapped, the mapping is the answer whoever presses.
  Frame({kA, 0, 0, 0});
  EXPECT_EQ(g.TryAutoMapPlayer(), 2);
  // Unmapped again, a frame without a press maps nothing.
  m_manager->UnmapPlayer(0);
  Frame({0, 0, 0, 0});
  EXPECT_EQ(g.TryAutoMapPlayer(), -1);
  EXPECT_FALSE(m_manager->GetPlayerMapped(0));
}

// The application's frame maps player 0 only while the main menu asked for it, and then turns
// the viewer's reading of unmapped controllers off.
int s_unmappedReadSetting = 0;
TEST_F(EGlobalAutoMapTest, TheFrameMapsAfterTheMainMenuAndStopsUnmappedReading) {
  GameUi ui;
  ui.setUnmappedControllerRead = [](int setting) { s_unmappedReadSetting = setting; };
  SetGameUi(ui);
  const bool savedAutoMap = _app.GetAutoMap();
  StateMachineManager::Startup();
  s_unmappedReadSetting = 0;
  _app.SetAutoMap(false);
  Frame({0, kA, 0, 0});
  _app.Update();
  EXPECT_FALSE(m_manager->GetPlayerMapped(0));
  _app.SetAutoMap(true);
  Frame({0, 0, 0, 0});
  Frame({0, kA, 0, 0});
  _app.Update();
  EXPECT_TRUE(m_manager->GetPlayerMapped(0));
  EXPECT_EQ(m_manager->GetPlayerControllerIndex(0), 1);
  EXPECT_EQ(s_unmappedReadSetting, -1);
  _app.SetAutoMap(savedAutoMap);
  StateMachineManager::Shutdown();
  SetGameUi(GameUi());
}

// ---- other services ----

TEST(EGlobalServicesTest, SubstitutionStringsHoldTheTokensInOrder) {
  EGlobal::SetupSubstitutionStrings();
  auto text = [](int i) {
    std::string out;
    for (const unsigned short* s = EGlobal::GetSubstitutionString(i); *s != 0; ++s)
      out += char(*s);
    return out;
  };
  EXPECT_EQ(text(0), "hour");
  EXPECT_EQ(text(1), "hours24");
  EXPECT_EQ(text(16), "\\n");
  EXPECT_EQ(text(29), "CenterCursorButton");
  EXPECT_EQ(text(53), "Button3");
  EXPECT_EQ(text(54), "");
  EXPECT_EQ(text(-1), "");
}

bool s_hudInMode = false;
TEST(EGlobalServicesTest, SavingWaitsForTheHudModeAndTheLockedLetterbox) {
  GameUi ui;
  ui.hudInMode = [] { return s_hudInMode; };
  SetGameUi(ui);
  EGlobal g;
  EXPECT_TRUE(g.IsSaveGameEnabled()) << "without a director";
  g.SetDefaults();
  CameraDirector* director = g.GetGameCameraDirector();
  ASSERT_NE(director, nullptr);
  const struct {
    bool hud, locked, letterBox, enabled;
  } cases[] = {{false, false, false, true}, {true, false, false, false},
               {false, true, false, true},  {false, false, true, true},
               {false, true, true, false}};
  for (const auto& c : cases) {
    s_hudInMode = c.hud;
    c.locked ? director->SetLockState() : director->ReleaseCurrentCamera();
    director->LetterBox(c.letterBox);
    EXPECT_EQ(g.IsSaveGameEnabled(), c.enabled) << c.hud << c.locked << c.letterBox;
  }
  EXPECT_FALSE(g.IsPlayerInSocialMode(0)) << "without a selected person";
  g.Reset();
  Globs::Shutdown();
  SetGameUi(GameUi());
  s_hudInMode = false;
}

// A device whose frame buffer is not cleared.
class NoClearGraphics : public gfxrestest::ResourceGraphics {
 public:
  bool FrameBufferClearFlag() override { return m_clear; }
  bool m_clear = false;
};

TEST(EGlobalServicesTest, TheBackgroundColourKeepsTheDevicesClearFlagAndIndex) {
  NoClearGraphics gfx;
  EGlobal g;
  for (const bool clear : {false, true}) {
    gfx.m_clear = clear;
    _pGfx->SetBackgroundColor(EVec3(0.1f, 0.2f, 0.3f), 77, !clear);
    g.SetBackgroundColor(0.5f, 0.25f, 1.0f);
    EVec3 colour;
    int index = 0;
    _pGfx->GetBackgroundColor(colour, index);
    EXPECT_EQ(colour.x, 0.5f);
    EXPECT_EQ(colour.z, 1.0f);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(_pGfx->FrameBufferClearRequestFlag(), clear);
  }
}

TEST(EGlobalServicesTest, RecalcHouseNeedsAHouseAndHouseNamesAreEmptyTexts) {
  EGlobal g;
  g.RecalcHouse();  // nothing without a house
  EHouse house;
  g.SetCurHouseRoot(&house);
  g.RecalcHouse();
  EXPECT_EQ(house.GetReCalcCount(), 1);
  g.SetCurHouseRoot(nullptr);

  EXPECT_FALSE(EGlobal::HouseNameText(nullptr).IsValid());
  const ELocString name = EGlobal::HouseNameText("house 01");
  EXPECT_TRUE(name.IsValid());
  EXPECT_EQ(name.c_str()[0], 0);
}

// Day 1 of month 1 is numeral 7 (the remainder 0); the numeral counts on across months of 28
// days; the unsigned sum of a day 0 wraps like the console's.
TEST(EGlobalServicesTest, TheDayOfTheWeekNumeral) {
  cSimulator* saved = Globs::pSimulator;
  Globs::pSimulator = nullptr;
  EXPECT_EQ(GetDayOfWeekNumeral(), 0);
  cSimulator simulator;
  Globs::pSimulator = &simulator;
  const struct {
    short day, month;
    int numeral;
  } cases[] = {{1, 1, 7}, {2, 1, 1}, {7, 1, 6}, {8, 1, 7}, {28, 1, 6}, {1, 2, 7}, {2, 2, 1},
               {3, 3, 2}, {0, 1, 3}};
  for (const auto& c : cases) {
    simulator.SetGlobal(1, c.day);
    simulator.SetGlobal(7, c.month);
    EXPECT_EQ(GetDayOfWeekNumeral(), c.numeral) << c.day << "/" << c.month;
    EXPECT_EQ(GetDayOfWeekNumeralStartAtZero(), c.numeral - 1);
  }
  Globs::pSimulator = saved;
}

TEST(EGlobalServicesTest, TheTileStripPoolIsMadeOnceWithItsStrips) {
  EFloorTileStrip* pool = GetTileStripPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(GetTileStripPool(), pool);
  EXPECT_EQ(pool[kTileStripPoolSize - 1].roomId, 255);
  EXPECT_EQ(pool[0].vertexData, nullptr);
}

}  // namespace
