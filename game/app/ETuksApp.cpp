#include "game/app/ETuksApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "base/StdC.h"
#include "base/memory/QvHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERenderer.h"
#include "engine/graphics/TRect.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ESubModel.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/DvdErrorMessages.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/EventThread.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/ngc/NGCRendererTevImpl.h"
#include "game/level/EILight.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/world/EHouse.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksDataManager.h"
#include "game/app/GameData.h"
#include "game/app/RunStatus.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/app/PlayerCheats.h"
#include "game/level/ELevelManager.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/weather/WeatherManager.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/statemachine/EGameState.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/ELiveMode.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/MUStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/StateMachineScreens.h"
#include "game/statemachine/TRCStateMachine.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"

// ---- the game unit's static objects ----
// C++ orders the construction of statics only inside one translation unit: the objects the engine
// and the game reach from start-up on are built here, in this order, and destroyed in the reverse
// order. The player-cheat recorder; the application object (its base constructor publishes it in
// _pApp); the person data manager; the current-game state; the game-wide state, whose constructor
// sets the debug options' defaults.
PlayerCheats g_playerCheats;
ETuksApp _app;
ETuksDataManager _tuksdataman;
GameData _gd;
EGlobal _globals;

float gRebootTimer = 0.0f;

int32_t ETuksApp::s_startLot = 1;
char ETuksApp::m_nameOfNgh[ETuksApp::kNghNameSize] = {};

// The game's command map: command id and the controller's button bits; a mask of 0 binds nothing.
EBtnToCmdAssoc g_tuksCtrlCommands[g_tuksCtrlNumCommands] = {
    {0x36, 0},         {0x37, 0},        {0x38, 0},        {0x21, 0xB0},     {0x2B, 0x40},
    {0x2C, 0x4000},    {0x2D, 0x1000},   {0x2E, 0x4000},   {0x2F, 0x8000},   {0x30, 0x2000},
    {0x2A, 0x900},     {0x33, 0x800000}, {0x34, 0x200000}, {0x26, 0x100},    {0x0F, 0x100000},
    {0x0F, 0x400000},  {0x0F, 0x800000}, {0x0F, 0x200000}, {0x01, 0x1000},   {0x02, 0x4000},
    {0x03, 0x8000},    {0x04, 0x2000},   {0x01, 0x10000},  {0x02, 0x40000},  {0x03, 0x80000},
    {0x04, 0x20000},   {0x39, 0x1000},   {0x3A, 0x4000},   {0x3B, 0x8000},   {0x3C, 0x2000},
    {0x41, 0x10000},   {0x42, 0x40000},  {0x43, 0x80000},  {0x44, 0x20000},  {0x18, 0x8000},
    {0x19, 0x4000},    {0x1C, 0x2000},   {0x05, 0x40},     {0x06, 0x10},     {0x0A, 0x2},
    {0x29, 0x40},      {0x35, 0x40},     {0x07, 0x800},    {0x45, 0x80400},  {0x46, 0x20400},
    {0x47, 0x10400},   {0x48, 0x40400},  {0x32, 0x200},    {0x49, 0x400},    {0x3F, 0x80},
    {0x40, 0x800},     {0x09, 0x200},    {0x15, 0x100},    {0x16, 0x80},     {0x17, 0x2},
    {0x1A, 0x200},     {0x1B, 0x400},    {0x0D, 0x4000},   {0x4C, 0x2},      {0x1F, 0x40},
    {0x24, 0x10},      {0x25, 0x20},     {0x28, 0x2000},   {0x27, 0x10},     {0x20, 0x400},
    {0x4A, 0x1000},    {0x4B, 0x10},     {0x4E, 0x10},     {0x08, 0x2},      {0x4F, 0x200},
    {0x0B, 0x8000},    {0x0C, 0x2000},   {0x10, 0x2},      {0x11, 0x2},      {0x12, 0x4000},
    {0x13, 0x2000000}, {0x14, 0x400},    {0x4D, 0x10},     {0x1D, 0x800},    {0x1E, 0x80},
    {0x7FFFFFFF, 0},
};

