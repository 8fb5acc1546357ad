// One frame of the furnished sample lot as live mode draws it: save slot 1 loaded from the main
// menu as the game loads it, the lot's building shell with its rooms' walls and floors, every piece
// of furniture with its model, the household's Tuks built from their descriptions and standing in
// their idle, the first Tuk selected (its shadow map drawn and laid on the ground), lit at 08:00 of
// the first day. Each frame draws the shadow map and then live mode's lot (ELiveMode::DrawLot)
// through an immediate render context of the console renderer into the software GPU, which
// rasterises on two threads; the run's time is virtual. Reported besides the time: the objects
// and persons with render instances drawn. The goal for a furnished lot (house, walls, floors,
// 60 objects, 8 persons) is at most 16 ms a frame: pieces of the sample catalogue are added in
// rows beside the lot's own furniture up to 60 objects, and the household's Tuks are joined by
// Tuks made from copies of their descriptions, in a row in view, up to the argument (8).
//
//   for run in 1 2 3; do build/bench/bench/housedraw/bench_housedraw_lot; done
// (one case a process: the household's flow starts once per process, so a repetition in the same
// process reports "the run failed")
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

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
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/ruq/RuqServices.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/TilePatterns.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ITukInstance.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GXHost.h"
#include "tests/live/LiveHousehold.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/quickdata/AppearanceTablesWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/sampledata/SampleAnimations.h"
#include "tools/sampledata/SampleCharacters.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleFurniture.h"
#include "tools/sampledata/SampleShell.h"
#include "tools/sampledata/SampleWalls.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace {

WallTile s_walls[3] = {};
FloorTile s_floors[3] = {};
ERQuickdata* s_tables = nullptr;

// The level "Global", the walls, the shell, the furniture, the looks and the animations on the
// disc, an archive for each type and the global index; the appearance tables beside them.
bool WriteDisc() {
  std::vector<SampleResource> resources;
  for (LevelResource& r : GlobalLevelResources()) resources.push_back({r.type, r.name, std::move(r.bytes)});
  SampleWalls::AddResources(&resources);
  SampleShell::AddResources(&resources);
  SampleFurniture::AddResources(&resources);
  SampleCharacters::AddResources(&resources);
  SampleAddAnimations(&resources);
  std::map<std::string, std::vector<std::pair<uint32_t, std::vector<uint8_t>>>> types;
  for (SampleResource& r : resources) {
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
    if (!WriteDataFile(DVDHostGetRoot(), ArchiveWriter::ArchiveName(type), archive.bytes())) return false;
  }
  if (!index.WriteToRoot(DVDHostGetRoot())) return false;
  QuickdataImageBuilder tables;
  Appearance::AddAppearanceTables(tables, SampleCharacters::Tables());
  std::vector<uint8_t> image(7, 0xEE);
  const std::vector<uint8_t> built = tables.Build();
  image.insert(image.end(), built.begin(), built.end());
  return WriteDataFile(DVDHostGetRoot(), "appearance.bin", image);
}

// The appearance tables (read on the loader's thread) for the Tuks' descriptions.
bool LoadAppearanceTables(ERQuickdata* tables) {
  EFile* file = ENgcFile::Creator(nullptr, "appearance.bin", "r", EFile::kDeviceDisc,
                                  EFile::kAccessAny, 0, 0);
  if (file == nullptr) return false;
  file->Seek(7, EFile::kSeekStart);
  const bool loaded = tables->Load(file, 0);
  file->Destroy();
  if (!loaded) return false;
  s_tables = tables;
  RuqServices services = GetRuqServices();
  services.quickdata = [] { return static_cast<const ERQuickdata*>(s_tables); };
  SetRuqServices(&services);
  return true;
}

void UsePatternsAndOptions() {
  s_walls[SampleWalls::kPlaster].shader = EResourceManager::CalcId(SampleWalls::kPlasterShader, true);
  s_walls[SampleWalls::kStripes].shader = EResourceManager::CalcId(SampleWalls::kStripesShader, true);
  s_floors[SampleWalls::kOak].shader = EResourceManager::CalcId(SampleWalls::kOakShader, true);
  s_floors[SampleWalls::kTiles].shader = EResourceManager::CalcId(SampleWalls::kTilesShader, true);
  GetTilePatternServices().wallSet = [](int* count) -> const WallTile* {
    *count = 3;
    return s_walls;
  };
  GetTilePatternServices().floorSet = [](int* count) -> const FloorTile* {
    *count = 3;
    return s_floors;
  };
  cXObject::sPresentationHooks.debugOption = [](const char* name) {
    return std::string(name) == "enable_3d_wall_fade";
  };
}

