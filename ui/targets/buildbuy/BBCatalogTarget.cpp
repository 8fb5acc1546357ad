/*
 * Runs the paged catalogue of the build/buy menu: it answers the movie's variable queries, walks a
 * fixed layout tree and starts the tool that places the chosen object. OnEnter() collects the
 * candidate selectors, a filter sets the root, and each choice extends the path in m_chosen until
 * the item list is reached, where a colour list may follow. The highlight, the path and the colour
 * flag are shared by the queries, the icons and the tool start. While a tool runs the catalogue is
 * suspended, and the tool's notifications decide when it comes back.
 */
#include "ui/targets/buildbuy/BBCatalogTarget.h"

#include <cstdio>
#include <cstring>

#include "base/EString.h"
#include "base/memory/FPHeap.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/BlueprintInteractor.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/PlaceManipulator.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/core/stTRCParams.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/buildbuy/BuildBuyTarget.h"

namespace UI {

namespace {

// The screen whose input handling is switched off while a tool runs; it is also named as the
// caller of the money and room messages.
constexpr UIScreenID kBABScreen = 14;
// These tables drive both RegisterVariables() and RemoveVariables(), so a name added here is
// installed and removed as a pair. Its handling still has to be added to SetVariable(),
// GetVariable() or GetLocalizable().
constexpr const char* kCatalogSetNames[] = {"BAB_ScrollNext", "BAB_ScrollPrev", "BAB_Info"};
constexpr const char* kCatalogGetNames[] = {"BAB_catalog_totalNumber", "BAB_catalog_currentPage",
                                     "BAB_catalog_selected",    "BAB_catalogLvl",
                                     "BAB_catalog_isLastLvl",   "BAB_catalog_hasPrice"};
constexpr const char* kLocNames[] = {"BAB_itemPrice",       "BAB_itemPriceMouse",
                                     "BAB_itemName",        "BAB_itemNameMouse",
                                     "BAB_itemDescription", "BAB_itemDescriptionMouse",
                                     "BAB_noFamilyInventory"};
constexpr const char* kCatalogPrefix = "catalog_";
// Must stay the length of kCatalogPrefix, because CatSlotOf() skips this many characters.
constexpr size_t kCatalogPrefixSize = 8;

// A null text counts as no match, so the button handlers may pass their name on unchecked.
bool CatStartsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Reads the slot number behind the prefix: "catalog_3" gives 3. A missing number gives 0 and a
// negative one is raised to 0. The caller must have checked the prefix, since the characters are
// skipped blindly.
unsigned CatSlotOf(const char* value) {
  const int slot = std::atoi(value + kCatalogPrefixSize);
  return slot < 0 ? 0u : unsigned(slot);
}

// Appends a wide text to `out` (cut to the buffer).
void CatAppend(unsigned short* out, const unsigned short* text) {
  if (text == nullptr) return;
  size_t n = 0;
  while (out[n] != 0) ++n;
  // The limit counts from the start of the buffer, so text already there uses up room, and the
  // last element stays free for the terminator. The buffer must hold kTextSize elements and be
  // terminated on entry.
  for (size_t i = 0; text[i] != 0 && n < size_t(BBCatalogTarget::kTextSize) - 1; ++i)
    out[n++] = text[i];
  out[n] = 0;
}

// Works like CatAppend() for narrow text. Going through unsigned char keeps a byte such as 0xE9 at
// 0x00E9; where char is signed it would otherwise widen to 0xFFE9.
void CatAppendAscii(unsigned short* out, const char* text) {
  size_t n = 0;
  while (out[n] != 0) ++n;
  for (size_t i = 0; text[i] != 0 && n < size_t(BBCatalogTarget::kTextSize) - 1; ++i)
    out[n++] = static_cast<unsigned char>(text[i]);
  out[n] = 0;
}

// The localized name of a key with spaces turned to underscores, appended.
void CatAppendName(unsigned short* out, const char* key) {
  const ELocString name = UIGetNewUIString(key);
  if (name.c_str() != nullptr) CatAppend(out, UIObjectBase::RemoveSpaceInString(name.c_str()));
}

// Gives null as soon as one link from the selected person to the family is missing;
// HasEnoughMoney() then treats everything as affordable.
const Family* CatSelectedFamily() {
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

}  // namespace

// FillLastBranchObjectList() compares this with the code of the chosen layout row to decide which
// branch lists the object.
uint16_t BBCatalogTarget::GetCatalogType(const ObjDefinition& def) {
  return static_cast<uint16_t>(ObjDefFields::Word(def, ObjDefFields::kCatalogBranch));
}

// The base class attaches no meaning to the kind itself; the subclasses judge it in their
// IsBuildBuy...() overrides.
uint16_t BBCatalogTarget::GetObjectKind(const ObjDefinition& def) {
  return static_cast<uint16_t>(ObjDefFields::Word(def, ObjDefFields::kBuildModeType));
}

// For a colour variant this is the GUID of the object it varies, to be compared with
// m_chosenBaseGuid.
uint32_t BBCatalogTarget::GetColourBaseGuid(const ObjDefinition& def) {
  return static_cast<uint32_t>(static_cast<int32_t>(def.word140));
}

BBCatalogTarget::BBCatalogTarget(UISimulatorSupport::FireMarshall& marshall,
                                 BuildBuyTarget* owner)
    : m_marshall(marshall), m_owner(owner) {
  BindDefaultFunctors();
  m_name = "BBCatalogTarget";
  UIObjectBaseInit();
  InitMultiPage(kItemsPerPage);
}

// RemoveVariables() does nothing if OnExit() has already run, so this call matters for a target
// destroyed while still entered.
BBCatalogTarget::~BBCatalogTarget() {
  RemoveVariables();
  UIObjectBaseClean();
}

// ---- The movie ----

void BBCatalogTarget::CallBAB(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kRoot, count, args);
}

// The flag makes a repeated call harmless, so entering twice does not install the commands twice.
void BBCatalogTarget::RegisterVariables() {
  if (m_registered) return;
  m_registered = true;
  for (const char* name : kCatalogSetNames) InstallSetVariableCommand(name);
  for (const char* name : kCatalogGetNames) InstallGetVariableCommand(name);
  // The per-slot names cover the same kBufferSlots range that RefreshIcons() draws.
  for (int i = 0; i < kBufferSlots; ++i) {
    InstallGetVariableCommand(m_moneyNames[i]);
    InstallGetVariableCommand(m_spaceNames[i]);
    InstallGetLocalizableCommand(m_priceNames[i]);
  }
  for (const char* name : kLocNames) InstallGetLocalizableCommand(name);
}

// Has to mirror RegisterVariables() name for name, or a command would stay installed after the
// catalogue is left.
void BBCatalogTarget::RemoveVariables() {
  if (!m_registered) return;
  m_registered = false;
  for (const char* name : kCatalogSetNames) UnInstallSetVariableCommand(name);
  for (const char* name : kCatalogGetNames) UnInstallGetVariableCommand(name);
  for (int i = 0; i < kBufferSlots; ++i) {
    UnInstallGetVariableCommand(m_moneyNames[i]);
    UnInstallGetVariableCommand(m_spaceNames[i]);
    UnInstallGetLocalizableCommand(m_priceNames[i]);
  }
  for (const char* name : kLocNames) UnInstallGetLocalizableCommand(name);
}

// Takes commands from the movie. For a page turn the page moves first, then the icons are redrawn,
// and the movie is told last, when the new page is already in place.
void BBCatalogTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "BAB_ScrollNext") == 0) {
    OnNextPage();
    RefreshPage();
    CallBAB("Engine_updateCatalogProperties_Flash");
  } else if (std::strcmp(name, "BAB_ScrollPrev") == 0) {
    OnPrevPage();
    RefreshPage();
    CallBAB("Engine_updateCatalogProperties_Flash");
  } else if (std::strcmp(name, "BAB_Info") == 0) {
    // The description exists for items, not for groups, so the command is ignored above the item
    // list. A value that starts with neither '1' nor '0' changes nothing.
    if (IsLastLevel() && value != nullptr) {
      if (value[0] == '1') ShowDescriptionPanel(true);
      else if (value[0] == '0') ShowDescriptionPanel(false);
    }
  }
}

