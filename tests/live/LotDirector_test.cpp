// The camera director, the plumb bob and the sprites over the sample lot. A scripted shot with its
// letterbox on shows the lot between two black bars over the top and bottom fifth of the screen
// until the shot hands the camera back; the selected Tuk wears the plumb bob in its mood's colour;
// a hungry Tuk thinks of food in its balloon while the other one's skill meter fills. The frames
// are held against reviewed pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/EBoundSphere.h"
#include "base/file/ENgcFile.h"
#include "engine/anim/EAnimController.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/ruq/RuqServices.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/PlumbBob.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ETukShadow.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/sampledata/SampleAnimations.h"
#include "tools/sampledata/SampleCharacters.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleFurniture.h"
#include "tools/sampledata/SamplePlumbBob.h"
#include "tools/sampledata/SampleSprites.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/world/ESpriteRender.h"
#include "game/world/ESpriteRenderMan.h"
#include "game/world/ObjectRenderTables.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"

namespace {

constexpr int kDirectorWidth = 640;
constexpr int kDirectorHeight = 480;
class LotDirectorTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    // The sample set's level, furniture, looks and animations on the disc.
    std::vector<SampleResource> resources;
    for (LevelResource& r : GlobalLevelResources())
      resources.push_back({r.type, r.name, std::move(r.bytes)});
    SampleFurniture::AddResources(&resources);
    SamplePlumbBob::AddResources(&resources);
    SampleSprites::AddResources(&resources);
    SampleCharacters::AddResources(&resources);
    SampleAddAnimations(&resources);
    std::map<std::string, std::vector<std::pair<uint32_t, std::vector<uint8_t>>>> types;
    for (SampleResource& r : resources) {
      // The note tracks are not read here.
      if (r.type == "notetracks") continue;
      const uint32_t id = r.id != 0 ? r.id : EResourceManager::CalcId(r.name.c_str());
      types[r.type].push_back({id, std::move(r.bytes)});
    }
    GlobalIndexWriter index;
    for (const auto& [type, entries] : types) {
      ArchiveWriter archive;
      archive.Add(0x0BADF00Du, {1, 2, 3, 4, 5});  // no real entry at position 0
      for (const auto& [id, bytes] : entries) archive.Add(id, bytes);
      index.AddType(0, type, archive.records());
      ASSERT_TRUE(
          WriteDataFile(DVDHostGetRoot(), ArchiveWriter::ArchiveName(type), archive.bytes()));
    }
    ASSERT_TRUE(index.WriteToRoot(DVDHostGetRoot()));
    // The appearance tables the Tuks' descriptions read, as the creation database gives them.
    QuickdataImageBuilder tables;
    Appearance::AddAppearanceTables(tables, SampleCharacters::Tables());
    std::vector<uint8_t> image(7, 0xEE);
    const std::vector<uint8_t> built = tables.Build();
    image.insert(image.end(), built.begin(), built.end());
    ASSERT_TRUE(WriteDataFile(DVDHostGetRoot(), "appearance.bin", image));
    m_savedWork[0] = ENgcEngine::mpTextureWorkBuffer;
    m_savedWork[1] = ENgcEngine::mpSwizzledTextureWorkBuffer;
    ENgcEngine::mpTextureWorkBuffer = m_work[0];
    ENgcEngine::mpSwizzledTextureWorkBuffer = m_work[1];
  }
  void TearDown() override {
    SetRuqServices(nullptr);
    s_tables = nullptr;
    ENgcEngine::mpTextureWorkBuffer = m_savedWork[0];
    ENgcEngine::mpSwizzledTextureWorkBuffer = m_savedWork[1];
    LiveHouseholdTest::TearDown();
  }
  // Loads the appearance tables (on the loader's thread) and gives them to the descriptions.
  void LoadAppearanceTables() {
    EFile* file = ENgcFile::Creator(nullptr, "appearance.bin", "r", EFile::kDeviceDisc,
                                    EFile::kAccessAny, 0, 0);
    ASSERT_NE(file, nullptr);
    file->Seek(7, EFile::kSeekStart);
    ASSERT_TRUE(m_tables.Load(file, 0));
    file->Destroy();
    s_tables = &m_tables;
    RuqServices services = GetRuqServices();
    services.quickdata = [] { return static_cast<const ERQuickdata*>(s_tables); };
    SetRuqServices(&services);
  }

  // The frame at the hour, the camera looking at the point from the side of the lot, with the plumb
  // bob and a director's bars when asked.
  std::vector<uint8_t> FrameAt(short hour, short minute, const EVec3& at, bool plumbBob = false,
                               CameraDirector* director = nullptr,
                               ESpriteRenderMan* sprites = nullptr) {
    GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                GameTime::GameStartDay, hour, minute, 0);
    if (!m_holdFrame) Frame();
    if (ETuksCam* camera = _gd.GetPlayerCamera()) {
      camera->SetPos(at + EVec3(7.0f, 0.0f, 4.0f), at + EVec3(0.0f, 0.0f, 0.8f),
                     EVec3(0.0f, 0.0f, 1.0f));
      camera->UpdateWin();
    }
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    if (EHouse* house = _globals.GetCurHouse())
      if (ERLevel* level = house->GetCurrentERLevel()) level->DrawToShadowMap(&rc);
    // The sprites into the house's order table, the lot, then the plumb bob as the pointer's draw
    // record draws it, then the director's bars as live mode's main draw ends.
    if (sprites != nullptr) sprites->DrawIntoOrderTable();
    m_home.Live()->DrawLot(&rc);
    if (PlumbBob* bob = PlumbBob::GetPlumbob(); bob != nullptr && plumbBob) {
      bob->SetPlayerColor();
      bob->Draw(&rc);
    }
    if (director != nullptr) director->Draw(&rc);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(GXHostReadEfb(0, 0, kDirectorWidth, kDirectorHeight, rgb));
    rgb.resize(size_t(kDirectorWidth) * kDirectorHeight * 3);
    rc.Terminate();
    delete rc.DetachList();
    return rgb;
  }

  // Both Tuks standing in their idle at 08:00, the first one selected; the point between them.
  EVec3 SetTheScene() {
    std::vector<cXPerson*> tuks = LiveTuks();
    EXPECT_EQ(tuks.size(), 2u);
    EHouse* house = _globals.GetCurHouse();
    house->GetObjectManager()->GiveEveryObjectItsInstance();
    MorningLight(house);
    for (cXPerson* tuk : tuks)
      tuk->GetAnimController().SetTrackAnim(kTrackFlagDefault,
                                            EResourceManager::CalcId(kSampleStandIdleAnim, true),
                                            kTrackBlendDefault, -1.0f, nullptr);
    Frame();
    EVec3 middle(0.0f, 0.0f, 0.0f);
    for (cXPerson* tuk : tuks) {
      EMat4 orient;
      static_cast<ETuk*>(tuk->GetETukPerson())->GetOrient(orient);
      middle = middle + static_cast<const EVec3&>(orient[3]) * 0.5f;
    }
    _globals.SetSelectedPerson(tuks[0]);
    return middle;
  }
  bool Black(const std::vector<uint8_t>& rgb, int x, int y) const {
    const uint8_t* p = &rgb[3 * size_t(y * kDirectorWidth + x)];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }

  // The morning skies of the sample weather on the house's world lighting.
  void MorningLight(EHouse* house) {
    WorldLighting::Sequences skies;
    const std::vector<uint8_t> bin = SampleWeatherBin();
    ASSERT_TRUE(WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies));
    alignas(8) static uint8_t table[16 + 116] = {};
    table[15] = 1;
    auto* row = reinterpret_cast<Level::LightingSequence*>(table);
    row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
    house->GetWorldLighting()->SetDayNightLightTable(row);
    house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
  }

  static inline ERQuickdata* s_tables = nullptr;
  // Set: FrameAt draws the frame that was last run again, so that two pictures of one moment can
  // be compared.
  bool m_holdFrame = false;
  ERQuickdata m_tables;
  alignas(32) uint8_t m_work[2][ENgcEngine::kTextureWorkBufferSize];
  void* m_savedWork[2] = {};
  ngctest::ConsoleResourceGraphics m_gfx;
};

