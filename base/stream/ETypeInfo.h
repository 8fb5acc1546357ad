// The registry of storable classes: one static record per class, keyed by the CRC-32 of the class
// name, carrying the version this program writes and the version of the data being read. Records
// are kept in a binary search tree by key (unsigned order; the first registration of a key wins)
// and in a list of all records, newest first.
#pragma once

#include <cstdint>

class EStorable;

class ETypeInfo {
 public:
  typedef EStorable* (*CreateFunction)();
  typedef EStorable* (*ConstructFunction)(void* memory);
  typedef void (*DestructFunction)(EStorable* object);

  static constexpr uint16_t kNoReadVersion = 0xFFFF;

  // Fills this record and enters it; a base equal to the record itself means none. Registering a
  // record a second time refreshes its fields without entering it again.
  ETypeInfo* Register(CreateFunction create, ConstructFunction construct, DestructFunction destruct,
                      uint16_t version, const char* name, ETypeInfo* base);
  // Puts the record at the head of the list and into the tree unless its key is already there.
  void Insert();

  static uint32_t CalcKey(const char* name);
  // The record of the key, or null.
  static ETypeInfo* Find(uint32_t key);

  // A new object of the class, or null when the class has no create function.
  EStorable* New() const { return m_create != nullptr ? m_create() : nullptr; }
  EStorable* Construct(void* memory) const { return m_construct(memory); }
  void Destruct(EStorable* object) const { m_destruct(object); }

  void SetReadVersion(uint16_t version) { m_readVersion = version; }
  uint16_t GetReadVersion() const { return m_readVersion; }
  uint16_t GetVersion() const { return m_version; }
  uint32_t GetKey() const { return m_key; }
  const char* GetName() const { return m_name; }
  ETypeInfo* GetBaseClass() const { return m_base; }
  // True when other is this record or one of its bases.
  bool IsDerivedFrom(const ETypeInfo* other) const;

  ETypeInfo* GetNext() const { return m_next; }
  static ETypeInfo* GetListHead() { return m_pListHead; }

  // Constant-initialised records, so that classes may register during static construction in any
  // order.
  CreateFunction m_create;
  ConstructFunction m_construct;
  DestructFunction m_destruct;
  const char* m_name;
  uint32_t m_key;
  uint16_t m_version;
  uint16_t m_readVersion;
  ETypeInfo* m_base;
  ETypeInfo* m_left;
  ETypeInfo* m_right;
  ETypeInfo* m_next;

  static ETypeInfo* m_pTreeHead;
  static ETypeInfo* m_pListHead;
  static int m_count;
};
