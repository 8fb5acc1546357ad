// Live mode shows the sample household's Tuks: save slot 1 loaded headless as the main menu loads
// it, every Tuk gets its render instance with its character model (built from its description
// with the sample looks) at live mode's start, and live mode's draw shows both Tuks standing on
// the lot at 08:00 of the first day (held against a reviewed picture); with the first Tuk selected
// its shadow caster is drawn into the level's shadow map. The game camera's own view, put on the
// selected Tuk as live mode's start puts it, shows that Tuk at its centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/EBoundSphere.h"
#include "base/file/ENgcFile.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/utility/TextureUtils.h"
#include "game/simulator/objects/ObjSelector.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/anim/EAnimController.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/RayInteractor.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/ruq/RuqServices.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ETukShadow.h"
#include "game/world/instances/ETuks3DHead.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/levelres/SampleGlobalLevel.h"
#include "tools/sampledata/SampleAnimations.h"
#include "tools/sampledata/SampleCharacters.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleFurniture.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

constexpr int kPersonsWidth = 640;
constexpr int kPersonsHeight = 480;
// The rows of the frame the selected Tuk's shadow falls on: from the Tuks' feet towards the camera.
constexpr int kShadowTop = 300;
constexpr int kShadowBottom = 400;
class LotPersonsTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    // The sample set's level, furniture, looks and animations on the disc.
    std::vector<SampleResource> resources;
    for (LevelResource& r : GlobalLevelResources()) resources.push_back({r.type, r.name, std::move(r.bytes)});
    SampleFurniture::AddResources(&resources);
    SampleCharacters::AddResources(&resources);
    SampleAddAnimations(&resources);
    // The plain shader the game keeps for its flat drawing (the pick image and the portraits'
    // key colour among it).
    resources.push_back({"shaders", "WHITELINE", SampleShader("WHITELINE", 0)});
    // The pose of the Tuks' portraits: the neutral idle the game's disc holds (with the creation
    // room's animations); the sample's standing idle stands in for it here.
    for (size_t i = 0, n = resources.size(); i < n; ++i)
      if (resources[i].type == "animations" && resources[i].name == kSampleStandIdleAnim)
        resources.push_back({"animations", "a_idle_neutral_loop_1", resources[i].bytes});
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
      ASSERT_TRUE(WriteDataFile(DVDHostGetRoot(), ArchiveWriter::ArchiveName(type), archive.bytes()));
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

  // The frame at the hour, the camera looking at the point from the side of the lot.
  std::vector<uint8_t> FrameAt(short hour, short minute, const EVec3& at) {
    GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                GameTime::GameStartDay, hour, minute, 0);
    Frame();
    if (ETuksCam* camera = _gd.GetPlayerCamera()) {
      camera->SetPos(at + EVec3(7.0f, 0.0f, 4.0f), at + EVec3(0.0f, 0.0f, 0.8f), EVec3(0.0f, 0.0f, 1.0f));
      camera->UpdateWin();
    }
    return DrawNow();
  }

  // Live mode's draw of the lot through the player camera as it stands; `after` draws over it.
  std::vector<uint8_t> DrawNow(const std::function<void(ERC*)>& after = nullptr) {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    // The swap tables the renderer's GPU set-up gives once and the reset dropped: textures with
    // 32-bit palettes are read through them (red and green from the first half-palette).
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    m_shadowDrawn = false;
    if (EHouse* house = _globals.GetCurHouse())
      if (ERLevel* level = house->GetCurrentERLevel()) m_shadowDrawn = level->DrawToShadowMap(&rc);
    m_home.Live()->DrawLot(&rc);
    if (after) after(&rc);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(GXHostReadEfb(0, 0, kPersonsWidth, kPersonsHeight, rgb));
    rgb.resize(size_t(kPersonsWidth) * kPersonsHeight * 3);
    // The frame ends as the game's frames do: the display copy clears the frame buffer's colour
    // and depth, so what the next updates draw off screen (a Tuk's portrait) is not tested against
    // the lot's depth.
    static std::vector<uint8_t> display(size_t(kPersonsWidth) * kPersonsHeight * 2);
    GXSetDispCopySrc(0, 0, kPersonsWidth, kPersonsHeight);
    GXCopyDisp(display.data(), GX_TRUE);
    GXDrawDone();
    rc.Terminate();
    delete rc.DetachList();
    return rgb;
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

  bool m_shadowDrawn = false;
  static inline ERQuickdata* s_tables = nullptr;
  ERQuickdata m_tables;
  alignas(32) uint8_t m_work[2][ENgcEngine::kTextureWorkBufferSize];
  void* m_savedWork[2] = {};
  ngctest::ConsoleResourceGraphics m_gfx;
};

