// The person menu's inventory panel: the selected Tuk's personal inventory under the row's filter
// (11 all, 12 books, 13 fishing, 14 meals, 15 other), each item with its icon, name, description,
// quantity and quality; hidden items never show. Choosing an object item takes it into the Tuk's
// hand and closes the menu; token items (ingredients, fish) are shown disabled.
//
// Movie names beyond the grid's: gets "SM1_grid1Quantity_<position>" ("x<count>") and
// "SM1_grid1Quality_<position>"; instructions "SM1_select"; the UI database text "FishQuality".
// An object item whose data word 68 names a catalogue record (not -1) shows that record's name and
// description rather than the object's own. A book shows the name and description keys of its row
// in the books table.
#pragma once

#include <vector>

#include "ui/targets/personmenu/SMGrid1Base.h"

class InventoryItem;

namespace UI {

class SMInventoryTarget : public SMGrid1Base {
 public:
  static constexpr unsigned kFilterAll = 11, kFilterBooks = 12, kFilterFishing = 13,
                            kFilterMeals = 14, kFilterOther = 15;
  // The object whose quality is its attribute 7 in hundredths.
  static constexpr int kQualityFromAttributeGuid = int(0x95D17248u);
  static constexpr int kNoQuality = -256;
  // The item data word that names a catalogue record of the object (-1: the object's own).
  static constexpr int kCatalogDataWord = 68;

  SMInventoryTarget() = default;
  ~SMInventoryTarget() override = default;

  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  bool OnGetGridHasInstructions() override { return true; }
  void OnGetGridInstructions(unsigned short* out) override;
  unsigned GetTotalInPages() const override { return unsigned(m_items.size()); }
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InstallCommands() override;
  void UnInstallCommands() override;
  void InitGridData() override;
  bool IsGridItemEnable(unsigned index) override;

  void SetFilter(unsigned filter) { m_filter = filter; }
  unsigned GetFilter() const { return m_filter; }
  void AddToItemList(const InventoryItem* item);
  static bool IsBook(const InventoryItem* item);
  static bool IsFishing(const InventoryItem* item);
  static bool IsMeal(const InventoryItem* item);
  static bool IsObjectItem(signed char category) { return category == 0 || category == 4; }
  bool IsItemValid(unsigned index) const { return index < m_items.size() && m_items[index]; }
  // The count of the item at the page position, 0 for none.
  int GetItemQuantity(unsigned position) const;
  // The movie's quality value (0 to 3) of the item at the page position.
  int GetItemQuality(unsigned position) const;
  const std::vector<const InventoryItem*>& GetItems() const { return m_items; }

 private:
  unsigned m_filter = 0;
  std::vector<const InventoryItem*> m_items;
  UIStringGenerator m_quantityNames{"SM1_grid1Quantity_%s", kCells, 1};
  UIStringGenerator m_qualityNames{"SM1_grid1Quality_%s", kCells, 1};
};

}  // namespace UI
