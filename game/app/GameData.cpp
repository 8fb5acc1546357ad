/*
 * Holds the game-wide state that outlasts single screens, and the operations that move a game from
 * start-up into a house. A town is filled either from the default file or from the save, after
 * which entering a house picks the starting person from the selected family, so that family has to
 * be set beforehand. Each frame, the system checks decide whether update and draw may run, and the
 * legal notice advances its fade through a small set of flag bits. The load-stage timing is static
 * and shared by all callers: StageInitTiming sets up its tables, then each frame is bracketed by
 * StageStartFrame and StageEndFrame.
 */
#include "game/app/GameData.h"

#include <algorithm>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/EVibrate.h"
#include "game/app/ECheats.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameUi.h"
#include "game/app/ZarqUiTables.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/weather/WeatherManager.h"
#include "game/world/ETuksCam.h"
#include "platform/os/os.h"


int GameData::s_stageIndex = 0;
int GameData::s_stageCount = 0;
// Holds the caller's pointer; the weights themselves are not copied.
const float* GameData::s_stageWeights = nullptr;
float GameData::s_stageScale = 1.0f;
// Longest frame over 1/30 s since StageInitTiming, with the stages it ran from and to below. The
// stages stay -1 while no frame has been that slow.
float GameData::s_worstTime = 0.0f;
int GameData::s_worstFrom = -1;
int GameData::s_worstTo = -1;
float GameData::s_stageTotal = 0.0f;
// Per-stage tables. Entries at or past s_stageCount are set to neutral values by StageInitTiming:
// share 0, reciprocal 1, measured 0.
float GameData::s_stageShare[kMaxStages] = {};
float GameData::s_stageReciprocal[kMaxStages] = {};
float GameData::s_stageMeasured[kMaxStages] = {};
// Two clocks with different spans: this one restarts at every StageStartFrame, while s_stageTimer
// restarts only when the stage changes and so spans several frames.
QTimer GameData::s_frameTimer;
QTimer GameData::s_stageTimer;
const char* GameData::s_lastEndLabel = nullptr;

namespace {

// Serves twice: as the cap on one fade step of the legal notice, and as the limit above which a
// loading frame counts as slow.
constexpr float kGameDataMaxFrame = 1.0f / 30.0f;
// Drive states that stop the frame: cover open, no disc, wrong disc, fatal.
bool GameDataIsDiscError(int32_t status) {
  return status == 4 || status == 5 || status == 6 || status == 11;
}
constexpr int kGameDataLiveMode = 1;
constexpr int32_t kGameDataMaxXamMode = 13;
constexpr int32_t kGameDataInventoryMode = 11;
// Controller status bits that must both be set while player 0's controller is connected.
constexpr uint32_t kGameDataConnectedBits = 0x5;

}  // namespace

// ---- Player ----

const EVec3 Player::s_interactorColor(1.0f, 1.0f, 3.0f);

Player::~Player() {
  delete m_camera;
  // The builder goes back through the deleter that the UI supplied along with it, so both must be
  // present.
  if (m_piMenu != nullptr && m_deletePiMenu != nullptr) m_deletePiMenu(m_piMenu);
}

// May be called repeatedly: an existing camera and builder are kept, and only the camera's Init
// runs again. If the UI has no maker yet, m_piMenu stays null and the next reset tries again. The
// argument n is not used.
void Player::Reset(int n) {
  const GameUi& ui = GetGameUi();
  if (m_piMenu == nullptr && ui.makePlayerPiMenu != nullptr) {
    // The deleter is stored together with the builder, since the destructor needs the pair.
    m_piMenu = ui.makePlayerPiMenu();
    m_deletePiMenu = ui.deletePlayerPiMenu;
  }
  if (m_camera == nullptr) m_camera = new ETuksCam();
  m_camera->Init();
}

Neighbor* Player::GetPrimaryNeighbor() const {
  Neighborhood* hood = GetNeighborhood();
  Family* family = hood != nullptr ? hood->GetFamily(_gd.GetSelectedFamily()) : nullptr;
  if (family == nullptr) return nullptr;
  for (int i = 0; i < GameData::kPersonsPerFamily; ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    // The first filled slot decides the result. If its GUID has no record, that lookup's answer is
    // returned and later members are not tried.
    if (member != nullptr) return hood->FindNeighborByGUID(member->guid);
  }
  return nullptr;
}