// Returns a newly allocated string on each call, or null when the allocation fails. The block is
// zeroed first, so a null or unknown name yields an empty string.
char* BBCatalogTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  int value = 0;
  bool known = true;
  if (std::strcmp(name, "BAB_catalog_totalNumber") == 0) {
    value = int(GetTotalInPages());
  } else if (std::strcmp(name, "BAB_catalog_currentPage") == 0) {
    value = int(GetPageNumber());
  } else if (std::strcmp(name, "BAB_catalog_selected") == 0) {
    // An index smaller than a page is passed on as it is; a larger one is made relative to
    // GetFirstIndex(), since the movie is given a slot and not a list index.
    value = m_highlighted < unsigned(kItemsPerPage) ? int(m_highlighted)
                                                    : int(m_highlighted - GetFirstIndex());
  } else if (std::strcmp(name, "BAB_catalogLvl") == 0) {
    value = GetCatalogCurrentLevel();
  } else if (std::strcmp(name, "BAB_catalog_isLastLvl") == 0) {
    value = IsLastLevel() ? 1 : 0;
  } else if (std::strcmp(name, "BAB_catalog_hasPrice") == 0) {
    value = GetHasPrice() ? 1 : 0;
  } else if (CatStartsWith(name, "BAB_catalogEnoughMoney_")) {
    const unsigned slot = unsigned(std::atoi(name + std::strlen("BAB_catalogEnoughMoney_")));
    // The number behind the prefix is a slot, which GetIndexInPages() turns into a list index.
    // Above the item list the answer is 1, because groups have no price to compare.
    value = !IsLastLevel() || HasEnoughMoney(GetIndexInPages(slot)) ? 1 : 0;
  } else if (CatStartsWith(name, "BAB_catalogEnoughSpace_")) {
    // The slot number is not read: room depends on the marshall's fire value, which is the same
    // for all items.
    value = !IsLastLevel() || !IsRoomFull() ? 1 : 0;
  } else {
    known = false;
  }
  // An unknown name keeps the empty answer, which differs from a known value of "0".
  if (known) std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

