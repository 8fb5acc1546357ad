// A property-reference table of a build-file entry: the prop models a person puts on, by index.
#pragma once

#include <cstdint>

struct PropRef;
struct PropRefTable;

class PropTable {
 public:
  static PropTable* CreateInstance();
  // Destroys a table (nothing for null).
  static void DestroyInstance(PropTable* table);

  virtual ~PropTable() = default;
  // The table with the ID of the namespace's file: 0, or -1 when the file, its build-file entry or
  // the table is missing (the table loaded before is then kept).
  virtual int Load(unsigned int fileID, short id) = 0;
  // The loaded table's ID (0 without one).
  virtual short GetID() = 0;
  // Reference i (from 0), or null at or beyond the count.
  virtual const PropRef* GetEntry(int i) = 0;
  // Always null: the entries have no names.
  virtual const char* GetEntryName(int i) = 0;
  virtual int CountEntries() = 0;
};

class PropTableImpl : public PropTable {
 public:
  int Load(unsigned int fileID, short id) override;
  short GetID() override;
  const PropRef* GetEntry(int i) override;
  const char* GetEntryName(int i) override { return nullptr; }
  int CountEntries() override;

 private:
  const PropRefTable* m_table = nullptr;
};
