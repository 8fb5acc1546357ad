// The item grid of the shopping screen (its level 2, on the movie "SHP"): the stock on the left
// (bookstore, supermarket, a bookshelf or the household's fridge) and the selected Tuk's inventory
// on the right, five items a page. Each move between the two is recorded in the cart with its
// price; check-out buys, sells, takes out or puts away through the Tuk's record and settles the
// household's funds. In a shop check-out comes with "validate"; at a bookshelf or the fridge it
// comes on leaving.
//
// Movie names: gets "SHP_totalNumber", "SHP_currentPage", "SHP_shopping_selected",
// "SHP_filter_selected", "SHP_currentFilter", "SHP_funds", "SHP_total", and per buffer slot n (0-9)
// "SHP_leftQuantity_n", "SHP_rightQuantity_n", "SHP_shoppingEnoughMoney_n", "SHP_quality_n";
// localizable "SHP_shopping_title" and "SHP_itemName_n"; sets "SHP_ScrollNext", "SHP_ScrollPrev";
// images "leftIcon_n" and "rightIcon_n". Reported names: "filter_<k>", "shopping_<position>",
// "validate", and a negative number (leaving a bookshelf or the fridge).
#pragma once

#include <cstdint>
#include <vector>

#include "base/ELocString.h"
#include "ui/core/LevelLayoutBase.h"
#include "ui/core/MultiPageTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/buildbuy/ShoppingList.h"

class InventoryItem;
class Neighbor;

namespace UI {

class ShoppingGrid : public Level2Base, public MultiPageTargetBase {
 public:
  enum eShoppingType : int32_t { kBookstore = 0, kSupermarket = 1, kBookshelf = 2, kFridge = 3 };
  enum eShoppingAction : int32_t { kIncoming = 0, kOutgoing = 1, kDone = 2 };
  enum eStatus : int32_t { kStatusNone = 0, kStatusFilter = 1, kStatusItem = 2, kStatusValidate = 3,
                           kStatusLeft = 4 };
  static constexpr int kPageSize = 5;
  static constexpr int kSlots = 2 * kPageSize;
  static constexpr int kFilters = 6;
  static constexpr int kAnswerSize = 32;
  static constexpr int kTextSize = 4096;
  // The lifetime rewards whose custom values discount books (both) and food (the second).
  static constexpr int kBookDiscountReward = 10;
  static constexpr int kShopDiscountReward = 11;
  // A store book of this kind is not sold; an owned book of this kind is not listed.
  static constexpr int kUnsoldBookKind = 5;

  struct stSHPStatus {
    int32_t kind = kStatusNone;
    int32_t index = 0;
    int32_t filter = 0;
    int32_t funds = 0;
    int32_t total = 0;
  };
  struct stShoppingInfo {
    int32_t type = kBookstore;
    short objectId = 0;
    int32_t action = kIncoming;
    ELocString actionTitle;
  };
  struct stFilterData {
    char foodKey[64];
    char bookKey[64];
    int16_t ingredientType;
    int16_t bookCategory;
  };
  static const stFilterData kFilterData[kFilters];

  ShoppingGrid();
  ~ShoppingGrid() override;

  // The movie.
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char*) override {}
  void OnLoad() override;
  void OnEnter() override {}
  void OnExit() override;

  // Paging.
  unsigned GetTotalInPages() const override;
  unsigned GetTotalData() const override;
  bool IsShowable(unsigned index) const override;
  void RefreshPage() override;

  // Set by the layout.
  void SetShoppingType(int32_t type) { m_info.type = type; }
  void SetShoppingObjectID(short id) { m_info.objectId = id; }
  void SetShoppingAction(int32_t action) { m_info.action = action; }
  void SetShoppingActionTitle(const ELocString& title) { m_info.actionTitle = title; }

  // The selected Tuk's record and its household's funds.
  void Init();
  // Both lists, once per loaded period.
  void InitShoppingData();
  void RetrieveFromBookStore();
  void RetrieveFromSupermarket();
  void RetrieveFromBookshelf();
  void RetrieveFromFridge();
  void RetrieveFromTukInventory();
  void AddBookToList(const InventoryItem* item, ShoppingList& list);
  void AddIngredientToList(const InventoryItem* item, ShoppingList& list);
  float GetDiscount(int reward) const;
  static int GetRandomQuality();
  static uint32_t GetObjectShaderId(int guid);
  // The book category (0-4) of a book object; -1 for none.
  static int GetBookCategory(int guid);

