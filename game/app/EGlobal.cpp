#include "game/app/EGlobal.h"

#include <cmath>
#include <cstring>

#include "engine/core/EEngine.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/DvdErrorMessages.h"
#include "engine/ngc/EVibrate.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ESocialAnimationSetManager.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ESoundTrackDataManager.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/utility/Localization.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/animation/TukAnimators.h"
#include "game/app/ECheats.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/ETuksApp.h"
#include "game/app/ETuksDataManager.h"
#include "game/app/GameData.h"
#include "game/app/GlobalTables.h"
#include "game/level/ERLevel.h"
#include "game/level/MidLotObject.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotData.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/app/PlayerCheats.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/stTNSParams.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/EHouse.h"
#include "game/world/EPictureInPicture.h"
#include "game/world/PlumbBob.h"
#include "game/world/instances/ETuks3DHead.h"
#include "game/world/ESpriteRenderMan.h"
#include "game/world/ETuksCam.h"
#include "game/simulator/objects/CameraDirector.h"
#include "platform/os/os.h"


namespace {

// The data set the system load brings in for the intro screens.
constexpr const char* kIntroLoadDataSet = "introload";

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::strncpy(field, text, N - 1);
  field[N - 1] = 0;
}

// The remote's buttons as the engine reports them.
constexpr uint16_t kCheatBtn1 = 0x2;
constexpr uint16_t kCheatBtn2 = 0x100;
constexpr uint16_t kCheatBtnMinus = 0x80;
constexpr uint16_t kCheatBtnPlus = 0x800;
constexpr uint16_t kCheatCross[4] = {0x1000, 0x2000, 0x4000, 0x8000};  // up, right, down, left

// Whether the UI is drawn and updated.
bool s_globalsUIDraw = false;
bool s_globalsUIUpdate = false;

// Object data fields read by the selection.
constexpr int kGlobalsSelfIdField = 11;
constexpr int kGlobalsUnselectableField = 34;
constexpr uint32_t kGlobalsUnselectableMisc = 0x40;
// The person data field of the neighbour identifier.
constexpr int kGlobalsNeighborIdField = 12;

// The member's person object, when its record has one that is a person.
cXPerson* GlobalsMemberPerson(Family* family, int index) {
  const FamilyMember* member = family->GetIndexedMember(index);
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record = member != nullptr && hood != nullptr ? hood->FindNeighborByGUID(member->guid)
                                                          : nullptr;
  return record != nullptr ? dynamic_cast<cXPerson*>(record->GetPerson()) : nullptr;
}

bool GlobalsSelectable(const cXPerson* person) {
  return person->GetData(kGlobalsSelfIdField) == person->GetID() &&
         !person->GetMiscFlag(kGlobalsUnselectableMisc);
}

// The object module's IsSelectionSwitchingAllowed: with an object module and a neighbourhood,
// either author mode is on or the simulator has run at least 20 ticks (so not in a load's first
// moments).
bool GlobalsSwitchingAllowed() {
  if (GetObjectModule() == nullptr || GetNeighborhood() == nullptr) return false;
  const cSimulator* simulator = GetSimulator();
  return _gd.IsAuthorMode() || (simulator != nullptr && simulator->GetTicks() >= 20);
}

}  // namespace

namespace {

// The town's progression works on the current level's mid-lot buildings and tells the player on
// the notification screen.
int UpgradeMidLotObjects(uint32_t midLotType, int times, bool refresh) {
  EHouse* house = EHouse::GetCurrentHouse();
  const ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  if (level == nullptr) return 0;
  int count = 0;
  for (auto it = level->GetMidLotObjectListBegin(); it != level->GetMidLotObjectListEnd(); ++it) {
    MidLotObject* object = *it;
    if (object == nullptr || object->GetMidlotType() != midLotType) continue;
    for (int i = 0; i < times; ++i) object->IncreaseCurrentProgressionLevel();
    // With refresh the streaming region loads the piece again at once, in its new look.
    if (refresh)
      if (ViewableRegionMgr* region = _app.GetViewableRegionMgr()) region->ForceUpdateMidLotObject(object);
    ++count;
  }
  return count;
}

void NotifyTownEvolved(const char* key) {
  LiveModeHUD* hud = GetLiveModeHUD();
  if (hud == nullptr) return;
  UI::stTNSParams params;
  params.kind = UI::kTNSTownEvolvedActionResult;
  params.text = EGlobal::GetNewUIString(key, true);
  hud->AddNotification(params);
}

const Simulation::TownProgressionServices kTownProgressionServices{
    [] { return EHouse::GetCurrentHouse() != nullptr; }, &UpgradeMidLotObjects, &NotifyTownEvolved};

}  // namespace

