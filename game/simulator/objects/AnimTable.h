// The animation reference table of an object, read in place from its namespace's build-file entry.
#pragma once

#include <cstdint>

#include "engine/resource/ERSocialAnimationSet.h"

struct AnimRefTable;

class AnimTable {
 public:
  static AnimTable* CreateInstance();
  // Nothing for null.
  static void DestroyInstance(AnimTable* table);

  virtual ~AnimTable() = default;
  // The table with the ID: 0; -1 (the previous table kept) when it, the namespace's file or its
  // entry is missing.
  virtual int Load(unsigned int namespaceID, short id) = 0;
  virtual short GetID() = 0;
  // Reference i, or a zero reference outside 0 .. count - 1 or without a table.
  virtual AnimRef GetEntry(int i) = 0;
  // Always null.
  virtual const char* GetEntryName(int i) = 0;
  virtual int CountEntries() = 0;
};

class AnimTableImpl : public AnimTable {
 public:
  int Load(unsigned int namespaceID, short id) override;
  short GetID() override;
  AnimRef GetEntry(int i) override;
  const char* GetEntryName(int i) override { return nullptr; }
  int CountEntries() override;

 private:
  const AnimRefTable* m_table = nullptr;
};