// Each frame test runs in a process of its own (one test a suite): the household's disc is set up
// once a process.
class LotLetterboxTest : public LotDirectorTest {};
class LotPlumbBobTest : public LotDirectorTest {};
class LotSpritesTest : public LotDirectorTest {};

ESpriteRenderMan* s_manager = nullptr;

// The sample sprite rows in memory, as the objects database holds them.
struct SampleSpriteTable {
  struct Row {
    SpriteIdToResIdNode node;
    SpritePlacement placement;
  };
  SampleSpriteTable() {
    s_rows = &m_rows;
    for (const GameTables::SpriteSpec& spec : SampleSprites::Rows()) {
      Row& row = m_rows[spec.id];
      row.node.spriteId = spec.id;
      row.node.shaderId = spec.shader;
      for (int i = 0; i < 3; ++i) row.placement.offset[i] = spec.offset[i];
      for (int i = 0; i < 2; ++i) row.placement.halfSize[i] = spec.halfSize[i];
      row.node.placement.Set(&row.placement);
    }
  }
  ~SampleSpriteTable() { s_rows = nullptr; }
  static const SpriteIdToResIdNode* Find(uint32_t id) {
    auto it = s_rows->find(id);
    return it != s_rows->end() ? &it->second.node : nullptr;
  }
  static inline std::map<uint32_t, Row>* s_rows = nullptr;
  std::map<uint32_t, Row> m_rows;
};

