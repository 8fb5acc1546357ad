/*
 * Runs a two-sided trading screen: a source (book store, supermarket, bookshelf or fridge) on the
 * left and the Tuk's inventory on the right. Loading fills both lists, and each press then just
 * records a move in a cart keyed by id, price and quality. The quantities shown are the listed
 * ones corrected by the cart, so inventories and household funds stay untouched until Checkout
 * applies the net of each cart entry. The movie pulls numbers and texts by variable name and sends
 * highlights and presses back as names, which UpdateCurrentStatus turns into a filter, an item or
 * a command.
 */
#include "ui/targets/buildbuy/ShoppingGrid.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/StdC.h"
#include "base/memory/FPHeap.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/objects/FoodResult.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "platform/libc/libc.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/NewTrcTarget.h"

namespace UI {

namespace {

constexpr const char* kShoppingGridPath = "_root.SHP";
// The bookshelf attribute that keeps its books on the shelf.
constexpr int kShelfLockedAttribute = 1;
// The supermarket lists each ingredient on sale twice: at its price with a rolled quality, and at
// this multiple of the price with the quality below.
constexpr float kPremiumFactor = 1.5f;
constexpr int kPremiumQuality = kQuality_Perfect;
// The quality class answered for a slot without an item.
constexpr int kNoItemQuality = -256;

// The book objects of each category of the book filters.
constexpr uint32_t kShopBookCategory0[] = {1660372246u, 3197389029u, 3252717339u,
                                           3544080817u, 3734581927u, 4087075431u};
constexpr uint32_t kShopBookCategory1[] = {1333606092u, 1407781654u, 1452748618u, 1856155872u,
                                           2184482022u};
constexpr uint32_t kShopBookCategory2[] = {717400398u, 2258248987u, 2699403011u, 3447170766u,
                                           3581171271u};
constexpr uint32_t kShopBookCategory3[] = {801448112u,  889727783u,  909030743u,  1265889100u,
                                           1670626888u, 2254432932u, 3382755150u, 3647769020u,
                                           3674763612u, 3905710220u};
constexpr uint32_t kShopBookCategory4[] = {3161202175u, 3905710220u};

// Guids arrive as signed ints, while the lists hold unsigned values above the signed range.
// 3197389029 arrives as -1097578267, and the cast brings it back before the comparison.
template <size_t N>
bool ShopGuidIn(const uint32_t (&list)[N], int guid) {
  for (uint32_t g : list)
    if (g == uint32_t(guid)) return true;
  return false;
}

// Appends a wide text to out (at most the buffer).
void ShopAppend(unsigned short* out, const unsigned short* text) {
  if (text == nullptr) return;
  // Looks for the end of the text already in out, so out must be zero-terminated before the first
  // append; GetLocalizable sees to that with out[0] = 0.
  size_t at = 0;
  while (out[at] != 0) ++at;
  // Stopping at kTextSize - 1 leaves room for the closing zero; text beyond that is cut off.
  for (size_t i = 0; text[i] != 0 && at < size_t(ShoppingGrid::kTextSize - 1); ++i) out[at++] = text[i];
  out[at] = 0;
}

// Widens byte by byte, which suits plain ASCII such as the separators and colour tags. The cast to
// unsigned char keeps bytes above 127 from being sign-extended.
void ShopAppend(unsigned short* out, const char* text) {
  size_t at = 0;
  while (out[at] != 0) ++at;
  for (size_t i = 0; text[i] != 0 && at < size_t(ShoppingGrid::kTextSize - 1); ++i)
    out[at++] = static_cast<unsigned char>(text[i]);
  out[at] = 0;
}

// The inventory token of an ingredient row, for its name and icon.
const InventoryTokens* ShopIngredientDisplayToken(const IngredientToken& row) {
  // The first ingredient token with the row's id wins. The row's id is cast to 16 unsigned bits so
  // that both sides compare in the same range. Null makes the supermarket list the ware with a
  // blank icon and no name.
  const auto tokens = InventoryTables::Tokens();
  for (int i = 0; i < tokens.Count(); ++i)
    if (tokens[i].IsIngredient() && tokens[i].ingredientID == uint16_t(row.id.Get()))
      return &tokens[i];
  return nullptr;
}

// Null without a token, a name key or a text; OnGetItemInfo then leaves the name out.
const unsigned short* ShopTokenName(const InventoryTokens* token) {
  uint32_t key = 0;
  if (token == nullptr || !token->GetNameKey(key) || key == 0) return nullptr;
  return localization::GetLocalizedString(int(key));
}

// The text of a book row's name key; null without a key or its text.
const unsigned short* ShopBookName(const BooksData& row) {
  const uint32_t key = row.nameKey;
  return key != 0 ? localization::GetLocalizedString(int(key)) : nullptr;
}

}  // namespace

// Indexed by m_status.filter, so the row order must match the numbers in the movie's "filter_"
// names. One row serves both modes: it has a title key for food and one for books, and the
// ingredient type and book category that IsShowable compares. Row 0 shows everything, and its two
// numbers are not compared.
const ShoppingGrid::stFilterData ShoppingGrid::kFilterData[kFilters] = {
    {"SHP_all", "SHP_all", 0, 0},
    {"SHP_fruits", "SHP_fiction", 1, 0},
    {"SHP_vegetables", "SHP_non_fiction", 3, 1},
    {"SHP_fish", "SHP_semi_fiction", 4, 2},
    {"SHP_meat", "SHP_skills", 2, 3},
    {"B_Misc", "SHP_cooking_recipe", 0, 4},
};

ShoppingGrid::ShoppingGrid() {
  BindDefaultFunctors();
  m_name = "ShoppingGrid";
  m_moviePath = kShoppingGridPath;
  UIObjectBaseInit();
  InitMultiPage(kPageSize);
  Init();
  // Each name registered in this constructor needs a matching comparison in GetVariable,
  // SetVariable or GetLocalizable. A read without one is answered with an empty text, and a write
  // without one does nothing.
  for (const char* name : {"SHP_totalNumber", "SHP_currentPage", "SHP_shopping_selected",
                           "SHP_filter_selected", "SHP_currentFilter", "SHP_funds", "SHP_total"})
    InstallGetVariableCommand(name);
  for (int n = 0; n < kSlots; ++n) {
    InstallGetVariableCommand(m_leftQuantities[n]);
    InstallGetVariableCommand(m_rightQuantities[n]);
    InstallGetVariableCommand(m_enoughMoney[n]);
    InstallGetVariableCommand(m_qualities[n]);
  }
  InstallSetVariableCommand("SHP_ScrollNext");
  InstallSetVariableCommand("SHP_ScrollPrev");
  InstallGetLocalizableCommand("SHP_shopping_title");
  for (int n = 0; n < kSlots; ++n) InstallGetLocalizableCommand(m_itemNames[n]);
}

ShoppingGrid::~ShoppingGrid() { UIObjectBaseClean(); }

// Takes the person and a snapshot of the family's funds. With nobody selected, m_person stays
// null: the funds are 0, no discount applies, the inventory side stays empty and Checkout does
// nothing.
void ShoppingGrid::Init() {
  const cXPerson* selected = _globals.GetSelectedPerson();
  m_person = selected != nullptr ? selected->GetNeighbor() : nullptr;
  const Family* family = m_person != nullptr ? m_person->GetFamily() : nullptr;
  m_status.funds = family != nullptr ? family->GetFunds() : 0;
}

// ---- The movie ----

void ShoppingGrid::SetVariable(const char* name, const char* value) {
  (void)value;
  // The two scroll names act as triggers, so the value written to them is ignored.
  if (name == nullptr) return;
  if (std::strcmp(name, "SHP_ScrollNext") == 0)
    OnNextPage();
  else if (std::strcmp(name, "SHP_ScrollPrev") == 0)
    OnPrevPage();
}

// Answers in a newly allocated block that passes to the caller. The block is zeroed first, so an
// unknown or null name gives an empty text; null comes back just when the allocation fails.
char* ShoppingGrid::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  auto number = [&](int value) { std::snprintf(answer, kAnswerSize, "%d", value); };
  // The money text is made in wide characters and then converted, because the movie reads the
  // answer as UTF-8 bytes.
  auto money = [&](int amount) {
    unsigned short text[256] = {};
    makeMoneyString(amount, text, true);
    Qv::StdC::CopyUCS2ToUTF8(text, -1, answer, kAnswerSize);
  };
  if (std::strcmp(name, "SHP_totalNumber") == 0) {
    number(int(GetLastTotalInPages()));
  } else if (std::strcmp(name, "SHP_currentPage") == 0) {
    number(int(GetPageNumber()));
  } else if (std::strcmp(name, "SHP_shopping_selected") == 0) {
    number(int(GetFocus()));
  } else if (std::strcmp(name, "SHP_filter_selected") == 0 ||
             std::strcmp(name, "SHP_currentFilter") == 0) {
    number(m_status.filter);
  } else if (std::strcmp(name, "SHP_funds") == 0) {
    money(m_status.funds);
  } else if (std::strcmp(name, "SHP_total") == 0) {
    money(m_status.total);
  } else {
    // n is a slot of the page buffer, not a list index; the quantity methods translate it through
    // GetIndexInBuffer.
    for (int n = 0; n < kSlots; ++n) {
      if (std::strcmp(name, m_leftQuantities[n]) == 0) number(GetLeftQuantity(unsigned(n)));
      else if (std::strcmp(name, m_rightQuantities[n]) == 0) number(GetRightQuantity(unsigned(n)));
      else if (std::strcmp(name, m_enoughMoney[n]) == 0) number(HasEnoughMoney(unsigned(n)) ? 1 : 0);
      else if (std::strcmp(name, m_qualities[n]) == 0) number(GetItemQuality(unsigned(n)));
    }
  }
  return answer;
}

