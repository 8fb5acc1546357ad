// The level: its instances, lights and drawing. Built so far: the list of instances that passed
// this frame's culling (which the pointer cursors search), the frame's order table, the list of
// deferred draw records (translucent pieces, particle effects) that the level sorts and draws after
// its own geometry, and the depth-of-field foreground list.
#pragma once

#include <vector>

#include "game/level/ELevelDrawData.h"
#include "game/world/EOrderTableData.h"

class EInstance;

class ERLevel {
 public:
  ERLevel() = default;
  virtual ~ERLevel();
  ERLevel(const ERLevel&) = delete;
  ERLevel& operator=(const ERLevel&) = delete;

  // PENDING(ERLevel): the level resource (instances, sky domes, lights, culling and fading, the
  // level's Update and Draw) arrives with the level's loading and drawing.

  unsigned GetNumVisibleInstances() const { return unsigned(m_visibleInstances.size()); }
  // Null out of range.
  EInstance* GetVisInstance(unsigned index) const {
    return index < m_visibleInstances.size() ? m_visibleInstances[index] : nullptr;
  }
  // The frame's cull clears the list and appends each instance that passes it.
  void ClearVisibleInstances() { m_visibleInstances.clear(); }
  void AppendVisibleInstance(EInstance* instance) { m_visibleInstances.push_back(instance); }

  // The frame's draw state; the order table measures distances from its eye.
  ELevelDrawData& GetDrawData() { return m_drawData; }

  // Copies the record to the head of the order table: its group keeps only bits 0x7E00, its
  // order key is its order, its distance key the distance in the ground plane from the eye to the
  // point its position names (0 without one).
  void InsertInOrderTable(EOrderTableData& record);
  // Copies the record into the depth-of-field foreground list, kept sorted by group: after every
  // record of a smaller or equal group.
  void InsertInDOFForegroundObjectList(EOrderTableData& record);

  // Sorts the order table (records whose flags are exactly kDrawsItself last; then smaller group,
  // larger order key, larger distance key, smaller user data first), draws and frees every record
  // and empties the table; then the context's alpha goes back to 1.0.
  void DrawOrderTable();
  // Sets a record's model matrix and lights (unless it draws itself), then calls its callback.
  void DrawOrderTableEntry(EOrderTableData* record, ERC* rc);

  const EOrderTableData* GetOrderTable() const { return m_orderTable; }
  int GetOrderTableCount() const { return m_orderTableCount; }
  const EOrderTableData* GetDOFForegroundList() const { return m_dofForeground; }

 private:
  // PENDING(ERLevel): copies come from the level's pool of 256 records, the main heap when empty.
  static EOrderTableData* AllocAndCopyOTD(const EOrderTableData& record);
  static void FreeList(EOrderTableData*& list);

  std::vector<EInstance*> m_visibleInstances;
  ELevelDrawData m_drawData;
  EOrderTableData* m_orderTable = nullptr;
  int m_orderTableCount = 0;
  EOrderTableData* m_dofForeground = nullptr;
};