EGlobal::EGlobal() {
  std::memset(&m_cheats, 0, sizeof m_cheats);
  CopyText(m_cheats.BOOT2, "cdrom0:\\QKMR_804.63;1");
  CopyText(m_cheats.VER, "1.00");
  CopyText(m_cheats.VMODE, "NTSC");
  CopyText(m_cheats.cheat_version, "1.05");
  m_cheats.override_ngh_tutorial_stage = 255;
  m_cheats.override_ngh_tutorial_house = 255;
  m_cheats.enable_3d_wall_fade = true;
  m_cheats.enable_hdd_support = true;
  m_cheats.skip_to_lot = 255;
  m_cheats.sequence_lots_min_sec = 60.0f;
  m_cheats.sequence_lots_max_sec = 540.0f;
  m_cheats.enable_override = true;
  m_cheats.enable_vertex_blend = true;
  m_cheats.enable_uneven_terrain = true;
  m_cheats.streaming_radius = 64.0f;
  m_cheats.enable_second_player = true;
  m_cheats.place_with_upgraded_recipe = true;
  m_cheats.enable_sound = true;
  m_cheats.force_sync_head_revision_qdata = true;
  m_cheats.skip_intro_movie = true;
  m_cheats.player_start_lot_id = 31;
  m_cheats.teleport_tuk_x = 1.0f;
  m_cheats.teleport_tuk_y = 1.0f;
  m_cheats.teleport_tuk_z = 1;
  m_cheats.starting_hour = -1;
  m_cheats.start_with_lifetime_hapiness_point = 500;
  m_cheats.use_wii_multipass_shaders = true;
  m_cheats.max_spawned_tuks = 11;
  SpawnerManager::SetMaxSpawnedTuksOption(
      []() -> uint8_t { return _globals.GetCheatRecord().max_spawned_tuks; });
  Simulation::Opportunities::OpportunityManager::SetAddOpportunityOption(
      []() -> int16_t { return _globals.GetCheatRecord().add_opportunity; });
  Simulation::SetTownProgressionServices(&kTownProgressionServices);
}

EGlobal::~EGlobal() {
  if (EHouse::GetCurrentHouse() == m_curHouse) EHouse::SetCurrentHouse(nullptr);
  delete m_ownedHouse;
  delete m_pCheats;
  m_pCheats = nullptr;
  if (GetZEMCheats() == &m_cheats) SetZEMCheats(nullptr);
  delete m_options;
  delete m_vibrate;
  delete m_spriteRenderMan;
  delete m_pictureInPicture;
  delete m_gameCameraDirector;
  delete m_wishes;
}

// ---- lifecycle ----

void EGlobal::SetDefaults() {
  m_cam = nullptr;
  m_selectedPerson = nullptr;
  m_gameStateId = 0;
  m_houseOriginX = 0.5f;
  m_houseOriginY = 0.5f;
  LoadDefaultTables();
  if (m_spriteRenderMan == nullptr) m_spriteRenderMan = new ESpriteRenderMan();
  if (m_pictureInPicture == nullptr) m_pictureInPicture = new EPictureInPicture();
  if (m_gameCameraDirector == nullptr) m_gameCameraDirector = new CameraDirector();
  if (m_wishes == nullptr) m_wishes = new WishesDatabase();
  if (m_vibrate == nullptr) m_vibrate = new EVibrate();
  m_vibrate->Enable();
  m_vibrate->TurnOn(0);
  m_vibrate->TurnOn(1);
  m_levelDrawValue = 0;
  m_hudSuppression[0] = 0;
  m_hudSuppression[1] = 0;
  Globs::Startup();
  SetupSubstitutionStrings();
  InitPlayerCheats();
  if (_gd.GetCreateAFamilyData() == nullptr) _gd.CreateCreateAFamilyData();
  ETuks3DHead::InitShaders();
}

