// An inventory: of a household (general, fridge, crafting) or of a person record. It owns its
// items in insertion order, merges token stacks, gives each item an instance ID as it enters, and
// remembers which token kinds it ever collected (one bit per token ID).
//
// Payload (inside the household and person records, least significant byte first): s16 item
// count; before version 188 one reserved byte (0); per item a kind byte (0-4) and the item's own
// payload; from version 122 the collected-token mask: s32 word count, then that many 32-bit words.
// A stored word count different from the inventory's own clears the mask; the first words that
// fit are read and the rest dropped. A negative count, a count the data cannot hold, or a kind
// byte outside 0-4 fails the stream.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ruq/RuqUtils.h"
#include "game/simulator/persons/InventoryItem.h"

class ClothingItem;
class Family;
class Neighbor;
class ReconBuffer;
class cXObject;
struct ClothingItemLookup;
struct IngredientToken;
struct InventoryTokens;

class InventoryItems {
 public:
  static constexpr int kDefaultMaxItems = 100;
  // RemoveTokenItem's mode that takes from the best stack.
  static constexpr int kRemoveBestQuality = 256;

  // Sizes the collected-token mask from the largest token ID of "InventoryTokens".
  InventoryItems();
  ~InventoryItems();
  InventoryItems(const InventoryItems&) = delete;
  InventoryItems& operator=(const InventoryItems&) = delete;

  // The owning person record and the capacity.
  void Setup(Neighbor* owner, int maxItems) {
    m_owner = owner;
    m_maxItems = maxItems;
  }
  // The owning household.
  void SetFamily(Family* family) { m_family = family; }
  Neighbor* GetOwner() const { return m_owner; }
  Family* GetFamily() const { return m_family; }
  int GetSlotCount() const { return m_maxItems; }
  void SetMaxItems(int maxItems) { m_maxItems = maxItems; }

  // Destroys every item and clears the mask.
  void Clear();

  // ---- Finding inventories ----
  static InventoryItems* GetActiveFamilyInventory();
  static InventoryItems* GetInitialFamilyInventory();
  static InventoryItems* GetInventoryByNeighborID(short id);

  // ---- Token look-ups ----
  static const InventoryTokens* GetTokenFromID(short id);
  static short GetTokenIDFromGUID(int guid);
  static const ClothingItemLookup* GetClothingItemLookupFromID(short id);
  // Every "Ingredient" row of that type, in table order.
  static void GetIngredientTokensByType(std::vector<const IngredientToken*>& out, short type);

  // ---- Adding: the new or grown item's index, or -1 ----
  int AddItem(InventoryItem* item, eToken_Quality quality);
  int AddTokenItem(short id, int count, eToken_Quality quality, short weight);
  int AddObjectItem(int guid, eToken_Quality quality);
  int AddOwnableItem(int guid) { return AddObjectItem(guid, kQuality_Normal); }
  int AddObjectItem(cXObject* object, eToken_Quality quality);
  int AddObjectItemFromInteraction(cXObject* object, eToken_Quality quality);
  int AddOwnableItem(cXObject* object);
  int AddClothingItem(short id);

  // ---- Queries ----
  bool InventoryFull() const { return CountItems() >= m_maxItems; }
  int CountItems() const { return static_cast<int>(m_items.size()); }
  int GetMaxItems() const { return m_maxItems; }
  std::vector<InventoryItem*>::const_iterator Begin() const { return m_items.begin(); }
  std::vector<InventoryItem*>::const_iterator End() const { return m_items.end(); }
  InventoryItem* GetItem(int index) const;
  int GetItemIndex(const InventoryItem* item) const;
  InventoryItem* GetItemByInstanceID(short id) const;
  int GetObjectItemIndex(int guid) const { return GetObjectItemIndex(guid, 0); }
  int GetObjectItemIndex(int guid, int start) const;
  int GetTokenItemIndex(short id, eToken_Quality quality) const;
  int GetTokenItemCount(short id, eToken_Quality quality) const;
  int GetOwnableItemIndex(short person, int guid) const;
  int GetClothingItemIndex(short id) const;
  ClothingItem* GetClothingItem(short owner, Character::eBodyPart part) const;
  void GetChooseableClothingItems(std::vector<ClothingItem*>& out, Character::eBodyPart part,
                                  Character::eSpecies species, short owner) const;
  int GetNonTokenCount() const;
  InventoryItem* GetIngredient(short ingredientID, int unused) const;
  void GetFishItems(std::vector<const InventoryItem*>& out) const;
  void GetBookItems(std::vector<const InventoryItem*>& out) const;

  // ---- Removing ----
  void RemoveItem(int index, int count);
  bool RemoveObjectItem(int guid);
  bool RemoveObjectItemFromIndex(short index);
  bool RemoveOwnableItem(short person, unsigned int guid);
  bool RemoveTokenItem(short id, int count, eToken_Quality quality);
  // Takes from the ingredient stacks of the token: the best one for mode 256 (the last of equal
  // best), else the worst one below quality 6 (the first of equal worst).
  bool RemoveTokenItem(short id, int count, int mode);
  bool RemoveClothingItem(short id);
  bool RemoveItemByInstanceID(short id, short count);
  void NotifyItemDestroyed(cXObject* object) { (void)object; }

  // ---- Whole inventories ----
  // Offers every item of other to this one; accepted items leave other. True when all were taken.
  bool MergeInventories(InventoryItems* other);
  void MarkTokenAsBeingCollected(short id);
  bool IsTokenCollected(short id) const;
  static bool CanBeMovedToInventory(const cXObject& object);
  void CheckForAddGoals(int guid, short tokenID) { (void)guid, (void)tokenID; }
  const std::vector<uint32_t>& GetCollectedTokenMask() const { return m_collected; }

  // Reads, writes or counts the inventory; a read replaces every item held and the mask.
  void DoStream(ReconBuffer* b, int version);

 private:
  // Appends with an instance ID; the new index.
  int Append(InventoryItem* item);
  // Sets data 62 to 0 and clears bit 0x20 of data 8.
  static void PrepareForInventory(cXObject* object);
  int AddObjectItemChecked(cXObject* object, eToken_Quality quality, bool testFlag);

  std::vector<InventoryItem*> m_items;
  std::vector<uint32_t> m_collected;
  int m_maxItems = kDefaultMaxItems;
  Neighbor* m_owner = nullptr;
  Family* m_family = nullptr;
};

// Moves one of the item with that instance ID from one inventory to the other through a
// temporary world object; the index in `to`, or -1 (and nothing moves).
int DoInventoryTransfer(InventoryItems* to, InventoryItems* from, short instanceID);
