/*
 * Keeps the list's items behind shared pointers in the order they were added, and finds them by a
 * linear scan on id, price and quality together.
 */
#include "ui/targets/buildbuy/ShoppingList.h"

namespace UI {

bool CompareItem(const stShoppingParam& item, int16_t id, int32_t price, int quality) {
  return item.id == id && item.price == price && int(item.quality) == quality;
}

bool CompareItemInShoppingCart(const stShoppingCartItem& item, int16_t id, int32_t price,
                               int quality) {
  return item.id == id && item.price == price && item.quality == quality;
}

// Equal keys are not merged: a second item with the same key gets its own entry, and FindItem
// keeps returning the earlier one.
void ShoppingList::Add(const stShoppingParam& param) {
  m_items.push_back(std::make_shared<ShoppingItem>(param));
}

std::shared_ptr<ShoppingItem> ShoppingList::operator[](int index) const {
  if (index < 0 || index >= Size()) return nullptr;
  return m_items[size_t(index)];
}

std::shared_ptr<ShoppingItem> ShoppingList::FindItem(int16_t id, int32_t price, int quality) const {
  for (const auto& item : m_items)
    if (CompareItem(*item, id, price, quality)) return item;
  return nullptr;
}

}  // namespace UI