void EGlobal::InitSystemLoad() {
  if (GetGameUi().initHomeButton) GetGameUi().initHomeButton();
  if (GetGameUi().startButtonImages) GetGameUi().startButtonImages();
  // The intro's data set, loaded at once and kept; a disc without it goes on without it.
  if (_datasetman.IsEnabled() && _datasetman.IsValid(EResourceManager::CalcId(kIntroLoadDataSet)) &&
      _datasetman.GetRef(kIntroLoadDataSet) == nullptr)
    _datasetman.AddRef(kIntroLoadDataSet, nullptr, 0);
  if (m_whiteLine == nullptr)
    m_whiteLine = static_cast<ERShader*>(_shaderman.AddRef("WHITELINE", nullptr, 0));
  if (m_gameFont == nullptr) {
    m_gameFont = static_cast<ERFont*>(_fontman.AddRef(GetGameFontID(), nullptr, 0));
    if (m_gameFont != nullptr) m_gameFont->LoadFont();
  }
  struct QuickdataSlot {
    ERQuickdata** field;
    const char* name;
  };
  for (const QuickdataSlot& slot : {QuickdataSlot{&m_tuksUi, "TUKSUI"},
                                    QuickdataSlot{&m_zarqUi, "ZARQUI"},
                                    QuickdataSlot{&m_createATuk, "CREATEATUK"}}) {
    if (*slot.field != nullptr) continue;
    *slot.field = static_cast<ERQuickdata*>(_quickdataman.AddRef(slot.name, nullptr, 0));
    // The game goes on without it; what reads the tables finds none.
    if (*slot.field == nullptr) OSReport("EGlobal: quick data %s did not load\n", slot.name);
  }
  // The localisation shaders of "ZARQUI"; without the table the ones read before stay.
  GlobalTables::ReadLocalizationShaders(m_zarqUi, &m_localizationShaders);
  // The language tables of the console's language, which every screen's texts come from.
  localization::LoadLanguageStrings(NGCGetLanguage());
  // The save banner's two comments in the console's language (the disc banner's own without the
  // texts).
  const ELocString bannerTitle = GetNewUIString("ngc_ipl_banner_1", true);
  const ELocString bannerSubtitle = GetNewUIString("ngc_ipl_banner_2", true);
  if (bannerTitle.IsValid() && bannerSubtitle.IsValid())
    _wiiMemCard.SetComments(bannerTitle.c_str(), bannerSubtitle.c_str());
  // The frames and panes every screen draws, under their movie names.
  if (GetGameUi().installGlobalImage != nullptr) {
    static const char* const kGlobalImages[][2] = {
        {"tile_pane_decor_titleboxcap", "TILE_PANE_DECOR_TITLEBOXCAP"},
        {"tile_fx_tintsquare", "TILE_FX_TINTSQUARE"},
        {"ui-tab_back", "UI_TAB_BACK"},
        {"ui-tab_front", "UI_TAB_FRONT"},
        {"tile_pane_bevel00_corner", "TILE_PANE_BEVEL00_CORNER"},
        {"tile_pane_bevel00_side", "TILE_PANE_BEVEL00_SIDE"},
        {"tile_pane_bevel00_fill", "TILE_PANE_BEVEL00_FILL"},
        {"tile_pane_bevel01_corner", "TILE_PANE_BEVEL01_CORNER"},
        {"tile_pane_bevel01_side", "TILE_PANE_BEVEL01_SIDE"},
        {"tile_pane_bevel01_fill", "TILE_PANE_BEVEL01_FILL"},
        {"tile_pane_bevel02_corner", "TILE_PANE_BEVEL02_CORNER"},
        {"tile_pane_bevel02_side", "TILE_PANE_BEVEL02_SIDE"},
        {"tile_pane_bevel02_fill", "TILE_PANE_BEVEL02_FILL"},
        {"tile_pane_bevel03_corner", "TILE_PANE_BEVEL03_CORNER"},
        {"tile_pane_bevel03_side", "TILE_PANE_BEVEL03_SIDE"},
        {"tile_pane_bevel03_fill", "TILE_PANE_BEVEL03_FILL"},
        {"tile_pane_bevel04_corner", "TILE_PANE_BEVEL04_CORNER"},
        {"tile_pane_bevel04_side", "TILE_PANE_BEVEL04_SIDE"},
        {"tile_pane_bevel04_fill", "TILE_PANE_BEVEL04_FILL"}};
    for (const auto& image : kGlobalImages)
      GetGameUi().installGlobalImage(image[0], EResourceManager::CalcId(image[1], true));
  }
  LoadPreGlobalRequirements();
  // Every resource of five types stays loaded from now on: effect attachments, social animation
  // sets, sound-track data, sound events and note tracks, in that order.
  for (EResourceManager* preloaded :
       {static_cast<EResourceManager*>(&g_effectsAttachmentMan),
        static_cast<EResourceManager*>(&g_socialanimationsetman),
        static_cast<EResourceManager*>(&g_soundtrackdataman),
        static_cast<EResourceManager*>(&g_soundeventman),
        static_cast<EResourceManager*>(&g_notetracksman)})
    preloaded->AddRefAll();
  g_playerCheats.StartClock();
  AdultTukAnimator::InitStaticAnimationElements();
  ChildAnimator::InitStaticAnimationElements();
  SAnimator2::PreloadAnimations();
}

void EGlobal::LoadPreGlobalRequirements() {
  SetZEMCheats(&m_cheats);
  delete m_pCheats;
  m_pCheats = new ECheats();
  m_pCheats->Init(*this);
}

ELocString EGlobal::GetNewUIString(const char* key, bool fromUITable, int) {
  ELocString handle;
  if (key == nullptr) return handle;
  handle.SetPtrKey(key);
  handle.SetPtr(fromUITable ? localization::GetLocalizedUIString(key)
                            : localization::GetLocalizedString(key));
  return handle;
}

ELocString EGlobal::GetNewUIString(int id) {
  ELocString handle;
  if (id == 0) return handle;
  handle.SetPtr(localization::GetLocalizedString(id));
  return handle;
}

void EGlobal::ReplaceOptions(OptionsRecon* options) {
  if (options == m_options) return;
  delete m_options;
  m_options = options;
}

void EGlobal::LoadIntroRequirements(int) {
  if (m_options == nullptr) m_options = new OptionsRecon();
  if (GetGameUi().loadIntroRequirements) GetGameUi().loadIntroRequirements();
  SetUIDrawEnable(false);
  SetUIUpdateEnable(false);
}