namespace {

// Whether the text contains ".ngh" or ".NGH" (exactly these two spellings).
bool TuksAppHasNghEnding(const char* name) {
  return std::strstr(name, ".ngh") != nullptr || std::strstr(name, ".NGH") != nullptr;
}

// The controller queries of the reset chord and the cheat recorder, when there is a manager.
bool TuksAppResetChordHeld() {
  return _pCtrlMan != nullptr &&
         _pCtrlMan->GetCmdDownAllCtrl(ETuksApp::kResetCommand, nullptr, EController::kNoFilter);
}

bool TuksAppHomePressed() {
  return _pCtrlMan == &_wiiCtrlman && _wiiCtrlman.WasHomeButtonPressed(true, 4);
}

}  // namespace

ETuksApp::ETuksApp() = default;

ETuksApp::~ETuksApp() = default;

QvHeap* ETuksApp::GetMovieHeap() { return ResourceHeap(); }

float ETuksApp::GetRebootTimer() { return gRebootTimer; }
void ETuksApp::SetRebootTimer(float seconds) { gRebootTimer = seconds; }

// ---- command line ----

void ETuksApp::PreEngineInit() {
  SetNghName("DEFAULT.NGH");
  parseCommandLine();
}

void ETuksApp::SetNghName(const char* name) {
  if (name == nullptr || std::strlen(name) <= 4 || !TuksAppHasNghEnding(name)) return;
  std::strncpy(m_nameOfNgh, name, kNghNameSize - 1);
  m_nameOfNgh[kNghNameSize - 1] = '\0';
  int32_t kind = 0;
  if (Qv::StdC::Stricmp(m_nameOfNgh, "Island02.ngh") == 0) {
    kind = kNeighborhoodKindIsland02;
  } else if (Qv::StdC::Stricmp(m_nameOfNgh, "Island03.ngh") == 0) {
    kind = kNeighborhoodKindIsland03;
  }
  _globals.SetNeighborhoodKind(kind);
}

void ETuksApp::parseCommandLine() {
  const int argc = GetArgc();
  char** argv = GetArgv();
  if (argc <= 0 || argv == nullptr) return;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    // The switch ends at the first space; a value inside the same argument ends at the next one.
    char copy[kArgBufferSize];
    std::strncpy(copy, argv[i], sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    if (copy[0] != '-') continue;
    char* value = nullptr;
    bool valueIsNext = false;
    if (char* space = std::strchr(copy, ' ')) {
      *space = '\0';
      value = space + 1;
      if (char* end = std::strchr(value, ' ')) *end = '\0';
    } else if (i + 1 < argc && argv[i + 1] != nullptr) {
      value = argv[i + 1];
      valueIsNext = true;
    }
    if (value != nullptr && *value == '\0') {
      value = nullptr;
      valueIsNext = false;
    }
    const char* sw = copy + 1;
    bool consumed = false;
    switch (*sw) {
      case 'c':
      case 'C':
        _globals.GetCheatRecord().add_cheat_item_to_inventory = true;
        break;
      case 'l':
      case 'L':
        if (Qv::StdC::Strnicmp(sw, "lot", 3) == 0 && value != nullptr) {
          const long lot = std::strtol(value, nullptr, 10);
          if (lot >= 1 && lot <= long(NghResFile::GetNumHouses())) s_startLot = int32_t(lot);
          consumed = true;
        }
        break;
      case 'n':
      case 'N':
        if (Qv::StdC::Strnicmp(sw, "ngh", 3) == 0 && value != nullptr) {
          SetNghName(value);
          consumed = true;
        }
        break;
      default:
        break;
    }
    if (consumed && valueIsNext) ++i;
  }
}

// ---- start-up ----

int ETuksApp::GetDefaultLanguage() { return NGCGetLanguage(); }

void ETuksApp::InitManagerArcOffsets1() {
  // The model, shader and texture managers would take their archive's logical sector number as
  // their disc offset; every file of this system reports sector 0, so there is nothing to store.
}