// Goes from the live person to its stored record by neighbour ID, whereas GetPrimaryNeighbor
// starts from the family and looks up by GUID.
Neighbor* Player::GetSelectedNeighbor() const {
  const cXPerson* person = _globals.GetSelectedPerson();
  Neighborhood* hood = GetNeighborhood();
  if (person == nullptr || hood == nullptr) return nullptr;
  return hood->FindNeighborByID(person->GetNeighborID());
}

// ---- GameData ----

GameData::GameData() = default;

// Only the create-a-family data is deleted here. m_player frees its own camera and builder, and
// the screen targets are left to the hooks that made them.
GameData::~GameData() { delete m_familyData; }

void GameData::GamePlayReset() {
  m_authorMode = false;
  m_buildBuyMode = false;
  m_flags[1] = 0;
  m_flags[9] = 0;
  m_player.Reset(0);
  m_memoryMeter.Init();
}

void GameData::GamePlayShutdown() {
  _globals.ForgetCurHouse();
  if (Neighborhood* hood = GetNeighborhood()) hood->Unload();
}

// Values 0 and 1 are stored as given, and so are negative ones; 2, for example, is stored as -1.
// Returning the old value lets a caller put it back later.
int32_t GameData::SetBuildBuyPlayer(int32_t n) {
  const int32_t previous = m_buildBuyPlayer;
  m_buildBuyPlayer = n > 1 ? -1 : n;
  return previous;
}

void GameData::LoadDefaultNeighborhood() {
  // The town of a new game comes from the application's default neighbourhood file: the save
  // file drops what it holds, imports the file into its cache and the town is built from it. A
  // missing file leaves the save file empty, so the town is built empty (the set-up of the new
  // game then makes the player's family); a damaged one keeps the sections read before the
  // damaged one, so without its neighbourhood section the town is empty too.
  NghResFile* file = GetNghResFile();
  Neighborhood* hood = GetNeighborhood();
  if (file != nullptr) {
    file->FlushAllData();
    // A failed import is only logged. The steps below still run, so the new game goes on with
    // whatever the cache holds.
    if (file->CopyDefaultNghToCache(ETuksApp::GetNghName()) != NghResFile::kOk)
      OSReport("LoadDefaultNeighborhood: the default neighbourhood \"%s\" did not import\n",
               ETuksApp::GetNghName());
    if (hood != nullptr) hood->Load(file);
  }
  // Runs after the town is built, because the pass walks the families and their person records.
  LoadPlayerFamilyThumbnails(true);
  if (hood != nullptr) {
    // Cleared before the Save below, so that the saved town carries the zeros.
    hood->SetNeighborhoodVar(1, 0);
    hood->SetNeighborhoodVar(2, 0);
  }
  if (WeatherManager* weather = GetWeatherManager()) weather->Reset();
  if (file != nullptr && hood != nullptr) hood->Save(file, GetSaveFileVersion());
}

bool GameData::LoadSavedNeighborhood() {
  Neighborhood* hood = GetNeighborhood();
  NghResFile* file = GetNghResFile();
  if (hood == nullptr || file == nullptr) return false;
  const int result = hood->Load(file);
  // Any result other than 0 counts as failure.
  if (result != 0) {
    // A town that does not build from the save is taken down whole: a failed load leaves no
    // half-built town (families without their persons, a fallback family) in a game.
    hood->Unload();
    return false;
  }
  LoadPlayerFamilyThumbnails(false);
  // Variable 2 is left as loaded; only a new town clears both.
  hood->SetNeighborhoodVar(1, 0);
  return true;
}

namespace {

// Calls `visit` with the selector of every person record of the player families (numbers 1 to
// GameData::kPersonsPerFamily).
template <class Visit>
void GameDataPlayerFamilySelectors(Visit visit) {
  Neighborhood* hood = GetNeighborhood();
  if (hood == nullptr) return;
  for (int i = 0; i < hood->GetNumFamilies(); ++i) {
    Family* family = hood->GetFamilyByIndex(i);
    // A missing family gets number 0, which the range test below rejects along with the families
    // outside 1 to 6.
    const int number = family != nullptr ? family->GetNumber() : 0;
    if (number < 1 || number > GameData::kPersonsPerFamily) continue;
    for (int m = 0; m < family->CountMembers(); ++m) {
      const FamilyMember* member = family->GetIndexedMember(m);
      Neighbor* record = member != nullptr ? hood->FindNeighborByGUID(member->guid) : nullptr;
      // Persons without a record or without a selector are passed over, so visitors can use the
      // pointer unchecked.
      if (record != nullptr && record->GetSelector() != nullptr) visit(record->GetSelector());
    }
  }
}

}  // namespace

