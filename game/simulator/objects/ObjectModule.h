// The live-object manager: owns every live world object of the current house. It gives each its
// 16-bit object ID (ordinary IDs from 1 index the ID table; 0x4000-0x400F are special slots),
// keeps them in one linked list and in typed lists, constructs the right class for a selector,
// creates objects out of the world, kills them at once or through the kill queue flushed after each
// tick, keeps the tile map of root objects and a status word per ID (low 16 bits the idle status,
// high 16 bits the TukFlag bits), and answers the commands 141, 148 and 153 (the persons layer
// forwards the broadcast commands to DoCommand).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TileCoordinates.h"

class EBound3;
class Neighbor;
class ObjSelector;
class ReconBuffer;
class cXMTObject;
class cXObject;
class cXPerson;
class iResFile;

class ObjectModule {
 public:
  enum TukFlag : uint16_t {
    kTukSimulated = 1,
    kTukRunsWhilePaused = 2,
    kTukError = 4,
    kTukAutonomous = 8,
  };
  static constexpr short kFirstSpecialID = 0x4000;
  static constexpr int kNumSpecialSlots = 16;
  // Asking for this ID means: the first free special slot.
  static constexpr short kAnySpecialID = 0x3FFF;

  // The tile map takes the world's size (the world hooks' size).
  ObjectModule();
  virtual ~ObjectModule();
  ObjectModule(const ObjectModule&) = delete;
  ObjectModule& operator=(const ObjectModule&) = delete;

  // --- Life.
  // Once per house (House::Initialize): the special slots zeroed, initialised, and the global
  // routing slots loaded.
  void Init();
  bool IsInitialized() const { return m_initialized; }
  // When the house goes: every object of the ID table and the special slots is removed; the
  // tables are emptied; Init may run again.
  void Destroy();
  // The routing slots persons use around any object: slot list 100 of the global namespace, read
  // again from the file.
  void LoadGlobalRoutingSlots();
  int GetNumGlobalRoutingSlots() const { return static_cast<int>(m_globalRoutingSlots.size()); }
  // Slot n, null outside the list.
  const RoutingSlot* GetGlobalRoutingSlot(int n) const {
    return n >= 0 && n < GetNumGlobalRoutingSlots() ? &m_globalRoutingSlots[n] : nullptr;
  }
  // After every tick with the pause state: unpaused, the kill queue is flushed and, once after each
  // load, the neighbourhood's post-tick work runs at the first tick that is a multiple of 40.
  virtual void PostTuk(bool paused);
  // Object loading (the object saves) marks the manager loaded since the neighbourhood's update.
  void NoteLoaded() { m_loadedSinceNeighborhoodUpdate = true; }
  // Once per midnight of the game clock: every object's day passes (DayPassed).
  virtual void DayChanged();
  // After a load: every global object (a type-7 definition with a non-zero global-object word)
  // has exactly one live object: a missing one is made out of the world, the second of two (in
  // list order) is killed until one is left.
  void UpdateTukObjects();
  // Every object that requires wall adjacency recomputes it (UpdateWallAdjacency).
  void UpdateWallAdjacencies();
  // Every person's stacked routes are marked invalid, then every portal's routes are dirtied.
  void InvalidateAllRoutes();
  // Commands 153 (reload the global routing slots), 141 (an object's room lighting changed) and
  // 148 (wall adjacencies): true; others false.
  bool DoCommand(short command, int argument);

  // --- Object saves (ObjectModuleSave.cpp): the live objects 'ObjM' (ID 1) of the house's file,
  // with the catalogue's save-type table; 0 on success, else the failing step's code.
  int Save(iResFile* file);
  int Load(iResFile* file);
  void DoStream(ReconBuffer* buffer, int version);
  // After the house is loaded: every object's PostLoad, the demolished objects killed, the kill
  // queue flushed.
  void PostLoad(iResFile* file, int ignored, int transition);
  void killDemolishedObjects(iResFile* file);

  // Every live object, in list order (a copy: a tree run over them may add or remove objects).
  std::vector<cXObject*> GetObjects() const;
  // Advances the animation controller of every live object, persons included, by the frame; no
  // root motion is taken back. Objects for which `advancedElsewhere` answers true are left to the
  // caller (a person placed by its own animator advances its controller there).
  void UpdateAnimControllers(bool (*advancedElsewhere)(cXObject* object) = nullptr);

