/*
 * Shows the selected record's inventory as grid items, narrowed by a filter. InitGridData walks
 * the inventory and keeps pointers to the accepted items in m_items; names, descriptions, icons,
 * quantities and qualities are then answered by index into that list. The movie speaks in cells
 * and the grid in page positions, so both are turned into list indexes first. The filter is read
 * only while the list is being filled, so it must be set before the panel loads.
 */
#include "ui/targets/personmenu/SMInventoryTarget.h"

#include <cstring>
#include <iterator>

#include "engine/utility/Localization.h"
#include "game/app/GameData.h"
#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {
// The qualities' texts, 0 to 6.
constexpr const char* kPositiveQualityStrings[] = {
    "ui:Quality_Normal",    "ui:Quality_Nice",        "ui:Quality_VeryNice", "ui:Quality_Great",
    "ui:Quality_Excellent", "ui:Quality_Outstanding", "ui:Quality_Perfect"};

// Null without an object folder, so the name and description code tests the result before using
// it.
ObjSelector* SelectorOfGuid(int guid) {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetSelectorByGUID(guid) : nullptr;
}

// Adds to what the buffer already holds, so it must be a terminated string. A key of 0, or one the
// language table has no text for, leaves it unchanged.
void AppendLocalized(unsigned short* out, uint32_t key) {
  if (key == 0) return;
  if (const unsigned short* text = localization::GetLocalizedString(int(key)))
    AppendPanelText(out, text);
}
}  // namespace

void SMInventoryTarget::InstallCommands() {
  SMGrid1Base::InstallCommands();
  // All ten cells are registered, not just the five of a page, because both halves of the movie
  // ask by their own names. UnInstallCommands must go through the same names.
  for (int i = 0; i < kCells; ++i) {
    InstallGetVariableCommand(m_quantityNames[i]);
    InstallGetVariableCommand(m_qualityNames[i]);
  }
}

void SMInventoryTarget::UnInstallCommands() {
  SMGrid1Base::UnInstallCommands();
  for (int i = 0; i < kCells; ++i) {
    UnInstallGetVariableCommand(m_quantityNames[i]);
    UnInstallGetVariableCommand(m_qualityNames[i]);
  }
}

void SMInventoryTarget::InitGridData() {
  Neighbor* neighbor = PanelSelectedRecord();
  if (neighbor == nullptr) return;
  // The panel is loaded again when the menu's row changes the filter, so the former row's items
  // must go first or they would stay in the list.
  m_items.clear();
  const InventoryItems& inventory = neighbor->GetInventory();
  for (auto it = inventory.Begin(); it != inventory.End(); ++it) {
    const InventoryItem* item = *it;
    // Hidden items are dropped before the filter is asked, which keeps them out of kFilterAll as
    // well.
    if (item == nullptr || item->IsHidden()) continue;
    AddToItemList(item);
  }
}

bool SMInventoryTarget::IsBook(const InventoryItem* item) {
  return item != nullptr && item->GetCategory() == InventoryItem::kObjectItem && item->IsBook();
}

bool SMInventoryTarget::IsFishing(const InventoryItem* item) {
  return item != nullptr && item->IsFish();
}

// Object items count as meals by their recipe or fast food flags, others by their token's
// ingredient flag; one without a token is no meal.
bool SMInventoryTarget::IsMeal(const InventoryItem* item) {
  if (item == nullptr) return false;
  if (item->GetCategory() == InventoryItem::kObjectItem)
    return item->IsRecipe() || item->IsFastFood();
  const InventoryTokens* token = item->GetToken();
  return token != nullptr && token->IsIngredient();
}

void SMInventoryTarget::AddToItemList(const InventoryItem* item) {
  bool add = false;
  switch (m_filter) {
    case kFilterAll:
      add = true;
      break;
    case kFilterBooks:
      add = IsBook(item);
      break;
    case kFilterFishing:
      add = IsFishing(item);
      break;
    case kFilterMeals:
      // A fish whose token is also an ingredient would pass IsMeal, so this test keeps it under
      // fishing alone.
      add = IsMeal(item) && !IsFishing(item);
      break;
    case kFilterOther:
      // The complement of the three kinds, so an item missing from books, fishing and meals still
      // has a row.
      add = !IsBook(item) && !IsFishing(item) && !IsMeal(item);
      break;
    // An unknown filter, such as the initial 0, accepts nothing and gives an empty grid.
    default:
      break;
  }
  if (add) m_items.push_back(item);
}