// Like GetVariable, hands a new block to the caller, here of kTextSize wide characters. Writing
// the first zero at once makes the block a valid empty text for ShopAppend to extend.
unsigned short* ShoppingGrid::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (name == nullptr) return out;
  if (std::strcmp(name, "SHP_shopping_title") == 0) {
    OnGetShoppingTitle(out);
  } else {
    for (int n = 0; n < kSlots; ++n)
      if (std::strcmp(name, m_itemNames[n]) == 0) OnGetItemInfo(unsigned(n), out);
  }
  out[kTextSize - 1] = 0;
  return out;
}

// Builds "source | action | filter", with the colour tag before the last part. Once done, the
// filter is dropped and the action becomes the coloured last part. At the fridge with filter 1 the
// parts are the texts of SHP_fridge, the action title and SHP_fruits.
void ShoppingGrid::OnGetShoppingTitle(unsigned short* out) const {
  const char* stock = IsShopping() ? "SHP_shopping" : IsBookshelf() ? "SHP_bookshelf" : "SHP_fridge";
  ShopAppend(out, UIGetNewUIString(stock).c_str());
  ShopAppend(out, " | ");
  if (IsDone()) {
    ShopAppend(out, "<COLOR_FFFFFFFF>");
    ShopAppend(out, m_info.actionTitle.c_str());
    return;
  }
  ShopAppend(out, m_info.actionTitle.c_str());
  // Guards the table access below; a filter past the table leaves the title at two parts.
  if (m_status.filter >= kFilters) return;
  ShopAppend(out, " | ");
  ShopAppend(out, "<COLOR_FFFFFFFF>");
  const stFilterData& filter = kFilterData[m_status.filter];
  ShopAppend(out, RemoveSpaceInString(UIGetNewUIString(IsBookMode() ? filter.bookKey
                                                                    : filter.foodKey)));
}