void GameData::LoadPlayerFamilyThumbnails(bool set) {
  // With set false the call does nothing, which is how a loaded save uses it. With the shader
  // manager disabled there are no pictures to take.
  if (!set || !_shaderman.IsEnabled()) return;
  // Each player-family person whose GUID has a "RelationshipTable" row shows a copy of the
  // picture of the shader the row names; the reference taken on the shader is given back.
  GameDataPlayerFamilySelectors([](ObjSelector* selector) {
    const RelationshipTable* row =
        _globals.GetRelationshipTableRow(static_cast<uint32_t>(selector->GetGUID()));
    if (row == nullptr) return;
    const uint32_t id = row->shaderId;
    // The ID comes from table data, so it is checked before a reference is taken. Leaving here
    // needs no DelRef.
    if (!_shaderman.IsValid(id)) return;
    auto* shader = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
    if (shader == nullptr) return;
    selector->SetThumbnail(shader);
    // Balances the AddRef above; it must come after SetThumbnail, which still needs the shader.
    _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
  });
}

void GameData::UnloadPlayerFamilyThumbnails() {
  GameDataPlayerFamilySelectors([](ObjSelector* selector) { selector->DestroyThumbnail(); });
}

void GameData::PlayerEnterHouse() {
  _globals.ForgetCurHouse();
  _globals.SetHouseNumberToEnter(1);
  if (Neighborhood* hood = GetNeighborhood())
    hood->SetNeighborhoodVar(Neighborhood::kVarHouseEntered, 1);
  // A transition of type 4 already names the person to select. Otherwise the first member of the
  // selected family is used, which relies on SetSelectedFamily having been called; 0 means nobody.
  if (_globals.GetTransitionType() == 4) {
    m_initialSelection = _globals.GetTransitioningNeighborID();
  } else {
    const Neighbor* primary = m_player.GetPrimaryNeighbor();
    m_initialSelection = primary != nullptr ? primary->GetID() : 0;
  }
  _globals.SetEnteredHouse(true);
}

// Leaves the earlier selection untouched when the simulator, the object module or the object is
// missing, or when the object is not a person.
void GameData::SetInitialTukSelectionFromSimulator() {
  const cSimulator* simulator = GetSimulator();
  const ObjectModule* objects = GetObjectModule();
  if (simulator == nullptr || objects == nullptr) return;
  cXObject* object = objects->GetObjectFromID(simulator->GetGlobal(cSimulator::kSelectedPerson));
  // The IsPerson test is what makes the downcast below valid.
  if (object != nullptr && object->IsPerson())
    m_initialSelection = static_cast<cXPerson*>(object)->GetNeighborID();
}

void GameData::GotoLiveMode() {
  m_flags[4] = 0;
  if (m_modeManager != nullptr) m_modeManager->SetState(EGameStateId(kGameDataLiveMode));
}

// Only the upper bound is checked: 14 is refused, 13 is accepted. The result is true even when the
// UI offers no setter, and the third argument is ignored.
bool GameData::GotoXamMode(int32_t mode, int32_t lot, int32_t) {
  if (mode > kGameDataMaxXamMode) return false;
  const GameUi& ui = GetGameUi();
  if (mode == kGameDataInventoryMode) {
    if (ui.setUIDBInt != nullptr) {
      ui.setUIDBInt("INV_Mode", 1);
      ui.setUIDBInt("INV_LotNumber", lot);
    }
  } else if (ui.setUIDBInt != nullptr) {
    // Resets the value an earlier inventory request may have left at 1. INV_LotNumber keeps its
    // old value.
    ui.setUIDBInt("INV_Mode", 0);
  }
  return true;
}

bool GameData::CustomUiMode(int32_t kind) {
  switch (kind) {
    case 2: StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_CUSTOM_UI_2); break;
    case 5: StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_CUSTOM_UI_5); break;
    case 3: StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LAUNCHER_DIALOG); break;
    // An unknown kind posts no request, yet the call still returns true.
    default: break;
  }
  return true;
}

void GameData::UseConfigOptions() { _globals.UseOptionsScreenAdjustXY(); }

void GameData::SetBlackGraphicsBackgroundColor() {
  if (_pGfx != nullptr) _pGfx->SetBackgroundColor(EVec3(0.0f, 0.0f, 0.0f), 255, true);
}

// Passes the same colour and arguments as SetBlackGraphicsBackgroundColor, so both leave the same
// background.
void GameData::SetUglyGraphicsBackgroundColor() {
  if (_pGfx != nullptr) _pGfx->SetBackgroundColor(EVec3(0.0f, 0.0f, 0.0f), 255, true);
}

