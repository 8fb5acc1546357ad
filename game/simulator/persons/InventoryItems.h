// An inventory: of a household (general, fridge, crafting) or of a person record.
// PENDING(InventoryItems): the items, their kinds and the save stream come with inventory saving.
#pragma once

class Neighbor;

class InventoryItems {
 public:
  InventoryItems() = default;
  InventoryItems(const InventoryItems&) = delete;
  InventoryItems& operator=(const InventoryItems&) = delete;
  // The owning person record and the number of item slots.
  void Setup(Neighbor* owner, int slots) {
    m_owner = owner;
    m_slots = slots;
  }
  Neighbor* GetOwner() const { return m_owner; }
  int GetSlotCount() const { return m_slots; }

 private:
  Neighbor* m_owner = nullptr;
  int m_slots = 0;
};