  // Quantities; n is a buffer slot, i an index into a list.
  int GetLeftQuantity(unsigned n) const;
  int GetRightQuantity(unsigned n) const;
  int GetBoughtItemQuantity(int i) const;
  int GetSoldItemQuantity(int i) const;
  int GetOutsourceItemQuantity(int i) const;
  int GetInventoryItemQuantity(int i) const;
  bool HasEnoughMoney(unsigned n) const;
  bool CanDoIncomingAction(int i) const;
  bool CanDoOutgoingAction(int i) const;

  // Moves.
  void UpdateIncoming(int i);
  void UpdateOutgoing(int i);
  void UpdateShoppingCart(int i, const ShoppingItem& item);
  void AddToShoppingCart(int i, const ShoppingItem& item);
  stShoppingCartItem* FindItemInShoppingCart(int16_t id, int32_t price, int quality);
  const stShoppingCartItem* FindItemInShoppingCart(int16_t id, int32_t price, int quality) const;
  void SpawnTukInventoryFullWindow();
  void Checkout();
  void AddToTukInventory(const stShoppingCartItem& cartItem, int count);
  void RemoveFromTukInventory(const stShoppingCartItem& cartItem, int count);
  void EnableActionButton(int index, bool enable);
  void CheckOutAndExit();

  // Derived tests.
  bool IsShopping() const { return m_info.type == kBookstore || m_info.type == kSupermarket; }
  bool IsBookMode() const { return m_info.type == kBookstore || m_info.type == kBookshelf; }
  bool IsFoodMode() const { return m_info.type == kSupermarket || m_info.type == kFridge; }
  bool IsBookshelf() const { return m_info.type == kBookshelf; }
  bool IsIncoming() const { return m_info.action == kIncoming; }
  bool IsOutgoing() const { return m_info.action == kOutgoing; }
  bool IsDone() const { return m_info.action == kDone; }

  const stSHPStatus& GetStatus() const { return m_status; }
  const stShoppingInfo& GetInfo() const { return m_info; }
  ShoppingList& GetLeftList() { return m_left; }
  ShoppingList& GetRightList() { return m_right; }
  const std::vector<stShoppingCartItem>& GetCart() const { return m_cart; }
  bool IsLoaded() const { return m_loaded; }
  Neighbor* GetNeighbor() const { return m_person; }
  // Test access: the funds and the running total.
  void SetFundsAndTotal(int funds, int total) {
    m_status.funds = funds;
    m_status.total = total;
  }

  void UpdateCurrentStatus(const char* name);
  void OnGetShoppingTitle(unsigned short* out) const;
  void OnGetItemInfo(unsigned n, unsigned short* out) const;
  int GetItemQuality(unsigned n) const;

 private:
  const ShoppingItem* ActiveItemAtSlot(unsigned n) const;
  void RefreshIncomingActionIcons(unsigned index, unsigned slot);
  void RefreshOutgoingActionIcon(unsigned index, unsigned slot);
  void SetIconsToBlank(unsigned slot);
  void OnHighlightFilter();
  void OnButtonSelectShopping();
  // The list item a cart entry settles: the one at the entry's index when it has the entry's key,
  // else the first of that key.
  std::shared_ptr<ShoppingItem> SettledItem(const ShoppingList& list,
                                            const stShoppingCartItem& cartItem) const;

  UIStringGenerator m_leftIcons{"leftIcon_%s", kSlots, 1};
  UIStringGenerator m_rightIcons{"rightIcon_%s", kSlots, 1};
  UIStringGenerator m_itemNames{"SHP_itemName_%s", kSlots, 1};
  UIStringGenerator m_leftQuantities{"SHP_leftQuantity_%s", kSlots, 1};
  UIStringGenerator m_rightQuantities{"SHP_rightQuantity_%s", kSlots, 1};
  UIStringGenerator m_enoughMoney{"SHP_shoppingEnoughMoney_%s", kSlots, 1};
  UIStringGenerator m_qualities{"SHP_quality_%s", kSlots, 1};
  stSHPStatus m_status;
  stShoppingInfo m_info;
  bool m_loaded = false;
  Neighbor* m_person = nullptr;
  ShoppingList m_left;
  ShoppingList m_right;
  std::vector<stShoppingCartItem> m_cart;
};

}  // namespace UI