const char* GameData::GetLocalizedTuks3Logo(int language) {
  switch (language) {
    case 2: return "wii_start_screen_logo_fre_s";
    case 3: return "wii_start_screen_logo_ger_s";
    case 4: return "wii_start_screen_logo_ita_s";
    case 5: return "wii_start_screen_logo_spa_s";
    case 6: return "wii_start_screen_logo_dut_s";
    // Every code outside 2 to 6 gets the English logo, so the result is never null.
    default: return "wii_start_screen_logo_eng_s";
  }
}

bool GameData::SystemPreUpdate() {
  if (EVibrate* rumble = _globals.GetVibrate()) {
    rumble->IsControllerReady(0);
    rumble->IsControllerReady(1);
  }
  m_statusByte0 = 0;
  EControllerManager* controllers = _pCtrlMan;
  if (controllers != nullptr && controllers->GetPlayerMapped(0)) {
    EController* pad = controllers->GetPlayerController(0);
    // Both bits must be set: a status of 0x4 masks to 0x4 and marks the controller lost, while 0x7
    // masks to 0x5 and passes.
    if (pad != nullptr && (pad->GetStatus() & kGameDataConnectedBits) != kGameDataConnectedBits)
      m_controllerLost = 1;
    // Runs only while the controller is lost, including a loss left over from an earlier frame.
    // The first controller in use takes over player 0 and clears the flag, which also ends the
    // loop; if none is found the flag stays set and the search repeats next frame.
    for (uint32_t i = 0; m_controllerLost != 0 && i < controllers->GetControllerCount(); ++i) {
      EController* candidate = controllers->GetController(i);
      if (candidate == nullptr || !candidate->IsInUse()) continue;
      m_controllerLost = 0;
      controllers->SwapPlayerControls(0, i);
    }
  } else {
    m_controllerLost = 0;
  }
  m_statusByte2 = 0;
  // Checked after the controllers, so a lost controller is still noticed during a disc error, but
  // the cheats are not updated.
  if (GameDataIsDiscError(ENgcEngine::NgcDvdGetDriveStatus())) return false;
  if (ECheats* cheats = _globals.GetCheats()) cheats->Update();
  return true;
}

// Asks the drive again instead of reusing the answer of SystemPreUpdate, so an error that appears
// between update and draw still stops the drawing.
bool GameData::SystemPreDraw(ERC*) { return !GameDataIsDiscError(ENgcEngine::NgcDvdGetDriveStatus()); }

void GameData::SystemPostDraw(ERC* rc) {
  // While display_text_boundaries is on, the screen margins that text must not touch are covered
  // in translucent red: the top and bottom bands across, the left and right bands between them.
  ERShader* line = _globals.GetWhiteLineShader();
  if (rc == nullptr || line == nullptr || !_globals.GetCheatRecord().display_text_boundaries) return;
  constexpr float kTextSafeTop = 0.04f;
  constexpr float kTextSafeBottom = 0.95f;
  constexpr float kTextSafeLeft = 0.035f;
  constexpr float kTextSafeRight = 0.965f;
  const EVec4 red(1.0f, 0.0f, 0.0f, 0.33f);
  // Each row holds two opposite corners in screen fractions. The side bands run only from 0.04 to
  // 0.95, because overlapping translucent corners would come out a deeper red.
  const EVec2 margins[4][2] = {
      {EVec2(0.0f, 0.0f), EVec2(1.0f, kTextSafeTop)},
      {EVec2(0.0f, kTextSafeBottom), EVec2(1.0f, 1.0f)},
      {EVec2(0.0f, kTextSafeTop), EVec2(kTextSafeLeft, kTextSafeBottom)},
      {EVec2(kTextSafeRight, kTextSafeTop), EVec2(1.0f, kTextSafeBottom)},
  };
  line->Select(rc, 0);
  for (const auto& margin : margins)
    rc->Rect(margin[0], margin[1], EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f), red, 0.0f);
}

