// The live-object manager: the lists of live objects the simulator steps each tick. Started with
// what the tick reads (the person list, the out-of-world list, the per-tick hooks); creation,
// placement, saving and the rest of the manager grow here with the world objects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TileCoordinates.h"

class cXObject;

class ObjectModule {
 public:
  // The tile map takes the world's size (the world hooks' size).
  ObjectModule();
  virtual ~ObjectModule() = default;
  ObjectModule(const ObjectModule&) = delete;
  ObjectModule& operator=(const ObjectModule&) = delete;

  // Once per house (House::Initialize): initialised, and the global routing slots loaded.
  // PENDING(ObjectModule): the special slots (IDs 0x4000-0x400F) are zeroed here.
  void Init();
  bool IsInitialized() const { return m_initialized; }
  // When the house goes: every object is removed and the status words are emptied; Init may run
  // again.
  void Destroy();
  // The routing slots persons use around any object: slot list 100 of the global namespace, read
  // again from the file.
  void LoadGlobalRoutingSlots();
  int GetNumGlobalRoutingSlots() const { return static_cast<int>(m_globalRoutingSlots.size()); }
  // Slot n, null outside the list.
  const RoutingSlot* GetGlobalRoutingSlot(int n) const {
    return n >= 0 && n < GetNumGlobalRoutingSlots() ? &m_globalRoutingSlots[n] : nullptr;
  }

  // Persons in the order the tick steps them.
  std::vector<cXObject*>& GetPersonList() { return m_persons; }
  // Non-person objects not placed in the world.
  std::vector<cXObject*>& GetOutOfWorldList() { return m_outOfWorld; }
  // The object with the id, or null.
  cXObject* GetObject(short id) const;
  cXObject* GetObjectFromID(int id) const { return id >= 1 ? GetObject(static_cast<short>(id)) : nullptr; }
  // Until placement exists every object that is not a person counts as out of the world. An
  // object with an ordinary ID (1 and up) gets its status word: idle status -1.
  void AddObject(cXObject* object);
  void RemoveObject(cXObject* object);

  // Every person other than the object gives up its use of it (the person's Cleanup(object)).
  void CleanupPeople(cXObject* object);

  // The idle status of an object (the low 16 bits of its status word): the ticks it still waits
  // before it runs again (above 0), -1 when it runs normally, -2 when its wait was cut short. An
  // ID without a status word answers -1 and takes no writes.
  short GetIdleStatus(int id) const;
  void SetIdleStatus(int id, int status);
  // Cuts a wait short: when the object's main frame stands on an idle node, a wait still pending
  // (0 or more) goes back into that frame's first parameter, so the idle node goes on with it;
  // then the status becomes -2 and the object runs on its next tick.
  void ClearIdleStatus(int id);

  // The tile map: the ID of the root object of each tile of the world (0 for none); outside the
  // world it reads 0 and takes no writes.
  short GetTileObjectID(const CTilePt& tile) const;
  void SetTileObjectID(const CTilePt& tile, short id);

  // Called by every object after each change of its position; the manager takes no action.
  void ObjectPositionChanged(cXObject* object) { (void)object; }

  // Once per midnight of the game clock.
  // PENDING(ObjectModule): the objects' day-change step.
  virtual void DayChanged() {}
  // After every tick, also while paused.
  // PENDING(ObjectModule): deferred deletions and the post-tick step of the live objects.
  virtual void PostTuk(bool paused) { (void)paused; }

 private:
  std::vector<cXObject*> m_objects;
  std::vector<cXObject*> m_persons;
  std::vector<cXObject*> m_outOfWorld;
  std::vector<RoutingSlot> m_globalRoutingSlots;
  // Per ID - 1: the idle status in the low 16 bits.
  std::vector<int32_t> m_statusWords;
  bool m_initialized = false;
  // Rows of the world (y), each a column (x) of root IDs.
  std::shared_ptr<std::vector<std::vector<short>>> m_tiles;
};