// Translates a page buffer slot to an entry of the list that items are being moved from: left when
// incoming, right when outgoing. The pointer is borrowed from that list, so it must not be kept
// past a change to the list.
const ShoppingItem* ShoppingGrid::ActiveItemAtSlot(unsigned n) const {
  const int i = int(GetIndexInBuffer(n));
  const ShoppingList& list = IsIncoming() ? m_left : m_right;
  return IsIndexValid(unsigned(i)) ? list[i].get() : nullptr;
}

// Prices appear in shops alone, since moves to and from a shelf or fridge cost nothing. A slot
// without an item leaves out empty.
void ShoppingGrid::OnGetItemInfo(unsigned n, unsigned short* out) const {
  const ShoppingItem* item = ActiveItemAtSlot(n);
  if (item == nullptr) return;
  if (IsShopping()) {
    ShopAppend(out, "<COLOR_FF2F6DCC>");
    unsigned short price[256] = {};
    makeMoneyString(item->price, price, true);
    ShopAppend(out, price);
  }
  if (item->name != nullptr && item->name[0] != 0) {
    ShopAppend(out, " ");
    ShopAppend(out, item->name);
  }
}

// An empty slot sends kNoItemQuality through the same conversion as a real quality, so the movie
// gets its answer in one format.
int ShoppingGrid::GetItemQuality(unsigned n) const {
  const ShoppingItem* item = ActiveItemAtSlot(n);
  return UISimulatorSupport::GetItemQualityFlashValue(item != nullptr ? int(item->quality)
                                                                      : kNoItemQuality);
}

// ---- Lists ----

void ShoppingGrid::InitShoppingData() {
  // Loads once until OnExit clears the flag. Reloading in between would drop the rows that moves
  // have added and roll new supermarket qualities, and quality is part of the key by which cart
  // entries find their rows.
  if (m_loaded) return;
  m_left.Clear();
  m_right.Clear();
  switch (m_info.type) {
    case kBookstore: RetrieveFromBookStore(); break;
    case kSupermarket: RetrieveFromSupermarket(); break;
    case kBookshelf: RetrieveFromBookshelf(); break;
    case kFridge: RetrieveFromFridge(); break;
    default: break;
  }
  RetrieveFromTukInventory();
  m_loaded = true;
}

void ShoppingGrid::RetrieveFromBookStore() {
  const auto books = InventoryTables::Books();
  for (int i = 0; i < books.Count(); ++i) {
    const BooksData& row = books[i];
    if (row.kind == kUnsoldBookKind) continue;
    stShoppingParam param;
    param.id = int16_t(row.id);
    // Both discounts multiply, and the cast drops the fraction: a price of 75 with factors 0.5 and
    // 1 gives 37.5 and is listed at 37.
    param.price = int32_t(float(row.price.Get()) * GetDiscount(kBookDiscountReward) *
                          GetDiscount(kShopDiscountReward));
    param.name = ShopBookName(row);
    param.icon = GetObjectShaderId(GetBookGuidFromBookData(&row));
    param.bookData = &row;
    m_left.Add(param);
  }
}

void ShoppingGrid::RetrieveFromSupermarket() {
  const auto rows = InventoryTables::Ingredients();
  for (int i = 0; i < rows.Count(); ++i) {
    const IngredientToken& row = rows[i];
    if (row.forSale != 1) continue;
    const InventoryTokens* token = ShopIngredientDisplayToken(row);
    stShoppingParam param;
    param.id = row.id.Get();
    param.name = ShopTokenName(token);
    param.icon = token != nullptr ? token->GetSmallShaderSymbol(false) : get_blank_shader_id();
    param.ingredient = &row;
    // Kept as a float so that the premium price is worked out before any rounding. A cost of 15
    // with a factor of 0.5 gives 7.5, listed at 7, and a premium of 11.25, listed at 11; starting
    // from the rounded 7 would give 10.
    const float price = float(row.cost.Get()) * GetDiscount(kShopDiscountReward);
    param.price = int32_t(price);
    param.quality = eToken_Quality(GetRandomQuality());
    m_left.Add(param);
    // The same param serves the premium entry, with just price and quality changed; the differing
    // key is what keeps the two entries apart in the cart.
    param.price = int32_t(price * kPremiumFactor);
    param.quality = eToken_Quality(kPremiumQuality);
    m_left.Add(param);
  }
}

// Finds the shelf by the object id given to the screen. If the object is gone or has no inventory,
// the left list stays empty. The shelf's capacity becomes the list's limit, which UpdateOutgoing
// checks before it adds a title.
void ShoppingGrid::RetrieveFromBookshelf() {
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  cXObject* shelf = objects != nullptr ? objects->GetObjectFromID(m_info.objectId) : nullptr;
  const InventoryItems* inventory = shelf != nullptr ? shelf->GetInventory() : nullptr;
  if (inventory == nullptr) return;
  m_left.SetMaxItem(inventory->GetMaxItems());
  for (auto it = inventory->Begin(); it != inventory->End(); ++it) AddBookToList(*it, m_left);
}