TEST_F(LotPersonsTest, BothTuksStandOnTheLotAndTheSelectedOneCastsItsShadow) {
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
      // The skins' datasets, read when the Tuks' models are built.
      restest::ManagerScope datasets(_datasetman, "datasets");
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      EIObjectMan* objects = house->GetObjectManager();
      ASSERT_NE(objects, nullptr);
      objects->GiveEveryObjectItsInstance();
      // Each Tuk has its render instance with a character model, in the level, and its shadow
      // among the level's casters.
      std::vector<cXPerson*> tuks = LiveTuks();
      ASSERT_EQ(tuks.size(), 2u);
      ERLevel* level = house->GetCurrentERLevel();
      for (cXPerson* tuk : tuks) {
        auto* instance = static_cast<ETuk*>(tuk->GetETukPerson());
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(static_cast<IBaseETuk*>(instance), tuk->GetTukInstance());
        EXPECT_TRUE(instance->GetIsModelLoaded());
        ASSERT_NE(instance->GetTukModel(), nullptr);
        EXPECT_EQ(instance->GetLevel(), level);
        const auto& casters = level->GetShadowCasters();
        EXPECT_NE(std::find(casters.begin(), casters.end(), instance->GetTukShadow()), casters.end());
      }
      MorningLight(house);
      // A Tuk is drawn while its controller plays an animation: both stand in their idle.
      for (cXPerson* tuk : tuks) {
        tuk->GetAnimController().SetTrackAnim(kTrackFlagDefault,
                                              EResourceManager::CalcId(kSampleStandIdleAnim, true),
                                              kTrackBlendDefault, -1.0f, nullptr);
        ASSERT_NE(tuk->GetAnimController().GetExecutingTrack(), nullptr);
      }
      Frame();
      EVec3 middle(0.0f, 0.0f, 0.0f);
      for (cXPerson* tuk : tuks) {
        EMat4 orient;
        static_cast<ETuk*>(tuk->GetETukPerson())->GetOrient(orient);
        middle = middle + static_cast<const EVec3&>(orient[3]) * 0.5f;
      }
      // No one selected: no shadow map.
      _globals.SetSelectedPerson(nullptr);
      // The frame right after a build draws no body; the next one shows the Tuks.
      for (cXPerson* tuk : tuks)
        EXPECT_NE(static_cast<ETuk*>(tuk->GetETukPerson())->GetETukFlags() & ETuk::kJustBuilt, 0);
      FrameAt(8, 0, middle);
      for (cXPerson* tuk : tuks) {
        const uint16_t flags = static_cast<ETuk*>(tuk->GetETukPerson())->GetETukFlags();
        EXPECT_EQ(flags & (ETuk::kDrawn | ETuk::kJustBuilt), 0) << "no body the first frame";
      }
      const std::vector<uint8_t> persons = FrameAt(8, 0, middle);
      for (cXPerson* tuk : tuks)
        EXPECT_NE(static_cast<ETuk*>(tuk->GetETukPerson())->GetETukFlags() & ETuk::kDrawn, 0);
      EXPECT_FALSE(m_shadowDrawn);
      // Each Tuk's bounds follow it: the sphere round its box, a tile wide and 1.8 high (lighting
      // and the shadow map's focus read it).
      for (cXPerson* tuk : tuks) {
        auto* instance = static_cast<ETuk*>(tuk->GetETukPerson());
        EMat4 orient;
        instance->GetOrient(orient);
        EBoundSphere sphere(0.0f);
        instance->GetBoundSphere(sphere);
        EXPECT_NEAR(sphere.radius, std::sqrt(0.5f * 0.5f * 2.0f + 0.9f * 0.9f), 1e-4f);
        EXPECT_FLOAT_EQ(sphere.centre.x, orient[3].x);
        EXPECT_FLOAT_EQ(sphere.centre.y, orient[3].y);
        EXPECT_FLOAT_EQ(sphere.centre.z, orient[3].z + 0.9f);
      }
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_persons", persons,
                                          kPersonsWidth, kPersonsHeight));
      // The HUD's portrait: the first Tuk's head is drawn (not only its frame) into a box of the
      // screen.
      {
        auto* first = static_cast<ETuk*>(tuks[0]->GetETukPerson());
        ETuks3DHead* head = first->GetTukHead();
        ASSERT_NE(head, nullptr);
        DrawNow([&](ERC* rc) { head->Draw(rc, EVec2(24.0f, 346.0f), EVec2(84.0f, 406.0f)); });
        EXPECT_EQ(head->GetLastDrawKind(), 2);
      }
      // A translucent Tuk goes to the level's order table with its body, props and skill meter,
      // and without its censor.
      {
        auto* first = static_cast<ETuk*>(tuks[0]->GetETukPerson());
        auto queued = [&](EOrderTableData::Callback callback) {
          int n = 0;
          for (const EOrderTableData* r = level->GetOrderTable(); r != nullptr; r = r->next)
            n += r->callback == callback && r->userData == reinterpret_cast<uintptr_t>(first);
          return n;
        };
        tuks[0]->SetPersonData(ETuk::kCensorField, 0);
        Frame();
        DrawNow();
        first->SetInstAlpha(0.5f);
        first->Draw(level->GetDrawData());
        EXPECT_EQ(queued(&ETuk::TukOrderTableCallback), 1);
        EXPECT_EQ(queued(&ETuk::CensorOrderTableCallback), 0) << "no censor while translucent";
        EXPECT_EQ(first->GetInstAlpha(), 0.5f);
        first->SetInstAlpha(1.0f);
        DrawNow();
      }
      // A censored Tuk that starts to fade is made fully transparent, and opaque again once its
      // censor flags clear.
      {
        auto* first = static_cast<ETuk*>(tuks[0]->GetETukPerson());
        tuks[0]->SetPersonData(ETuk::kCensorField, 1);
        Frame();
        first->SetInstAlpha(0.5f);
        DrawNow();
        EXPECT_EQ(first->GetInstAlpha(), 0.0f);
        tuks[0]->SetPersonData(ETuk::kCensorField, 0);
        Frame();
        EXPECT_EQ(first->GetInstAlpha(), 1.0f);
      }
      // The first Tuk selected: its shadow caster is drawn into the shadow map. A device without a
      // shadow texture lays nothing on the ground: no pixel of the frame is darker than without a
      // selection.
      _globals.SetSelectedPerson(tuks[0]);
      const std::vector<uint8_t> selected = FrameAt(8, 0, middle);
      EXPECT_TRUE(m_shadowDrawn);
      // Each pixel's sum of red, green and blue in a frame.
      auto brightness = [](const std::vector<uint8_t>& rgb, size_t pixel) {
        return int(rgb[pixel * 3]) + int(rgb[pixel * 3 + 1]) + int(rgb[pixel * 3 + 2]);
      };
      int darkened = 0;
      for (size_t p = 0; p < size_t(kPersonsWidth) * kPersonsHeight; ++p)
        darkened += brightness(selected, p) < brightness(persons, p);
      EXPECT_EQ(darkened, 0);
      // With the console's shadow texture the map is laid on the ground: the shadow darkens the
      // ground at the Tuks' feet and nowhere else, and lightens nothing.
      m_gfx.MakeShadowMap();
      const std::vector<uint8_t> shadow = FrameAt(8, 0, middle);
      EXPECT_TRUE(m_shadowDrawn);
      int darker = 0, lighter = 0, darkerAway = 0;
      for (int y = 0; y < kPersonsHeight; ++y)
        for (int x = 0; x < kPersonsWidth; ++x) {
          const size_t p = size_t(y) * kPersonsWidth + size_t(x);
          lighter += brightness(shadow, p) > brightness(selected, p);
          if (brightness(shadow, p) < brightness(selected, p)) {
            ++darker;
            darkerAway += !(y >= kShadowTop && y < kShadowBottom);
          }
        }
      EXPECT_GT(darker, 2000);
      EXPECT_EQ(lighter, 0);
      EXPECT_EQ(darkerAway, 0);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_selected_shadow",
                                          shadow, kPersonsWidth, kPersonsHeight));
      m_gfx.ReleaseShadowMap();
      // The instances leave the level with the house, before its managers; the Tuks forget them.
      house->Cleanup();
      for (cXPerson* tuk : tuks) {
        EXPECT_EQ(tuk->GetTukInstance(), nullptr);
        EXPECT_EQ(tuk->GetETukPerson(), nullptr);
      }
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// A suite of its own: a second live-household run in one process finds no file creator.
class LotTukViewTest : public LotPersonsTest {};

