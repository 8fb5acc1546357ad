// The member table of script objects and display objects, the frame-label table of a timeline and
// the class registration table: case-insensitive string keys to script values in an open-addressing
// table with a 17-slot probe window around each key's home slot, tombstones for deleted keys and
// growth by doubling. The two prototype links ("__proto__" and "prototype") are kept outside the
// table, and a mask records the clip-event handlers an object defines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/player/QvStringC.h"

class KelValue;

// A slot: free while its key is invalid, a tombstone while its key is a valid empty string,
// occupied while its key has characters. The value holds one reference.
struct KelHashItem {
  QvStringC key{QvStringC::kInvalidString};
  KelValue* value = nullptr;

  bool IsFree() const { return !key.IsValid(); }
  bool IsDeleted() const { return key.IsValid() && key.IsEmpty(); }
  bool IsOccupied() const { return key.IsValid() && !key.IsEmpty(); }
};

class KelNativeHash {
 public:
  static constexpr int kWindowHalf = 8;

  explicit KelNativeHash(int capacity);
  ~KelNativeHash();
  KelNativeHash(const KelNativeHash&) = delete;
  KelNativeHash& operator=(const KelNativeHash&) = delete;

  // A null value unsets the key; an empty key is ignored; the two link names set the links.
  void Set(const QvStringC* key, KelValue* value);
  void Unset(const QvStringC* key);
  KelValue* Lookup(const QvStringC* key) const;

  void SetPrototype(KelValue* value);
  void UnsetPrototype();
  void Set__Proto__(KelValue* value);
  void Unset__Proto__();
  KelValue* GetPrototype() const { return m_prototype; }
  KelValue* Get__Proto__() const { return m_proto; }

  void SetAt(int slot, KelValue* value);
  void OverwriteAt(int slot, KelValue* value);
  void UnsetAt(KelHashItem* item);

  void HashSet(const QvStringC* key, KelValue* value);
  KelHashItem* HashFindKey(const QvStringC* key) const;
  void FirstAllocation();
  // Doubles the capacity; false (the table unchanged) when the larger table cannot be had.
  bool Expand();

  // Occupied slots in slot order.
  KelHashItem* GetFirstItem() const;
  KelHashItem* GetNextItem(KelHashItem* item) const;

  // True while no table is allocated (not when the table holds no entries).
  bool IsEmpty() const { return m_table == nullptr; }
  int GetCapacity() const { return m_capacity; }
  int SlotOf(const KelHashItem* item) const { return int(item - m_table); }
  const KelHashItem* GetTable() const { return m_table; }

  void ClearData();
  void DestroyGCPointers();
  void RegisterReferences(const KelValue* owner);
  void UpdateObjectMethods(KelValue* owner, const QvStringC* name, int removing);

  void SetEventHandler(int bits) { m_eventMask |= uint32_t(bits); }
  void RemoveEventHandler(int bits) { m_eventMask &= ~uint32_t(bits); }
  bool HasEventHandler(int bits) const { return (m_eventMask & uint32_t(bits)) != 0; }
  uint32_t GetEventMask() const { return m_eventMask; }

  // The window of a home slot: first and last slot probed.
  static void ProbeWindow(int home, int capacity, int* first, int* last);

  static void InitHashConstants();
  static uint16_t HASH_VALUE_PROTO;
  static uint16_t HASH_VALUE_PROTOTYPE;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);

  // Counts every change to where keys sit in any table (a key entered in a slot, a key removed, a
  // table allocated or freed); a changed value leaves it alone. While it holds still, a slot found
  // for a key in a table is still that key's slot.
  static uint64_t sKeyLayout;

 private:
  static bool IsProtoKey(const QvStringC* key);
  static bool IsPrototypeKey(const QvStringC* key);
  void FreeTable();
  // Releases every slot's value, then frees the table with its keys.
  void ReleaseTable();
  void TakeKey(KelHashItem* item, const QvStringC* key);

  int32_t m_capacity;
  KelHashItem* m_table;
  KelValue* m_proto;
  KelValue* m_prototype;
  uint32_t m_eventMask;
};

// The clip-event bit of each sprite member code from 200 (onData) to 218 (onMouseWheel); -1: none.
extern const int aSpriteGperfToActionFlag[19];
// The sprite member code of an event-handler name (exact case), or -1.
int KelSpriteEventMemberCode(const char* name);