// The fridge's contents hang on the family rather than on an object, so no object id is needed,
// but a person with a family is.
void ShoppingGrid::RetrieveFromFridge() {
  Family* family = m_person != nullptr ? m_person->GetFamily() : nullptr;
  const InventoryItems* fridge = family != nullptr ? family->GetFridgeInventory() : nullptr;
  if (fridge == nullptr) return;
  m_left.SetMaxItem(fridge->GetMaxItems());
  for (auto it = fridge->Begin(); it != fridge->End(); ++it) AddIngredientToList(*it, m_left);
}

void ShoppingGrid::RetrieveFromTukInventory() {
  if (m_person == nullptr) return;
  const InventoryItems& inventory = m_person->GetInventory();
  for (auto it = inventory.Begin(); it != inventory.End(); ++it) {
    const InventoryItem* item = *it;
    if (IsBookMode()) {
      // A book item keeps its id in attribute 0 and its kind in attribute 1. The kind left out
      // here is the one the book store does not sell either.
      if (item->GetCategory() == InventoryItem::kObjectItem && item->IsBook() &&
          item->GetAttribute(1) != kUnsoldBookKind)
        AddBookToList(item, m_right);
    } else if (IsFoodMode()) {
      AddIngredientToList(item, m_right);
    }
  }
  // The list holds just the books or the food, while the inventory's limit covers everything, so
  // the limit is shifted by what is not listed. With room for 20, 12 items held and 5 of them
  // listed as separate rows, the limit is 20 + 5 - 12 = 13: the 5 rows plus 8 free places. It has
  // to follow the loop, because it uses the final row count.
  m_right.SetMaxItem(inventory.GetMaxItems() + m_right.Size() - inventory.CountItems());
}

// Copies of one book at one price share a row. The price is the item's own cost, not the table's,
// so copies with different costs get separate rows.
void ShoppingGrid::AddBookToList(const InventoryItem* item, ShoppingList& list) {
  if (item == nullptr) return;
  const int16_t id = item->GetAttribute(0);
  const int32_t price = item->GetCost();
  if (std::shared_ptr<ShoppingItem> listed = list.FindItem(id, price, kQuality_Normal)) {
    ++listed->quantity;
    // Every counted copy leaves its instance id in the row, because Checkout moves books one by
    // one by these ids.
    listed->instanceIds.push_back(item->GetInstanceID());
    return;
  }
  const BooksData* row = GetBookDataFromID(id);
  // A book whose id has no table row is left out of the list.
  if (row == nullptr) return;
  stShoppingParam param;
  param.id = id;
  param.price = price;
  param.quantity = 1;
  param.name = ShopBookName(*row);
  param.icon = GetObjectShaderId(item->GetGuid());
  param.inventoryItem = item;
  param.instanceIds.push_back(item->GetInstanceID());
  list.Add(param);
}

// Rows are keyed by id, cost and quality, so the same ingredient in two qualities takes two rows.
// Null and items other than ingredients are dropped here, which lets the callers pass on whole
// inventories.
void ShoppingGrid::AddIngredientToList(const InventoryItem* item, ShoppingList& list) {
  if (item == nullptr || !item->IsIngredient()) return;
  const int16_t id = item->GetID();
  const int32_t price = item->GetCost();
  const int quality = item->GetQuality();
  if (std::shared_ptr<ShoppingItem> listed = list.FindItem(id, price, quality)) {
    // A second stack of the same key adds all it holds, so that the list offers what the
    // household owns.
    listed->quantity += item->GetCount();
    return;
  }
  stShoppingParam param;
  param.id = id;
  param.price = price;
  param.quality = eToken_Quality(quality);
  param.quantity = item->GetCount();
  param.name = ShopTokenName(item->GetToken());
  param.icon = item->GetToken() != nullptr ? item->GetToken()->GetSmallShaderSymbol(false)
                                           : get_blank_shader_id();
  param.inventoryItem = item;
  param.ingredient = item->GetIngredientToken();
  list.Add(param);
}

// The answer is a factor for the price; 1.0 leaves it unchanged when there is no person, no
// manager or no such reward.
float ShoppingGrid::GetDiscount(int reward) const {
  const Simulation::LifetimeRewardManager* rewards =
      m_person != nullptr ? m_person->GetLifetimeRewardManager() : nullptr;
  if (rewards == nullptr || !rewards->HasLifetimeReward(reward)) return 1.0f;
  return Simulation::LifetimeRewardManager::GetRewardCustomValue(reward);
}

// The remainder runs from 0 to 7, so the quality runs from -2 to 5.
int ShoppingGrid::GetRandomQuality() { return clib::rand() % 8 - 2; }

uint32_t ShoppingGrid::GetObjectShaderId(int guid) {
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(guid) : nullptr;
  return selector != nullptr ? UISimulatorSupport::GetObjectIconFromSelector(selector) : 0u;
}

// The lists are tried in order and the first match counts: 3905710220 stands in both category 3
// and category 4 and answers 3. The answer -1 matches no row of the filter table.
int ShoppingGrid::GetBookCategory(int guid) {
  if (ShopGuidIn(kShopBookCategory0, guid)) return 0;
  if (ShopGuidIn(kShopBookCategory1, guid)) return 1;
  if (ShopGuidIn(kShopBookCategory2, guid)) return 2;
  if (ShopGuidIn(kShopBookCategory3, guid)) return 3;
  if (ShopGuidIn(kShopBookCategory4, guid)) return 4;
  return -1;
}

// ---- Paging ----

unsigned ShoppingGrid::GetTotalData() const {
  return unsigned(IsIncoming() ? m_left.Size() : m_right.Size());
}

// Counts just the entries that pass the current filter, while GetTotalData counts the whole active
// list.
unsigned ShoppingGrid::GetTotalInPages() const {
  unsigned count = 0;
  for (unsigned i = 0; i < GetTotalData(); ++i)
    if (IsShowable(i)) ++count;
  return count;
}