// Leaves the buffer alone for an empty cell. The book test must come before the general object
// test, because books are object items too and would otherwise get the object's name.
void SMInventoryTarget::OnGetGridName(unsigned index, unsigned short* out) {
  if (!IsItemValid(index)) return;
  const InventoryItem* item = m_items[index];
  const int category = item->GetCategory();
  if (category == InventoryItem::kTokenItem) {
    uint32_t key = 0;
    if (const InventoryTokens* token = item->GetToken(); token != nullptr) {
      // The catalogue name is used only when the token has no name key. A key whose text is
      // missing gives an empty name, with no second attempt.
      if (token->GetNameKey(key)) {
        AppendLocalized(out, key);
      } else if (const unsigned short* name = token->GetCatalogName()) {
        AppendPanelText(out, name);
      }
    }
  } else if (IsBook(item)) {
    // A book is named by its row of the books table (its attribute 0 is the book's ID).
    if (const BooksData* row = GetBookDataFromID(item->GetAttribute(0)))
      AppendLocalized(out, row->nameKey);
  } else if (IsObjectItem(static_cast<signed char>(category))) {
    if (ObjSelector* selector = SelectorOfGuid(item->GetGuid())) {
      const short catalog = item->GetData(kCatalogDataWord);
      if (catalog != -1) {
        // The item names its own catalogue record of the object.
        if (const unsigned short* name = selector->GetSelectorCatalogResource(catalog)->GetName(false))
          AppendPanelText(out, name);
      } else {
        // get_name writes to a buffer of its own, so that the result can be appended to what the
        // caller's already holds.
        unsigned short name[kWideBufferSize] = {};
        UISimulatorSupport::get_name(selector, name);
        AppendPanelText(out, name);
      }
    }
  }
}

void SMInventoryTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  if (!IsItemValid(index)) return;
  const InventoryItem* item = m_items[index];
  const int category = item->GetCategory();
  if (category == InventoryItem::kTokenItem) {
    const InventoryTokens* token = item->GetToken();
    uint32_t key = 0;
    if (token != nullptr && token->GetDescriptionKey(key)) {
      AppendLocalized(out, key);
    } else if (const unsigned short* description =
                   token != nullptr ? token->GetCatalogDescription() : nullptr) {
      AppendPanelText(out, description);
    }
    // Only fish with a quality from 0 to 6 set this text, and the range test keeps the array
    // access in bounds: quality 4 picks "ui:Quality_Excellent". For other items this method leaves
    // the stored text as it was.
    const int quality = item->GetQuality();
    if (token != nullptr && token->IsFish() && quality >= 0 &&
        quality < int(std::size(kPositiveQualityStrings))) {
      if (const unsigned short* text =
              localization::GetLocalizedString(kPositiveQualityStrings[quality]))
        UIDB::UIDBSetString("FishQuality", text);
    }
  } else if (IsBook(item)) {
    if (const BooksData* row = GetBookDataFromID(item->GetAttribute(0)))
      AppendLocalized(out, row->descriptionKey);
  } else if (IsObjectItem(static_cast<signed char>(category))) {
    if (ObjSelector* selector = SelectorOfGuid(item->GetGuid())) {
      const short catalog = item->GetData(kCatalogDataWord);
      if (catalog != -1) {
        if (const unsigned short* description =
                selector->GetSelectorCatalogResource(catalog)->GetDescription(false))
          AppendPanelText(out, description);
      } else {
        unsigned short description[kWideBufferSize] = {};
        UISimulatorSupport::get_desc(selector, description);
        AppendPanelText(out, description);
      }
    }
  }
  UIQDTarget::UIQDSubstitutionStrings(out, nullptr, nullptr);
}

void SMInventoryTarget::OnGetGridInstructions(unsigned short* out) {
  AppendPanelUIString(out, "SM1_select");
}

int SMInventoryTarget::GetItemQuantity(unsigned position) const {
  const uint32_t index = GetIndexInPages(position);
  return IsItemValid(index) ? m_items[index]->GetCount() : 0;
}