unsigned short* BBCatalogTarget::GetLocalizable(const char* name) {
  // m_text is a scratch buffer reused by each query, so it is cleared first; a name that matches
  // nothing then returns an empty text.
  m_text[0] = 0;
  if (name == nullptr) name = "";
  if (CatStartsWith(name, "BAB_itemPrice_")) {
    const unsigned slot = unsigned(std::atoi(name + std::strlen("BAB_itemPrice_")));
    PriceText(GetIndexInPages(slot), m_text);
  } else if (std::strcmp(name, "BAB_itemPrice") == 0) {
    PriceText(m_highlighted, m_text);
  } else if (std::strcmp(name, "BAB_itemPriceMouse") == 0) {
    PriceText(m_mouseIndex, m_text);
  } else if (std::strcmp(name, "BAB_itemName") == 0 || std::strcmp(name, "BAB_itemNameMouse") == 0) {
    // "BAB_itemName" is 12 characters long, so position 12 holds either the 'M' of the mouse
    // variant or the terminator.
    const bool mouse = name[12] == 'M';
    if (IsLastLevel()) {
      GetObjectThumnailName(mouse ? m_mouseIndex : m_highlighted, m_text);
      // Asking for the name also installs the big picture, so picture and name follow the same
      // index.
      ShowItemBigIcon(mouse);
    }
  } else if (std::strcmp(name, "BAB_itemDescription") == 0 ||
             std::strcmp(name, "BAB_itemDescriptionMouse") == 0) {
    const bool mouse = std::strcmp(name, "BAB_itemDescriptionMouse") == 0;
    if (IsLastLevel()) GetObjectThumnailDesc(mouse ? m_mouseIndex : m_highlighted, m_text);
  } else if (std::strcmp(name, "BAB_noFamilyInventory") == 0) {
    // Answered whenever the inventory is open, whether or not it still holds anything.
    if (IsFamilyInventory()) {
      const ELocString text = UIGetNewUIString("BAB_noFamilyInventory");
      CatAppend(m_text, text.c_str());
    }
  }
  // The virtual name and description getters receive no buffer length, so the terminator is forced
  // here before the copy.
  m_text[kTextSize - 1] = 0;
  // The host frees the answer.
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out != nullptr) WideStrCopy(out, m_text);
  return out;
}

// ---- Levels and items ----

bool BBCatalogTarget::IsRootIndexValid(int index) const {
  // The sign is tested before the cast; an unset path entry of -1 would otherwise become a huge
  // unsigned number.
  return m_root != nullptr && index >= 0 && unsigned(index) < m_rootCount;
}

// The root check has to stand first, because the tests after it read m_root[root].
bool BBCatalogTarget::IsSubIndexValid(int root, int sub) const {
  return IsRootIndexValid(root) && sub >= 0 && unsigned(sub) < m_root[root].subRows &&
         m_root[root].subTable != nullptr;
}

// This is the level reported to the movie, and subclasses may override it. The code here that
// navigates uses ChosenLevel() instead.
int BBCatalogTarget::GetCatalogCurrentLevel() const { return ChosenLevel(); }

// The level is the number of path entries filled, as they are set from left to right: {2, 1, -1}
// is level 2 and {-1, -1, -1} is level 0.
int BBCatalogTarget::ChosenLevel() const {
  if (m_chosen[2] >= 0) return 3;
  if (m_chosen[1] >= 0) return 2;
  if (m_chosen[0] >= 0) return 1;
  return 0;
}

// Tells whether the current level lists items instead of layout rows. That is so when the chosen
// row has no sub-table or an empty one. A path that no longer fits the layout also counts as last,
// which keeps callers from descending further. Level 0 lists rows here; a subclass can say
// otherwise, as the inventory does.
bool BBCatalogTarget::IsLastLevel() const {
  switch (ChosenLevel()) {
    case 1:
      return !IsRootIndexValid(m_chosen[0]) || m_root[m_chosen[0]].subTable == nullptr ||
             m_root[m_chosen[0]].subRows == 0;
    case 2: {
      if (!IsSubIndexValid(m_chosen[0], m_chosen[1])) return true;
      const stLevelLayout& sub = m_root[m_chosen[0]].subTable[m_chosen[1]];
      return sub.subTable == nullptr || sub.subRows == 0;
    }
    case 3:
      return true;
    default:
      return false;
  }
}

// Gives the layout rows to show at the current level and their number. Null with a count of 0
// results from an invalid path or level 3, and RefreshIcons() takes null as a sign to draw items.
const BBCatalogTarget::stLevelLayout* BBCatalogTarget::GetLevelRecords(unsigned* count) const {
  *count = 0;
  switch (ChosenLevel()) {
    case 0:
      *count = m_root != nullptr ? m_rootCount : 0;
      return m_root;
    case 1:
      if (!IsRootIndexValid(m_chosen[0])) return nullptr;
      *count = m_root[m_chosen[0]].subRows;
      return m_root[m_chosen[0]].subTable;
    case 2: {
      if (!IsSubIndexValid(m_chosen[0], m_chosen[1])) return nullptr;
      const stLevelLayout& sub = m_root[m_chosen[0]].subTable[m_chosen[1]];
      *count = sub.subRows;
      return sub.subTable;
    }
    default:
      return nullptr;
  }
}

// Takes the code of the deepest chosen row. Level 3 uses the row of level 2, as GetLevelRecords()
// goes no deeper than that row's sub-table. An invalid path or level 0 gives 0.
int BBCatalogTarget::GetCurrentObjectType() const {
  switch (ChosenLevel()) {
    case 1:
      return IsRootIndexValid(m_chosen[0]) ? m_root[m_chosen[0]].code : 0;
    case 2:
    case 3:
      return IsSubIndexValid(m_chosen[0], m_chosen[1])
                 ? m_root[m_chosen[0]].subTable[m_chosen[1]].code
                 : 0;
    default:
      return 0;
  }
}

// The paging works on whatever is on display: items on the last level, layout rows above it.
unsigned BBCatalogTarget::GetTotalInPages() const {
  if (IsLastLevel()) return GetLastBranchObjectsListSize();
  unsigned count = 0;
  GetLevelRecords(&count);
  return count;
}