bool GameData::LegalNoticeUpdate(float dt) {
  if ((m_legalFlags & (kLegalFadingIn | kLegalFadingOut)) == 0) return false;
  // A long frame, as during loading, must not skip the fade: a dt of 0.5 s counts as 1/30 s.
  dt = std::min(dt, kGameDataMaxFrame);
  if ((m_legalFlags & kLegalFadingIn) != 0) {
    // Fading in runs at 2 per second, so 0 to 1 takes about half a second, or some 15 updates at
    // the capped step. Fading out below takes about twice as long.
    const float opacity = m_legalOpacity + 2.0f * dt;
    if (opacity >= 1.0f) {
      m_legalFlags = (m_legalFlags & ~kLegalFadingIn) | kLegalFadedIn;
      // Restarted at full opacity, so LegalNoticeUpLongEnough counts its 5 seconds from here and
      // not from the start of the fade.
      m_legalTimer.Reset();
      m_legalOpacity = 1.0f;
      return true;
    }
    m_legalOpacity = opacity;
    return false;
  }
  const float opacity = m_legalOpacity - dt;
  // The test is strict: an opacity of exactly 0 is stored first, and the fade ends on the
  // following update.
  if (opacity < 0.0f) {
    m_legalFlags = (m_legalFlags & ~kLegalFadingOut) | kLegalFadedOut;
    m_legalOpacity = 0.0f;
    return true;
  }
  m_legalOpacity = opacity;
  return false;
}

void GameData::LegalNoticeDraw(ERC* rc) {
  ERFont* font = _globals.GetGameFont();
  if (m_legalOpacity <= 0.0f || font == nullptr) return;
  font->SetSize(12.0f, 1.0f, true);
  font->Select(rc);
  // The blue-black of the notice, faded by the opacity.
  font->SetColor(EVec4(0.171875f, 0.140625f, 0.390625f, m_legalOpacity));
  // Kept in a local so the characters behind c_str() live through the Draw call.
  const ELocString text = EGlobal::GetNewUIString(kLegalNoticeKey, true);
  font->Draw(rc, text.c_str(), EVec2(0.5f, 0.825f), kFontAlignCenterX, kFontAlignTop, nullptr,
             nullptr, kFontMatrixGlyph, nullptr, true);
}

// Weights 1 and 3 give a total of 4, shares 0.25 and 0.75, and reciprocals 1 and about 0.333. A
// count outside 0 to kMaxStages is clamped. Null weights act as zeros: every share is 0 and every
// reciprocal 1.
void GameData::StageInitTiming(const float* weights, int count) {
  count = std::clamp(count, 0, kMaxStages);
  s_stageIndex = 0;
  s_stageCount = count;
  s_stageWeights = weights;
  s_worstTime = 0.0f;
  s_worstFrom = -1;
  s_worstTo = -1;
  s_stageScale = 1.0f;
  s_stageTotal = 0.0f;
  if (weights != nullptr) {
    for (int i = 0; i < count; ++i) s_stageTotal += weights[i];
    s_stageTotal *= s_stageScale;
  }
  for (int i = 0; i < kMaxStages; ++i) {
    const float w = i < count && weights != nullptr ? weights[i] : 0.0f;
    if (i < count) {
      // With a total of 0 the raw weight is stored, which avoids dividing by zero.
      s_stageShare[i] = s_stageTotal != 0.0f ? w / s_stageTotal : w;
      s_stageReciprocal[i] = w != 0.0f ? 1.0f / w : 1.0f;
    } else {
      s_stageShare[i] = 0.0f;
      s_stageReciprocal[i] = 1.0f;
    }
    s_stageMeasured[i] = 0.0f;
  }
  s_stageTimer.SetLastTime();
}

void GameData::StageStartFrame() { s_frameTimer.SetLastTime(); }

void GameData::StageEndFrame(const char*, int from, int to) {
  if (from > s_stageCount || to > s_stageCount) return;
  const float frame = s_frameTimer.LastTime();
  // Only a frame slower than both 1/30 s and the record so far replaces it: after 0.05 s, a frame
  // of 0.04 s changes nothing.
  if (frame > kGameDataMaxFrame && frame > s_worstTime) {
    s_worstTime = frame;
    s_worstFrom = from;
    s_worstTo = to;
  }
  // While the stage stays the same its timer keeps running. Frames 2 to 2, 2 to 2 and 2 to 3
  // therefore write one measurement for stage 2, covering all three.
  if (from == to) return;
  // A stage index outside the table (a negative one) measures nothing.
  if (from >= 0 && from < kMaxStages) s_stageMeasured[from] = s_stageTimer.LastTime();
  // Restarted only after the finished stage has been read, so the next stage is timed from zero.
  s_stageTimer.SetLastTime();
  s_stageIndex = to;
}

void GameData::StageEnd(const char*, const char* name2, bool finish) {
  // Only the pointer is kept, so the label must outlive later calls of GetLastStageEndLabel. It is
  // recorded even when finish is false.
  s_lastEndLabel = name2;
  if (!finish) return;
  // UI update and drawing are switched back on before the loading screen is told to finish.
  _globals.SetUIUpdateEnable(true);
  _globals.SetUIDrawEnable(true);
  LoadingScreenStateMachine::LoadFinishing();
}
