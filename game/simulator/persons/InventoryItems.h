// An inventory: of a household (general, fridge, crafting) or of a person record.
//
// Payload (inside the household and person records): s16 item count; before version 188 one
// reserved byte (0); the items; from version 122 the collected-token mask: s32 word count, then
// that many 32-bit words. A stored word count different from the inventory's own clears the mask;
// the first words that fit are read and the rest dropped.
// PENDING(InventoryItems): the items, their kinds and streams; until they exist an inventory holds
// none, and a stored item count other than 0 fails the stream. The mask's word count follows the
// largest token ID of "InventoryTokens"; until that table is read it is taken as 1 (one word).
#pragma once

#include <cstdint>
#include <vector>

class Family;
class Neighbor;
class ReconBuffer;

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
  // The owning household.
  void SetFamily(Family* family) { m_family = family; }
  Neighbor* GetOwner() const { return m_owner; }
  Family* GetFamily() const { return m_family; }
  int GetSlotCount() const { return m_slots; }
  int CountItems() const { return 0; }
  const std::vector<uint32_t>& GetCollectedTokenMask() const { return m_collected; }

  void DoStream(ReconBuffer* b, int version);

 private:
  Neighbor* m_owner = nullptr;
  Family* m_family = nullptr;
  int m_slots = 0;
  std::vector<uint32_t> m_collected = std::vector<uint32_t>(1, 0u);
};
