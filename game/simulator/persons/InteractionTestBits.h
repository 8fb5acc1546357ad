// Objects with a small tree table of named entries, and a person, for the interaction and action
// queue tests.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"

// An entry with a localised name (a female variant ending in "a") and advertisements for any set
// of codes.
class NamedTestEntry : public TTabScratchEntry {
 public:
  // Builds both names as zero-terminated 16-bit strings, one unit per character, so "Sit" gives
  // "Sit" and "Sita".
  explicit NamedTestEntry(const char* name) {
    for (const char* c = name; *c != 0; ++c) m_name.push_back(static_cast<unsigned short>(*c));
    // Copied before either terminator goes on; a copy taken after it would hold the "a" behind the
    // zero, and a reader that stops there would still see "Sit".
    m_female = m_name;
    m_female.push_back('a');
    m_name.push_back(0);
    m_female.push_back(0);
  }
  const unsigned short* GetName(bool female) const override {
    return female ? m_female.data() : m_name.data();
  }
  // Records the code in both containers so that ContainsAd and GetAd agree. The ad runs from a
  // minimum of 0 with a range of max; advertising the same code again replaces its range.
  void Advertise(int code, short max) {
    m_adCodes.insert(code);
    m_adMax[code].SetMin(0);
    m_adMax[code].SetRange(max);
  }
  bool ContainsAd(int code) const override { return m_adCodes.count(code) != 0; }
  // The pointer goes into a map node, so later Advertise calls leave it valid; a code that was not
  // advertised gives null.
  const ITreeTableAd* GetAd(int code) const override {
    auto it = m_adMax.find(code);
    return it != m_adMax.end() ? &it->second : nullptr;
  }

 private:
  std::vector<unsigned short> m_name, m_female;
  std::set<int> m_adCodes;
  std::map<int, TreeTableAdScratch> m_adMax;
};

// A tree table of entries by entry index; the test keeps the table alive.
class TestTreeTable : public ConsoleUnknownImpl<ITreeTable, kIID_ITreeTable> {
 public:
  // The map owns the entry, and the extra reference keeps balanced AddRef and Release pairs from
  // bringing its count to zero. The returned pointer lasts until the table dies or the same index
  // is added again.
  NamedTestEntry* Add(int entryIndex, const char* name) {
    auto entry = std::make_unique<NamedTestEntry>(name);
    entry->SetIndex(static_cast<short>(entryIndex));
    entry->AddRef();
    NamedTestEntry* raw = entry.get();
    m_entries[entryIndex] = std::move(entry);
    return raw;
  }
  ObjectDataID GetDataID() override { return ObjectDataID(); }
  bool LoadFromDataID(const ObjectDataID&) override { return false; }
  bool LoadFromIndex(unsigned int, int) override { return false; }
  bool SaveDataByID(const ObjectDataID&) override { return false; }
  bool GetResourceName(StringBuffer&) override { return false; }
  bool SetResourceName(const StringBuffer&) override { return false; }
  uint32_t GetDataSourceType() override { return 0; }
  short GetID() const override { return 0; }
  int CountEntries() const override { return static_cast<int>(m_entries.size()); }
  // Counts in ascending order of entry index, not of insertion: with entries 3 and 8, n = 0 gives
  // 3 and n = 1 gives 8. A negative n or one past the end gives null.
  ITreeTableEntry* GetNthEntry(int n) override {
    for (auto& [index, entry] : m_entries)
      if (n-- == 0) return entry.get();
    return nullptr;
  }
  ITreeTableEntry* GetEntryByIndex(int entryIndex) override {
    auto it = m_entries.find(entryIndex);
    return it != m_entries.end() ? it->second.get() : nullptr;
  }
  ITreeTableEntry* GetEntryByTreeID(short, short) override { return nullptr; }
  ITreeTableEntry* GetNthOrderedEntry(int n) override { return GetNthEntry(n); }
  ITreeTableEntry* AddEntry(short, short) override { return nullptr; }
  bool RemoveEntry(const ITreeTableEntry*) override { return false; }
  short GetPrefixCheckTreeID() const override { return 0; }
  void SetPrefixCheckTreeID(short) override {}
  void SwapEntries(int, int) override {}
  bool AreOrderIndicesValid() override { return true; }
  void SetName(const StringBuffer&) override {}
  int Save(unsigned int, short) override { return 0; }
  int Save() override { return 0; }
  bool GetIsTuned() override { return false; }
  void SetIsTuned(bool) override {}

 private:
  std::map<int, std::unique_ptr<NamedTestEntry>> m_entries;
};

// An object whose selector holds the table.
struct TableObject {
  // Members are built in declaration order, so the selector exists before the object takes its
  // address. The table is a plain member, hence the reference taken here before the selector gets
  // it.
  explicit TableObject(short id) : object(&selector) {
    table.AddRef();
    selector.SetTreeTable(&table);
    object.SetObjectID(id);
  }
  // Runs while the table, the selector and the object are all still alive; they are then destroyed
  // in reverse order, the table last.
  ~TableObject() { selector.DropTreeTable(); }
  TestTreeTable table;
  ObjSelector selector;
  cXObject object;
};

// A live person with its record.
class TestPersonObject : public cXObject {
 public:
  // The record is borrowed and must outlive the person. It may be null, and then there is neither
  // a neighbor nor a commodity manager.
  explicit TestPersonObject(short id, Neighbor* record = nullptr) : m_record(record) {
    SetObjectID(id);
  }
  bool IsPerson() const override { return true; }
  Neighbor* GetNeighbor() override { return m_record; }
  Simulation::CommodityManager* GetCommodityManager() override {
    return m_record != nullptr ? m_record->GetCommodityManager() : nullptr;
  }
  void Select(bool on) { SetHilite(on ? 2 : 0); }

 private:
  Neighbor* m_record;
};