TEST_F(LotLetterboxTest, AScriptedShotShowsTheLetterboxUntilItHandsTheCameraBack) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      restest::ManagerScope animations(_animman, "animations");
      restest::ManagerScope characters(_characterman, "characters");
      LoadAppearanceTables();
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      restest::ManagerScope datasets(_datasetman, "datasets");
      const EVec3 middle = SetTheScene();
      CameraDirector shotDirector;
      CameraDirector* director = &shotDirector;
      FrameAt(8, 0, middle);
      // The shot holds the camera until released, with its bars.
      director->RegisterCurrentCamera(_gd.GetPlayerCamera(), false);
      director->SetHoldState(0.0f);
      director->LetterBox(true);
      const std::vector<uint8_t> shot = FrameAt(8, 0, middle, false, director);
      EXPECT_TRUE(director->IsInControl());
      // The bars cover rows 0 to 95 and 384 to 479 across the whole width.
      const struct {
        int y;
        bool black;
      } rows[] = {{0, true}, {95, true}, {97, false}, {382, false}, {385, true}, {479, true}};
      for (const auto& r : rows)
        for (int x : {2, 320, 637}) EXPECT_EQ(Black(shot, x, r.y), r.black) << x << ", " << r.y;
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_letterbox",
                                          shot, kDirectorWidth, kDirectorHeight));
      EXPECT_TRUE(director->ReleaseToGameCamera());
      EXPECT_FALSE(director->GetLetterBox());
      const std::vector<uint8_t> played = FrameAt(8, 0, middle, false, director);
      EXPECT_FALSE(Black(played, 320, 10));
      EXPECT_FALSE(Black(played, 320, 470));
      // The plumb bob that live mode started goes with the house, before the managers.
      _globals.GetCurHouse()->Cleanup();
      EXPECT_FALSE(PlumbBob::IsRunning());
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