// The furnished lot of the goal: the sample lot's pieces and further pieces of its catalogue in
// rows on the lot's free tiles, up to this many objects with render models.
constexpr int kFurnishedObjects = 60;

// Makes `count` more pieces of the catalogue, each with its render model, on the tiles east of the
// sample furniture (rows of ten from tile (10, 3)); the number made.
int AddFurniture(EHouse* house, int count) {
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* module = GetObjectModule();
  EIObjectMan* instances = house->GetObjectManager();
  const auto& catalogue = SampleHousehold::Catalogue();
  if (folder == nullptr || module == nullptr || instances == nullptr || catalogue.empty()) return 0;
  int made = 0;
  for (int i = 0; i < count; ++i) {
    ObjSelector* selector = folder->GetSelectorByGUID(catalogue[size_t(i) % catalogue.size()].guid);
    const short id = selector != nullptr ? module->MakeNewOutOfWorldObject(selector, nullptr) : 0;
    cXObject* piece = id != 0 ? module->GetObjectFromID(id) : nullptr;
    if (piece == nullptr) continue;
    piece->SetLocation(FTilePt(FInt((10 + i % 10) * 16), FInt((3 + 2 * (i / 10)) * 16)), 1);
    if (ITukInstance* instance = instances->GiveObjectItsInstance(piece)) {
      instance->SetObjOrient();
      ++made;
    }
  }
  return made;
}

// Makes Tuks beside the household's own until `total` persons live on the lot: each a new record
// built from a copy of a household Tuk's description (taken in turn); the number made.
int AddTuks(int total) {
  Neighborhood* town = GetNeighborhood();
  ObjectModule* module = GetObjectModule();
  if (town == nullptr || module == nullptr) return 0;
  std::vector<cXPerson*> household;
  for (cXObject* o : module->GetObjects())
    if (o->IsPerson()) household.push_back(static_cast<cXPerson*>(o));
  int made = 0;
  for (int i = int(household.size()); i < total && !household.empty(); ++i) {
    cXPerson* model = household[size_t(i) % household.size()];
    Neighbor* modelRecord = model->GetNeighbor();
    ObjSelector* modelSelector = modelRecord != nullptr ? modelRecord->GetSelector() : nullptr;
    Neighbor* record = nullptr;
    if (modelSelector == nullptr || modelSelector->GetTukDescription() == nullptr ||
        town->AddNewCharacter(&record, false) != 0 || record == nullptr)
      continue;
    RuqTukDescription* description = record->GetSelector()->GetTukDescription();
    if (description == nullptr) continue;
    description->CopyFrom(*modelSelector->GetTukDescription());
    record->CopyDataFromTukDescription(description);
    cXObject* tuk = module->CreateNeighbor(record);
    if (tuk == nullptr) continue;
    // In a row across the view, 9/8 of a tile apart, 1.5 tiles from the first household Tuk.
    const int place = i - int(household.size());
    const FTilePt& at = household[0]->GetLocation();
    tuk->SetLocation(FTilePt(FInt(at.x.Raw() + 9 * (2 * place - 5)), FInt(at.y.Raw() + 24)), 1);
    ++made;
  }
  return made;
}