// The view live mode starts with: the game camera reset onto the selected Tuk at the closest zoom,
// its eye at about the Tuk's eye height. The Tuk stands in the middle of the picture: the view's
// test of its instance (the box round its skeleton's nodes) finds it in view, and hiding it changes
// the middle of the picture.

TEST_F(LotTukViewTest, TheGameCameraShowsTheSelectedTukAtTheViewsCentre) {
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
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      house->GetObjectManager()->GiveEveryObjectItsInstance();
      MorningLight(house);
      std::vector<cXPerson*> tuks = LiveTuks();
      ASSERT_EQ(tuks.size(), 2u);
      for (cXPerson* tuk : tuks)
        tuk->GetAnimController().SetTrackAnim(kTrackFlagDefault,
                                              EResourceManager::CalcId(kSampleStandIdleAnim, true),
                                              kTrackBlendDefault, -1.0f, nullptr);
      _globals.SetSelectedPerson(tuks[0]);
      auto* tuk = static_cast<ETuk*>(tuks[0]->GetETukPerson());
      ASSERT_NE(tuk, nullptr);
      ETuksCam* camera = _gd.GetPlayerCamera();
      ASSERT_NE(camera, nullptr);
      GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                  GameTime::GameStartDay, 8, 0, 0);
      Frame();
      ELiveMode::PointCameraAtLot(camera);
      const EVec3 at = tuks[0]->GetLocationVec();
      const EVec3 off = camera->GetActualLookAt() - at;
      EXPECT_LT(off.x * off.x + off.y * off.y, 1.0f);
      EXPECT_NEAR(camera->GetZoom(), 2.5f, 1e-3f);
      EXPECT_LT(camera->GetEye().z, 2.0f) << "the closest zoom looks from the Tuk's eye height";
      EXPECT_EQ(tuk->VisibilityTest(*camera->GetWin()) & EBaseInstance::kVisOutside, 0);
      // The frame right after a build draws no body; the next one shows the Tuk. (Each frame of
      // live mode follows the Tuk: the view stays on it.)
      Frame();
      DrawNow();
      Frame();
      const std::vector<uint8_t> shown = DrawNow();
      EXPECT_EQ(tuk->GetVisFlags() & EBaseInstance::kVisOutside, 0) << "the level's draw culled the Tuk";
      tuk->SetTukIsHidden(true);
      const std::vector<uint8_t> hidden = DrawNow();
      tuk->SetTukIsHidden(false);
      // The middle third of the picture's columns.
      int changed = 0;
      for (int y = 0; y < kPersonsHeight; ++y)
        for (int x = kPersonsWidth / 3; x < 2 * kPersonsWidth / 3; ++x) {
          const size_t p = 3 * (size_t(y) * kPersonsWidth + size_t(x));
          changed += shown[p] != hidden[p] || shown[p + 1] != hidden[p + 1] || shown[p + 2] != hidden[p + 2];
        }
      EXPECT_GT(changed, 10000) << "the selected Tuk fills the middle of the view";
      house->Cleanup();
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// A suite of its own: a second live-household run in one process finds no file creator.
class LotTukPickTest : public LotPersonsTest {};

