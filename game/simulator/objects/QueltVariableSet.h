// The store of a world object's 74 numbered 16-bit object data slots. Most objects of one kind
// share most values, so an object keeps in its own map only the slots that must be its own (the
// forced slots, and slot 67) and the values that differ from its category's defaults; every other
// read falls back to the map of defaults shared by every object of its category (the definition's
// type code). Ten hot slots live in a fixed cache that reads and writes use directly, except while
// the store is being saved, loaded or initialised, when they go to the maps.
//
// Slots 22, 44 and 57 are not in use: they read 0 and ignore writes, as do slots outside 0-73.
#pragma once

#include <cstdint>

#include "base/byte_key_map.h"

class ReconBuffer;
class cXObject;

class QueltVariableSet {
 public:
  static constexpr int kNumVariables = 74;
  static constexpr int kNumCategories = 19;
  static constexpr int kCacheSize = 10;
  // Before this save version only bits 64-71 of the third key word were saved.
  static constexpr int kWideKeysVersion = 149;
  // The cached slots, in cache order.
  static constexpr uint8_t kCachedSlots[kCacheSize] = {8, 25, 29, 34, 1, 0, 66, 39, 69, 72};

  using VariableMap = tukstd::byte_key_map<kNumVariables, short>;
  using CategoryMapSet = tukstd::byte_key_map<kNumCategories, VariableMap>;

  // The game's start date, the creation date of objects not yet born (slots 45, 46, 47, 24).
  static constexpr short kStartYear = 2010;
  static constexpr short kStartMonth = 1;
  static constexpr short kStartDay = 1;
  // The start hour can be changed before a game starts: the simulator's set-up copies the game
  // time's start hour here.
  static short s_gameStartHour;

  QueltVariableSet() = default;
  QueltVariableSet(const QueltVariableSet&) = default;
  QueltVariableSet& operator=(const QueltVariableSet&) = default;

  // Fills the store of a newly initialised object: its type code, ID and object slot count.
  void Initialize(cXObject* object);
  void Initialize(int typeCode, short objectID, int numObjectSlots);

  // The slot's value: the cache, the object's own map, its category's map, else 0.
  short operator[](int slot) const;
  // Writes the slot; false when the write was dropped (a slot not in use, a forced slot the object
  // does not hold, a slot no map has a value for).
  bool WriteVar(int slot, short value);
  // The write of a loaded value.
  void Insert(int slot, short value);
  // Whether the object's map or its category's map holds the slot.
  bool Contains(int slot) const;
  static bool IsUsed(int slot);
  static bool IsForcedInstanceVariable(int slot);
  // Every value of the object's own map becomes 0; the cache keeps its values.
  void Reset();
  // Erases the slot from the object's own map; true when it was there.
  bool RemoveInstanceVariable(unsigned char slot);
  static void ShrinkToExactSize(VariableMap& map);

  // The shared defaults of a category, or null.
  static VariableMap* GetCategoryVariableMap(unsigned short category);
  // The existing map, or a new empty one; null for a category of 19 or more.
  static VariableMap* CreateCategoryVariableMap(unsigned short category);

  // The store's save record. Writing and counting first push the cache into the maps. Reading
  // applies the record only when the whole of it was read; false (the store as it was) otherwise.
  bool ReconStream(ReconBuffer* buffer, int version);
  // The key bit set of the save record; the number of keys it holds.
  static int ReconKeyBitSet(ReconBuffer* buffer, int version, uint32_t bits[3]);

  uint8_t GetCategory() const { return m_category; }
  const VariableMap& GetInstanceMap() const { return m_instance; }
  const short* GetCache() const { return m_cache; }

 private:
  // The category map of this object (null when its category has none).
  VariableMap* Category() const { return GetCategoryVariableMap(m_category); }
  // Reads the cached slots from the maps.
  void FillCache();
  // Stores into the object's own map, inserting the slot when absent.
  void StoreInstance(int slot, short value);

  VariableMap m_instance;
  uint8_t m_category = 0;
  short m_cache[kCacheSize] = {};

  static CategoryMapSet s_CategoryVariableMapSet;
  static const uint8_t s_VariablesUsed[kNumVariables];
  static const uint8_t s_IsForcedInstanceVariable[kNumVariables];
  static const int8_t s_indexLookup[kNumVariables];
  // While set, reads and writes bypass the cache.
  static bool s_serializing;
};