void EGlobal::Reset() {
  m_cam = nullptr;
  ETuks3DHead::ResetShaders();
  for (ERQuickdata** held : {&m_tuksUi, &m_zarqUi, &m_createATuk}) {
    if (*held != nullptr) _quickdataman.DelRef(*held, EResourceManager::kDelRefNormal);
    *held = nullptr;
  }
  if (m_whiteLine != nullptr) _shaderman.DelRef(m_whiteLine, EResourceManager::kDelRefNormal);
  m_whiteLine = nullptr;
  if (m_gameFont != nullptr) _fontman.DelRef(m_gameFont, EResourceManager::kDelRefNormal);
  m_gameFont = nullptr;
  ReleaseDefaultTables();
  if (m_pCheats != nullptr) {
    m_pCheats->Reset();
    delete m_pCheats;
    m_pCheats = nullptr;
  }
  if (m_vibrate != nullptr) {
    for (uint8_t port = 0; port < 2; ++port)
      if (m_vibrate->IsControllerOn(port)) m_vibrate->TurnOff(port);
    m_vibrate->Disable();
    delete m_vibrate;
    m_vibrate = nullptr;
  }
  delete m_pictureInPicture;
  m_pictureInPicture = nullptr;
  if (m_curHouse == m_ownedHouse) m_curHouse = nullptr;
  EHouse::SetCurrentHouse(nullptr);
  delete m_ownedHouse;
  m_ownedHouse = nullptr;
  m_curHouse = nullptr;
  delete m_spriteRenderMan;
  m_spriteRenderMan = nullptr;
  delete m_gameCameraDirector;
  m_gameCameraDirector = nullptr;
  delete m_wishes;
  m_wishes = nullptr;
  m_hudSuppression[0] = 0;
  m_hudSuppression[1] = 0;
  if (GetGameUi().reset) GetGameUi().reset();
}

// ---- player cheats ----

void EGlobal::InitPlayerCheats() {
  // Cheat 0 is four presses of 1 and 2 in turn; every other cheat is minus, plus and four presses
  // of the cross, its number in base 4.
  for (int cheat = 0; cheat < kPlayerCheatCount; ++cheat) {
    uint16_t* sequence = m_playerCheatsSequence[cheat];
    if (cheat == 0) {
      const uint16_t codes[kPlayerCheatLength] = {kCheatBtn1, kCheatBtn2, kCheatBtn1,
                                                  kCheatBtn2, 0,          0};
      std::memcpy(sequence, codes, sizeof codes);
    } else {
      sequence[0] = kCheatBtnMinus;
      sequence[1] = kCheatBtnPlus;
      for (int digit = 0; digit < 4; ++digit) {
        sequence[2 + digit] = kCheatCross[(cheat >> (2 * (3 - digit))) & 3];
      }
    }
  }
  m_allPlayerCheatsMask = 0;
  for (int cheat = 0; cheat < kPlayerCheatCount; ++cheat) {
    uint16_t mask = 0;
    for (int step = 0; step < kPlayerCheatLength; ++step)
      mask |= m_playerCheatsSequence[cheat][step];
    m_playerCheatsMask[cheat] = mask;
    m_allPlayerCheatsMask |= mask;
  }
}

uint16_t EGlobal::GetPlayerCheatsSequence(int cheat, int step) const {
  if (cheat < 0 || cheat >= kPlayerCheatCount || step < 0 || step >= kPlayerCheatLength) return 0;
  return m_playerCheatsSequence[cheat][step];
}

uint16_t EGlobal::GetPlayerCheatsMask(int cheat) const {
  return (cheat >= 0 && cheat < kPlayerCheatCount) ? m_playerCheatsMask[cheat] : 0;
}

bool EGlobal::IsPlayerCheatOn(int n) const {
  return n >= 0 && n < 32 && (m_activePlayerCheats & (1u << n)) != 0;
}

void EGlobal::TogglePlayerCheat(int n) {
  if (n == kSoundOnlyCheat) {
    PlayUISound("UI_ASPIRATION_WHEEL");
    return;
  }
  if (n < 0 || n >= 32) return;
  m_activePlayerCheats ^= 1u << n;
  const GameSound& sound = GetGameSound();
  if (sound.soundSystemExists == nullptr || !sound.soundSystemExists()) return;
  // Cheats 5 to 8 sound the same both ways.
  const bool sameBothWays = n >= 5 && n <= 8;
  PlayUISound(IsPlayerCheatOn(n) && !sameBothWays ? "UI_SHIMMER" : "UI_NEMESIS_LOSE");
}

// ---- UI switches ----

void EGlobal::SetUIDrawEnable(bool on) { s_globalsUIDraw = on; }
void EGlobal::SetUIUpdateEnable(bool on) { s_globalsUIUpdate = on; }
bool EGlobal::IsUIUpdateEnabled() const { return s_globalsUIUpdate; }
bool EGlobal::IsUIDrawEnabled() const { return s_globalsUIDraw; }

// ---- the camera ----

E3DWindow* EGlobal::GetWin() const {
  // The game camera's own 3D window while there is a camera; the window handed in otherwise.
  if (m_cam != nullptr) return m_cam->GetWin();
  return m_win;
}

