// The interactors' helpers that turn what the player or a behaviour tree picks into live
// objects. PENDING(InteractorModule): making objects from selectors and GUIDs, destroying them and
// the clone test come with the placement tools; only the inventory's object is made so far.
#pragma once

class InventoryItems;
class Neighbor;
class cXObject;

namespace InteractorModule {

// The live object made from the inventory's item at the index (the item's MakeObject with the
// person record and the index); null without an inventory or when the index names no item.
cXObject* CreateObjectFromInventory(Neighbor* record, InventoryItems* inventory, short index);

}  // namespace InteractorModule