void BM_FurnishedLotFrame(benchmark::State& state) {
  LiveHousehold home;
  std::string error;
  if (!home.Start(&error) || !WriteDisc()) {
    state.SkipWithError(error.empty() ? "the disc was not written" : error.c_str());
    return;
  }
  const TilePatternServices savedPatterns = GetTilePatternServices();
  bool (*const savedOption)(const char*) = cXObject::sPresentationHooks.debugOption;
  alignas(32) static uint8_t work[2][ENgcEngine::kTextureWorkBufferSize];
  void* const savedWork[2] = {ENgcEngine::mpTextureWorkBuffer, ENgcEngine::mpSwizzledTextureWorkBuffer};
  ENgcEngine::mpTextureWorkBuffer = work[0];
  ENgcEngine::mpSwizzledTextureWorkBuffer = work[1];
  ngctest::ConsoleResourceGraphics gfx;
  ERQuickdata tables;
  int objects = 0, persons = 0, shadowFrames = 0;
  const int status = home.Run([&] {
    if (!_resLoader.Init()) {
      error = "the loader did not start";
      return;
    }
    {
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope shaders(_shaderman, "shaders");
      restest::ManagerScope models(_modelman, "models");
      restest::ManagerScope levels(_levelman, "levels");
      restest::ManagerScope animations(_animman, "animations");
      restest::ManagerScope characters(_characterman, "characters");
      UsePatternsAndOptions();
      if (!LoadAppearanceTables(&tables)) error = "no appearance tables";
      if (error.empty() && !home.EnterLiveMode(&error) && error.empty()) error = "no live mode";
      restest::ManagerScope datasets(_datasetman, "datasets");
      EHouse* house = _globals.GetCurHouse();
      if (error.empty() && (house == nullptr || house->GetCurrentERLevel() == nullptr))
        error = "no house with its level";
      if (error.empty()) {
        WorldLighting::Sequences skies;
        const std::vector<uint8_t> bin = SampleWeatherBin();
        WorldLighting::ParseSunMoonLightingData(bin.data(), uint32_t(bin.size()), skies);
        alignas(8) static uint8_t table[16 + 116] = {};
        table[15] = 1;
        auto* row = reinterpret_cast<Level::LightingSequence*>(table);
        row->entries.SetData(reinterpret_cast<const Level::LightingEntry*>(table + 16));
        house->GetWorldLighting()->SetDayNightLightTable(row);
        house->GetWorldLighting()->SetSunMoonSequences(std::move(skies));
        _globals.RecalcHouse();
        AddTuks(int(state.range(0)));
        objects = house->GetObjectManager()->GiveEveryObjectItsInstance();
        AddFurniture(house, kFurnishedObjects - objects + int(home.LiveTuks().size()));
        std::vector<ITukInstance*> drawn;
        house->GetObjectManager()->GetObjects(drawn);
        objects = 0;
        for (ITukInstance* instance : drawn) objects += instance->GetIsPerson() ? 0 : 1;
        persons = int(drawn.size()) - objects;
        _resLoader.FlushCommandQueue();
        _resLoader.Update();
        const std::vector<cXPerson*> tuks = home.LiveTuks();
        EVec3 middle(0.0f, 0.0f, 0.0f);
        for (cXPerson* tuk : tuks) {
          tuk->GetAnimController().SetTrackAnim(kTrackFlagDefault,
                                                EResourceManager::CalcId(kSampleStandIdleAnim, true),
                                                kTrackBlendDefault, -1.0f, nullptr);
        }
        home.Frame();
        for (cXPerson* tuk : tuks) {
          EMat4 orient;
          if (auto* instance = static_cast<ETuk*>(tuk->GetETukPerson())) instance->GetOrient(orient);
          middle = middle + static_cast<const EVec3&>(orient[3]) * (1.0f / float(tuks.size()));
        }
        if (!tuks.empty()) _globals.SetSelectedPerson(tuks[0]);
        GetSimulator()->SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth,
                                    GameTime::GameStartDay, 8, 0, 0);
        home.Frame();
        if (ETuksCam* camera = _gd.GetPlayerCamera()) {
          camera->SetPos(middle + EVec3(7.0f, 0.0f, 4.0f), middle + EVec3(0.0f, 0.0f, 0.8f),
                         EVec3(0.0f, 0.0f, 1.0f));
          camera->UpdateWin();
        }
        GXHostReset();
        GXHostSetRenderThreads(2);
        _ngcRenderer.InitGXVertexFormats();
        _ngcRenderer.ResetExecutionState();
        ENgcRC rc;
        rc.Init(kRCImmediate);
        ERLevel* level = house->GetCurrentERLevel();
        for (auto _ : state) {
          EShader::DirtyShader();
          if (level->DrawToShadowMap(&rc)) ++shadowFrames;
          home.Live()->DrawLot(&rc);
          GXDrawDone();
        }
        rc.Terminate();
        delete rc.DetachList();
        GXHostSetRenderThreads(1);
        house->Cleanup();
        _globals.ClearCurHouse();
      }
    }
    _resLoader.Shutdown();
  });
  SetRuqServices(nullptr);
  s_tables = nullptr;
  GetTilePatternServices() = savedPatterns;
  cXObject::sPresentationHooks.debugOption = savedOption;
  ENgcEngine::mpTextureWorkBuffer = savedWork[0];
  ENgcEngine::mpSwizzledTextureWorkBuffer = savedWork[1];
  home.Stop();
  if (!error.empty() || status != 0) {
    state.SkipWithError(error.empty() ? "the run failed" : error.c_str());
    return;
  }
  state.counters["objects"] = objects;
  state.counters["persons"] = persons;
  state.counters["shadow_frames"] = shadowFrames;
}
// A fixed count of frames: the household's flow starts once per process. The argument is the
// count of persons on the lot (the goal's 8; the sample household alone is 2). One case a process:
// a second household flow in the same process does not start.
BENCHMARK(BM_FurnishedLotFrame)->Unit(benchmark::kMillisecond)->Iterations(60)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