void ETuksApp::InitManagerArcOffsets2() {
  // As InitManagerArcOffsets1, for the level, ambient score, quick data, data set, animation,
  // sound event, note track, audio sample, character, binary, behaviour-tree set, effect and
  // UI-bundle managers.
}

void ETuksApp::Init() {
  m_skipToMainMenu = OSGetResetCode() == kSkipToMainMenuResetCode;
  ERModel::InitializeWhatShouldBeMetaData();
  InitManagerArcOffsets1();
  const int language = GetDefaultLanguage();
  if (GetGameUi().setLanguage) GetGameUi().setLanguage(language);
  _levelman.Init("levels");
  InitManagerArcOffsets2();
  if (GetGameUi().loadLoadingScreenResources) GetGameUi().loadLoadingScreenResources();
  if (_globals.GetWhiteLineShader() == nullptr &&
      _shaderman.IsValid(EResourceManager::CalcId("WHITELINE", true))) {
    _globals.SetWhiteLineShader(static_cast<ERShader*>(_shaderman.AddRef("WHITELINE", nullptr, 0)));
  }
  // PENDING(EWString): the wide-string library's empty string is set to the empty text here.
  _globals.LoadIntroRequirements(language);
  if (_pCtrlMan != nullptr) _pCtrlMan->MapControllerCommands(g_tuksCtrlCommands, g_tuksCtrlNumCommands);
  if (GetNghResFile() == nullptr) {
    SetNghResFile(new NghResFile());
    if (GetGameUi().registerUIDataSections != nullptr)
      m_uiDataRegistered = GetGameUi().registerUIDataSections(GetNghResFile());
  }
  m_gameStateMan = new EGameStateMan();
  m_gameStateMan->AddState(new DummyMode());
  auto* liveMode = new ELiveMode();
  m_gameStateMan->AddState(liveMode);
  _gd.SetLiveMode(liveMode);
  _gd.SetModeManager(m_gameStateMan);
  _gd.SetBlackGraphicsBackgroundColor();
  m_window = new EWindow();
  m_window->SetClip(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
  initContinue();
  m_streamerMgr = new (MainHeap()) StreamerMgr();
  m_streamerMgr->Init();
  m_viewableRegionMgr = new (MainHeap()) ViewableRegionMgr();
  m_streamerMgr->SetViewableRegionMgr(m_viewableRegionMgr);
}

void ETuksApp::initContinue() {
  LoadSimulatorGlobs();
  StateMachineManager::Startup();
  // A second start-up (tests) keeps the machines of the first.
  if (m_machines[0] == nullptr) {
    m_machines[0] = new TheTuksStateMachine();
    m_machines[1] = new MUStateMachine();
    m_machines[2] = new LoadingScreenStateMachine();
    m_machines[3] = new TRCStateMachine();
  }
  StateMachine* flow = StateMachineManager::AddMachine(m_machines[0]);
  flow->EnableValidateHeapCheck(true);
  flow->EnableAutoTestLog(true);
  StateMachineManager::AddMachine(m_machines[1]);
  StateMachine* loading = StateMachineManager::AddMachine(m_machines[2]);
  if (m_skipToMainMenu) {
    LoadingScreenStateMachine::StartingLoad(0);
    loading->CallState(LoadingScreenStateMachine::kUpdate);
    flow->SetNextState(TheTuksStateMachine::kPreStartScreenLoading, 0.0f);
  }
  StateMachine* monitor = StateMachineManager::AddMachine(m_machines[3]);
  monitor->Disable();
  _wiiMemCard.SetLanguage(NGCGetLanguage());
}

// ---- the frame ----

void ETuksApp::Update() {
  const int32_t flow = StateMachineFlow::GetCurrentState();
  ImproveRuqVisualsHack =
      flow == StateMachineFlow::GAMESTATE_CREATE_FAMILY || flow == StateMachineFlow::GAMESTATE_WARDROBE;
  const ZEMCheats& cheats = _globals.GetCheatRecord();
  // The hardware-light switch follows a byte of the debug options that no option sets.
  _UseHardwareLight = false;
  _UseNewShaderSystem = cheats.use_new_wii_shader_system;
  _UseCPUSmoothSkins = cheats.use_wii_cpu_smooth_skins;
  _UseMultiPassShaders = cheats.use_wii_multipass_shaders;
  _EnableVertexBlend = cheats.enable_vertex_blend;
  // The main menu unmaps player 0: the first controller that presses command 5 becomes player 0's,
  // and the viewer then reads only that one.
  if (m_autoMap && _pCtrlMan != nullptr && !_pCtrlMan->GetPlayerMapped(0) &&
      _globals.TryAutoMapPlayer() != -1 && GetGameUi().setUnmappedControllerRead)
    GetGameUi().setUnmappedControllerRead(-1);
  UpdateCheats();
  UpdateKel();
  ResetFrameActivity();
  UpdateGame();
  if (m_streamerMgr != nullptr) m_streamerMgr->MainThreadUpdate();
  UpdateAudio();
  UpdateShaders(0.0f);
  UpdateDraw();
  UpdateReset();
  // Where the game has got to, for the host's summary line.
  PublishRunStatus();
}

void ETuksApp::UpdateCheats() {
  if (_pCtrlMan == nullptr) return;
  EController* pad = _pCtrlMan->GetPlayerController(0);
  if (pad != nullptr && pad->GetBtnPressedMask(EController::kNoFilter) != 0) {
    g_playerCheats.Capture(pad);
  }
}

void ETuksApp::UpdateKel() {
  if (_globals.IsUIUpdateEnabled() && GetGameUi().updateViewer) GetGameUi().updateViewer();
}

void ETuksApp::UpdateGame() {
  const EventThreadHooks& hooks = GetEventThreadHooks();
  const bool saving =
      hooks.isBackgroundSaveInProgress != nullptr && hooks.isBackgroundSaveInProgress();
  if (!saving) StateMachineManager::UpdateMachines(_dt);
  _gd.LegalNoticeUpdate(_dt);
}

void ETuksApp::UpdateAudio() {
  const GameSound& sound = GetGameSound();
  if (!IsMoviePlaying() && sound.updateSoundPlayer) sound.updateSoundPlayer();
  if (GetGameUi().updateAudio) GetGameUi().updateAudio();
}

void ETuksApp::UpdateShaders(float dt) {
  if (dt == 0.0f) dt = _dt;
  // The animated shaders step with the game's speed and stand still while it is paused; the
  // day-and-night and weather shaders follow the game clock and the sky.
  float shaderDt = dt;
  int hour = 0;
  int minute = 0;
  int weather = 0;
  const cSimulator* simulator = GetSimulator();
  const WeatherManager* weatherManager = GetWeatherManager();
  if (simulator != nullptr && simulator->GetMode() == cSimulator::kModeLive) {
    const bool still = simulator->IsPausedAtAll() || simulator->IsStopped();
    shaderDt = still ? 0.0f : dt * simulator->GetSpeedMultiplier();
  }
  if (simulator != nullptr && _globals.GetCurHouse() != nullptr) {
    hour = simulator->GetGlobal(cSimulator::kHour);
    minute = simulator->GetGlobal(cSimulator::kMinute);
    if (weatherManager != nullptr) weather = weatherManager->GetWeather();
  } else if (weatherManager != nullptr && !weatherManager->IsSuspended() &&
             weatherManager->IsForceRain()) {
    // Without a lot, a forced storm (the town view) keeps its own clock and pace. The weather's
    // hour and minute are already those of the clock (the game day's 06:30 start included, folded
    // into 0-23 and 0-59), the same kind of value the simulator's globals give.
    hour = weatherManager->GetCurrentHour();
    minute = weatherManager->GetCurrentMinute();
    weather = weatherManager->GetWeather();
    shaderDt = weatherManager->GetShaderDT();
  }
  EShader::UpdateAll(shaderDt);
  ERShader::UpdateAll(shaderDt, hour, minute, weather);
}

void ETuksApp::UpdateDraw() {
  if (_pGfx == nullptr) return;
  m_currentRC = _pGfx->Open(RCMode(0));
  // With a current level, its shadow map is rendered here, before the scene, with anti-aliasing
  // and fog off; in a house the sun and the moon go to the renderer and light the light map.
  if (EHouse* house = _globals.GetCurHouse()) {
    if (ERLevel* level = house->GetCurrentERLevel()) {
      const bool antiAliasingOff = _ngcRenderer.IsFullSceneAAForcedOff();
      _ngcRenderer.ForceDisableFullSceneAA(true);
      _ngcRenderer.ForceDisableFog(true);
      level->DrawToShadowMap(m_currentRC);
      if (WorldLighting* lighting = house->GetWorldLighting()) {
        ELights sunMoon;
        sunMoon.numDirLights = 2;
        EIDirLight* lights[2] = {lighting->GetSun(), lighting->GetMoon()};
        for (int i = 0; i < 2; ++i) {
          EVec3 direction, position, colour;
          float range = 0.0f;
          lights[i]->LightingParameters(direction, range, position, colour);
          sunMoon.dir[i].direction = direction;
          sunMoon.dir[i].colour = colour;
        }
        _ngcRenderer.SetupSunMoon(&sunMoon);
        _ngcRenderer.RenderLightMap(m_currentRC);
      }
      _ngcRenderer.ForceDisableFog(false);
      _ngcRenderer.ForceDisableFullSceneAA(antiAliasingOff);
    }
  }
  ERenderer* renderer = GetCurrentRenderer();
  const int passes = renderer != nullptr ? renderer->GetNumberOfFullScenePasses() : 1;
  for (int pass = 0; pass < passes; ++pass) {
    if (renderer != nullptr) renderer->BeginFullScenePass(pass);
    DrawGame(m_currentRC);
    StateMachineManager::DrawTopmostMachines(m_currentRC);
    _gd.LegalNoticeDraw(m_currentRC);
    const bool home = TuksAppHomePressed();
    if (GetGameUi().homeButtonUpdateDraw) GetGameUi().homeButtonUpdateDraw(home);
    if (renderer != nullptr) renderer->EndFullScenePass(pass);
  }
  _pGfx->Close(m_currentRC);
  m_currentRC = nullptr;
}

void ETuksApp::DrawGame(ERC* rc) {
  if (_pGfx != nullptr && _pGfx->FrameBufferClearFlag()) StateMachineManager::DrawMachines(rc);
  if (!_gd.IsFrameDrawn()) return;
  // The person-creation screen when there is one, otherwise the family-creation screen.
  const StateMachineScreens& creation = GetStateMachineScreens();
  if (UI::CreateATukTarget* person = _gd.GetCreateATukTarget()) {
    if (creation.drawCreateATukTarget != nullptr) creation.drawCreateATukTarget(person, rc);
  } else if (UI::CreateAFamilyTarget* family = _gd.GetCreateAFamilyTarget()) {
    if (creation.drawCreateAFamilyTarget != nullptr) creation.drawCreateAFamilyTarget(family, rc);
  }
  // No viewer while the camera director is in control with its letterbox bars up, unless a
  // controller message is showing.
  const CameraDirector* director = _globals.GetCameraDirector();
  const StateMachineScreens& screens = GetStateMachineScreens();
  const bool controllerMessage =
      screens.isControllerMessageShowing != nullptr && screens.isControllerMessageShowing();
  if (director != nullptr && director->IsInControl() && director->GetLetterBox() &&
      !controllerMessage)
    return;
  if (GetGameUi().drawViewer) GetGameUi().drawViewer(rc);
}

void ETuksApp::UpdateReset() {
  if (!TuksAppResetChordHeld()) {
    gRebootTimer = 0.0f;
    return;
  }
  gRebootTimer += _dt;
  if (gRebootTimer <= kRebootSeconds) return;
  // The engine's threads are stopped once; the frames must not go on over the stopped managers,
  // so the console restarts at once, with the code that tells the next start that the game reset
  // itself.
  if (!m_threadsStopped) {
    m_threadsStopped = true;
    if (_pEngine != nullptr) {
      _pEngine->ShutdownThreads(false);
      _pEngine->Reboot();
    }
  }
  OSRestart(kOwnResetCode);
}

void ETuksApp::PostFrameUpdate() {
  const bool home = TuksAppHomePressed();
  if (home && _pGfx != nullptr) {
    // The scene is drawn a second time with full-scene anti-aliasing off and the previous-frame
    // copy on (the HOME menu shows that copy); both settings are put back afterwards.
    _ngcRenderer.ForceDisableFullSceneAA(true);
    const bool prevFrameCopy = _ngcRenderer.GetAA().IsPrevFrameCopyEnabled();
    _ngcRenderer.EnablePrevFrameCopy(true);
    _pGfx->BeginFrame();
    UpdateDraw();
    _pGfx->EndFrame();
    _ngcRenderer.EnablePrevFrameCopy(prevFrameCopy);
    _ngcRenderer.ForceDisableFullSceneAA(false);
  }
  if (GetGameUi().homeButtonPostFrameUpdate) GetGameUi().homeButtonPostFrameUpdate(home);
}

// ---- the start picture ----

void ETuksApp::ShowInitialDisplay() {
  if (_pGfx == nullptr) return;
  const bool wide = _pGfx->GetWiiWideScreen();
  const char* word = "ENGLISH";
  switch (SCGetLanguage()) {
    case 3: word = "FRENCH"; break;
    case 2: word = "GERMAN"; break;
    case 5: word = "ITALIAN"; break;
    case 4: word = "SPANISH_EU"; break;
    case 6: word = "DUTCH"; break;
    default: break;
  }
  char name[64];
  std::snprintf(name, sizeof name, "STRAPA_%s_%s", wide ? "16_9_832X456" : "608X456", word);
  auto* shader = static_cast<ERShader*>(_shaderman.AddRef(name, nullptr, 0));
  DisplayShader(shader);
  if (shader != nullptr) _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
}

void ETuksApp::DisplayShader(ERShader* shader) {
  if (_pGfx == nullptr || _pEngine == nullptr) return;
  EWindow window;
  _pEngine->PreFrameUpdate();
  ERC* rc = _pGfx->Open(RCMode(0));
  window.Select(rc);
  ERenderer* renderer = GetCurrentRenderer();
  const int passes = renderer != nullptr ? renderer->GetNumberOfFullScenePasses() : 1;
  for (int pass = 0; pass < passes; ++pass) {
    if (renderer != nullptr) renderer->BeginFullScenePass(pass);
    if (shader != nullptr) {
      shader->Select(rc, 0);
      rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
               EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
    }
    if (renderer != nullptr) renderer->EndFullScenePass(pass);
  }
  _pGfx->Close(rc);
  _pEngine->PostFrameUpdate();
}

// ---- shut-down ----

void ETuksApp::Shutdown() {
  Globs::Shutdown();
  _globals.FreeLocalizationShaders();
  StateMachineManager::Shutdown();
  if (m_gameStateMan != nullptr) {
    // Deleting the modes ends with the game-wide state's Reset.
    m_gameStateMan->DeleteAllStates();
    delete m_gameStateMan;
    m_gameStateMan = nullptr;
    _gd.SetModeManager(nullptr);
  } else {
    _globals.Reset();
  }
  delete m_window;
  m_window = nullptr;
  if (_levelman.IsEnabled()) _levelman.Shutdown();
  if (m_streamerMgr != nullptr) m_streamerMgr->ShutDown();
  delete m_streamerMgr;
  m_streamerMgr = nullptr;
  delete m_viewableRegionMgr;
  m_viewableRegionMgr = nullptr;
}
