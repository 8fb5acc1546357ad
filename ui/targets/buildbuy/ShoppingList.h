// The trading records of the shopping grid: one item of a list (a stock entry or an entry of the
// selected Tuk's inventory), a list of them with its room, and one entry of the cart that records
// every move between the two lists until check-out. Items and cart entries are found by their key:
// id, price and quality.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/persons/InventoryItem.h"

struct BooksData;
struct IngredientToken;

namespace UI {

struct stShoppingParam {
  int16_t id = 0;           // the book id or the ingredient id
  int32_t extraGuid = 0;    // a supermarket extra item's object (0 for every listed item)
  eToken_Quality quality = kQuality_Normal;
  int32_t price = 0;        // per unit, in money units
  int32_t quantity = 0;     // units present
  const unsigned short* name = nullptr;  // not owned
  uint32_t icon = 0;
  const BooksData* bookData = nullptr;           // store books
  const IngredientToken* ingredient = nullptr;   // ingredients
  const InventoryItem* inventoryItem = nullptr;  // inventory, bookshelf and fridge entries
  uint8_t isNew = 0;  // added to the other list by a move
  std::vector<int16_t> instanceIds;  // the inventory instances of a book entry
};

class ShoppingItem : public stShoppingParam {
 public:
  explicit ShoppingItem(const stShoppingParam& param) : stShoppingParam(param) {}
};

// The key compare of list items: the id as 16-bit, the price and the quality.
bool CompareItem(const stShoppingParam& item, int16_t id, int32_t price, int quality);

class ShoppingList {
 public:
  static constexpr int kDefaultMaxItem = 99999;

  // A new item copying the parameter, appended.
  void Add(const stShoppingParam& param);
  void Clear() { m_items.clear(); }
  int Size() const { return int(m_items.size()); }
  std::vector<std::shared_ptr<ShoppingItem>>::const_iterator Begin() const { return m_items.begin(); }
  std::vector<std::shared_ptr<ShoppingItem>>::const_iterator End() const { return m_items.end(); }
  // Empty for an index outside the list.
  std::shared_ptr<ShoppingItem> operator[](int index) const;
  // The first item of the key; empty when none.
  std::shared_ptr<ShoppingItem> FindItem(int16_t id, int32_t price, int quality) const;
  std::shared_ptr<ShoppingItem> GetItem(int16_t id, int32_t price, int quality) const {
    return FindItem(id, price, quality);
  }
  // A negative maximum is stored as 0.
  void SetMaxItem(int maximum) { m_maxItem = maximum < 0 ? 0 : maximum; }
  int GetMaxItem() const { return m_maxItem; }
  // Whether n more items would reach the maximum.
  bool IsExceedMaxItem(int n) const { return Size() + n >= m_maxItem; }

 private:
  std::vector<std::shared_ptr<ShoppingItem>> m_items;
  int m_maxItem = kDefaultMaxItem;
};

// One entry of the cart: the moves of one key.
struct stShoppingCartItem {
  uint32_t listIndex = 0;  // the index of the first move in the list it came from
  int16_t id = 0;
  int32_t price = 0;
  int32_t bought = 0;
  int32_t sold = 0;
  int quality = kQuality_Any;
};

bool CompareItemInShoppingCart(const stShoppingCartItem& item, int16_t id, int32_t price,
                               int quality);

}  // namespace UI