  // The loaded objects lose the highlights of an interactor of that kind: current flags 0x05 for
  // kind 0, 0x28 for kind 1, 0x2D for kind 2; other kinds change nothing. Every live object
  // counts as loaded until the streaming system keeps its own list.
  void TurnOffAllHighlights(unsigned int kind);

  // --- Lookup.
  // The object under an ordinary or special ID (null for none).
  cXObject* Lookup(short id) const;
  cXObject* GetFirst() const { return m_first; }
  // An ordinary ID's object (null for 0, below, or past the table; special IDs are not found).
  cXObject* GetObjectFromID(int id) const;
  // Index 0x4000-0x400F: that special slot; other indices: the ID table's entry (0-based).
  cXObject* GetObject(int index) const;
  // The ID table's length plus the occupied special slots.
  int GetNumObjects() const;
  cXObject* GetObjectByGUID(int guid) const;
  cXObject* GetPersonByGUID(int guid) const;
  bool IsValidObject(const cXObject* object) const;
  cXObject* GetPortal(int i) const {
    return i >= 0 && i < GetNumPortals() ? m_portals[i] : nullptr;
  }
  int GetNumPortals() const { return static_cast<int>(m_portals.size()); }
  // The tile map: the ID of the root object of each tile of the world (0 for none); outside the
  // world it reads 0 and takes no writes.
  short GetTileObjectID(const CTilePt& tile) const;
  void SetTileObjectID(const CTilePt& tile, short id);
  // Persons in the order the tick steps them.
  std::vector<cXObject*>& GetPersonList() { return m_persons; }
  std::vector<cXObject*>& GetVehicleList() { return m_vehicles; }
  std::vector<cXObject*>& GetPortalList() { return m_portals; }
  // PENDING(streamed set in a repeatable order): the streamed-in objects the tick steps; until
  // the streaming system keeps them in an order every run repeats, every object that is not a
  // person.
  std::vector<cXObject*>& GetOutOfWorldList() { return m_outOfWorld; }

  // --- Creation.
  // The class the selector's definition asks for (null for none); multi-tile parts get the lead.
  cXObject* ConstructObject(ObjSelector* selector, cXMTObject* lead);
  // A new object out of the world, initialised, born and reset (its init tree runs); its ID, or 0.
  // `ids`, when given, holds wanted IDs, one per part made while the value is not 0.
  short MakeNewOutOfWorldObject(ObjSelector* selector, short* ids);
  // The live person of a person record, made out of the world from the record's definition (a
  // service person's person data 13 is 2); null when none is made. Defined with the persons, who
  // know the record.
  cXObject* CreateNeighbor(Neighbor* record);
  // An object (person) reference of the save stream: its s16 ID, 0 for none, found again with
  // GetObjectFromID of the game's object module when read (none without a module or an object of
  // that ID; a person reference also needs the object to be a person). Defined with the persons.
  static void DoReconObject(ReconBuffer* stream, cXObject** object);
  static void DoReconPerson(ReconBuffer* stream, cXPerson** person);
  // The parts of a multi-tile master, each made with the first as lead; 0 when a part fails.
  short MakeNewMultiTileObject(ObjSelector* master, short* ids);
  // Adds under the ID (0: a new one; 0x3FFF: the first free special slot), linked at the tail or
  // the head; the house gets it. The ID, or 0 when the add failed.
  short AddObject(cXObject* object, short id, bool atTail);
  short AddObject(cXObject* object, short id) { return AddObject(object, id, false); }
  // Under the ID the object already has, at the tail.
  short AddObject(cXObject* object) { return AddObject(object, GetObjectIDOf(object), true); }
  // An object made outside the manager (the build tools' footprint tiles) becomes one of those it
  // made: removed, it is destroyed with them.
  void Adopt(cXObject* object) {
    if (object != nullptr) m_made.push_back(object);
  }
  void PostAddObject(cXObject* object);
  void InternalAddObject(cXObject* object, short& id, bool atTail);
  // The first free ordinary ID (from 1025 in game state 2, else from 1), or past the table; 0
  // when ordinary IDs ran out (they stay below 0x3FFF).
  short GetNewId() const;