// An object item has a quality only if its GUID is the one special object's; integer division then
// drops the hundredths, so 250 becomes 2. Other objects and empty cells keep kNoQuality, which the
// movie sees as 0, while a fish of quality 4 becomes 2.
int SMInventoryTarget::GetItemQuality(unsigned position) const {
  const uint32_t index = GetIndexInPages(position);
  int raw = kNoQuality;
  if (IsItemValid(index)) {
    const InventoryItem* item = m_items[index];
    if (IsObjectItem(static_cast<signed char>(item->GetCategory()))) {
      if (item->GetGuid() == kQualityFromAttributeGuid) raw = item->GetAttribute(7) / 100;
    } else {
      raw = item->GetQuality();
    }
  }
  return UISimulatorSupport::GetItemQualityFlashValue(raw);
}

void SMInventoryTarget::RefreshGridIcon(unsigned index, unsigned position) {
  uint32_t icon = 0;
  if (IsItemValid(index)) {
    const InventoryItem* item = m_items[index];
    if (item->GetCategory() == InventoryItem::kTokenItem) {
      const InventoryTokens* token = item->GetToken();
      icon = token != nullptr ? token->GetSmallShaderSymbol(false) : get_blank_shader_id();
    } else if (IsObjectItem(static_cast<signed char>(item->GetCategory()))) {
      icon = UISimulatorSupport::GetObjectIconFromSelector(SelectorOfGuid(item->GetGuid()));
    }
  }
  // The page position is turned into a cell of the half being written: on the second page position
  // 0 is cell 5.
  Install2DObject(m_iconNames[int(GetPageBufferId(position))], icon, 0);
}

// Also the guard of OnButtonSelect, which relies on it to reject empty cells and token items
// before it indexes the list.
bool SMInventoryTarget::IsGridItemEnable(unsigned index) {
  return IsItemValid(index) &&
         IsObjectItem(static_cast<signed char>(m_items[index]->GetCategory()));
}

void SMInventoryTarget::OnButtonSelect(const char* name) {
  // The base must run first, since it reads the chosen cell out of the name into m_status, which
  // the next line uses.
  SMGrid1Base::OnButtonSelect(name);
  const uint32_t index = GetIndexInBuffer(m_status.cell);
  if (!IsGridItemEnable(index)) return;
  Neighbor* neighbor = PanelSelectedRecord();
  if (neighbor == nullptr) return;
  // The list skips hidden and filtered items, so its indexes differ from the inventory's and the
  // item is looked up by pointer. With a recipe second and an ingredient fourth in the inventory,
  // the meals list holds them at 0 and 1.
  const int at = neighbor->GetInventory().GetItemIndex(m_items[index]);
  // If the item is gone or can't be put in the hand, the menu stays open.
  if (at < 0 || !neighbor->SpawnInventoryItemInHand(at)) return;
  // The menu's layout holds this panel, so this must remain the last step, with no member used
  // after it.
  if (InGameTarget* arbiter = _gd.GetInGameTarget()) arbiter->DestoryTarget(InGameTarget::kTukMenu);
}

char* SMInventoryTarget::GetVariable(const char* name) {
  char* answer = SMGrid1Base::GetVariable(name);
  // An empty answer means the base had nothing for the name; its buffer is then reused for the two
  // names added here. A base answer with text is passed on unchanged.
  if (answer == nullptr || answer[0] != 0 || name == nullptr) return answer;
  // 18 and 17 are the lengths of the two prefixes and also the offsets where the number starts, so
  // a renamed prefix needs both changed.
  if (std::strncmp(name, "SM1_grid1Quantity_", 18) == 0)
    std::snprintf(answer, kPanelAnswerSize, "x%d",
                  GetItemQuantity(unsigned(GetVariableIndexAt(name, 18))));
  else if (std::strncmp(name, "SM1_grid1Quality_", 17) == 0)
    std::snprintf(answer, kPanelAnswerSize, "%d",
                  GetItemQuality(unsigned(GetVariableIndexAt(name, 17))));
  return answer;
}

unsigned short* SMInventoryTarget::GetLocalizable(const char* name) {
  unsigned short* text = SMGrid1Base::GetLocalizable(name);
  if (text != nullptr) UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return text;
}

}  // namespace UI