// Takes an index into the active list, before filtering. Filter 0 and values past the table let
// every entry through, so the table is read with a valid row number.
bool ShoppingGrid::IsShowable(unsigned index) const {
  const int filter = m_status.filter;
  if (filter == 0 || filter >= kFilters) return true;
  const ShoppingList& list = IsIncoming() ? m_left : m_right;
  const std::shared_ptr<ShoppingItem> item = list[int(index)];
  if (item == nullptr) return false;
  if (IsBookMode()) {
    // Store rows carry their table data, while shelf and inventory rows carry the item itself, so
    // the guid comes from whichever is there. A guid of 0 is in no category list, so such a row is
    // hidden.
    const int guid = item->bookData != nullptr ? GetBookGuidFromBookData(item->bookData)
                     : item->inventoryItem != nullptr ? item->inventoryItem->GetGuid()
                                                      : 0;
    return GetBookCategory(guid) == kFilterData[filter].bookCategory;
  }
  const IngredientType* type = item->ingredient != nullptr ? item->ingredient->GetType() : nullptr;
  return type != nullptr && type->GetType() == kFilterData[filter].ingredientType;
}

void ShoppingGrid::SetIconsToBlank(unsigned slot) {
  Install2DObject(m_leftIcons[int(slot)], get_blank_shader_id(), 0);
  Install2DObject(m_rightIcons[int(slot)], get_blank_shader_id(), 0);
}

// A shop's ware keeps its left icon, since the shop's stock is not counted; on a shelf or in a
// fridge the icon goes once the last piece is taken. The right icon shows the item from the first
// piece bought, and before that a cart in shops or a blank elsewhere.
void ShoppingGrid::RefreshIncomingActionIcons(unsigned index, unsigned slot) {
  const std::shared_ptr<ShoppingItem> item = m_left[int(index)];
  if (item == nullptr) return SetIconsToBlank(slot);
  const bool left = IsShopping() || GetLeftQuantity(slot) > 0;
  Install2DObject(m_leftIcons[int(slot)], left ? item->icon : get_blank_shader_id(), 0);
  uint32_t right = get_blank_shader_id();
  if (GetBoughtItemQuantity(int(index)) >= 1)
    right = item->icon;
  else if (IsShopping())
    right = EResourceManager::CalcId("SHOPPING_CART", true);
  Install2DObject(m_rightIcons[int(slot)], right, 0);
}

// The mirror case: the right icon stays while the Tuk still has a piece, and the left one appears
// from the first piece given away.
void ShoppingGrid::RefreshOutgoingActionIcon(unsigned index, unsigned slot) {
  const std::shared_ptr<ShoppingItem> item = m_right[int(index)];
  if (item == nullptr) return SetIconsToBlank(slot);
  Install2DObject(m_rightIcons[int(slot)],
                  GetRightQuantity(slot) > 0 ? item->icon : get_blank_shader_id(), 0);
  Install2DObject(m_leftIcons[int(slot)],
                  GetSoldItemQuantity(int(index)) >= 1 ? item->icon : get_blank_shader_id(), 0);
}

void ShoppingGrid::RefreshPage() {
  for (unsigned i = 0; i < unsigned(kPageSize); ++i) {
    // Each page position has two numbers: the index of its entry in the list after filtering, and
    // the buffer slot whose icons the movie shows. Positions past the last entry are blanked, or
    // the icons of an earlier page would remain.
    const uint32_t index = GetIndexInPages(i);
    const unsigned slot = GetPageBufferId(i);
    if (!IsIndexValid(index))
      SetIconsToBlank(slot);
    else if (IsIncoming())
      RefreshIncomingActionIcons(index, slot);
    else
      RefreshOutgoingActionIcon(index, slot);
  }
  KelViewer_CallFunction("Engine_updateShoppingListProperties_Flash", nullptr, kShoppingGridPath, 0,
                         nullptr);
}

// ---- Quantities and money ----

int ShoppingGrid::GetLeftQuantity(unsigned n) const {
  const int i = int(GetIndexInBuffer(n));
  if (IsOutgoing()) return GetSoldItemQuantity(i);
  return IsShopping() ? 0 : GetOutsourceItemQuantity(i);
}

int ShoppingGrid::GetRightQuantity(unsigned n) const {
  const int i = int(GetIndexInBuffer(n));
  if (IsIncoming()) return GetBoughtItemQuantity(i);
  return GetInventoryItemQuantity(i);
}

// Takes an index into m_left, while GetSoldItemQuantity takes one into m_right. The cart is
// searched by key rather than by index, so moves of one item in either direction meet in the same
// entry.
int ShoppingGrid::GetBoughtItemQuantity(int i) const {
  const std::shared_ptr<ShoppingItem> item = m_left[i];
  const stShoppingCartItem* cart =
      item != nullptr ? FindItemInShoppingCart(item->id, item->price, item->quality) : nullptr;
  return cart != nullptr ? cart->bought : 0;
}

int ShoppingGrid::GetSoldItemQuantity(int i) const {
  const std::shared_ptr<ShoppingItem> item = m_right[i];
  const stShoppingCartItem* cart =
      item != nullptr ? FindItemInShoppingCart(item->id, item->price, item->quality) : nullptr;
  return cart != nullptr ? cart->sold : 0;
}

int ShoppingGrid::GetOutsourceItemQuantity(int i) const {
  const std::shared_ptr<ShoppingItem> item = m_left[i];
  if (item == nullptr) return 0;
  const stShoppingCartItem* cart = FindItemInShoppingCart(item->id, item->price, item->quality);
  // With 3 copies on the shelf, 2 taken and 1 put back, 3 - (2 - 1) = 2 remain.
  // GetInventoryItemQuantity adds the same difference on the other side, so outside shops the two
  // sides keep a constant sum.
  return item->quantity - (cart != nullptr ? cart->bought - cart->sold : 0);
}