// Gathers the candidates of all branches once on entering, so that later choices filter m_objects
// without walking the folder again. A null argument starts the walk and a null result ends it.
void BBCatalogTarget::FillObjectList() {
  m_objects.clear();
  ObjectFolder* folder = GetObjectFolder();
  if (folder == nullptr) return;
  for (ObjSelector* sel = folder->GetNextSelector(nullptr); sel != nullptr;
       sel = folder->GetNextSelector(sel)) {
    const ObjDefinition* def = sel->GetDefinition();
    if (def != nullptr && IsBuildBuyObject(GetObjectKind(*def))) m_objects.push_back(sel);
  }
}

// Rebuilds the item list for the current path. Without the colour flag it takes the uncoloured
// objects of the branch; with it, the variants of the object in m_chosenBaseGuid. The path, the
// flag and that GUID must therefore be set before the call.
void BBCatalogTarget::FillLastBranchObjectList() {
  m_items.clear();
  const int type = GetCurrentObjectType();
  ObjSelector* base = nullptr;
  for (ObjSelector* sel : m_objects) {
    const ObjDefinition* def = sel->GetDefinition();
    if (def == nullptr || GetCatalogType(*def) != type) continue;
    // A selector passes if it is its own master or its definition is single-tile. This keeps the
    // remaining parts of a multi-tile object from appearing as separate items.
    if (sel->GetMasterSelector() != sel && !ObjDefFields::IsSingleTile(*def)) continue;
    const uint16_t kind = GetObjectKind(*def);
    if (!m_colourChoice) {
      if (IsBuildBuyUncoloredObject(kind)) m_items.push_back(sel);
    } else if (IsBuildBuyColoredObject(kind) && GetColourBaseGuid(*def) == m_chosenBaseGuid) {
      m_items.push_back(sel);
    }
  }
  // The plain object goes in front of its variants so that it can be chosen too: object A with
  // variants B and C gives A, B, C.
  if (m_colourChoice) {
    for (ObjSelector* sel : m_objects)
      if (uint32_t(sel->GetGUID()) == m_chosenBaseGuid) base = sel;
    if (base != nullptr) m_items.insert(m_items.begin(), base);
  }
}

// Searches all collected objects for one variant of m_chosenBaseGuid, so
// RegisterOriginalItemGUID() has to run first.
bool BBCatalogTarget::IsSelectedItemHasManyColors() {
  for (ObjSelector* sel : m_objects) {
    const ObjDefinition* def = sel->GetDefinition();
    if (def != nullptr && IsBuildBuyColoredObject(GetObjectKind(*def)) &&
        GetColourBaseGuid(*def) == m_chosenBaseGuid)
      return true;
  }
  return false;
}

// Remembers the highlighted item before m_items is refilled with its colours; afterwards the index
// would point into another list. An index without an item stores 0.
void BBCatalogTarget::RegisterOriginalItemGUID() {
  m_chosenBaseGuid = m_highlighted < m_items.size() && m_items[m_highlighted] != nullptr
                         ? uint32_t(m_items[m_highlighted]->GetGUID())
                         : 0;
}

const ObjDefinition* BBCatalogTarget::ItemDefinition(unsigned index) const {
  return index < m_items.size() && m_items[index] != nullptr ? m_items[index]->GetDefinition()
                                                             : nullptr;
}

// Both limits are needed, because a subclass can report the size of a list of its own while
// m_items is shorter.
int BBCatalogTarget::GetItemPrice(unsigned index) const {
  return index < GetLastBranchObjectsListSize() && index < m_items.size()
             ? UISimulatorSupport::get_price(m_items[index])
             : 0;
}

// Leaves the text empty for groups, for a catalogue without prices and for a slot past the end.
// The price comes from the virtual GetItemPrice(), so subclasses can supply their own.
void BBCatalogTarget::PriceText(unsigned index, unsigned short* out) const {
  out[0] = 0;
  if (!IsLastLevel() || !GetHasPrice() || index >= GetLastBranchObjectsListSize()) return;
  UIObjectBase::makeMoneyString(GetItemPrice(index), out, true);
}

void BBCatalogTarget::GetObjectThumnailName(unsigned index, unsigned short* out) {
  out[0] = 0;
  if (index < m_items.size()) UISimulatorSupport::get_name(m_items[index], out);
}

void BBCatalogTarget::GetObjectThumnailDesc(unsigned index, unsigned short* out) {
  out[0] = 0;
  if (index < m_items.size()) UISimulatorSupport::get_desc(m_items[index], out);
}

// An item without an icon gets the blank shader, so the slot does not keep the picture of the item
// shown there before.
void BBCatalogTarget::DisplayLastBranchIcons(unsigned index, unsigned bufferId) {
  const unsigned icon =
      index < m_items.size() ? UISimulatorSupport::GetObjectIconFromSelector(m_items[index]) : 0;
  Install2DObject(m_iconNames[int(bufferId)], icon != 0 ? icon : get_blank_shader_id(), 0);
}

// Highlight and mouse share one texture name, so the latest call wins. An index past the list
// leaves the current picture standing.
void BBCatalogTarget::ShowItemBigIcon(bool mouse) {
  const unsigned index = mouse ? m_mouseIndex : m_highlighted;
  if (index >= m_items.size()) return;
  const unsigned icon = UISimulatorSupport::GetObjectIconFromSelector(m_items[index]);
  Install2DObject("itemTexture", icon != 0 ? icon : get_blank_shader_id(), 0);
}

// ---- Money, room and the inventory ----

bool BBCatalogTarget::IsFamilyInventory() const {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  const BuildBuyTarget* screen = arbiter != nullptr ? BuildBuyTarget::FromArbiter(*arbiter) : nullptr;
  // The screen found through the game's target is preferred; the owner given at construction
  // serves as the fallback.
  if (screen == nullptr) screen = m_owner;
  return screen != nullptr && screen->IsAccessingFamilyInventory();
}