// Live mode's pointer over a Tuk standing in front of the fridge, the camera looking past the Tuk
// at the fridge: the pick image shows the Tuk's posed body in its identifier colour, so the pointer
// on the body picks the Tuk (not the fridge behind it), and the pointer beside the body, still
// inside the box the pointer tests the Tuk by, picks the fridge that shows there; beside the Tuk
// and past the fridge's side, where neither shows, nothing is picked. (The sample skeleton's node
// 3, round which that box lies, is at the Tuk's feet: the points are below a metre.)
TEST_F(LotTukPickTest, ATukIsPickedWhereItsBodyShowsAndTheFridgeBehindItBesideTheBody) {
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
      ERShader* keptPlain = _globals.GetWhiteLineShader();
      if (keptPlain == nullptr)
        _globals.SetWhiteLineShader(static_cast<ERShader*>(_shaderman.AddRef("WHITELINE", nullptr, 0)));
      ASSERT_NE(_globals.GetWhiteLineShader(), nullptr);
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      EIObjectMan* objects = house->GetObjectManager();
      ASSERT_NE(objects, nullptr);
      objects->GiveEveryObjectItsInstance();
      MorningLight(house);
      std::vector<cXPerson*> tuks = LiveTuks();
      ASSERT_EQ(tuks.size(), 2u);
      // The first Tuk is selected (the objects offer it their interactions, and the interest fade
      // gives the pyramid its ordinary exclusion height); the pointer looks at the second.
      _globals.SetSelectedPerson(tuks[0]);
      // The fridge's render instance.
      std::vector<ITukInstance*> instances;
      objects->GetObjects(instances);
      ITukInstance* fridge = nullptr;
      for (ITukInstance* instance : instances) {
        cXObject* object = instance != nullptr ? instance->GetXOb() : nullptr;
        if (object != nullptr && object->GetDefinitionGUID() == SampleHousehold::kFridgeGuid)
          fridge = instance;
      }
      ASSERT_NE(fridge, nullptr);
      const EVec3 fridgeAt = fridge->GetXOb()->GetLocationVec();
      // The second Tuk stands 0.7 in front of the fridge's middle.
      cXPerson* person = tuks[1];
      auto* tuk = static_cast<ETuk*>(person->GetETukPerson());
      ASSERT_NE(tuk, nullptr);
      // The way the fridge faces, as a world direction.
      EVec3 facing = FTilePt(int(fridge->GetXOb()->GetDirection())).ToWorldSpace3();
      ASSERT_GT(facing.Mag(), 0.0f);
      facing.Normalize();
      FTilePt stand;
      stand.SetFromWorldSpace(fridgeAt + facing * 0.7f);
      person->SetLocation(stand, fridge->GetXOb()->GetLevel());
      for (cXPerson* t : tuks)
        t->GetAnimController().SetTrackAnim(kTrackFlagDefault,
                                            EResourceManager::CalcId(kSampleStandIdleAnim, true),
                                            kTrackBlendDefault, -1.0f, nullptr);
      GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                  GameTime::GameStartDay, 8, 0, 0);
      Frame();
      Frame();
      const EVec3 tukAt = person->GetLocationVec();
      EVec3 away = tukAt - fridgeAt;
      away.z = 0.0f;
      ASSERT_GT(away.Mag(), 0.5f);
      away.Normalize();
      const EVec3 side(-away.y, away.x, 0.0f);
      // The camera six metres out, at the Tuk's waist height, looking past the Tuk at the fridge.
      ETuksCam* camera = _gd.GetPlayerCamera();
      ASSERT_NE(camera, nullptr);
      const EVec3 waist = tukAt + EVec3(0.0f, 0.0f, 0.8f);
      camera->SetPos(waist + away * 6.0f, waist, EVec3(0.0f, 0.0f, 1.0f));
      camera->UpdateWin();
      CameraManager::GetSingleton()->SetCamera(camera);
      // Live mode's frame is drawn before the pointer picks, as in the game.
      DrawNow();
      InteractorModule::RayInteractor pointer;
      struct Case {
        const char* name;
        EVec3 at;
        ITukInstance* expected;
      };
      const Case cases[] = {
          {"the Tuk's body", tukAt + EVec3(0.0f, 0.0f, 0.7f), tuk},
          {"beside the Tuk's legs", tukAt + side * 0.25f + EVec3(0.0f, 0.0f, 0.5f), fridge},
          {"beside the Tuk, past the fridge", tukAt + side * 0.6f + EVec3(0.0f, 0.0f, 0.5f), nullptr},
      };
      // The pick at the point (the pointer picks on every fifth call).
      auto pickAt = [&](const EVec3& at) {
        EVec2 screen(0.0f, 0.0f);
        EXPECT_TRUE(_globals.TransformToScreen(at, screen));
        pointer.SetCursorScreenPos(EVec2(screen.x * 640.0f, screen.y * 448.0f));
        InteractorModule::RayInteractor::ResetPickCounter();
        pointer.CastRay();
        for (int i = 0; i < 5; ++i) pointer.RaySceneObjectsIntersectTest(objects);
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pickAt(c.at);
        const std::vector<ITukInstance*>& candidates = pointer.GetPickCandidates();
        // The ray meets the box the pointer tests the Tuk by, and the fridge's.
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), tuk), candidates.end());
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), fridge), candidates.end());
        const std::vector<ITukInstance*>& picked = pointer.GetPickedInstances();
        if (c.expected == nullptr) {
          EXPECT_TRUE(picked.empty());
        } else {
          ASSERT_EQ(picked.size(), 1u);
          EXPECT_EQ(picked[0], c.expected);
        }
      }
      // A Tuk whose body is hidden is not drawn: the fridge behind it shows.
      tuk->SetTukIsHidden(true);
      pickAt(cases[0].at);
      ASSERT_EQ(pointer.GetPickedInstances().size(), 1u);
      EXPECT_EQ(pointer.GetPickedInstances()[0], fridge);
      tuk->SetTukIsHidden(false);
      _globals.SetSelectedPerson(nullptr);
      CameraManager::GetSingleton()->SetCamera(nullptr);
      if (keptPlain == nullptr) {
        _shaderman.DelRef(EResourceManager::CalcId("WHITELINE", true), EResourceManager::kDelRefNormal);
        _globals.SetWhiteLineShader(nullptr);
      }
      house->Cleanup();
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

