// The small non-collected values: numbers (KelFloat, KelInteger) recycled through free lists, the
// two immortal booleans, and the immortal lookup (constant-pool entry) and register values the
// interpreter pushes as operands.
#pragma once

#include "ui/player/KelValue.h"

// Numbers recycled through a free list of their kind: while a record is free its payload holds the
// link to the next free record.
template <class Derived, class Number, int kTag>
class KelRecycledNumber : public KelValueNoGC {
 public:
  // A value with count 0 on the release list: from the free list when it has a record.
  static Derived* Create(Number value);
  static void ClearPool();
  static int FreeCount();
  void Destroy();
  void DeleteThis() override { Destroy(); }
  void ForceDelete() override { Destroy(); }

  static inline Derived* spFirstFree = nullptr;

 protected:
  explicit KelRecycledNumber(Number value) : KelValueNoGC(kTag) { m_payload.number = value; }
  union {
    Number number;
    Derived* nextFree;
  } m_payload;
};

class KelFloat : public KelRecycledNumber<KelFloat, float, kKelTypeFloat> {
 public:
  float GetFloat() const { return m_payload.number; }

 private:
  friend class KelRecycledNumber<KelFloat, float, kKelTypeFloat>;
  explicit KelFloat(float value) : KelRecycledNumber(value) {}
};

class KelInteger : public KelRecycledNumber<KelInteger, int, kKelTypeInteger> {
 public:
  int GetInt() const { return m_payload.number; }

 private:
  friend class KelRecycledNumber<KelInteger, int, kKelTypeInteger>;
  explicit KelInteger(int value) : KelRecycledNumber(value) {}
};

class KelBoolean : public KelValueNoGC {
 public:
  static void Initialize();
  static void Shutdown();
  // One of the two booleans; never creates a value (null before Initialize).
  static KelBoolean* Create(bool value) { return value ? spBooleanTrue : spBooleanFalse; }
  void AddRef() override {}
  void Release() override {}
  bool GetBool() const { return m_value; }

  static KelBoolean* spBooleanFalse;
  static KelBoolean* spBooleanTrue;

 private:
  explicit KelBoolean(bool value);
  bool m_value;
};

class KelLookup : public KelValueNoGC {
 public:
  KelLookup();
  static void Initialize();
  static void Shutdown();
  // Value i of the array; null without the array, for i at or above the count, and for a negative
  // i (indices come from movie data).
  static KelLookup* Create(int i);
  void AddRef() override {}
  void Release() override {}
  int GetIndex() const { return m_index; }

  static KelLookup* s_LookupArray;
  static int s_nMaxLookups;

 private:
  int m_index;
};

class KelRegister : public KelValueNoGC {
 public:
  KelRegister();
  static void Initialize();
  static void Shutdown();
  static KelRegister* Create(int i);
  void AddRef() override {}
  void Release() override {}
  int GetRegister() const { return m_register; }

  static KelRegister* s_RegisterArray;
  static int s_nMaxRegisters;

 private:
  int m_register;
};