// A family without an inventory counts as having an empty one.
bool BBCatalogTarget::IsFamilyInventoryEmpty() const {
  const InventoryItems* inventory = UISimulatorSupport::GetInventoryFromCurrentFamily();
  return inventory == nullptr || inventory->CountItems() == 0;
}

// Inventory objects are placed without payment, so they always pass. Otherwise funds equal to the
// price are enough: 500 covers an item that costs 500.
bool BBCatalogTarget::HasEnoughMoney(unsigned index) const {
  if (IsFamilyInventory()) return true;
  const Family* family = CatSelectedFamily();
  if (family == nullptr) return true;
  return family->GetFunds() >= GetItemPrice(index);
}

// The limit is inclusive: a fire value equal to kRoomFullFireValue already means full.
bool BBCatalogTarget::IsRoomFull() const {
  return m_marshall.GetCompositeFireValue() >= kRoomFullFireValue;
}

// ---- Entering and leaving ----

void BBCatalogTarget::SetInitialData(bool gridShown, int floor) {
  m_gridShown = gridShown;
  m_currentFloor = floor;
  char a[16], b[16];
  std::snprintf(a, sizeof a, "%d", 1);
  std::snprintf(b, sizeof b, "%d", gridShown ? 1 : 0);
  const char* args[] = {a, b};
  CallBAB("Engine_setOption_Flash", 2, args);
}

// Starts from an empty path and without a root, so a layout has to be set afterwards before there
// are rows to page through. The variables are registered before the movie is told to resume, so
// its queries can be answered.
void BBCatalogTarget::OnEnter() {
  RegisterVariables();
  m_chosen[0] = m_chosen[1] = m_chosen[2] = -1;
  m_root = nullptr;
  m_rootCount = 0;
  m_highlighted = 0;
  m_mouseIndex = 0;
  m_colourChoice = false;
  FillObjectList();
  m_marshall.UpdateFireCode();
  CallBAB("Engine_resumeCatalog_Flash");
  m_suspended = false;
  SetOnEnterExecuted(true);
}

void BBCatalogTarget::OnExit() {
  // A running tool may have left the input and mouse events switched off through
  // ActivateCatalogData(false), so both are turned on again before leaving.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kBABScreen, true);
  const char* on[] = {"1"};
  CallBAB("Engine_setMouseEvent_Flash", 1, on);
  if (m_owner != nullptr) m_owner->HideInstructions();
  CallBAB("Engine_suspendCatalog_Flash");
  m_suspended = true;
  HideIcons();
  RemoveVariables();
  // While the catalogue is open the fire code is just updated here; enforcing it is left until the
  // way out.
  m_marshall.EnforceFireCode();
  SetOnEnterExecuted(false);
}

// The filter value is of no use at this level. A subclass sets its root and path first and then
// calls this to show the first page of the result.
void BBCatalogTarget::UpdateCatalogFilter(int) {
  m_colourChoice = false;
  ResetMultiPage();
  GotoPage(0);
  RefreshPage();
}

// ---- Choices ----

void BBCatalogTarget::OnHighlight(const char* name) {
  // The movie names a slot, while m_highlighted is an index into the whole list. Other button
  // names leave the highlight alone.
  if (CatStartsWith(name, kCatalogPrefix)) m_highlighted = GetIndexInBuffer(CatSlotOf(name));
}

void BBCatalogTarget::OnMouseOver(const char* name) {
  if (CatStartsWith(name, kCatalogPrefix)) m_mouseIndex = GetIndexInBuffer(CatSlotOf(name));
}

// A choice either goes one layout level deeper, opens the colour list of an item, or places the
// item. The two placing routes return early, so the reset to page 0 at the end applies to a newly
// opened list.
void BBCatalogTarget::OnButtonSelect(const char* name) {
  if (GetTotalInPages() == 0) return;
  if (CatStartsWith(name, kCatalogPrefix)) {
    if (IsLastLevel()) {
      // Entries of the colour list are final, so they are placed without looking for further
      // variants.
      if (m_colourChoice) {
        OnButtonSelectPlaceObject();
        RefreshPage();
        return;
      }
      // Must come before IsSelectedItemHasManyColors(), which searches for variants of the GUID
      // stored here.
      RegisterOriginalItemGUID();
      // Inventory objects are placed as they are, so no colour list is offered for them.
      if (!IsSelectedItemHasManyColors() || IsFamilyInventory()) {
        OnButtonSelectPlaceObject();
        RefreshPage();
        return;
      }
      // The flag has to be set before the refill, which uses it to choose between the branch and
      // the colours.
      m_colourChoice = true;
      FillLastBranchObjectList();
    } else {
      const int level = ChosenLevel();
      // The level is also the position of the first free path entry: with {2, -1, -1} it is 1, so
      // the new choice goes into m_chosen[1]. Level 3 is a last level and does not get here, which
      // keeps the index within the array.
      m_chosen[level] = int(GetIndexInBuffer(CatSlotOf(name)));
      if (IsLastLevel()) FillLastBranchObjectList();
    }
  }
  m_highlighted = 0;
  ResetMultiPage();
  GotoPage(0);
  CallBAB("Engine_setNextCatalog_Flash");
  RefreshPage();
}