bool EGlobal::TransformToScreen(const EVec3& world, EVec2& screen) const {
  const E3DWindow* win = GetWin();
  if (win == nullptr) {
    screen = EVec2(0.5f, 0.5f);
    return false;
  }
  if (!win->TransformToScreen(world, screen)) {
    screen = EVec2(0.5f, 4.0f);
    return false;
  }
  return true;
}

bool EGlobal::TransformToWorld(const EVec2& screen, EVec3& direction) const {
  // The window's input coordinates are fractions of the screen.
  const E3DWindow* win = GetWin();
  return win != nullptr && win->TransformToWorld(screen, direction);
}

// ---- derived queries ----

uint32_t EGlobal::GetGameFontID() const {
  return EResourceManager::CalcId(m_cheats.sku == 2 ? "JAPANFONT" : "FRANKFUR");
}

bool EGlobal::InNPCEditorBasedToolMode() const {
  return m_cheats.enable_tuk_npc_editing || m_cheats.enable_ruq_icon_editing;
}

void EGlobal::UseOptionsScreenAdjustXY() {
  if (m_options == nullptr) return;
  const int x = m_options->GetScreenOffsetX();
  const int y = m_options->GetScreenOffsetY();
  const int clampedX = x < -kMaxScreenOffset ? -kMaxScreenOffset : (x > kMaxScreenOffset ? kMaxScreenOffset : x);
  const int clampedY = y < -kMaxScreenOffset ? -kMaxScreenOffset : (y > kMaxScreenOffset ? kMaxScreenOffset : y);
  if (clampedX != x || clampedY != y) m_options->SetScreenOffsets(int8_t(clampedX), int8_t(clampedY));
  if (_pGfx != nullptr) {
    _pGfx->SetScreenXOffset(clampedX);
    _pGfx->SetScreenYOffset(clampedY);
  }
}

void EGlobal::SetAuthorModeCheats() {
  m_cheats.enable_free_items = true;
  m_cheats.enable_clothing_catalog = true;
  m_cheats.enable_all_objects_moveable = true;
}

void EGlobal::SetBackgroundColor(float r, float g, float b) {
  if (_pGfx == nullptr) return;
  EVec3 colour;
  int alpha = 0;
  _pGfx->GetBackgroundColor(colour, alpha);
  _pGfx->SetBackgroundColor(EVec3(r, g, b), alpha, _pGfx->FrameBufferClearFlag());
}

void EGlobal::GetNghFamilyName(unsigned short* name) {
  if (name == nullptr || name[0] != '#') return;
  size_t i = 0;
  for (; name[i + 1] != 0; ++i) name[i] = name[i + 1];
  name[i] = 0;
}

void EGlobal::AllocSpriteRenderer(cXObject* object) {
  if (m_spriteRenderMan != nullptr) m_spriteRenderMan->Add(object);
}

void EGlobal::FreeSpriteRenderer(cXObject* object) {
  if (m_spriteRenderMan != nullptr) m_spriteRenderMan->Mark(object);
}

void EGlobal::UpdateSpriteRenderer(SpriteSlot* slot) {
  if (m_spriteRenderMan != nullptr) m_spriteRenderMan->Set(slot);
}

void EGlobal::LoadSelectorData(ObjSelector* selector, bool urgent) {
  _tuksdataman.LoadSelectorData(selector, urgent);
}

void EGlobal::UnloadSelectorData(ObjSelector* selector) {
  _tuksdataman.UnloadSelectorData(selector, true);
}

bool EGlobal::CheckForZeroExtentOverride(const cXObject* object) const {
  const ObjDefinition* def = object != nullptr ? object->GetDef() : nullptr;
  return def != nullptr && (ObjDefFields::Word(*def, ObjDefFields::kDefFlags) & 6) != 0;
}

bool EGlobal::CheckForZeroExtentOverride(const CTilePt& tile, const cXObject* except) const {
  for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    const cXObject* other = *it;
    if (other != except && CheckForZeroExtentOverride(other)) return true;
  }
  return false;
}

// ---- selection ----