int ShoppingGrid::GetInventoryItemQuantity(int i) const {
  const std::shared_ptr<ShoppingItem> item = m_right[i];
  if (item == nullptr) return 0;
  const stShoppingCartItem* cart = FindItemInShoppingCart(item->id, item->price, item->quality);
  return item->quantity + (cart != nullptr ? cart->bought - cart->sold : 0);
}

// Money can run short just when buying; in the other cases the movie is told there is enough.
bool ShoppingGrid::HasEnoughMoney(unsigned n) const {
  if (!IsIncoming() || !IsShopping()) return true;
  return CanDoIncomingAction(int(GetIndexInBuffer(n)));
}

bool ShoppingGrid::CanDoIncomingAction(int i) const {
  const std::shared_ptr<ShoppingItem> item = m_left[i];
  if (item == nullptr) return false;
  // The pending total counts as spent. With funds of 100 and a total of 70, an item at 30 still
  // passes and one at 31 does not. Pending sales lower the total and so free money for purchases.
  if (IsShopping()) return m_status.funds - m_status.total - item->price >= 0;
  return GetOutsourceItemQuantity(i) > 0;
}

// A shelf with the lock attribute at 1 takes no books from the Tuk. Otherwise at least one piece
// must be left after the pending moves.
bool ShoppingGrid::CanDoOutgoingAction(int i) const {
  if (IsBookshelf()) {
    ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
    const cXObject* shelf = objects != nullptr ? objects->GetObjectFromID(m_info.objectId) : nullptr;
    if (shelf != nullptr && shelf->GetAttr(kShelfLockedAttribute) == 1) return false;
  }
  return GetInventoryItemQuantity(i) > 0;
}

// ---- Moves ----

void ShoppingGrid::UpdateIncoming(int i) {
  const std::shared_ptr<ShoppingItem> item = m_left[i];
  if (item == nullptr || !CanDoIncomingAction(i)) return;
  // The row count alone does not give the room taken. Further copies of a book within a row are
  // added, and rows whose pieces have all been moved away are taken off. One row of 3 copies and
  // one emptied row give 2 - 1 = 1 as the correction.
  int extra = 0;
  int freed = 0;
  for (int k = 0; k < m_right.Size(); ++k) {
    const std::shared_ptr<ShoppingItem> held = m_right[k];
    if (IsBookMode() && held->quantity > 1) extra += held->quantity - 1;
    if (GetInventoryItemQuantity(k) == 0) ++freed;
  }
  if (m_right.IsExceedMaxItem(extra - freed)) {
    SpawnTukInventoryFullWindow();
    return;
  }
  if (m_right.FindItem(item->id, item->price, item->quality) == nullptr) {
    stShoppingParam copy = *item;
    // The new row starts at 0 because the shown quantity adds the cart's bought count; keeping the
    // source's quantity would count pieces the Tuk does not have. The instance ids are cleared for
    // the same reason: they belong to the source's copies.
    copy.quantity = 0;
    copy.isNew = 1;
    copy.instanceIds.clear();
    m_right.Add(copy);
  }
  UpdateShoppingCart(i, *item);
}

void ShoppingGrid::UpdateOutgoing(int i) {
  const std::shared_ptr<ShoppingItem> item = m_right[i];
  if (item == nullptr || !CanDoOutgoingAction(i)) return;
  // A shelf or fridge needs a row to show what it receives, while a shop's stock is not counted
  // and gets none. A full shelf or fridge refuses a new row without a message, but an item already
  // listed skips this limit check.
  if (!IsShopping() && m_left.FindItem(item->id, item->price, item->quality) == nullptr) {
    if (m_left.IsExceedMaxItem(0)) return;
    stShoppingParam copy = *item;
    copy.quantity = 0;
    copy.isNew = 1;
    copy.instanceIds.clear();
    m_left.Add(copy);
  }
  UpdateShoppingCart(i, *item);
}

// A move back raises the opposite count instead of lowering the first one: buying and then selling
// one piece leaves bought 1, sold 1 and the total where it was. Callers check beforehand that the
// move is allowed.
void ShoppingGrid::UpdateShoppingCart(int i, const ShoppingItem& item) {
  stShoppingCartItem* cart = FindItemInShoppingCart(item.id, item.price, item.quality);
  if (cart == nullptr) return AddToShoppingCart(i, item);
  if (IsIncoming()) {
    ++cart->bought;
    if (IsShopping()) m_status.total += item.price;
  } else if (cart->sold < cart->bought + item.quantity) {
    ++cart->sold;
    if (IsShopping()) m_status.total -= item.price;
  }
}

void ShoppingGrid::AddToShoppingCart(int i, const ShoppingItem& item) {
  // Tested before the entry is added, so that the button is enabled just once per filled cart.
  if (m_cart.empty()) EnableActionButton(2, true);
  stShoppingCartItem entry;
  // The index refers to the list that was active for this first move; SettledItem checks it before
  // relying on it.
  entry.listIndex = uint32_t(i);
  entry.id = item.id;
  entry.price = item.price;
  entry.quality = item.quality;
  if (IsIncoming()) {
    entry.bought = 1;
    if (IsShopping()) m_status.total += item.price;
  } else {
    entry.sold = 1;
    if (IsShopping()) m_status.total -= item.price;
  }
  m_cart.push_back(entry);
}