// Undoes one step. Closing a colour list keeps the path; otherwise the deepest path entry is
// cleared and the highlight returns to the row that had been entered. From {2, 1, -1} a step back
// gives {2, -1, -1} with row 1 highlighted.
void BBCatalogTarget::OnButtonBack(const char*) {
  m_highlighted = 0;
  const int level = ChosenLevel();
  bool left = false;
  if (level >= 1) {
    const int chosen = m_chosen[level - 1];
    m_highlighted = chosen >= 0 ? unsigned(chosen) : 0;
    // The colour list is no level of its own, so leaving it means refilling the branch with the
    // flag cleared and leaving m_chosen as it is.
    if (m_colourChoice && level < 3) {
      m_colourChoice = false;
      m_highlighted = 0;
      FillLastBranchObjectList();
      // The highlight returns to the object whose colours were shown.
      for (unsigned i = 0; i < m_items.size(); ++i)
        if (uint32_t(m_items[i]->GetGUID()) == m_chosenBaseGuid) m_highlighted = i;
    } else {
      m_colourChoice = false;
      m_chosen[level - 1] = -1;
      left = true;
    }
    if (level == 3) m_chosen[2] = -1;
  }
  ResetMultiPage();
  // Opens the page that contains the restored highlight, which need not be the first one.
  GotoPage(m_highlighted / kItemsPerPage);
  // The movie steps back when a path entry was removed, and not when a colour list was closed.
  if (left) CallBAB("Engine_setPrevCatalog_Flash");
  ShowDescriptionPanel(false);
  RefreshPage();
  // Going back from the root drops the layout. This is done last, so the refresh above still draws
  // from it.
  if (level == 0) {
    m_root = nullptr;
    m_rootCount = 0;
  }
}

// Expects m_highlighted to be a valid index into m_items; OnButtonSelectPlaceObject() checks that
// before calling.
void BBCatalogTarget::StartPlaceTool() {
  using namespace InteractorModule;
  PlaceManipulator::PlaceManipulatorParams params;
  params.playerId = 0;
  // The static callbacks turn this pointer back into the target, so the target has to outlive the
  // tool.
  params.clientData = this;
  params.fireMarshall = &m_marshall;
  params.guid = uint32_t(m_items[m_highlighted]->GetGUID());
  params.colour = 0;
  params.turnOnStart = true;
  params.direction = 0;
  // The inventory has its own callback because its item list must be rebuilt after each placement;
  // a bought object leaves the list unchanged.
  if (IsFamilyInventory()) {
    params.notifyCallback = &BBCatalogTarget::InventoryCallback;
    params.inventoryIndex = int16_t(m_highlighted);
  } else {
    params.notifyCallback = &BBCatalogTarget::PlaceCallback;
  }
  InteractorManager::GetSingleton().ChangeActiveInteractor(params);
}

void BBCatalogTarget::OnButtonSelectPlaceObject() {
  if (m_highlighted >= GetLastBranchObjectsListSize() || m_highlighted >= m_items.size()) return;
  StartPlaceTool();
  // Hands the input to the tool and blanks the catalogue. ActivateCatalogData(true) reverses this
  // when the tool ends.
  ActivateCatalogData(false);
  ShowDescriptionPanel(false);
}

// ---- The page ----

void BBCatalogTarget::RefreshIcons() {
  unsigned count = 0;
  const stLevelLayout* records = GetLevelRecords(&count);
  const bool last = IsLastLevel();
  for (int slot = 0; slot < kBufferSlots; ++slot) {
    const uint32_t index = GetIndexInPages(unsigned(slot));
    const unsigned bufferId = GetPageBufferId(unsigned(slot));
    // Slots past the end of the list are blanked, otherwise a short page would still show icons of
    // the page before it.
    if (!IsIndexValid(index) || index >= GetTotalInPages()) {
      Install2DObject(m_iconNames[int(bufferId)], get_blank_shader_id(), 0);
    } else if (last || records == nullptr) {
      DisplayLastBranchIcons(index, bufferId);
    } else {
      // Layout rows carry their icon in the table; 0 stands for none and is drawn blank.
      const uint32_t icon = index < count ? records[index].icon : 0;
      Install2DObject(m_iconNames[int(bufferId)], icon != 0 ? icon : get_blank_shader_id(), 0);
    }
  }
}

void BBCatalogTarget::HideIcons() {
  for (int slot = 0; slot < kBufferSlots; ++slot) {
    if (IsIndexValid(GetIndexInPages(unsigned(slot))))
      Install2DObject(m_iconNames[int(GetPageBufferId(unsigned(slot)))], get_blank_shader_id(), 0);
  }
}

// Both branches end in ShowInstructions(), as ShowDescriptionPanel() calls it too, so the
// instructions match the level after each redraw.
void BBCatalogTarget::RefreshPage() {
  RefreshIcons();
  if (m_descriptionShown)
    ShowDescriptionPanel(true);
  else
    ShowInstructions(IsLastLevel());
}

void BBCatalogTarget::ShowInstructions(bool show) {
  if (m_owner != nullptr) m_owner->ShowCatalogInstructionsPanel(show, m_suspended, IsBuildSegment(), false);
}

void BBCatalogTarget::ShowDescriptionPanel(bool show) {
  m_descriptionShown = show;
  const char* arg[] = {show ? "1" : "0"};
  CallBAB("Engine_setDescriptionPannelVisibility_Flash", 1, arg);
  // The instructions give way to the description and come back when it closes, provided an item
  // list is on display.
  ShowInstructions(!show && IsLastLevel());
}

void BBCatalogTarget::RefreshDisplay(bool mouse) {
  if (m_descriptionShown) ShowItemBigIcon(mouse);
}

