#include "game/interactor/InteractorModule.h"

#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"

namespace InteractorModule {

cXObject* CreateObjectFromInventory(Neighbor* record, InventoryItems* inventory, short index) {
  if (inventory == nullptr) return nullptr;
  InventoryItem* item = inventory->GetItem(index);
  return item != nullptr ? item->MakeObject(record, index) : nullptr;
}

}  // namespace InteractorModule