// The pointer leads into m_cart, so it must not be kept past an added entry or a clear.
stShoppingCartItem* ShoppingGrid::FindItemInShoppingCart(int16_t id, int32_t price, int quality) {
  for (stShoppingCartItem& item : m_cart)
    if (CompareItemInShoppingCart(item, id, price, quality)) return &item;
  return nullptr;
}

const stShoppingCartItem* ShoppingGrid::FindItemInShoppingCart(int16_t id, int32_t price,
                                                               int quality) const {
  for (const stShoppingCartItem& item : m_cart)
    if (CompareItemInShoppingCart(item, id, price, quality)) return &item;
  return nullptr;
}

void ShoppingGrid::EnableActionButton(int index, bool enable) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", index);
  const char* args[2] = {number, enable ? "1" : "0"};
  KelViewer_CallFunction("Engine_setLvl0Enable_Flash", nullptr, kShoppingGridPath, 2, args);
}

void ShoppingGrid::SpawnTukInventoryFullWindow() {
  const unsigned short* pattern =
      localization::GetLocalizedString("objects/global:wstringset_301[0]_40");
  // The text with every "$Neighbor" replaced by the Tuk's full name.
  BString2 fullName;
  // Without a person or selector the name stays empty, and the token is simply removed from the
  // text.
  if (m_person != nullptr && m_person->GetSelector() != nullptr)
    m_person->GetSelector()->GetUserFullName(fullName);
  static const char kShopNameToken[] = "$Neighbor";
  const size_t tokenLength = sizeof kShopNameToken - 1;
  std::vector<unsigned short> text;
  for (size_t i = 0; pattern != nullptr && pattern[i] != 0 && text.size() < kTextSize - 1;) {
    size_t k = 0;
    while (k < tokenLength && pattern[i + k] == static_cast<unsigned char>(kShopNameToken[k])) ++k;
    if (k == tokenLength) {
      for (const unsigned short* c = fullName.c_str(); c != nullptr && *c != 0; ++c)
        text.push_back(*c);
      // On a full match the name goes in and the 9 token characters are skipped: "Hi $Neighbor!"
      // with the name "Al" jumps from position 3 to 12 and gives "Hi Al!".
      i += tokenLength;
    } else {
      text.push_back(pattern[i++]);
    }
  }
  // The dialog receives a bare pointer to the characters, so the closing zero must be added by
  // hand.
  text.push_back(0);
  // Held in a local so that the pointer taken from it below stays valid during SpawnDialog.
  const ELocString button = UIGetNewUIString("DEF_continue");
  stTRCParams params;
  params.nbButtons = 1;
  params.priority = 2;
  params.windowTitle = text.data();
  params.btn0 = button.c_str();
  params.callerScreen = 13;
  params.skipIfQueued = true;
  NewTrcTarget::GetSingleton()->SpawnDialog(params);
}

// ---- Check-out ----

std::shared_ptr<ShoppingItem> ShoppingGrid::SettledItem(const ShoppingList& list,
                                                        const stShoppingCartItem& cartItem) const {
  // The stored index may belong to the other list. An item first bought from left row 4 and then
  // sold more often than bought is settled against m_right, where row 4 can be something else. The
  // key is therefore compared first, and a mismatch leads to a search by key.
  const std::shared_ptr<ShoppingItem> atIndex = list[int(cartItem.listIndex)];
  if (atIndex != nullptr && CompareItem(*atIndex, cartItem.id, cartItem.price, cartItem.quality))
    return atIndex;
  return list.FindItem(cartItem.id, cartItem.price, cartItem.quality);
}

void ShoppingGrid::Checkout() {
  if (m_cart.empty() || m_person == nullptr) return;
  for (const stShoppingCartItem& item : m_cart) {
    // Just the difference reaches the inventory: 3 bought and 1 sold adds 2, while equal counts
    // change nothing.
    const int net = item.bought - item.sold;
    if (net > 0)
      AddToTukInventory(item, net);
    else if (net < 0)
      RemoveFromTukInventory(item, -net);
  }
  if (Family* family = m_person->GetFamily(); family != nullptr && IsShopping()) {
    // A negative total, from selling more than was bought, raises the funds: 500 with a total of
    // -40 becomes 540. The funds are then read back, so that the screen shows what the family
    // really has.
    family->SetFunds(family->GetFunds() - m_status.total, m_person);
    m_status.funds = family->GetFunds();
    m_status.total = 0;
  }
  // With the cart empty, a second Checkout returns at once, so the OnExit that comes after
  // CheckOutAndExit moves nothing twice.
  m_cart.clear();
}

// The item comes from the left list, which describes the source's ware. Books are moved copy by
// copy, ingredients with the whole count in one call.
void ShoppingGrid::AddToTukInventory(const stShoppingCartItem& cartItem, int count) {
  const std::shared_ptr<ShoppingItem> item = SettledItem(m_left, cartItem);
  if (item == nullptr) return;
  switch (m_info.type) {
    case kBookstore:
      for (int k = 0; k < count; ++k) m_person->BuyBook(item->bookData, item->price);
      break;
    case kBookshelf:
      // Shelf copies are taken by instance id in the order they were listed; the second condition
      // stops at the last known id.
      for (int k = 0; k < count && k < int(item->instanceIds.size()); ++k)
        m_person->TakeOutBookFromBookshelf(m_info.objectId, item->instanceIds[size_t(k)]);
      break;
    case kSupermarket:
      if (item->ingredient != nullptr)
        m_person->BuyIngredient(item->ingredient, count, item->price, item->quality);
      else if (item->inventoryItem != nullptr)
        m_person->BuySupermarketExtraItem(item->extraGuid, item->price, count);
      break;
    case kFridge:
      m_person->TakeOutIngredientFromFridge(item->id, count, item->quality);
      break;
    default: break;
  }
}