void EGlobal::SetSelectedPerson(cXPerson* person) {
  cSimulator* simulator = GetSimulator();
  if (person == nullptr) {
    // The former selection keeps its highlight and player control.
    m_selectedPerson = nullptr;
    if (simulator != nullptr) simulator->SetGlobal(kSelectedPersonGlobal, 0);
    return;
  }
  if (person == m_selectedPerson) return;
  cXPerson* previous = m_selectedPerson;
  if (previous != nullptr) {
    previous->SetHilite(previous->GetHilite() & ~kSelectedHighlight);
    if (SAnimator2* animator = previous->GetSAnimator()) animator->SetPlayerControl(false);
    // Its autonomy waits ten game minutes before it takes the person over again.
    previous->GetFBA().SetNextAutonomyUpdate();
  }
  m_selectedPerson = person;
  // The selected person stands in the world: assigned where it is, it spawns at once. The other
  // members of its household that have a person are kept in the world with it (persistent, as a
  // family moving in is): the spawner brings in those not spawned where they are.
  if (SpawnerManager* spawner = GetSpawnerManager()) {
    const auto id = static_cast<uint32_t>(static_cast<int>(person->GetObjectID()));
    if (!spawner->IsTukSpawned(id))
      spawner->AssignTuk(id, person->GetLocationVec(), false, 0, 0, 0, 0);
    const Neighbor* record = person->GetNeighbor();
    const Family* family = record != nullptr ? record->GetFamily() : nullptr;
    Neighborhood* town = GetNeighborhood();
    for (int m = 0; family != nullptr && town != nullptr && m < family->CountMembers(); ++m) {
      const FamilyMember* member = family->GetIndexedMember(m);
      const Neighbor* other = member != nullptr ? town->FindNeighborByGUID(member->guid) : nullptr;
      cXObject* object = other != nullptr ? other->GetPerson() : nullptr;
      if (object == nullptr || object == person || !object->IsPerson()) continue;
      const auto otherId = static_cast<uint32_t>(static_cast<int>(object->GetObjectID()));
      spawner->SetSpawnFlag(otherId, SpawnerManager::kSpawnFlagPersistent, true);
      if (!spawner->IsTukSpawned(otherId) && !spawner->IsReservedTuk(otherId))
        spawner->AssignTuk(otherId, object->GetLocationVec(), false, 2,
                           SpawnerManager::kSpawnFlagPersistent, 0, 0);
    }
  }
  // The first selection's home lot becomes the player's logical lot: a loaded game whose
  // household lives on another lot than the house entered plays, builds and counts on its own
  // lot.
  if (previous == nullptr) {
    LotsLayout* layout = LotsLayout::GetInstance();
    if (AbstractLot* home = person->GetHomeLot(); home != nullptr && layout != nullptr)
      layout->SetPlayerLogicalLotToId(home->GetLogicalLotID());
  }
  person->SetHilite(person->GetHilite() | kSelectedHighlight);
  SAnimator2* animator = person->GetSAnimator();
  if (animator != nullptr) animator->SetPlayerControl(true);
  // The newly selected Tuk's render instance owns the plumb bob from now on; its awareness starts
  // afresh, and its routing and the actions queued after the running one are cancelled.
  if (auto* owner = dynamic_cast<PlumbBobOwner*>(person->GetTukInstance()))
    owner->GrabPlumbBob(owner);
  if (animator != nullptr) animator->ResetAwarenessManager();
  person->CancelRoutingAndFurtherActions();
  if (simulator != nullptr) simulator->SetGlobal(kSelectedPersonGlobal, person->GetID());
  if (Neighborhood* hood = GetNeighborhood())
    hood->SetNeighborhoodVar(Neighborhood::kVarPrimaryPerson, person->GetNeighborID());
}

void EGlobal::SwitchPerson(cXPerson* person) {
  if (person == nullptr || person == m_selectedPerson) return;
  // Refused while the player's camera still switches persons.
  ETuksCam* camera = _gd.GetPlayerCamera();
  if (camera != nullptr && camera->IsTukSwitchingInProgress()) return;
  // The previous selection stops whatever direct control asked of it: a person the simulation
  // does not control goes into its default idle at once.
  if (m_selectedPerson != nullptr)
    if (SAnimator2* animator = m_selectedPerson->GetSAnimator()) {
      if (!animator->IsSimulatorControlled()) animator->StartDefaultIdle();
      animator->SetDesiredFacing(SAnimator2::kNoFacing);
      animator->SetDesiredAnimState(SAnimator2::kAnimFreeIdle);
    }
  SetSelectedPerson(person);
  if (m_selectedPerson != person) return;
  Neighborhood* hood = GetNeighborhood();
  Neighbor* record =
      hood != nullptr ? hood->FindNeighborByID(person->GetPersonData(kGlobalsNeighborIdField))
                      : nullptr;
  if (record != nullptr) {
    person->SetNeighbor(record);
    record->SetPerson(person);
  }
  // The in-game screens close but the person switcher (id 7).
  const GameUi& ui = GetGameUi();
  if (ui.resetInGameTargetsExcept != nullptr) ui.resetInGameTargetsExcept(kPersonSwitcherScreen);
  // Player 0's direct control goes over to the person at its location.
  if (const auto switchDirect = cXObject::sPresentationHooks.switchDirectTuk)
    switchDirect(person, person->GetAverageLocation().ToWorldSpace3());
  // A person marked as in a vehicle that neither its own ride nor its career's car pool carries
  // is on foot.
  Neighbor* own = person->GetNeighbor();
  if (person->IsInVehicle()) {
    Simulation::Careers::CareerManager* career =
        own != nullptr ? own->GetCareerManager() : nullptr;
    TransportationMgr* pool = career != nullptr ? career->GetTransportationManager() : nullptr;
    if (!person->GetTransportationMgr().IsPassengerOnBoard(person) &&
        (pool == nullptr || !pool->IsPassengerOnBoard(person)))
      person->SetIsInVehicle(false);
  }
  // The camera goes over to the new person: at once when near, else in a flight.
  if (camera != nullptr) camera->SwitchPerson();
  // A sleeping person (busy) is watched at the fastest speed, anyone else at the normal one.
  if (cSimulator* simulator = GetSimulator()) {
    const bool busy = own != nullptr && own->GetNeighborPersonData(PersistentData::kBusy) == 1;
    simulator->SetSpeed(busy ? cSimulator::kSpeedFastest : cSimulator::kSpeedNormal);
  }
  // The person's queued actions show on the HUD.
  person->SendActionQueueToTukSwitcher();
}

int EGlobal::GetFamilyIndexOfPerson(void*, Family* family, cXPerson* person) {
  if (family == nullptr) return -1;
  for (int i = 0; i < family->CountMembers(); ++i)
    if (GlobalsMemberPerson(family, i) == person) return i;
  return -1;
}

cXPerson* EGlobal::FindNextInFamily(Family* family, int index, cXPerson* except, bool) {
  if (family == nullptr) return nullptr;
  const int count = family->CountMembers();
  if (count <= 0) return nullptr;
  // Once around at most: from index + 1 up to, not including, index (every member when index is
  // outside the family, -1 included).
  const int steps = index >= 0 && index < count ? count - 1 : count;
  for (int step = 1; step <= steps; ++step) {
    const int i = ((index + step) % count + count) % count;
    cXPerson* candidate = GlobalsMemberPerson(family, i);
    if (candidate == nullptr || candidate == except) continue;
    if (GlobalsSelectable(candidate) && candidate->IsInWorld()) return candidate;
  }
  return nullptr;
}

cXPerson* EGlobal::FindNextSelectablePerson(cXPerson* person, bool flag) {
  if (person == nullptr) return nullptr;
  if (!GlobalsSwitchingAllowed()) return person;
  Neighborhood* hood = GetNeighborhood();
  const Neighbor* record = hood != nullptr ? hood->FindNeighborByID(person->GetNeighborID()) : nullptr;
  Family* family = record != nullptr ? record->GetFamily() : nullptr;
  return FindNextInFamily(family, GetFamilyIndexOfPerson(nullptr, family, person), person, flag);
}

void EGlobal::AdvanceSelectedPerson() {
  if (!GlobalsSwitchingAllowed() || m_selectedPerson == nullptr) return;
  cXPerson* next = FindNextSelectablePerson(m_selectedPerson, false);
  if (next == nullptr || next == m_selectedPerson) return;
  if (m_options != nullptr) m_options->SetTutorialPlayed(kSwitchPersonTutorial, true);
  SetSelectedPerson(next);
}

bool EGlobal::SelectPrevInFamily(Family* family, int index) {
  if (family == nullptr) return false;
  const int count = family->CountMembers();
  for (int i = index == -1 ? count - 1 : index - 1; i >= 0; --i) {
    cXPerson* candidate = GlobalsMemberPerson(family, i);
    if (candidate == nullptr || candidate == m_selectedPerson) continue;
    if (!GlobalsSelectable(candidate) || !candidate->IsInWorld() ||
        candidate->GetData(kGlobalsUnselectableField) != 0 || !candidate->IsSelectableByPlayer())
      continue;
    if (m_options != nullptr) m_options->SetTutorialPlayed(kSwitchPersonTutorial, true);
    SetSelectedPerson(candidate);
    return true;
  }
  return false;
}

void EGlobal::ReverseSelectedPerson() {
  Neighborhood* hood = GetNeighborhood();
  if (!GlobalsSwitchingAllowed() || hood == nullptr) return;
  const int families = hood->GetNumFamilies();
  // Without families there is nothing to walk.
  if (families <= 0) return;
  int start = 0;
  int index = -1;
  for (int f = 0; f < families; ++f) {
    const int at = GetFamilyIndexOfPerson(nullptr, hood->GetFamilyByIndex(f), m_selectedPerson);
    if (at >= 0) {
      start = f;
      index = at;
      break;
    }
  }
  int f = start;
  for (int attempt = 0; attempt <= families; ++attempt) {
    if (SelectPrevInFamily(hood->GetFamilyByIndex(f), attempt == 0 ? index : -1)) return;
    f = f == 0 ? families - 1 : f - 1;
  }
  SetSelectedPerson(m_selectedPerson);
}

bool EGlobal::IsBabyInArmsGUID(uint32_t guid) {
  static constexpr uint32_t kGlobalsBabyInArms[] = {
      523704995u,  925512232u,  506368585u,  478690717u,  2371289432u,
      2437565438u, 690289160u,  3896167612u, 1428937141u, 1139365874u,
      821092833u,  2307826743u, 654410226u,  2980320648u, 939933069u};
  for (uint32_t listed : kGlobalsBabyInArms)
    if (listed == guid) return true;
  return false;
}

bool EGlobal::HaveInteractionWithBabyInArms(cXPerson* person, cXObject* target) {
  if (person == nullptr) return false;
  const cXObject* held = person->GetContainedObject(0);
  return held != nullptr && held->IsBaby() && held != target &&
         dynamic_cast<cXPerson*>(target) == nullptr;
}

bool EGlobal::IsInteractionValidWithBabyInArms(cXPerson*, cXObject* target) {
  return target != nullptr && IsBabyInArmsGUID(target->GetDefinitionGUID());
}

void EGlobal::CollectInteractionsForObject(cXObject* object, InteractionList& list, int limit) {
  if (m_selectedPerson == nullptr) return;
  CollectInteractionsForObject(object, list, m_selectedPerson, limit, false);
}

void EGlobal::CollectInteractionsForObject(cXObject* object, InteractionList& list,
                                           cXPerson* person, int limit, bool flag) {
  if (object == nullptr || person == nullptr) return;
  if (HaveInteractionWithBabyInArms(person, object) &&
      !IsInteractionValidWithBabyInArms(person, object))
    return;
  const int atEntry = list.size();
  auto test = [&](cXObject* target) {
    ObjTestTuk tester(person, target);
    tester.AppendInteractionsForMenu(list, limit, flag);
  };
  const ObjDefinition* def = object->GetDef();
  if (def == nullptr || ObjDefFields::IsSingleTile(*def)) {
    test(object);
    return;
  }
  const int16_t group = ObjDefFields::Word(*def, ObjDefFields::kMultiTileGroup);
  const auto* multiTile = dynamic_cast<cXMTObject*>(object);
  const bool dynamicGroup = multiTile != nullptr && multiTile->IsDynamic();
  const uint32_t guid = object->GetDefinitionGUID();
  // The flag byte (the tenth) of the definition's data-set record; false without the record.
  const bool dataSetFlag = ObjDefFields::GraphicsByteOf(*def, ObjDefFields::kGraphicsFlag) != 0;
  auto testParts = [&](auto takes) {
    object->AnyGroupPart([&](cXObject* part) {
      const ObjDefinition* partDef = part->GetDef();
      if (partDef == nullptr || !takes(ObjDefFields::Word(*partDef, ObjDefFields::kMultiTileGroup)))
        return false;
      test(part);
      // Collection stops once the list has grown by the limit, counted from its size at entry.
      return list.size() - atEntry >= limit;
    });
  };
  if (!dynamicGroup && guid != 1079 && guid != 1081 && !dataSetFlag) {
    testParts([](int16_t partGroup) { return partGroup < 0; });
  } else if (group < 0) {
    testParts([group](int16_t partGroup) { return partGroup < 0 && partGroup == group; });
  } else {
    test(object);
  }
}

void EGlobal::CursorOffsetToFtile(float dx, float dy, FTilePt* tile) {
  auto round = [](float v) {
    const float whole = std::trunc(v);
    return int(whole) + (v - whole >= 0.5f ? 1 : 0);
  };
  tile->Set(round(dy), round(dx));
}

void EGlobal::GetCursorPosAsFtile(FTilePt* tile) const {
  EVec2 position(0.0f, 0.0f);
  if (m_playerCursor != nullptr && !m_playerCursor(&position)) position = EVec2(0.0f, 0.0f);
  CursorOffsetToFtile(position.x - m_houseOriginX, position.y - m_houseOriginY, tile);
}

bool EGlobal::HasPlayerCursor() const {
  EVec2 position(0.0f, 0.0f);
  return m_playerCursor != nullptr && m_playerCursor(&position);
}

void EGlobal::SetCurHouse(int32_t lot) {
  m_curHouseNumber = lot;
  EHouse::SetCurrentHouse(nullptr);
  delete m_ownedHouse;
  m_ownedHouse = new EHouse(EVec2(m_houseOriginX, m_houseOriginY), lot, nullptr, true, true, true,
                            false);
  // The level is lit by the lot's day/night table.
  if (WorldLighting* lighting = m_ownedHouse->GetWorldLighting())
    lighting->SetDayNightLightTable(GetHouseLightingSequence(lot));
  m_curHouse = m_ownedHouse;
  EHouse::SetCurrentHouse(m_curHouse);
  // The town's recorded upgrades are applied to the first current house's buildings. The town is
  // laid out from the world's lot table; the house's lot becomes the player's and the active lot.
  if (Simulation::TownProgressionManager* town = GetTownProgressionManager()) town->PostLoad();
  // A world database without a lot table (a test rig's) lays the house's lot out alone.
  LotsLayout* layout = LotsLayout::GetInstance();
  const ERQTable<LotData>* table = nullptr;
  if (m_world == nullptr || !m_world->GetTable<LotData>("LotData", &table)) {
    layout->LayOutHouseLotAlone(lot);
    return;
  }
  layout->InitializeLayout(m_world, m_cheats.player_start_lot_id);
  layout->SetPlayerLogicalLotToId(lot);
  if (lot >= 1) layout->ActivateLogicalLotFromIndex(unsigned(lot - 1));
}

void EGlobal::ForgetCurHouse() {
  m_curHouse = nullptr;
  EHouse::SetCurrentHouse(nullptr);
}

void EGlobal::SetCurHouseRoot(EHouse* house) {
  m_curHouse = house;
  EHouse::SetCurrentHouse(house);
}

void EGlobal::ClearCurHouse() {
  EHouse::SetCurrentHouse(nullptr);
  delete m_ownedHouse;
  m_ownedHouse = nullptr;
  m_curHouse = nullptr;
  Globs::ResetGameSingletons();
  // The root's town layout goes after the live persons, which leave their lots as they go.
  LotsLayout::GetInstance()->ClearLots();
}