// A suite of its own: a second live-household run in one process finds no file creator.
class LotTukPortraitTest : public LotPersonsTest {};

// What a Tuk's portrait holds: its opaque pixels, those of them left in the magenta key colour or
// black, those of a skin's hue (red above green above blue), the first stored row with an opaque
// pixel (a picture holds its bottom row first), and whether its four corners (background in every
// pose) are transparent.
struct PortraitCount {
  int opaque = 0;
  int key = 0;
  int black = 0;
  int skin = 0;
  int bottomRow = -1;
  bool cornersClear = true;
};

PortraitCount CountPortrait(ETexture* picture) {
  PortraitCount count;
  constexpr int kSize = 64;
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(picture);
  picture->UpdateBegin(ETextureUpdateType(1));
  int pitch = 0, rows = 0;
  const auto* pixels = static_cast<const uint8_t*>(picture->UpdateMipLevel(0, pitch, rows));
  const auto* palette = static_cast<const uint8_t*>(picture->UpdatePaletteDeswizzled());
  EXPECT_NE(pixels, nullptr);
  EXPECT_NE(palette, nullptr);
  if (pixels != nullptr && palette != nullptr && rows >= kSize) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* c = palette + 4 * pixels[y * pitch + x];
        if (c[3] <= 128) continue;
        ++count.opaque;
        count.key += c[0] > 200 && c[1] < 60 && c[2] > 200;
        count.black += c[0] < 16 && c[1] < 16 && c[2] < 16;
        count.skin += c[0] > c[1] + 12 && c[1] > c[2] + 12;
        if (count.bottomRow < 0) count.bottomRow = y;
        if ((x == 0 || x == kSize - 1) && (y == 0 || y == kSize - 1)) count.cornersClear = false;
      }
  }
  picture->UpdateEnd();
  TextureUtils::PostUpdateEnd(picture, prepared);
  return count;
}