  // --- Removal.
  void KillObject(short id);
  void KillOutOfWorldObject(short id, bool single);
  void AddToKillQueue(short id, bool flag);
  void KillQueueFlush();
  void ClearKillQueue() { m_killQueue.clear(); }
  const std::vector<short>& GetKillQueue() const { return m_killQueue; }
  void KillAllObjects();
  void KillBoundedObjects(const EBound3& box, bool inside, bool despawn, bool teleport);
  // Frees the ID of an object the manager lists (ordinary or special), unlinks it, drops it from
  // the kill queue and the typed lists, and hands it over for deletion.
  void RemoveObject(cXObject* object);
  bool IsKillingAllObjects() const { return m_killingAll; }
  // Every person other than the object gives up its use of it (the person's Cleanup(object)).
  void CleanupPeople(cXObject* object);
  // Every person whose initialisation is done is told the object was killed.
  void ClearAwarenessOfObject(cXObject* object);
  // An object the manager made is handed over for deletion: the streaming region takes it over
  // (its instance is unloaded, then the streamer destroys it); without a region, and while the
  // manager itself is destroyed, the manager destroys it after the tick. Objects it did not make
  // are left to whoever made them.
  void AddObjectsToDeleteList(cXObject* object);

  // --- Status and selection.
  // The idle status of an object (the low 16 bits of its status word): the ticks it still waits
  // before it runs again (above 0), -1 when it runs normally, -2 when its wait was cut short. An
  // ID without a status word answers -1 and takes no writes.
  short GetIdleStatus(int id) const;
  void SetIdleStatus(int id, int status);
  // Cuts a wait short: when the object's main frame stands on an idle node, a wait still pending
  // (0 or more) goes back into that frame's first parameter, so the idle node goes on with it;
  // then the status becomes -2 and the object runs on its next tick.
  void ClearIdleStatus(int id);
  // The flag bits of the status word; an ID without one answers false and takes no writes.
  bool GetTukFlag(int id, TukFlag flag) const;
  void SetTukFlag(int id, TukFlag flag, bool on);
  // Selects the player's person: the live person of the record named by the game's initial
  // selection (GameFlowService::GetInitialTukSelection), or nobody when there is none.
  void SelectPlayerTuks();
  // Refuses (false) while a tutorial object is set and the object is not null.
  bool SetTutorialObject(cXObject* object);
  cXObject* GetTutorialObject() const { return m_tutorialObject; }
  void DisableBuyAndBuild(cXObject* object) { m_buildBuyBlockers.push_back(object); }
  void EnableBuyAndBuild(cXObject* object);
  const std::vector<cXObject*>& GetBuildBuyBlockers() const { return m_buildBuyBlockers; }
  // Called by every object after each change of its position; the manager takes no action.
  void ObjectPositionChanged(cXObject* object) { (void)object; }
  // The lot's statistics: the value of the objects deleted on eviction, the value of the other
  // build-mode objects (build-mode type neither 0 nor 4), whether an object of kind 1 (a phone)
  // or 9 (a baby's) exists, and whether a catalogue object stands in the world on an editable
  // tile. Global objects (type 7) and multi-tile parts other than the lead count only for the
  // two kinds.
  void ComputeStats(int* objectsValue, int* extraArchValue, bool* hasPhone, bool* hasBaby,
                    bool* catalogObjectOnLot) const;
  // Every object's tree of entry point 7 after the rooms of a level (0: every level) changed.
  void UpdateRooms(int level);

 private:
  static short GetObjectIDOf(const cXObject* object);
  bool IsQueued(short id) const;
  void Unlink(cXObject* object);
  // Destroys the objects it made that were handed over for deletion.
  void DeleteRemovedObjects();
  template <typename T>
  static void Drop(std::vector<T>& list, T value);

  bool m_initialized = false;
  bool m_loadedSinceNeighborhoodUpdate = false;
  // Per ID - 1: the idle status in the low 16 bits, the flags in the high 16 bits.
  std::vector<int32_t> m_statusWords;
  cXObject* m_first = nullptr;
  cXObject* m_last = nullptr;
  // Rows of the world (y), each a column (x) of root IDs.
  std::shared_ptr<std::vector<std::vector<short>>> m_tiles;
  std::vector<cXObject*> m_buildBuyBlockers;
  std::vector<short> m_killQueue;
  std::vector<cXObject*> m_persons;
  std::vector<cXObject*> m_vehicles;
  std::vector<cXObject*> m_portals;
  std::vector<RoutingSlot> m_globalRoutingSlots;
  cXObject* m_tutorialObject = nullptr;
  bool m_bulkKill = false;
  std::vector<cXObject*> m_idTable;
  cXObject* m_special[kNumSpecialSlots] = {};
  bool m_killingAll = false;
  // Set while Destroy takes every object down.
  bool m_destroying = false;
  std::vector<cXObject*> m_outOfWorld;
  // The objects the manager made (it destroys them once removed), and those removed.
  std::vector<cXObject*> m_made;
  std::vector<cXObject*> m_deleteList;
};
