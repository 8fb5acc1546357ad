// The catalogue of objects to buy, opened by the buy item of the build/buy menu. Three filters,
// chosen in the buy sub-menu: by room, by category, and the household's inventory, whose objects
// are placed again instead of bought. Objects of kind 0 are listed, kind 3 are colour variants
// listed one level deeper; kind 14 objects are not collected at all.
#pragma once

#include "ui/targets/buildbuy/BBCatalogTarget.h"

namespace UI {

class BBBuyCatalogTarget : public BBCatalogTarget {
 public:
  enum eFilter : int { kByRoom = 0, kByCategory = 1, kInventory = 2, kNoFilter = -1 };

  BBBuyCatalogTarget(UISimulatorSupport::FireMarshall& marshall, BuildBuyTarget* owner)
      : BBCatalogTarget(marshall, owner) {}

  void UpdateCatalogFilter(int filter) override;
  bool IsInventoryFilter() const { return m_filter == kInventory; }
  int GetFilter() const { return m_filter; }

  bool IsBuildBuyObject(uint16_t kind) const override { return kind == 0 || kind == 3; }
  bool IsBuildBuyUncoloredObject(uint16_t kind) const override { return kind == 0 || kind == 14; }
  bool IsBuildBuyColoredObject(uint16_t kind) const override { return kind == 3; }
  void FillLastBranchObjectList() override;
  bool IsLastLevel() const override;
  int GetCatalogCurrentLevel() const override;
  bool GetHasPrice() const override;
  void OnButtonSelectPlaceObject() override;
  bool CatalogTargetCallback(InteractorModule::Interactor::CallbackData* data) override;

 private:
  // Before the first filter choice no inventory behaviour applies.
  int m_filter = kNoFilter;
};

}  // namespace UI