// A Tuk's portrait asked for in the middle of a live frame, as a screen's update asks a Tuk's
// selector for its big thumbnail (the screens and the Tuks update before the frame is drawn): the
// live Tuk's render instance renders it there and then. The picture shows the Tuk's head, brightly
// lit, on a clear background: its corners transparent, no key colour left, most of it not black,
// the face in its skin's hue down to the bottom rows. The frame drawn next shows the lot with the
// picture at twice its size in its lower left corner (held against a reviewed picture).
TEST_F(LotTukPortraitTest, APortraitAskedForDuringALiveFrameShowsTheTukOnAClearBackground) {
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
      // The game-wide plain shader, which the game references at its start-up.
      ERShader* keptPlain = _globals.GetWhiteLineShader();
      if (keptPlain == nullptr)
        _globals.SetWhiteLineShader(static_cast<ERShader*>(_shaderman.AddRef("WHITELINE", nullptr, 0)));
      ASSERT_NE(_globals.GetWhiteLineShader(), nullptr);
      EHouse* house = _globals.GetCurHouse();
      ASSERT_NE(house, nullptr);
      house->GetObjectManager()->GiveEveryObjectItsInstance();
      MorningLight(house);
      std::vector<cXPerson*> tuks = LiveTuks();
      ASSERT_EQ(tuks.size(), 2u);
      for (cXPerson* tuk : tuks)
        tuk->GetAnimController().SetTrackAnim(kTrackFlagDefault,
                                              EResourceManager::CalcId(kSampleStandIdleAnim, true),
                                              kTrackBlendDefault, -1.0f, nullptr);
      _globals.SetSelectedPerson(nullptr);
      Frame();
      EVec3 middle(0.0f, 0.0f, 0.0f);
      for (cXPerson* tuk : tuks) middle = middle + tuk->GetLocationVec() * 0.5f;
      FrameAt(8, 0, middle);
      FrameAt(8, 0, middle);
      ObjSelector* selector = tuks[0]->GetSelector();
      ASSERT_NE(selector, nullptr);
      // The selector lets go of the picture its Tuk's first update rendered; in the next frame's
      // update a screen asks for it again.
      selector->DestroyThumbnail();
      Frame();
      ERShader* portrait = nullptr;
      ASSERT_TRUE(selector->GetBigThumbnail(&portrait));
      ASSERT_NE(portrait, nullptr);
      const std::vector<uint8_t> lot = DrawNow();
      // The picture at twice its size.
      constexpr int kBoxLeft = 24, kBoxTop = 328, kBoxSize = 128;
      const std::vector<uint8_t> frame = DrawNow([&](ERC* rc) {
        portrait->Select(rc, 0);
        const float x0 = float(kBoxLeft) / kPersonsWidth, y0 = float(kBoxTop) / kPersonsHeight;
        rc->Rect(EVec2(x0, y0),
                 EVec2(x0 + float(kBoxSize) / kPersonsWidth, y0 + float(kBoxSize) / kPersonsHeight),
                 EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f), EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
      });
      // The picture shows in the box, over the lot, the Tuk's face in its skin's hue (the
      // picture's 32-bit palette read right: green is not red's).
      int changedInside = 0, skinInside = 0;
      for (int y = kBoxTop; y < kBoxTop + kBoxSize; ++y)
        for (int x = kBoxLeft; x < kBoxLeft + kBoxSize; ++x) {
          const size_t p = 3 * (size_t(y) * kPersonsWidth + size_t(x));
          changedInside +=
              frame[p] != lot[p] || frame[p + 1] != lot[p + 1] || frame[p + 2] != lot[p + 2];
          skinInside += frame[p] > frame[p + 1] + 12 && frame[p + 1] > frame[p + 2] + 12;
        }
      EXPECT_GT(changedInside, 1600);
      EXPECT_GT(skinInside, 2000);
      ASSERT_NE(portrait, nullptr);
      ETexture* picture = selector->GetThumbnailTexture();
      ASSERT_NE(picture, nullptr);
      const PortraitCount count = CountPortrait(picture);
      EXPECT_TRUE(count.cornersClear);
      EXPECT_EQ(count.key, 0);
      EXPECT_GT(count.opaque, 400);
      EXPECT_LT(count.black, count.opaque / 4);
      // The whole head, not only the hair: the face is drawn down to the picture's bottom rows
      // (no depth left by the lot's frame hides it); the first stored row is the bottom one,
      // and at 8 bits it is transparent.
      EXPECT_GT(count.skin, 400);
      EXPECT_GE(count.bottomRow, 1);
      EXPECT_LE(count.bottomRow, 3);
      EXPECT_TRUE(gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "lot_live_portrait",
                                          frame, kPersonsWidth, kPersonsHeight));
      portrait->DelRef();
      if (keptPlain == nullptr) {
        _shaderman.DelRef(EResourceManager::CalcId("WHITELINE", true), EResourceManager::kDelRefNormal);
        _globals.SetWhiteLineShader(nullptr);
      }
      house->Cleanup();
      _globals.ClearCurHouse();
    }
    _resLoader.Shutdown();
  });
}

}  // namespace
