/*
 * Specialises the shared catalogue for buying. A filter choice installs the matching layout tree,
 * or no tree for the inventory, whose objects then form one flat list at level 0. The stored
 * filter steers the other overrides: for the inventory they treat the root as the item list and
 * hide prices, otherwise they defer to the base class. Placement also depends on the fire
 * marshall.
 */
#include "ui/targets/buildbuy/BBBuyCatalogTarget.h"

#include "game/app/EGlobal.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace UI {

namespace ST = ScreenTables::BBBuyCatalogTarget;

void BBBuyCatalogTarget::UpdateCatalogFilter(int filter) {
  // Stored first, because FillLastBranchObjectList() below branches on it.
  m_filter = filter;
  if (filter == kByRoom) {
    SetRoot(ST::kLayoutByRoomType, 8);
  } else if (filter == kByCategory) {
    SetRoot(ST::kLayoutByCategory, 11);
  } else if (filter == kInventory) {
    SetRoot(nullptr, 0);
    FillLastBranchObjectList();
  }
  m_chosen[0] = m_chosen[1] = m_chosen[2] = -1;
  m_highlighted = 0;
  // Comes last, since the base call redraws page 0 from the root and path set above.
  BBCatalogTarget::UpdateCatalogFilter(filter);
}

void BBBuyCatalogTarget::FillLastBranchObjectList() {
  if (!IsInventoryFilter()) {
    BBCatalogTarget::FillLastBranchObjectList();
    return;
  }
  m_items.clear();
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const InventoryItems* inventory = record != nullptr ? record->GetFamilyInventory() : nullptr;
  ObjectFolder* folder = GetObjectFolder();
  if (inventory == nullptr || folder == nullptr) return;
  for (auto it = inventory->Begin(); it != inventory->End(); ++it) {
    const InventoryItem* item = *it;
    // Items of other categories are left out, as are items whose GUID has no selector.
    if (item == nullptr || (item->GetCategory() != 0 && item->GetCategory() != 4)) continue;
    if (ObjSelector* sel = folder->GetSelectorByGUID(item->GetGuid())) m_items.push_back(sel);
  }
}

bool BBBuyCatalogTarget::IsLastLevel() const {
  return IsInventoryFilter() || BBCatalogTarget::IsLastLevel();
}

int BBBuyCatalogTarget::GetCatalogCurrentLevel() const {
  return IsInventoryFilter() ? 0 : BBCatalogTarget::GetCatalogCurrentLevel();
}

bool BBBuyCatalogTarget::GetHasPrice() const {
  return !IsInventoryFilter() && BBCatalogTarget::GetHasPrice();
}

void BBBuyCatalogTarget::OnButtonSelectPlaceObject() {
  if (!m_marshall.AllowPlacement()) return;
  BBCatalogTarget::OnButtonSelectPlaceObject();
}

bool BBBuyCatalogTarget::CatalogTargetCallback(InteractorModule::Interactor::CallbackData* data) {
  // Brings the fire state up to date before the base class reacts to the tool.
  m_marshall.UpdateFireCode();
  m_marshall.LaunchWarnings();
  return BBCatalogTarget::CatalogTargetCallback(data);
}

}  // namespace UI