// Switches between catalogue and tool. Active means the catalogue has the input, the menu is
// visible and the icons are drawn; inactive gives the input to the tool and hides all of these.
void BBCatalogTarget::ActivateCatalogData(bool active) {
  if (m_owner != nullptr) m_owner->LetToolHaveInput(!active);
  if (UIScreenManager* screens = UIScreenManager::Get())
    screens->SetHandlesInput(kBABScreen, active);
  const char* flag[] = {active ? "1" : "0"};
  CallBAB("Engine_setMouseEvent_Flash", 1, flag);
  // m_suspended still holds the old state here. The refresh or the panel call further down repeats
  // this with the new one.
  ShowInstructions(!active);
  if (active) {
    CallBAB("Engine_resumeCatalog_Flash");
    m_suspended = false;
    if (m_owner != nullptr) {
      m_owner->EnableLvl0Button(3, true);
      m_owner->EnableLvl0Button(4, true);
      m_owner->ShowMenu(true);
    }
    // Once the last stored object has been placed there is nothing left to list, so the sub-menu
    // is asked to close.
    if (IsFamilyInventory() && IsFamilyInventoryEmpty()) SetCloseSubMenu(true);
    RefreshIcons();
    RefreshPage();
    CallBAB("Engine_updateCatalogProperties_Flash");
  } else {
    CallBAB("Engine_suspendCatalog_Flash");
    m_suspended = true;
    HideIcons();
    if (m_owner != nullptr) m_owner->ShowMenu(false);
    ShowDescriptionPanel(false);
  }
}

// Builds the path line for the highlighted or hovered entry. At level 0 it appends to the text
// passed in; deeper levels replace that text. The buffer must hold kTextSize elements and be
// terminated.
void BBCatalogTarget::GetCurrentPathName(unsigned short* text, bool mouse) {
  const unsigned index = mouse ? m_mouseIndex : m_highlighted;
  const int level = ChosenLevel();
  if (m_root == nullptr && !IsLastLevel()) return;
  unsigned short name[kTextSize] = {};
  switch (level) {
    case 0:
      if (index < m_rootCount) {
        CatAppendAscii(text, " | ");
        CatAppendAscii(text, kPathColour);
        CatAppendName(text, m_root[index].labelKey);
      }
      break;
    case 1:
      if (!IsRootIndexValid(m_chosen[0])) break;
      text[0] = 0;
      CatAppendAscii(text, kPathColour);
      CatAppendName(text, m_root[m_chosen[0]].labelKey);
      CatAppendAscii(text, " | ");
      // Level 1 can show either sub-rows or items. An index without a sub-row is therefore looked
      // up as an item name.
      if (m_root[m_chosen[0]].subTable != nullptr && index < m_root[m_chosen[0]].subRows) {
        CatAppendName(text, m_root[m_chosen[0]].subTable[index].labelKey);
      } else {
        GetObjectThumnailName(index, name);
        CatAppend(text, RemoveSpaceInString(name));
      }
      break;
    // From level 2 on the line starts with the label of the second level; the root label is left
    // out.
    default:
      text[0] = 0;
      CatAppendAscii(text, kPathColour);
      if (IsSubIndexValid(m_chosen[0], m_chosen[1]))
        CatAppendName(text, m_root[m_chosen[0]].subTable[m_chosen[1]].labelKey);
      CatAppendAscii(text, " | ");
      GetObjectThumnailName(index, name);
      CatAppend(text, RemoveSpaceInString(name));
      break;
  }
}

// ---- Tool notifications ----

void BBCatalogTarget::QuitInteractor() {
  // The grid setting is read back from the tool before the catalogue returns, so that the next
  // tool starts with the same display.
  m_toolDone = true;
  if (InteractorModule::BlueprintInteractor* tool = BuildBuyTarget::GetActiveBlueprintTool())
    m_gridShown = tool->IsGridShowing();
  ActivateCatalogData(true);
}

// clientData must hold the BBCatalogTarget pointer stored by StartPlaceTool(), because the cast is
// not checked. A notification without it is dropped.
void BBCatalogTarget::PlaceCallback(InteractorModule::Interactor::CallbackData* data) {
  if (data != nullptr && data->clientData != nullptr)
    static_cast<BBCatalogTarget*>(data->clientData)->OnPlaceNotification(data);
}

void BBCatalogTarget::InventoryCallback(InteractorModule::Interactor::CallbackData* data) {
  if (data != nullptr && data->clientData != nullptr)
    static_cast<BBCatalogTarget*>(data->clientData)->OnInventoryNotification(data);
}

// Goes straight to CatalogTargetCallback(), without the handling of completed placements that the
// other two callbacks add.
void BBCatalogTarget::ToolCallback(InteractorModule::Interactor::CallbackData* data) {
  if (data != nullptr && data->clientData != nullptr)
    static_cast<BBCatalogTarget*>(data->clientData)->CatalogTargetCallback(data);
}