TEST_F(LotPlumbBobTest, TheSelectedTukWearsThePlumbBobInItsMoodColour) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      restest::ManagerScope animations(_animman, "animations");
      restest::ManagerScope characters(_characterman, "characters");
      LoadAppearanceTables();
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      restest::ManagerScope datasets(_datasetman, "datasets");
      const EVec3 middle = SetTheScene();
      PlumbBob::StartupAll();
      PlumbBob* bob = PlumbBob::GetPlumbob();
      ASSERT_NE(bob, nullptr);
      ASSERT_NE(bob->GetModelObject()->GetModel(), nullptr) << "the sample plumb bob model";
      // Over the selected Tuk's tile at the height of its spine bone, as the Tuk tool places it:
      // the sample skeleton's head, which the animator answers for from the node matrices of the
      // Tuk's last draw.
      cXPerson* tuk = _globals.GetSelectedPerson();
      ASSERT_NE(tuk, nullptr);
      SAnimator2* animator = tuk->GetSAnimator();
      ASSERT_NE(animator, nullptr);
      FrameAt(8, 0, middle);
      EVec3 spine(0.0f);
      ASSERT_TRUE(animator->GetBonePos(SAnimator::kBoneSpine, spine)) << "the skeleton's head";
      const EVec3 feet = tuk->GetLocationVec();
      EXPECT_NEAR(spine.z - feet.z, kSampleAdultHeadHeight, 0.05f) << "the head over the feet";
      EVec3 target = feet;
      target.z = feet.z + spine.z;
      bob->SetRotating(true);
      bob->ClearFrameUpdateCount();
      bob->SetState(3);
      bob->SetTargetPos(&target);
      bob->Update(0);
      // A contented Tuk's mood colour: green.
      PlumbBob::s_plumbBobParms.colour = EVec3(0.0f, 1.0f, 0.0f);
      FrameAt(8, 0, middle, true);
      const std::vector<uint8_t> plain = FrameAt(8, 0, middle);
      const std::vector<uint8_t> worn = FrameAt(8, 0, middle, true);
      int greener = 0;
      for (size_t p = 0; p < size_t(kDirectorWidth) * kDirectorHeight; ++p)
        greener += worn[p * 3 + 1] > plain[p * 3 + 1] + 20 && worn[p * 3] < plain[p * 3] + 20;
      EXPECT_GT(greener, 20) << "the plumb bob shows in green";
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_plumbbob", worn,
                                          kDirectorWidth, kDirectorHeight));
      PlumbBob::s_plumbBobParms = PlumbBobParms();
      // The house's clean-up shuts the plumb bob down: it lets its model go before the managers
      // shut down (a model still held then would be lost to the leak check).
      _globals.GetCurHouse()->Cleanup();
      EXPECT_FALSE(PlumbBob::IsRunning());
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// The selected Tuk, starving, shows its hunger icon in the red balloon of a desperate need; the
// other Tuk gains a skill and its meter grows over its head, filled to seven tenths.
TEST_F(LotSpritesTest, AHungryTuksBalloonAndAnotherTuksSkillMeterFloatOverThem) {
  Run([this] {
    ASSERT_TRUE(_resLoader.Init());
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      restest::ManagerScope animations(_animman, "animations");
      restest::ManagerScope characters(_characterman, "characters");
      LoadAppearanceTables();
      std::string error;
      ASSERT_TRUE(m_home.EnterLiveMode(&error)) << error;
      restest::ManagerScope datasets(_datasetman, "datasets");
      const EVec3 middle = SetTheScene();
      std::vector<cXPerson*> tuks = LiveTuks();
      ASSERT_EQ(tuks.size(), 2u);
      // This household runs without the game-wide defaults: the sprite manager and the sprite
      // table that the game makes at its start are made here, with the sample rows.
      ESpriteRenderMan manager;
      ESpriteRender* hungry = manager.AddSprite(tuks[0]);
      ESpriteRender* learning = manager.AddSprite(tuks[1]);
      SampleSpriteTable table;
      const SpriteTableLookup savedTable = ESpriteRender::s_spriteTable;
      ESpriteRender::s_spriteTable = &SampleSpriteTable::Find;
      const PresentationHooks savedHooks = cXObject::sPresentationHooks;
      s_manager = &manager;
      cXObject::sPresentationHooks.updateSpriteRenderer = [](SpriteSlot* slot) {
        s_manager->SetSprite(slot);
      };
      auto frame = [&] {
        Frame();
        manager.Update(_dt);
      };
      // The hunger balloon of the desperate table, kept up for the picture.
      Simulation::CommodityManager* needs = tuks[0]->GetNeighbor()->GetCommodityManager();
      ASSERT_NE(needs, nullptr);
      needs->ShowMotiveThoughtBalloon(static_cast<Simulation::CommodityKind>(0x01000001), true, false);
      SpriteSlot* balloon = tuks[0]->GetSpriteSlot(0);
      ASSERT_TRUE(balloon->IsActive());
      EXPECT_EQ(balloon->GetSpriteID(), int(SampleSprites::kFirstMotiveIcon));
      EXPECT_EQ(balloon->GetBalloonSprite(), int(SampleSprites::kFirstBalloonSprite) + 1);
      balloon->ActivateForTicks(-1);
      // A skill meter: sprite 7 of a meter slot.
      SpriteSlot* meter = tuks[1]->GetSpriteSlot(0);
      meter->Reset();
      meter->SetOptions(SpriteSlot::kSkillMeter);
      meter->SetSprite(7, 1, false);
      meter->ActivateForTicks(-1);
      EXPECT_TRUE(hungry->GetMarkedAsNew());
      EXPECT_TRUE(learning->GetMarkedAsNew());
      // A second of frames: the shaders arrive, the meter waits, grows and settles.
      for (int i = 0; i < 60; ++i) frame();
      EXPECT_NE(hungry->GetMainShader().shader, nullptr);
      EXPECT_NE(hungry->GetBalloonShader().shader, nullptr);
      EXPECT_EQ(learning->GetSkillMeterState(), ESpriteRender::kMeterSkill);
      EXPECT_FLOAT_EQ(learning->GetSkillmeterValue(), 0.7f);
      EXPECT_NE(learning->GetMeterModel(), nullptr) << "the sample skill meter";
      const ETuk* hungryTuk = static_cast<const ETuk*>(tuks[0]->GetETukPerson());
      EXPECT_EQ(hungryTuk->GetPlumbBobState(), 10u) << "another sprite takes the plumb bob's place";
      FrameAt(8, 0, middle);  // a Tuk's first draw after its build draws nothing
      const std::vector<uint8_t> shown = FrameAt(8, 0, middle, false, nullptr, &manager);
      m_holdFrame = true;
      const std::vector<uint8_t> plain = FrameAt(8, 0, middle);
      m_holdFrame = false;
      int changed = 0;
      for (size_t p = 0; p < plain.size(); ++p) changed += plain[p] != shown[p];
      EXPECT_GT(changed, 300) << "the balloon shows";
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_sprites", shown,
                                          kDirectorWidth, kDirectorHeight));
      // The balloon ends: the renderer draws nothing more and the Tuk's display goes back.
      balloon->Deactivate();
      meter->Deactivate();
      for (int i = 0; i < 60; ++i) frame();
      EXPECT_EQ(learning->GetSkillMeterState(), ESpriteRender::kMeterNone);
      EXPECT_EQ(learning->GetMeterModel(), nullptr);
      FrameAt(8, 0, middle);
      const std::vector<uint8_t> after = FrameAt(8, 0, middle, false, nullptr, &manager);
      m_holdFrame = true;
      EXPECT_EQ(after, FrameAt(8, 0, middle)) << "nothing shows once the slots are inactive";
      m_holdFrame = false;
      cXObject::sPresentationHooks = savedHooks;
      ESpriteRender::s_spriteTable = savedTable;
      s_manager = nullptr;
      manager.MarkSprite(tuks[0]);
      manager.MarkSprite(tuks[1]);
      manager.RemoveMarkedSprites();
      _globals.GetCurHouse()->Cleanup();
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace
