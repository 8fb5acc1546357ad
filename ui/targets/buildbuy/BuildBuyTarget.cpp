/*
 * Runs the build/buy screen: it turns text commands from the Flash movie into menu state,
 * catalogues and lot tools, and sends the results back as movie calls. A command enters through
 * SetVariable, UpdateFromFlash splits it into a group and an index, and the handler for that group
 * either passes it to the open catalogue in m_current or starts a tool. Tools report back by
 * numbered states through static callbacks that carry the target as client data. The current
 * story, the grid flag and m_status are shared by the menu, the catalogues and the tools, so a
 * change in one place has to be passed on to the others. The constructor takes over the camera
 * limits, the game mode and UI control, and the destructor hands them back.
 */
#include "ui/targets/buildbuy/BuildBuyTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "base/memory/QvHeap.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/ETuksApp.h"
#include "game/app/GameData.h"
#include "game/interactor/BlueprintInteractor.h"
#include "game/interactor/BuildBuyDefaultManipulator.h"
#include "game/interactor/FloorPainter.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/WallManipulator.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/NewTrcTarget.h"

namespace UI {

namespace {

using InteractorModule::InteractorManager;

bool BabStartsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The number after a prefix, or -1 when the rest is not a number.
int BabNumberAfter(const char* value, size_t prefix) {
  // The caller must already have matched the prefix, since the pointer is moved without a check.
  // The whole rest must be a number: with a prefix length of 5, "lvl0_3" gives 3, while "lvl0_3x"
  // and a bare "lvl0_" give -1.
  const char* digits = value + prefix;
  if (*digits == 0) return -1;
  char* end = nullptr;
  const long n = std::strtol(digits, &end, 10);
  return end != nullptr && *end == 0 ? int(n) : -1;
}

// Appends to text that is already terminated, so out must hold a valid string on entry. The size
// is the capacity of the whole buffer in 16-bit units, not the room left; text that does not fit
// is cut and the result stays terminated.
void BabAppendWide(unsigned short* out, const unsigned short* text, size_t size) {
  if (text == nullptr) return;
  size_t n = 0;
  while (out[n] != 0) ++n;
  for (size_t i = 0; text[i] != 0 && n < size - 1; ++i) out[n++] = text[i];
  out[n] = 0;
}

void BabAppendAscii(unsigned short* out, const char* text, size_t size) {
  size_t n = 0;
  while (out[n] != 0) ++n;
  // The cast to uint8_t keeps bytes above 0x7F from being sign-extended into wrong 16-bit units.
  for (size_t i = 0; text[i] != 0 && n < size - 1; ++i) out[n++] = uint8_t(text[i]);
  out[n] = 0;
}

LogicalLot* BabPlayerLot() {
  LotsLayout* layout = LotsLayout::GetInstance();
  return layout != nullptr ? layout->GetPlayerLogicalLot() : nullptr;
}

bool BabIsAuthorMode() { return _gd.IsAuthorMode(); }

// Follows selected person, neighbor record and family, and gives null as soon as one link is
// missing. Callers must therefore expect null even when a person is selected.
Family* BabSelectedFamily() {
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

void BabPlayUISound(const char* name) {
  UISimulatorSupport::play_sound(EResourceManager::CalcId(name, true));
}

}  // namespace

// Indexed by level 0 item number, the same number the movie sends after "lvl0_". A reordering here
// has to be matched in the item enum and the movie.
const char* const BuildBuyTarget::kLevel0IconName[kLevel0Count] = {
    "Build&Buy_Menu_Tabs_Shell", "Build&Buy_Menu_Tabs_Build",  "Build&Buy_Menu_Tabs_Buy",
    "Build&Buy_Menu_Tabs_Grab",  "Build&Buy_Menu_Tabs_Sell",   "Build&Buy_Menu_Tabs_Floors",
    "Build&Buy_Menu_Tabs_Day&Night", "Build&Buy_Menu_Tabs_Grid"};
const char* const BuildBuyTarget::kLevel1BuyIconName[3] = {
    "Build&Buy_Menu_Tabs_Buy_ByRoom", "Build&Buy_Menu_Tabs_Buy_ByCategory",
    "Build&Buy_Menu_Tabs_Buy_HomeInventory"};
// Indexed by the number after "hammer_", so the order must agree with the cases in OnSellChoice: 0
// floor, 1 wall, 2 object, 3 shell.
const char* const BuildBuyTarget::kLevel1HammerIconName[4] = {
    "Build&Buy_Menu_Tabs_Sell_Floor", "Build&Buy_Menu_Tabs_Sell_Wall",
    "Build&Buy_Menu_Tabs_Sell_Object", "Build&Buy_Menu_Tabs_Sell_Shell"};
const char* const BuildBuyTarget::kLevel1StoryIconName[4] = {
    "Build&Buy_Menu_Tabs_Floors_1", "Build&Buy_Menu_Tabs_Floors_2", "Build&Buy_Menu_Tabs_Floors_3",
    "Build&Buy_Menu_Tabs_Floors_4"};
// ShowMenu keeps this at the opposite of the menu's visibility. While it is true, OnButtonBack
// leaves the open catalogue alone on a level 0 back command.
bool BuildBuyTarget::sIsWiiMoteHudShowing = false;

// ---- Questions about the lot and the tools ----

BuildBuyTarget* BuildBuyTarget::FromArbiter(const InGameTarget& arbiter) {
  return dynamic_cast<BuildBuyTarget*>(arbiter.GetTarget(InGameTarget::kBuildBuy).get());
}

// Gives null when the manager is not initialized, when player 0 has no tool, or when the active
// tool is not a blueprint tool. The cast makes the last check, so callers need only test for null.
InteractorModule::BlueprintInteractor* BuildBuyTarget::GetActiveBlueprintTool() {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (!manager.IsInitialized()) return nullptr;
  const InteractorModule::InteractorType type = manager.GetPlayerInteractorType(0);
  if (type == InteractorModule::kInteractorNone) return nullptr;
  return dynamic_cast<InteractorModule::BlueprintInteractor*>(
      manager.GetPlayerInteractor(0, type));
}

// Returns 0 without a current house, a player lot or a shell on it, which makes UpdateFloorButtons
// switch the floors tab off.
int BuildBuyTarget::GetPlayerLotStories() {
  const LogicalLot* lot = BabPlayerLot();
  if (_globals.GetCurHouse() == nullptr || lot == nullptr || lot->GetShell() == nullptr) return 0;
  return lot->GetNbStory();
}

bool BuildBuyTarget::CanDeleteShell() {
  const LotsLayout* layout = LotsLayout::GetInstance();
  const LogicalLot* lot = BabPlayerLot();
  return lot != nullptr && lot->GetShell() != nullptr && layout != nullptr &&
         layout->GetPlayerLogicalLotId() != kUndeletableShellLot;
}

// Building needs a shell on the player's lot, but author mode or the cheat for walls outside is
// enough without one.
bool BuildBuyTarget::IsBuildEnabled() {
  const LogicalLot* lot = BabPlayerLot();
  return (lot != nullptr && lot->GetShell() != nullptr) || BabIsAuthorMode() ||
         _globals.GetCheatRecord().can_place_wall_outside;
}

// ---- Life ----

BuildBuyTarget::BuildBuyTarget(eBABLevel0Items item) : m_buy(m_marshall, this), m_build(m_marshall, this) {
  BindDefaultFunctors();
  m_name = "BuildBuyTarget";
  UIObjectBaseInit();
  _gd.SetBuildBuyMode(true);
  // Build/buy mode's data set is asked for without waiting; a reference the request answers with
  // at once (the set was loaded already) is dropped again.
  if (EResource* set = _datasetman.AddRefAsync("BUILDBUY"))
    _datasetman.DelRef(set, EResourceManager::kDelRefNormal);
  PlayRandomMusic(ScreenTables::BuildBuyTarget::kSampleMusics, 2);
  UISimulatorSupport::ClearActionMenu();
  InstallUpdate(75);
  if (ObjectFolder* folder = GetObjectFolder()) {
    m_selectors.reserve(size_t(folder->CountSelectors()));
    // Passing null asks for the first selector; after that each one found leads to the next until
    // null ends the walk.
    for (ObjSelector* sel = folder->GetNextSelector(nullptr); sel != nullptr;
         sel = folder->GetNextSelector(sel))
      m_selectors.push_back(sel);
  }
  // These are the names GetVariable answers. A new readable value needs an entry here as well as a
  // branch there.
  for (const char* name : {"BAB_exists", "BBI_exists", "BAB_lvl0_selected", "BAB_buy_selected",
                           "BAB_hammer_selected", "BAB_floor_maxItems", "BAB_floor_selected",
                           "BAB_can_delete_shell", "BAB_is_inventory_empty"})
    InstallGetVariableCommand(name);
  // Commands the movie writes to; SetVariable compares against these names to pick the handler.
  for (const char* name : {"pvn7_build_buy_ready", "pvn7_build_buy_instructions_ready",
                           "BAB_Highlight", "BAB_Choice", "BAB_Back", "BAB_ToolBack",
                           "BAB_mouseOver", "BAB_mouseOut"})
    InstallSetVariableCommand(name);
  InstallGetLocalizableCommand("BAB_currentPath");
  InstallGetLocalizableCommand("BAB_currentMousePath");
  for (int i = 0; i < 4; ++i) InstallGetLocalizableCommand(m_instructionNames[i]);
  if (UIScreenManager* screens = UIScreenManager::Get()) {
    screens->LoadUIScreen(kBABScreen);
    screens->LoadUIScreen(kBBIScreen);
  }
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_BUILD_BUY);
  // The zoom and tilt limits are static and shared by every camera user, so the old values are
  // kept in members and put back when the mode ends.
  if (ETuksCam* camera = _gd.GetPlayerCamera()) {
    TuksCameraParameters& limits = ETuksCam::s_params;
    m_cameraSaved = true;
    m_cameraMode = int(camera->GetMode());
    m_cameraZoom = camera->GetZoom();
    m_cameraTilt = camera->GetTilt();
    m_savedMinZoom = limits.minZoom;
    m_savedMaxZoom = limits.maxZoom;
    m_savedMinTilt = limits.minTilt;
    m_savedMaxTilt = limits.maxTilt;
    limits.minZoom = kMinZoom;
    limits.maxZoom = kMaxZoom;
    limits.minTilt = kMinTilt;
    limits.maxTilt = kMaxTilt;
    // Narrower limits do not move a camera that already stands outside them, so zoom and tilt are
    // brought to the nearest bound by hand. A zoom below kMinZoom becomes kMinZoom, and one inside
    // the range is left as it is.
    if (camera->GetZoom() < kMinZoom) camera->SetZoom(kMinZoom);
    else if (camera->GetZoom() > kMaxZoom) camera->SetZoom(kMaxZoom);
    if (camera->GetTilt() < kMinTilt) camera->SetTilt(kMinTilt);
    else if (camera->GetTilt() > kMaxTilt) camera->SetTilt(kMaxTilt);
  }
  SetCurrentLvl0Selection(item);
  // The idle tool copies the grid flag and story into its start parameters, so both members must
  // have their values by now.
  StartIdleTool();
  // Matched by UIReleaseControl in the destructor.
  UITakeControl(UI_CONTROL_FULL_PAUSE);
  // The viewable region loads with build/buy mode's rule: the lot's objects around the cursor.
  if (ViewableRegionMgr* region = _app.GetViewableRegionMgr())
    region->SetShouldLoadObjectFtor(new BBShouldLoadObjectFtor());
}

BuildBuyTarget::~BuildBuyTarget() {
  // The selected Tuk's mood hears that the player left build/buy mode.
  if (Simulation::Events::EventManager* events = GetEventManager())
    events->Notify(Simulation::Mood::MoodManager::kLeftBuildBuyEvent, 0, _globals.GetSelectedPerson());
  // The open catalogue is told to exit while the screens are still loaded and this object is still
  // whole.
  if (m_current != nullptr) m_current->OnExit();
  m_current = nullptr;
  StopRandomMusic();
  UIReleaseControl();
  if (UIScreenManager* screens = UIScreenManager::Get()) {
    screens->UnloadUIScreen(kBABScreen);
    screens->UnloadUIScreen(kBBIScreen);
  }
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
  _gd.SetBuildBuyMode(false);
  m_selectors.clear();
  _gd.SetBuildBuyPlayer(-1);
  InteractorModule::BlueprintInteractor::BlueprintNotifyQuittingBuildbuy();
  // m_cameraSaved is checked as well as the camera: if there was no camera at construction, the
  // saved members hold nothing that could be restored.
  if (ETuksCam* camera = _gd.GetPlayerCamera(); camera != nullptr && m_cameraSaved) {
    TuksCameraParameters& limits = ETuksCam::s_params;
    // The shared limits go back before zoom and tilt, so the old position is set under the limits
    // it was recorded with.
    limits.minZoom = m_savedMinZoom;
    limits.maxZoom = m_savedMaxZoom;
    limits.minTilt = m_savedMinTilt;
    limits.maxTilt = m_savedMaxTilt;
    camera->SetMode(m_cameraMode);
    camera->SetZoom(m_cameraZoom);
    camera->SetTilt(m_cameraTilt);
    camera->CenterOnSelectedTuk();
  }
  // -1 means SwitchDayNight was not used, so there is no override of this screen's to take off the
  // house.
  if (m_timeOfDay != -1) {
    if (EHouse* house = _globals.GetCurHouse()) house->SetTimeOfDayOverride(-1);
  }
  // Tools are started with this object as their client data, and their callbacks cast it back, so
  // none may stay active once the object is gone.
  UISimulatorSupport::set_interactor_to_null();
  // Live mode's loading rule again, and the portals of the selected Tuk's home lot rebuilt (build
  // mode may have placed or removed doors).
  if (ViewableRegionMgr* region = _app.GetViewableRegionMgr())
    region->SetShouldLoadObjectFtor(new InGameShouldLoadObjectFtor());
  if (const cXPerson* selected = _globals.GetSelectedPerson()) {
    const AbstractLot* home = selected->GetHomeLot();
    if (LogicalLot* lot = home != nullptr ? home->GetLogicalLot() : nullptr) lot->InitPortals();
  }
  UIObjectBaseClean();
}

// ---- The movie ----

void BuildBuyTarget::CallBAB(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kRoot, count, args);
}

void BuildBuyTarget::CallBBI(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kInstructionRoot, count, args);
}

// Arguments to the movie travel as text. Sixteen characters hold any 32-bit int, as the longest,
// -2147483648, takes 11 plus the terminator.
void BuildBuyTarget::CallInts(const char* root, const char* function, int a, int b) {
  char x[16], y[16];
  std::snprintf(x, sizeof x, "%d", a);
  std::snprintf(y, sizeof y, "%d", b);
  const char* args[] = {x, y};
  KelViewer_CallFunction(function, nullptr, root, 2, args);
}

// The single entry for commands from the movie. Unknown names are ignored, and a null value is
// replaced first so that the handlers can compare it as a string.
void BuildBuyTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (value == nullptr) value = "";
  if (std::strcmp(name, "pvn7_build_buy_ready") == 0) {
    SetFlashReady(kBABScreen);
    // The first funds and button states wait for this signal, because calls made to the movie
    // before it is ready could be lost.
    FirstUpdate();
  } else if (std::strcmp(name, "BAB_Highlight") == 0) {
    OnHighlight(value);
  } else if (std::strcmp(name, "BAB_Choice") == 0) {
    OnButtonSelect(value);
  } else if (std::strcmp(name, "BAB_Back") == 0) {
    OnButtonBack(value);
  } else if (std::strcmp(name, "BAB_ToolBack") == 0) {
    ToolBack();
  } else if (std::strcmp(name, "BAB_mouseOver") == 0) {
    OnMouseOver(value);
  } else if (std::strcmp(name, "BAB_mouseOut") == 0) {
    OnMouseOut();
  }
}

// Answers with a zero-filled buffer from TuksKelMalloc that passes to the caller. Numbers are
// returned as decimal text, an unknown or null name gives an empty string, and null comes back
// only when the allocation fails.
char* BuildBuyTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  int value = 0;
  if (std::strcmp(name, "BAB_exists") == 0 || std::strcmp(name, "BBI_exists") == 0) {
    std::strcpy(answer, "loaded");
    return answer;
  } else if (std::strcmp(name, "BAB_lvl0_selected") == 0) {
    value = m_status.selectedItem;
  } else if (std::strcmp(name, "BAB_buy_selected") == 0 ||
             std::strcmp(name, "BAB_hammer_selected") == 0) {
    value = 0;
  } else if (std::strcmp(name, "BAB_floor_maxItems") == 0) {
    value = GetPlayerLotStories();
  } else if (std::strcmp(name, "BAB_floor_selected") == 0) {
    // Stories count from 1 here and from 0 in the movie, so story 3 is reported as 2. A story
    // outside 1 to 4 is reported as 0.
    value = m_currentFloor >= 1 && m_currentFloor <= 4 ? m_currentFloor - 1 : 0;
  } else if (std::strcmp(name, "BAB_can_delete_shell") == 0) {
    value = CanDeleteShell() ? 1 : 0;
  } else if (std::strcmp(name, "BAB_is_inventory_empty") == 0) {
    value = m_buy.IsFamilyInventoryEmpty() ? 1 : 0;
  } else {
    return answer;
  }
  std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

// Appends the path colour and then at most one tab name. Level 0 outside a sub-menu uses the main
// table; otherwise buy, sell and floors look up subItem in their own tables and other items fall
// back to the main one. For example kSell with subItem 1 in a sub-menu gives the "Sell_Wall" name.
// An index out of range leaves just the colour.
void BuildBuyTarget::AppendPathName(unsigned short* text, int group, int item, int subItem,
                                    bool subMenu) const {
  BabAppendAscii(text, BBCatalogTarget::kPathColour, kTextSize);
  const char* key = nullptr;
  if (group == kGroupLevel0 && !subMenu) {
    if (item >= 0 && item < kLevel0Count) key = kLevel0IconName[item];
  } else if (item == kBuy) {
    if (subItem >= 0 && subItem < 3) key = kLevel1BuyIconName[subItem];
  } else if (item == kSell) {
    if (subItem >= 0 && subItem < 4) key = kLevel1HammerIconName[subItem];
  } else if (item == kFloors) {
    if (subItem >= 0 && subItem < 4) key = kLevel1StoryIconName[subItem];
  } else if (item >= 0 && item < kLevel0Count) {
    key = kLevel0IconName[item];
  }
  if (key == nullptr) return;
  const ELocString name = UIGetNewUIString(key);
  if (name.c_str() != nullptr) BabAppendWide(text, RemoveSpaceInString(name.c_str()), kTextSize);
}

// Builds the answer in m_text and returns a separate copy, so a later request can reuse m_text
// without changing text the host still holds.
unsigned short* BuildBuyTarget::GetLocalizable(const char* name) {
  m_text[0] = 0;
  if (name == nullptr) name = "";
  if (std::strcmp(name, "BAB_currentPath") == 0) {
    AppendPathName(m_text, m_group, m_status.highlightedItem, m_status.highlightedSubItem,
                   m_status.subMenuOpen != 0);
    // Items 0 to 2 are the ones that open a catalogue, so only for them does the open catalogue
    // add its own part after the tab name. The false argument asks for the highlighted path, and
    // the true one below for the path under the pointer.
    if (m_current != nullptr && m_status.highlightedItem >= 0 && m_status.highlightedItem <= 2)
      m_current->GetCurrentPathName(m_text, false);
  } else if (std::strcmp(name, "BAB_currentMousePath") == 0) {
    AppendPathName(m_text, m_status.mouseGroup, m_status.mouseItem, m_status.mouseSubItem,
                   m_status.mouseOnSubMenu != 0);
    if (m_current != nullptr && m_status.mouseGroup != 0 && m_status.mouseOnSubMenu == 0)
      m_current->GetCurrentPathName(m_text, true);
  } else if (BabStartsWith(name, "BBI_instruction_")) {
    GetInstructionText(std::atoi(name + 16), m_text);
  }
  // GetCurrentPathName is given no buffer size, so the last unit is forced to zero to bound the
  // copy below.
  m_text[kTextSize - 1] = 0;
  // The host frees the answer.
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out != nullptr) WideStrCopy(out, m_text);
  return out;
}

void BuildBuyTarget::GetInstructionText(int index, unsigned short* out) const {
  out[0] = 0;
  const char* key = nullptr;
  switch (index) {
    case 0:
      key = m_current != nullptr && m_current->IsCatalogSuspended() ? "BBI_rotate"
                                                                    : "BBI_information";
      break;
    case 1:
      key = "BBI_TopView";
      break;
    case 2:
      key = "BBI_camera";
      break;
    case 3:
      if (m_current != nullptr) {
        if (m_current->IsWall()) key = "BBI_PaintAll";
        else if (m_current->IsFloor()) key = "BBI_TileAll";
        else if (m_current->IsCreateWall()) key = "BBI_MakeRoom";
      }
      break;
    default:
      break;
  }
  if (key == nullptr) return;
  const ELocString text = UIGetNewUIString(key);
  BabAppendWide(out, text.c_str(), kTextSize);
}

// ---- Parsing ----

void BuildBuyTarget::UpdateFromFlash(const char* value) {
  if (value == nullptr) value = "";
  char* end = nullptr;
  const long number = std::strtol(value, &end, 10);
  // Both tests on end are needed: the first shows that digits were read, the second that nothing
  // follows them. Numbers of zero or more are not menu commands and fall through to the level 2
  // case.
  if (end != value && *end == 0 && number < 0) {
    m_flash.level = m_group = kGroupLevel0;
    m_flash.index = int(number);
  } else if (std::strcmp(value, "lvl0") == 0) {
    // A bare "lvl0" means the player is back on the main row, so the sub-menu state is cleared
    // along with the index.
    m_group = kGroupLevel0;
    m_flash.index = 0;
    m_status.subMenuOpen = 0;
    m_status.highlightedSubItem = 0;
  } else if (BabStartsWith(value, "lvl0_")) {
    m_group = kGroupLevel0;
    m_flash.index = BabNumberAfter(value, 5);
  } else if (BabStartsWith(value, "buy_")) {
    m_group = kGroupBuy;
    m_flash.index = BabNumberAfter(value, 4);
  } else if (std::strcmp(value, "buy") == 0) {
    m_group = kGroupLevel2;
    m_flash.index = 0;
    m_status.highlightedSubItem = 0;
  } else if (BabStartsWith(value, "hammer_")) {
    m_group = kGroupSell;
    m_flash.index = BabNumberAfter(value, 7);
  } else if (BabStartsWith(value, "floor_")) {
    m_group = kGroupFloor;
    m_flash.index = BabNumberAfter(value, 6);
  } else {
    m_group = kGroupLevel2;
    m_flash.index = 0;
  }
  // m_flash.level mirrors m_group, so the two have to be changed together.
  m_flash.level = m_group;
}

// ---- First update, funds and buttons ----

void BuildBuyTarget::FirstUpdate() {
  ShowFunds();
  EnableLvl0Button(kGrab, true);
  EnableLvl0Button(kSell, true);
  UpdateBuildButton();
  UpdateFloorButtons();
  CallInts(kRoot, "Engine_setOption_Flash", 0, 1);
  // Option 1 is the one HandleCommonToolState later switches with the grid; the movie starts with
  // it off.
  CallInts(kRoot, "Engine_setOption_Flash", 1, 0);
}

// Sends the selected family's funds as UTF-8. Without a family the buffer stays zeroed, so the
// movie gets an empty text instead of an old amount.
void BuildBuyTarget::ShowFunds() {
  char utf8[kAnswerSize * 4] = {};
  const Family* family = _globals.GetSelectedPerson() != nullptr ? BabSelectedFamily() : nullptr;
  if (family != nullptr) {
    unsigned short money[64] = {};
    makeMoneyString(family->GetFunds(), money, true);
    size_t n = 0;
    // The bound leaves space for the longest sequence, three bytes, plus the terminator that the
    // zeroed buffer supplies.
    for (size_t i = 0; money[i] != 0 && n + 4 < sizeof utf8; ++i) {
      const unsigned c = money[i];
      if (c < 0x80) {
        utf8[n++] = char(c);
      } else if (c < 0x800) {
        utf8[n++] = char(0xC0 | (c >> 6));
        utf8[n++] = char(0x80 | (c & 0x3F));
      } else {
        // Units from 0x800 up take three bytes: 0x20AC, the euro sign, becomes E2 82 AC. The
        // branch above makes two, so 0xA3, the pound sign, becomes C2 A3.
        utf8[n++] = char(0xE0 | (c >> 12));
        utf8[n++] = char(0x80 | ((c >> 6) & 0x3F));
        utf8[n++] = char(0x80 | (c & 0x3F));
      }
    }
  }
  const char* args[] = {utf8};
  CallBAB("Engine_setFunds_Flash", 1, args);
}

void BuildBuyTarget::EnableLvl0Button(int item, bool enabled) {
  CallInts(kRoot, "Engine_enableLvl0Button_Flash", item, enabled ? 1 : 0);
}

void BuildBuyTarget::ShowMenu(bool show) {
  sIsWiiMoteHudShowing = !show;
  CallBAB(show ? "Engine_showMenu_Flash" : "Engine_hideMenu_Flash");
}

void BuildBuyTarget::UpdateBuildButton() { EnableLvl0Button(kBuild, IsBuildEnabled()); }

// With fewer than two stories there is nothing to choose, so the tab is disabled and the icons are
// left untouched. Otherwise one icon is set per story, up to the four that the movie names
// provide.
void BuildBuyTarget::UpdateFloorButtons() {
  const int floors = GetPlayerLotStories();
  if (floors < 2) {
    EnableLvl0Button(kFloors, false);
    return;
  }
  EnableLvl0Button(kFloors, true);
  static const char* const kIconNames[] = {"BAB_floorIcon_0", "BAB_floorIcon_1", "BAB_floorIcon_2",
                                           "BAB_floorIcon_3"};
  for (int story = 1; story <= floors && story <= 4; ++story)
    Install2DObject(kIconNames[story - 1],
                    EResourceManager::CalcId(GetFloorIconImage(floors, story), true), 0);
  UpdateFloorIcon();
}

// The first story is tested before the top one, so a single-story lot gets the first-floor icon.
// Three stories give first, middle and top.
const char* BuildBuyTarget::GetFloorIconImage(int stories, int story) {
  if (story == 1) return "BB_FIRSTFLOOR_ICON";
  if (story == stories || story >= 4) return "BB_TOPFLOOR_ICON";
  return "BB_MIDDLEFLOOR_ICON";
}

void BuildBuyTarget::UpdateFloorIcon() {
  if (m_currentFloor < 1 || m_currentFloor > 4) return;
  const char* image = GetFloorIconImage(GetPlayerLotStories(), m_currentFloor);
  // Icon 5 is the floors tab on the main row, which shows the current story in place of a fixed
  // picture.
  Install2DObject("BAB_lvl0Icon_5", EResourceManager::CalcId(image, true), 0);
}

// An item out of range keeps the old selection, but the build and floors buttons are still brought
// up to date.
void BuildBuyTarget::SetCurrentLvl0Selection(int item) {
  if (item >= 0 && item < kLevel0Count) {
    m_status.selectedItem = item;
    m_status.highlightedItem = item;
  }
  UpdateBuildButton();
  UpdateFloorButtons();
}

bool BuildBuyTarget::IsCatalogOpened() const {
  return m_current != nullptr && m_current->IsCatalogOpened();
}

// ---- Choices ----

void BuildBuyTarget::OnHighlight(const char* value) {
  UpdateFromFlash(value);
  const int index = m_flash.index;
  if (m_group >= kGroupBuy && m_group <= kGroupFloor && index >= 0) {
    m_status.highlightedSubItem = index;
    // With a catalogue open, the selection keeps the sub-item that belongs to it, so ToolBack can
    // return the highlight there.
    if (!IsCatalogOpened()) m_status.selectedSubItem = index;
  } else if (m_group == kGroupLevel0 && index >= 0) {
    m_status.highlightedItem = index;
  } else if (m_group == kGroupLevel2 && m_current != nullptr) {
    m_current->OnHighlight(value);
    if (m_status.mouseGroup == 0) m_current->RefreshDisplay(false);
  }
}

// Routes a choice by its group. Level 0 and the sell and floor sub-menus are handled here, while
// buy and level 2 choices end in the open catalogue.
void BuildBuyTarget::OnButtonSelect(const char* value) {
  UpdateFromFlash(value);
  const int index = m_flash.index;
  switch (m_group) {
    case kGroupLevel0:
      // A negative index asks to leave the mode. The request is dropped while the loading icon is
      // active.
      if (index < 0) {
        if (!InteractorManager::IsLoadingIconActivated()) RequestExit();
        return;
      }
      m_status.highlightedItem = index;
      m_status.mouseItem = index;
      // Records which tab counts as selected. Items 6 and 7 are switches and are not recorded, and
      // neither is a tool chosen with the pointer over an open catalogue. With Buy (2) open,
      // choosing Grab (3) that way keeps selectedItem at 2, and ToolBack then moves the highlight
      // back to it.
      if (!(IsCatalogOpened() && IsMouseOver() && m_status.highlightedItem > 2) && index < 6) {
        m_status.selectedItem = index;
        m_status.selectedSubItem = m_status.highlightedSubItem;
      }
      OnLevel0Choice();
      return;
    case kGroupBuy:
      if (m_current != nullptr) {
        // The filter is changed before the catalogue hears of the choice, so that it reacts with
        // the new filter in place.
        m_buy.UpdateCatalogFilter(index);
        m_current->OnButtonSelect(value);
      }
      return;
    case kGroupSell:
      OnSellChoice(index);
      return;
    case kGroupFloor:
      OnFloorChoice(index);
      return;
    default:
      if (m_current != nullptr) m_current->OnButtonSelect(value);
      return;
  }
}

void BuildBuyTarget::CloseLevel2() {
  if (m_current != nullptr) m_current->OnExit();
  m_current = nullptr;
}

// The old catalogue exits before the new one gets the current grid and story, even when both are
// the same object. OnEnter is not called here; OnLevel0Choice does that after the switch.
void BuildBuyTarget::OpenLevel2(BBCatalogTarget* catalogue) {
  CloseLevel2();
  catalogue->SetInitialData(m_gridShown, m_currentFloor);
  m_current = catalogue;
}

// Acts on highlightedItem, which OnButtonSelect has just set. Shells, build and buy open a
// catalogue, sell and floors open a sub-menu, grab starts its tool at once, and the last two items
// flip a switch.
void BuildBuyTarget::OnLevel0Choice() {
  const int item = m_status.highlightedItem;
  switch (item) {
    case kShells:
      CloseLevel2();
      m_shell.SetRelevantData(m_gridShown, m_currentFloor);
      m_current = &m_shell;
      break;
    case kBuild:
      OpenLevel2(&m_build);
      break;
    case kBuy:
      OpenLevel2(&m_buy);
      m_status.subMenuOpen = 1;
      break;
    case kGrab:
      HideCatalogForTool();
      m_status.toolItem = kGrab;
      m_status.subMenuToolFlag = 0;
      break;
    case kSell:
      m_status.toolItem = kSell;
      // The flag marks that sell waits for a choice in its sub-menu, which keeps the grab start
      // after the switch from running for it.
      m_status.subMenuToolFlag = 1;
      m_status.subMenuOpen = 1;
      break;
    case kFloors:
      m_status.subMenuOpen = 1;
      break;
    case kDayNight:
      m_status.toolStates ^= 1u << kDayNight;
      SwitchDayNight();
      break;
    case kGrid:
      // The exclusive or flips just the grid's bit, and the new bit then decides the state passed
      // to SetGrid.
      m_status.toolStates ^= 1u << kGrid;
      SetGrid((m_status.toolStates & (1u << kGrid)) != 0);
      break;
    default:
      break;
  }
  if (item >= kShells && item <= kBuy) {
    // OnEnter comes last because the catalogue must already have its grid and story and be stored
    // in m_current.
    if (m_current != nullptr) m_current->OnEnter();
  } else if ((item == kGrab || item == kSell) && m_status.subMenuToolFlag == 0) {
    StartGrabTool(false);
    ToolBack();
  }
}

// Hides whatever is on screen: the open catalogue, or the menu when there is none. State 9 in the
// two notification handlers makes the same choice to show it again.
void BuildBuyTarget::HideCatalogForTool() {
  if (m_current != nullptr)
    m_current->HideCatalog(true);
  else
    ShowMenu(false);
}

// Tools have item numbers above 2 and do not stay highlighted. When a catalogue is open or tab 0
// is selected, the highlight returns to the selected tab and its sub-item.
void BuildBuyTarget::ToolBack() {
  if ((IsCatalogOpened() || m_status.selectedItem == 0) && m_status.highlightedItem > 2) {
    m_status.highlightedItem = m_status.selectedItem;
    m_status.highlightedSubItem = m_status.selectedSubItem;
  }
}

// Passes button input to the tool (true) or takes it for the menu (false). A nonzero
// m_buttonFilter is the handle of the pushed filter, so at most one is held and repeated calls
// with the same value change nothing.
void BuildBuyTarget::LetToolHaveInput(bool tool) {
  if (tool && m_buttonFilter != 0) {
    popKelButtonFilter(m_buttonFilter);
    m_buttonFilter = 0;
  } else if (!tool && m_buttonFilter == 0 && m_controlType != UI_CONTROL_NONE) {
    m_buttonFilter = pushKelButtonFilterALL(m_name);
  }
}

// Menu and tool take turns with the input: enabling one side shuts the other out. A tool path that
// disables the menu must enable it again when it ends, or the player cannot use the menu.
void BuildBuyTarget::ActivateBABControls(bool enabled) {
  LetToolHaveInput(!enabled);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kBABScreen, enabled);
  const char* flag[] = {enabled ? "1" : "0"};
  CallBAB("Engine_setMouseEvent_Flash", 1, flag);
  if (enabled) {
    EnableLvl0Button(kGrab, true);
    EnableLvl0Button(kSell, true);
  }
}

void BuildBuyTarget::OnSellChoice(int index) {
  switch (index) {
    case 0:
      // The floor painter, removing: the set's first tile stands for any floor.
      InteractorModule::StartFloorPainter(0, 0, false, &BuildBuyTarget::RemovalCallback, this);
      ShowCatalogInstructionsPanel(true, true, false, true);
      break;
    case 1:
      InteractorModule::StartWallTool(0, InteractorModule::WallManipulator::kPlainWallStyle, false,
                                      true, &BuildBuyTarget::RemovalCallback, this);
      ShowCatalogInstructionsPanel(true, true, false, true);
      break;
    case 2:
      // StartGrabTool already turns the menu's input off. The repeat below does no harm, since the
      // filter handle is 0 by then and nothing is popped twice.
      StartGrabTool(true);
      break;
    case 3:
      RequestShellDeletion();
      // Returns early because no tool starts here: the menu stays visible behind the question, and
      // the shell functions handle its input themselves.
      return;
    default:
      break;
  }
  ActivateBABControls(false);
  HideCatalogForTool();
  ToolBack();
}

void BuildBuyTarget::RequestShellDeletion() {
  NewTrcTarget* queue = NewTrcTarget::GetSingleton();
  if (!CanDeleteShell() || queue == nullptr) {
    ActivateBABControls(true);
    return;
  }
  const char* key = "BB_delete_shell";
  Family* family = BabSelectedFamily();
  int inHouse = 0, intoInventory = 0;
  // In author mode, or without a family, nothing moves to an inventory and the plain question is
  // used. Otherwise, if the objects do not fit, both counts are stored and a different text is
  // asked; a yes still deletes the shell.
  if (!BabIsAuthorMode() && family != nullptr &&
      !family->CanCopyLotObjectsToInventory(inHouse, intoInventory)) {
    UIDB::UIDBSetInt("ObjectsInHouse", inHouse);
    UIDB::UIDBSetInt("ObjectsIntoInventory", intoInventory);
    key = "BB_delete_shell_too_many_objects";
  }
  const ELocString text = UIGetNewUIString(key);
  // The null pointer only tells makeFunctor the signature. The answer arrives later on this
  // object, so it has to outlive the question.
  queue->ShowYesNoWindow(text.c_str(),
                         makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                     &BuildBuyTarget::OnShellDeletionAnswer),
                         kBABScreen);
}

// An answer of 0 means yes. The lot and shell are looked up again instead of being remembered from
// the question, since time has passed in between.
void BuildBuyTarget::OnShellDeletionAnswer(int answer) {
  LogicalLot* lot = BabPlayerLot();
  cXObject* shell = lot != nullptr ? lot->GetShell() : nullptr;
  if (answer == 0 && shell != nullptr) {
    Family* family = BabSelectedFamily();
    if (!BabIsAuthorMode() && family != nullptr) {
      // The lot's furniture goes to the household's inventory and the shell is paid back at its
      // current value.
      family->CopyLotObjectsToInventory();
      const auto* house = dynamic_cast<const cXShell*>(shell);
      // The value is read before RemoveShell, while the shell is still on the lot. Funds of 1000
      // and a value of 8000 leave the family with 9000.
      const int value = house != nullptr ? house->GetCurrentValue() : 0;
      family->SetFunds(family->GetFunds() + value, nullptr);
    }
    lot->RemoveShell(true);
    ShowFunds();
    RequestExit();
  }
  // Reached for a no and for a missing shell too, so the menu gets its input back in each case.
  ActivateBABControls(true);
}

void BuildBuyTarget::OnFloorChoice(int index) {
  // The movie counts floors from 0 and the tools from 1, so "floor_2" selects story 3.
  m_currentFloor = index + 1;
  UpdateFloorIcon();
  // Only the idle tool is told at once. A tool started later takes the story from m_currentFloor
  // when it reports state 4.
  if (InteractorManager::GetSingleton().IsInitialized() &&
      InteractorManager::GetSingleton().GetPlayerInteractorType(0) ==
          InteractorModule::kBuildBuyDefaultManipulator) {
    if (InteractorModule::BlueprintInteractor* tool = GetActiveBlueprintTool())
      tool->OnChangeStory(m_currentFloor);
  }
  ToolBack();
}

void BuildBuyTarget::OnButtonBack(const char* value) {
  UpdateFromFlash(value);
  if (m_group == kGroupLevel0) {
    if (!sIsWiiMoteHudShowing) CloseLevel2();
  } else if (m_group == kGroupLevel2 && m_current != nullptr) {
    m_current->OnButtonBack(value);
  }
}

// Records what lies under the pointer in the mouse fields, apart from the highlight, so
// GetLocalizable can describe both paths separately.
void BuildBuyTarget::OnMouseOver(const char* value) {
  // Cleared first because only the sub-menu branch sets it again.
  m_status.mouseOnSubMenu = 0;
  UpdateFromFlash(value);
  m_status.mouseGroup = BabStartsWith(value, "lvl0_") ? kGroupLevel0 : m_group;
  m_mouse.over = 1;
  const int index = m_flash.index;
  // Maps a sub-menu group to the tab that owns it; "floor_2" gives mouseItem kFloors and
  // mouseSubItem 2. Entry 0 only fills the place before kGroupBuy and is not reached.
  static constexpr int kSubMenuItem[] = {0, kBuy, kSell, kFloors};
  if (m_status.mouseGroup == kGroupLevel0 && index >= 0) {
    m_status.mouseItem = index;
  } else if (m_status.mouseGroup >= kGroupBuy && m_status.mouseGroup <= kGroupFloor &&
             index >= 0) {
    m_status.mouseItem = kSubMenuItem[m_status.mouseGroup];
    m_status.mouseSubItem = index;
    m_status.mouseOnSubMenu = 1;
  } else if (m_status.mouseGroup == kGroupLevel2 && m_current != nullptr) {
    // Entries of a catalogue belong to the tab that opened it, so the pointer takes over the
    // selected tab and sub-item.
    m_status.mouseItem = m_status.selectedItem;
    m_status.mouseSubItem = m_status.selectedSubItem;
    m_current->OnMouseOver(value);
  }
}

void BuildBuyTarget::OnMouseOut() {
  m_mouse.over = 0;
  if (m_current != nullptr && m_status.mouseGroup != 0 && m_status.mouseOnSubMenu == 0)
    m_current->OnMouseOut();
}

// ---- Tools ----

void BuildBuyTarget::StartIdleTool() {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (!manager.IsInitialized()) return;
  // Returning when the idle tool already runs lets callers ask for it freely without restarting
  // it.
  if (manager.GetPlayerInteractorType(0) == InteractorModule::kBuildBuyDefaultManipulator) return;
  InteractorModule::BuildBuyDefaultManipulator::BuildBuyDefaultManipulatorParams params;
  params.playerId = 0;
  params.clientData = this;
  params.showGrid = m_gridShown;
  params.story = m_currentFloor;
  manager.ChangeActiveInteractor(params);
}

void BuildBuyTarget::StartGrabTool(bool removal) {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (manager.IsInitialized()) {
    InteractorModule::GrabManipulator::GrabManipulatorParams params;
    params.playerId = 0;
    params.clientData = this;
    params.fireMarshall = &m_marshall;
    // Removal and grab share one tool: removal forbids moving and reports to the callback that
    // asks about selling.
    params.canMove = !removal;
    params.notifyCallback = removal ? &BuildBuyTarget::RemovalCallback : &BuildBuyTarget::GrabCallback;
    manager.ChangeActiveInteractor(params);
  }
  ActivateBABControls(false);
  ShowCatalogInstructionsPanel(true, true, false, true);
}

// The first use starts from the simulator's time, so the first press already steps away from what
// the player sees. Later presses continue from the overridden time kept in m_timeOfDay.
void BuildBuyTarget::SwitchDayNight() {
  if (m_timeOfDay == -1) {
    const cSimulator* simulator = GetSimulator();
    m_timeOfDay = simulator != nullptr ? simulator->GetTimeOfDay() : 0;
  }
  m_timeOfDay = NextTimeOfDay(m_timeOfDay);
  if (EHouse* house = _globals.GetCurHouse()) house->SetTimeOfDayOverride(m_timeOfDay);
}

void BuildBuyTarget::SetGrid(bool on) {
  m_gridShown = on;
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (!manager.IsInitialized()) return;
  InteractorModule::BlueprintInteractor* tool = nullptr;
  // A shell preview stays active and gets the grid itself. Otherwise the idle tool is made active
  // first, replacing another running tool, and is then fetched from its slot.
  if (manager.GetPlayerInteractorType(0) == InteractorModule::kShellPreviewManipulator) {
    tool = GetActiveBlueprintTool();
  } else {
    StartIdleTool();
    tool = dynamic_cast<InteractorModule::BlueprintInteractor*>(
        manager.GetSlotInteractor(0, InteractorModule::kBuildBuyDefaultManipulator));
  }
  if (tool != nullptr) tool->EnableShowGrid(on);
}

void BuildBuyTarget::ChangeStory(bool up) {
  InteractorModule::BlueprintInteractor* tool = GetActiveBlueprintTool();
  const int stories = GetPlayerLotStories();
  if (tool == nullptr || _globals.GetCurHouse() == nullptr || BabPlayerLot() == nullptr) return;
  // The story stays between 1 and the lot's count: on story 2 of 2, going up changes nothing. The
  // tool is still told the current value.
  if (up && m_currentFloor < stories) ++m_currentFloor;
  if (!up && m_currentFloor > 1) --m_currentFloor;
  tool->OnChangeStory(m_currentFloor);
  UpdateFloorIcon();
}

// The states both handlers share: tool start, grid, floors. Whether `state` was one of them.
bool BuildBuyTarget::HandleCommonToolState(int state) {
  switch (state) {
    case 4:
      // A new tool does not know the shared grid and story, so both are handed over when it
      // starts.
      if (InteractorModule::BlueprintInteractor* tool = GetActiveBlueprintTool()) {
        tool->EnableShowGrid(m_gridShown);
        tool->OnChangeStory(m_currentFloor);
      }
      return true;
    case 12:
      if (InteractorModule::BlueprintInteractor* tool = GetActiveBlueprintTool()) {
        // The flag, the tool, the status bit and the movie's option must change together. Without
        // a blueprint tool none of them does.
        m_gridShown = !m_gridShown;
        tool->EnableShowGrid(m_gridShown);
        m_status.toolStates ^= 1u << kGrid;
        CallInts(kRoot, "Engine_setOption_Flash", 1, (m_status.toolStates >> kGrid) & 1);
      }
      return true;
    case 13:
    case 14:
      ChangeStory(state == 13);
      return true;
    default:
      return false;
  }
}

// Tools take a plain function, so the static callback recovers the target from the client data
// given at start. The handler's result is dropped here.
void BuildBuyTarget::GrabCallback(InteractorModule::Interactor::CallbackData* data) {
  if (data != nullptr && data->clientData != nullptr)
    static_cast<BuildBuyTarget*>(data->clientData)->OnGrabNotification(data);
}

void BuildBuyTarget::RemovalCallback(InteractorModule::Interactor::CallbackData* data) {
  if (data != nullptr && data->clientData != nullptr)
    static_cast<BuildBuyTarget*>(data->clientData)->OnRemovalNotification(data);
}

bool BuildBuyTarget::OnGrabNotification(InteractorModule::Interactor::CallbackData* data) {
  const int state = int(data->state);
  switch (state) {
    case 0:
      // A placed object changes the lot, so its stored data is computed again before the menu gets
      // its input back.
      if (House* house = GetHouse()) house->ComputeAndStoreLotData();
      BabPlayUISound("UI_PLACE_OBJECT");
      m_option2 = true;
      CallInts(kRoot, "Engine_setOption_Flash", 2, 1);
      ActivateBABControls(true);
      return true;
    case 1:
      ActivateBABControls(true);
      return true;
    case 2:
    case 3:
    case 8:
      return true;
    case 4:
      HandleCommonToolState(4);
      m_option2 = true;
      CallInts(kRoot, "Engine_setOption_Flash", 2, 1);
      return true;
    case 5:
      UISimulatorSupport::set_interactor_to_null();
      BabPlayUISound("UI_BACK");
      ActivateBABControls(true);
      return true;
    // The tool is left: the idle tool replaces it, and the catalogue or menu hidden by
    // HideCatalogForTool is shown again.
    case 9:
      BabPlayUISound("UI_BACK");
      ActivateBABControls(true);
      StartIdleTool();
      if (m_current != nullptr)
        m_current->HideCatalog(false);
      else
        ShowMenu(true);
      HideInstructions();
      return true;
    case 11:
      // m_option2 holds the state the movie shows for option 2, so both are flipped together.
      m_option2 = !m_option2;
      CallInts(kRoot, "Engine_setOption_Flash", 2, m_option2 ? 1 : 0);
      return true;
    case 12:
    case 13:
    case 14:
      return HandleCommonToolState(state);
    case 15:
      return false;
    default:
      ActivateBABControls(true);
      return false;
  }
}

// Serves the floor, wall and grab tools when they remove things, so the data may be of different
// types and a state may come from any of the three.
bool BuildBuyTarget::OnRemovalNotification(InteractorModule::Interactor::CallbackData* data) {
  const int state = int(data->state);
  switch (state) {
    case 0:
      BabPlayUISound("UI_PLACE_OBJECT");
      return true;
    case 2:
    case 3: {
      // Only the grab tool's data has an object to sell. For the floor and wall tools the cast
      // gives null and no question is asked.
      const auto* grab = dynamic_cast<InteractorModule::GrabManipulator::CallbackData*>(data);
      if (grab != nullptr && grab->object != nullptr) {
        if (NewTrcTarget* queue = NewTrcTarget::Get()) {
          const ELocString text = UIGetNewUIString("BB_sell_dialog_body");
          queue->ShowYesNoWindow(text.c_str(),
                                 makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                             &BuildBuyTarget::OnSellAnswer),
                                 kBABScreen);
        }
        ShowCatalogInstructionsPanel(true, true, false, true);
      }
      return true;
    }
    case 4:
      return HandleCommonToolState(4);
    case 5:
      BabPlayUISound("UI_BACK");
      return true;
    case 9:
      BabPlayUISound("UI_BACK");
      StartIdleTool();
      ActivateBABControls(true);
      if (m_current != nullptr)
        m_current->HideCatalog(false);
      else
        ShowMenu(true);
      HideInstructions();
      return true;
    case 12:
    case 13:
    case 14:
      return HandleCommonToolState(state);
    case 6:
    case 10:
    case 15:
      ActivateBABControls(true);
      return false;
    default:
      // States 1, 7, 8 and 11 need no action during removal. A number above 15 is unknown, so the
      // menu is given its input back.
      if (state > 15) {
        ActivateBABControls(true);
        return false;
      }
      return true;
  }
}

// As with the shell question, 0 means yes and sells the object in hand. Another answer cancels the
// grab, with the tool fetched from its own slot and skipped if it is not there.
void BuildBuyTarget::OnSellAnswer(int answer) {
  if (answer == 0) {
    UISimulatorSupport::SellObjectInHand();
    return;
  }
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (!manager.IsInitialized()) return;
  if (auto* grab = dynamic_cast<InteractorModule::GrabManipulator*>(
          manager.GetSlotInteractor(0, InteractorModule::kGrabManipulator)))
    grab->CancelCurrentGrab();
}

// ---- The instruction panel ----

void BuildBuyTarget::ShowShellInstructionsPanel(bool show) {
  CallBBI("Engine_removeInstructions_Flash");
  for (int i = 0; i < 3; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "%d", i);
    const char* args[] = {n};
    CallBBI("Engine_addInstruction_Flash", 1, args);
  }
  const char* flag[] = {show ? "1" : "0"};
  CallBBI("Engine_setInstructionsVisibility_Flash", 1, flag);
}

void BuildBuyTarget::ShowCatalogInstructionsPanel(bool show, bool full, bool alternative,
                                                  bool shortForm) {
  if (show) {
    CallBBI("Engine_removeInstructions_Flash");
    CallBBI("Engine_addHouseMeter_Flash");
    std::vector<int> lines;
    if (!full) lines = {0, 2};
    else if (shortForm) lines = {1, 2};
    else lines = {alternative ? 3 : 0, 1, 2};
    for (int line : lines) {
      char n[16];
      std::snprintf(n, sizeof n, "%d", line);
      const char* args[] = {n};
      CallBBI("Engine_addInstruction_Flash", 1, args);
    }
    char meter[32];
    // The meter shows what is left, not what is used: a usage of 0.25 is sent as "0.750000".
    std::snprintf(meter, sizeof meter, "%f", 1.0f - _gd.GetMemoryMeterWin().GetFireMeterUsage());
    const char* args[] = {meter};
    CallBBI("Engine_setHouseMeter_Flash", 1, args);
  }
  const char* flag[] = {show ? "1" : "0"};
  CallBBI("Engine_setInstructionsVisibility_Flash", 1, flag);
}

void BuildBuyTarget::HideInstructions() {
  const char* flag[] = {"0"};
  CallBBI("Engine_setInstructionsVisibility_Flash", 1, flag);
}

// ---- The frame ----

void BuildBuyTarget::Update() {
  // Runs only while the last parsed command belonged to level 2 and a catalogue is open.
  if (m_group != kGroupLevel2 || m_current == nullptr) return;
  if (m_current->IsManipulatorDone()) {
    // The player may have changed grid or story inside the catalogue's tool, so the values are
    // copied back before the idle tool starts with them. The status bit is flipped only on a
    // difference, which keeps it in step with m_gridShown.
    if (m_current->IsGridOn() != m_gridShown) {
      m_gridShown = m_current->IsGridOn();
      m_status.toolStates ^= 1u << kGrid;
    }
    if (m_current->GetCurrentStory() != m_currentFloor) {
      m_currentFloor = m_current->GetCurrentStory();
      UpdateFloorIcon();
    }
    StartIdleTool();
    // Tells the catalogue that its finished tool has been dealt with, after the idle tool has
    // taken over.
    m_current->SetManipulatorClosed();
  }
  if (m_current->ShouldCloseSubMenu()) {
    // The request is cleared before the movie is called, so one request closes the sub-menu once
    // and not on every update.
    m_current->SetCloseSubMenu(false);
    CallBAB("Engine_closeSubMenu_Flash");
  }
}

}  // namespace UI
