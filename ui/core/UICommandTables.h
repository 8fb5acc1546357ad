// The three name-to-callback tables through which movies reach the game by variable name: the
// get-variable table (the answer is 8-bit text), the set-variable table (the movie writes a text
// value) and the localizable table (wide text for fields whose content begins "getloc:"). A target
// registers a name with the address of one of its functors; names are kept by pointer, never
// copied. Each table is a fixed pool of records, made once, in a used list and a free list; a hit
// moves to the front of the used list, so the names a screen polls every frame are found first.
#pragma once

#include "ui/core/CBFunctor.h"

template <class Functor, int kRecordCount>
class UICommandTable {
 public:
  static constexpr int kRecords = kRecordCount;

  // False when the table is full, the name is null, or a used record has the name already (the
  // first registration keeps it).
  bool InstallCommand(const char* name, Functor& functor);
  // Removes the first record of the name (same pointer or equal text); false when none.
  bool UnInstallCommand(const char* name);
  // Removes every record of the functor (by address); true when any.
  bool UnInstallAllCommands(Functor& functor);

  // Test support: the used list's names from head to tail, written into `out` (at most `max`);
  // the count of used records.
  int UsedNames(const char** out, int max) const;

  struct Record {
    virtual ~Record() = default;
    Record* previous = nullptr;
    Record* next = nullptr;
    const char* name = nullptr;
    Functor* functor = nullptr;
  };

 protected:
  UICommandTable();
  ~UICommandTable();
  UICommandTable(const UICommandTable&) = delete;
  UICommandTable& operator=(const UICommandTable&) = delete;

  void AddRecord(const char* name, Functor& functor);
  void RemoveRecord(Record* record);
  // The first used record whose name equals the key, moved to the head; null when none.
  Record* Hit(const char* key);

  Record* m_usedHead = nullptr;
  Record* m_usedTail = nullptr;
  Record* m_freeHead = nullptr;
  Record* m_records;
};

class GetVariableCommandTable
    : public UICommandTable<CBFunctor1wRet<const char*, char*>, 200> {
 public:
  using GetVariableCommandTableRecord = Record;
  static GetVariableCommandTable* Instance();
  static void Shutdown();
  // Calls the functor registered under `key` with `name`; its answer, or null when none matched.
  char* ExecuteCommand(const char* key, const char* name);

 private:
  static GetVariableCommandTable* s_pInstance;
};

class SetVariableCommandTable
    : public UICommandTable<CBFunctor2<const char*, const char*>, 200> {
 public:
  using SetVariableCommandTableRecord = Record;
  static SetVariableCommandTable* Instance();
  static void Shutdown();
  // Calls the functor registered under `key` with `name` and `value`; nothing when none matched.
  void ExecuteCommand(const char* key, const char* name, const char* value);

 private:
  static SetVariableCommandTable* s_pInstance;
};

// Lives until the end of the program once made.
class GetLocalizableCommandTable
    : public UICommandTable<CBFunctor1wRet<const char*, unsigned short*>, 300> {
 public:
  using GetLocalizableCommandTableRecord = Record;
  static GetLocalizableCommandTable* Instance();
  unsigned short* ExecuteCommand(const char* key, const char* name);

 private:
  static GetLocalizableCommandTable* s_pInstance;
};