void ShoppingGrid::RemoveFromTukInventory(const stShoppingCartItem& cartItem, int count) {
  const std::shared_ptr<ShoppingItem> item = SettledItem(m_right, cartItem);
  if (item == nullptr) return;
  // Rows that UpdateIncoming added have no ids. They cannot end in a net sale either: their
  // quantity is 0, so sold cannot pass bought.
  const int held = int(item->instanceIds.size());
  // The calls below take no count, so each pass moves one piece.
  for (int k = 0; k < count; ++k) {
    switch (m_info.type) {
      case kBookstore:
        if (k < held) m_person->SellInventoryItemByInstanceID(item->instanceIds[size_t(k)]);
        break;
      case kBookshelf:
        if (k < held) m_person->PutBookIntoBookshelf(m_info.objectId, item->instanceIds[size_t(k)]);
        break;
      case kSupermarket:
        if (item->ingredient != nullptr)
          m_person->SellIngredient(item->inventoryItem);
        else if (item->inventoryItem != nullptr)
          m_person->SellInventoryItemByInstanceID(item->inventoryItem->GetInstanceID());
        break;
      case kFridge:
        m_person->PutIngredientIntoFridge(item->inventoryItem, item->id, item->quality);
        break;
      default: break;
    }
  }
}

// ---- Selection ----

void ShoppingGrid::UpdateCurrentStatus(const char* name) {
  if (name == nullptr) return;
  char* end = nullptr;
  const long number = std::strtol(name, &end, 10);
  // True just when the name is a number to its last character, so "shopping_3" is left to the
  // prefix tests below.
  const bool wholeNumber = end != name && *end == 0;
  // A negative number means leaving. Shelf and fridge settle their moves and exit, while a shop
  // ignores it here. CheckOutAndExit sets the kind to kStatusLeft, so the calling handler does
  // nothing further.
  if (wholeNumber && number < 0) {
    if (!IsShopping()) CheckOutAndExit();
    return;
  }
  if (std::strncmp(name, "filter_", 7) == 0) {
    m_status.kind = kStatusFilter;
    // The number follows the prefix, 7 characters for "filter_" and 9 for "shopping_", so
    // "filter_2" gives 2.
    m_status.index = GetVariableIndexAt(name, 7);
    SetCurrentFocusInPage(0);
    // Clamped to the table: a negative index becomes 0, and one past the end becomes the last
    // filter.
    m_status.filter = m_status.index > kFilters - 1 ? kFilters - 1
                      : m_status.index < 0          ? 0
                                                    : m_status.index;
  } else if (std::strncmp(name, "shopping_", 9) == 0) {
    m_status.kind = kStatusItem;
    m_status.index = GetVariableIndexAt(name, 9);
    if (m_status.index >= 0) SetCurrentFocusInPage(unsigned(m_status.index));
  } else if (std::strcmp(name, "validate") == 0) {
    m_status.kind = kStatusValidate;
    m_status.index = 0;
  }
}

// A filter takes effect as soon as it is highlighted, whereas highlighting an item just moves the
// focus.
void ShoppingGrid::OnHighlight(const char* name) {
  UpdateCurrentStatus(name);
  if (m_status.kind == kStatusFilter) OnHighlightFilter();
}

void ShoppingGrid::OnHighlightFilter() {
  // The new filter can leave fewer pages than the current page number, so the view returns to the
  // first page before it is redrawn.
  GotoPage(0);
  KelViewer_CallFunction("Engine_updateShoppingList_Flash", nullptr, kShoppingGridPath, 0, nullptr);
  RefreshPage();
}

void ShoppingGrid::OnButtonSelect(const char* name) {
  UpdateCurrentStatus(name);
  if (m_status.kind == kStatusItem)
    OnButtonSelectShopping();
  else if (m_status.kind == kStatusValidate)
    CheckOutAndExit();
}

// Adds or removes one piece of the focused item per press. The page is redrawn even if the move
// was refused, and the amounts are updated in shops alone, where moves change the total.
void ShoppingGrid::OnButtonSelectShopping() {
  const uint32_t index = GetCurrentIndexInPages();
  if (IsIndexValid(index)) {
    if (IsIncoming())
      UpdateIncoming(int(index));
    else
      UpdateOutgoing(int(index));
  }
  RefreshPage();
  if (IsShopping())
    KelViewer_CallFunction("Engine_updateAmounts_Flash", nullptr, kShoppingGridPath, 0, nullptr);
}

// ---- Entering and leaving ----

void ShoppingGrid::OnLoad() {
  // Once done, the screen shows just its confirmation; the lists are neither filled nor drawn.
  if (IsDone()) {
    KelViewer_CallFunction("Engine_ShowValidation_Flash", nullptr, kShoppingGridPath, 0, nullptr);
    return;
  }
  ResetMultiPage();
  // The lists must be filled before the paging and drawing below, which read their sizes and
  // entries.
  InitShoppingData();
  GotoPage(0);
  KelViewer_CallFunction("Engine_updateShoppingFilters_Flash", nullptr, kShoppingGridPath, 0,
                         nullptr);
  RefreshPage();
}

// Leaving a shop without validating buys nothing and keeps the lists and the cart. Shelf and
// fridge moves are settled on leaving, and the cleared flag makes the next OnLoad read the changed
// inventories again.
void ShoppingGrid::OnExit() {
  if (IsShopping()) return;
  Checkout();
  m_loaded = false;
}

void ShoppingGrid::CheckOutAndExit() {
  m_status.kind = kStatusLeft;
  // Settled before the exit is requested, so that an OnExit that follows finds an empty cart.
  Checkout();
  RequestExit();
}

}  // namespace UI