// Handles the notifications common to the tools. True means the state was dealt with here. The
// remembered grid, floor and option 2 live in this target, so they carry over from one tool to the
// next.
bool BBCatalogTarget::CatalogTargetCallback(InteractorModule::Interactor::CallbackData* data) {
  InteractorModule::BlueprintInteractor* tool = BuildBuyTarget::GetActiveBlueprintTool();
  char a[16], b[16];
  const char* args[] = {a, b};
  switch (int(data->state)) {
    // Passes the remembered grid and floor to the tool and sets option 2 to on, both here and in
    // the movie.
    case 4:
      if (tool != nullptr) {
        tool->EnableShowGrid(m_gridShown);
        tool->OnChangeStory(m_currentFloor);
      }
      m_option2 = true;
      std::snprintf(a, sizeof a, "2");
      std::snprintf(b, sizeof b, "1");
      CallBAB("Engine_setOption_Flash", 2, args);
      return true;
    // Returns to the catalogue like state 9, but without reading the grid setting back from the
    // tool.
    case 5:
      m_toolDone = true;
      UISimulatorSupport::play_sound(EResourceManager::CalcId("UI_BACK", true));
      ActivateCatalogData(true);
      return true;
    case 9:
      UISimulatorSupport::play_sound(EResourceManager::CalcId("UI_BACK", true));
      QuitInteractor();
      return true;
    case 11:
      m_option2 = !m_option2;
      std::snprintf(a, sizeof a, "2");
      std::snprintf(b, sizeof b, "%d", m_option2 ? 1 : 0);
      CallBAB("Engine_setOption_Flash", 2, args);
      return true;
    // Unlike option 2 above, the grid changes only with an active tool, which keeps m_gridShown in
    // step with what is displayed.
    case 12:
      if (tool != nullptr) {
        m_gridShown = !m_gridShown;
        tool->EnableShowGrid(m_gridShown);
        std::snprintf(a, sizeof a, "1");
        std::snprintf(b, sizeof b, "%d", m_gridShown ? 1 : 0);
        CallBAB("Engine_setOption_Flash", 2, args);
      }
      return true;
    case 13:
    case 14: {
      const int stories = BuildBuyTarget::GetPlayerLotStories();
      if (tool != nullptr && stories > 0) {
        // Floors run from 1 to the number of stories. On a lot with 2, state 13 goes from 1 to 2
        // and then stays there, while state 14 stops at 1.
        if (int(data->state) == 13 && m_currentFloor < stories) ++m_currentFloor;
        if (int(data->state) == 14 && m_currentFloor > 1) --m_currentFloor;
        tool->OnChangeStory(m_currentFloor);
      }
      return true;
    }
    case 8:
      return true;
    // These two states report false and leave the catalogue suspended, whereas other unlisted
    // states report false but bring it back.
    case -1:
    case 15:
      return false;
    default:
      ActivateCatalogData(true);
      return false;
  }
}

// Finishes both bought and inventory placements: the lot data is recomputed and the sound played.
// With the inventory emptied the instructions are not shown again.
void BBCatalogTarget::CompletePlacement() {
  if (House* house = GetHouse()) house->ComputeAndStoreLotData();
  UISimulatorSupport::play_sound(EResourceManager::CalcId("UI_PLACE_OBJECT", true));
  if (!(IsFamilyInventory() && IsFamilyInventoryEmpty()) && m_owner != nullptr)
    m_owner->ShowCatalogInstructionsPanel(true, m_suspended, IsBuildSegment(), false);
}

// Reports a lack of money or room and decides whether the tool goes on. It stays active for
// another placement as long as all three flags are true. If the object was paid for but another is
// too expensive, the tool ends without a message.
void BBCatalogTarget::OnObjectPlacementCompleted(bool couldAfford, bool canAffordAnother,
                                                 bool roomForAnother) {
  if (!couldAfford || !roomForAnother) {
    // Chooses one message for both shortages: not affordable with room left gives
    // "BB_No_More_Money", and both missing gives the combined text.
    const char* key = !couldAfford && !roomForAnother ? "BB_No_More_Money_and_Room"
                      : !couldAfford                  ? "BB_No_More_Money"
                                                      : "BB_No_More_Room";
    const ELocString text = UIGetNewUIString(key);
    const ELocString button = UIGetNewUIString("DEF_continue");
    stTRCParams message;
    // The message takes pointers into the two strings above, so they have to stay alive until it
    // has been spawned.
    message.windowTitle = text.c_str();
    message.btn0 = button.c_str();
    message.nbButtons = 1;
    message.priority = 2;
    message.callerScreen = kBABScreen;
    message.skipIfQueued = true;
    SpawnUISystemMessage(message);
  }
  if (!couldAfford || !canAffordAnother || !roomForAnother) QuitInteractor();
  CompletePlacement();
}

// State 0 is a completed placement; the rest goes to the common handler.
bool BBCatalogTarget::OnPlaceNotification(InteractorModule::Interactor::CallbackData* data) {
  if (int(data->state) != 0) return CatalogTargetCallback(data);
  const auto* placed = dynamic_cast<InteractorModule::PlaceManipulator::CallbackData*>(data);
  // Without the placement details each flag defaults to true, so the tool simply carries on.
  OnObjectPlacementCompleted(placed == nullptr || placed->couldAfford,
                             placed == nullptr || placed->canAffordAnother,
                             placed == nullptr || placed->fireCodeAllowsAnother);
  // A completed placement puts option 2 back to on, as state 4 does when a tool starts.
  m_option2 = true;
  const char* args[] = {"2", "1"};
  CallBAB("Engine_setOption_Flash", 2, args);
  return true;
}

bool BBCatalogTarget::OnInventoryNotification(InteractorModule::Interactor::CallbackData* data) {
  if (!IsFamilyInventory() || int(data->state) != 0) return CatalogTargetCallback(data);
  // The list is rebuilt from the inventory as it stands after the placement, before the count
  // below is taken.
  FillLastBranchObjectList();
  ResetMultiPage();
  GotoPage(0);
  const unsigned count = GetLastBranchObjectsListSize();
  // Keeps the highlight inside the shortened list: with 3 objects left, index 3 becomes 2.
  if (count > 0 && m_highlighted >= count) m_highlighted = count - 1;
  QuitInteractor();
  if (count > 0)
    CallBAB("Engine_setNextCatalog_Flash");
  else
    OnButtonBack("buy");
  CompletePlacement();
  m_option2 = true;
  const char* args[] = {"2", "1"};
  CallBAB("Engine_setOption_Flash", 2, args);
  return true;
}

}  // namespace UI
