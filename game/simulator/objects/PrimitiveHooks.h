// What the primitives of the behaviour machine reach above the object layer: the alarm manager and
// the game clock, the neighbourhood's person records, the house, the render side and the logical
// lots. The persons layer (and, for lots, the level layer) installs these into
// `cXObject::sPrimitiveHooks`; a member left null means that part of the game is absent and the
// default noted beside it holds.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"

class BString2;
class FamilyService;
class LogicalLot;
class ObjSelector;
class PersonGoals;
class PersonRelations;
class PersonSocial;
class PersonWishes;
class StackElem;
class cXObject;

struct PrimitiveHooks {
  // A time offset from now: months, days, hours, minutes, seconds.
  struct TimeOffset {
    short months = 0;
    short days = 0;
    short hours = 0;
    short minutes = 0;
    short seconds = 0;
  };
  // The interaction an interaction alarm queues.
  struct QueuedInteraction {
    short personId = 0;
    short entryIndex = 0;
    short objectId = 0;
    short priority = 1;
    short iconObjectId = 0;
    bool continuation = false;
    bool pushToHead = false;
    bool runAsSub = false;
    bool carryNameOver = false;
  };
  // AlarmManager::AddTreeAlarm and AddInteractionAlarm at now plus the offset, not repeating.
  // Default: no alarm is set.
  void (*addTreeAlarm)(const TimeOffset& offset, short objectId, short treeId) = nullptr;
  void (*addInteractionAlarm)(const TimeOffset& offset, const QueuedInteraction& record) = nullptr;

  // Neighborhood::SavePersistentData of a person about to be killed; default nothing.
  void (*savePersistentData)(cXObject* person) = nullptr;
  // A person taken out of the world: the spawner's UnassignTuk(ID, true) when it counts the person
  // as persistent, then DespawnTuk(ID, true); default nothing.
  void (*despawnTuk)(cXObject* person) = nullptr;
  // A person sent to a world position (cXPerson::Teleport(position, true, true, true, false, no
  // lot, false)); default nothing.
  void (*teleportPerson)(cXObject* person, const EVec3& position) = nullptr;
  // House::ComputeAndStoreLotData of the current house; default nothing (no house).
  void (*computeLotData)() = nullptr;
  // SetObjOrient of the object's render instance; default nothing.
  void (*setObjOrient)(cXObject* object) = nullptr;

  // The logical lots of the level layer. Default: no lots.
  // The lot under the object's position; the home lot of the person's family; the lot of an ID.
  LogicalLot* (*lotAt)(const cXObject* object) = nullptr;
  LogicalLot* (*familyHomeLot)(cXObject* person) = nullptr;
  LogicalLot* (*lotFromID)(int id) = nullptr;
  bool (*isValidLot)(int id) = nullptr;
  // Every object of the lot, chunk by chunk in the lot's order.
  void (*lotObjects)(LogicalLot* lot, std::vector<cXObject*>* out) = nullptr;
  // Whether the person can reach the object on the lot; default true.
  bool (*isObjectReachable)(LogicalLot* lot, cXObject* person, cXObject* object) = nullptr;

  // --- The collections the set-to-next primitive walks. Default: empty.
  // The spawner's GetNextTukID and GetNextSpawnedTukID (0 gives the first, 0 after the last).
  short (*nextSpawnerTukID)(short current) = nullptr;
  short (*nextSpawnedTukID)(short current) = nullptr;
  // The neighbourhood's GetNextNeighborID (0 after the last), the live person of a record (null
  // for none) and the neighbourhood's house numbers by index (false past the last).
  short (*nextNeighborID)(short current) = nullptr;
  cXObject* (*neighborPerson)(short recordID) = nullptr;
  bool (*neighborHouseByIndex)(int index, short* house) = nullptr;
  // The ID of the career at the index of the career table (false past the last).
  bool (*careerIDByIndex)(int index, short* id) = nullptr;
  // The number of the family of the person's record; false without one.
  bool (*familyNumber)(cXObject* person, int* number) = nullptr;
  // The index of the next item of the GUID at or after `from` in the inventory the selection
  // names (0 the person's own, 1 its record's family's, 2 the family fridge, 3 the family crafting
  // inventory of the stack object); -1 for none.
  enum InventoryAnswer {
    kInventoryFound,
    kInventoryNoRecord,
    kInventoryMissing,
    kInventoryNoFamily
  };
  InventoryAnswer (*inventoryItemIndex)(cXObject* stackObject, int selection, int32_t guid,
                                        int from, int* index) = nullptr;

  // --- The person side of the action primitives. Default: no person takes an action.
  // An interaction of the target's tree table pushed onto the person's action queue.
  struct PushedAction {
    cXObject* person = nullptr;
    cXObject* target = nullptr;
    short entryIndex = 0;
    short priority = 1;
    bool useStackVars = false;
    short stackVars[4] = {};
    bool carryNameOver = false;
    cXObject* iconObject = nullptr;
    bool continuation = false;
    bool pushToHead = false;
    bool runAsSub = false;
  };
  // The person's IsAutonomous, whether it has a current interaction, AddAction (false when
  // refused), SetIdleLoopCount(0) and SetCurrentActionText.
  bool (*isAutonomous)(cXObject* person) = nullptr;
  bool (*hasCurrentInteraction)(cXObject* person) = nullptr;
  bool (*addAction)(const PushedAction& action) = nullptr;
  void (*resetIdleLoopCount)(cXObject* person) = nullptr;
  void (*setCurrentActionText)(cXObject* person, const BString2& text) = nullptr;
  // --- Moods, passive influence and money of the person primitives.
  // A moodlet request on the person's record: add (name, first value, second value in seconds,
  // axis, origin), remove, test, or adjust the timeout by the factor. The answer of the manager
  // (add, remove: true); false when the person has no record.
  struct MoodletRequest {
    enum Operation { kAdd, kRemove, kTest, kAdjustTimeout };
    Operation operation = kAdd;
    int32_t name = 0;
    int32_t first = 0;
    int32_t second = 0;
    int32_t axis = 0;
    int32_t origin = 0;
    float factor = 0.0f;
  };
  bool (*moodlet)(cXObject* person, const MoodletRequest& request) = nullptr;
  // The passive influence system's AddObjectToMap and RemoveObjectFromMap; default nothing.
  struct InfluenceRecord {
    cXObject* object = nullptr;
    int8_t firstCode = 0;
    int8_t secondCode = 0;
    short reach = 0;
    uint8_t flags = 0;
    short trigger = 0;
    short lockout = 0;
    int32_t moodletName = 0;
    int32_t moodletOrigin = 0;
    uint16_t templateIndex = 0;
    int limitation = 0;  // 1 the room, 2 the lot, 0 neither
  };
  void (*addInfluence)(const InfluenceRecord& record) = nullptr;
  void (*removeInfluence)(cXObject* object) = nullptr;
  // The funds of the family of the person's record, or of the record with the ID when person is
  // null; the answer tells which is missing. Default: no record.
  enum FundsAnswer { kFundsFound, kFundsNoRecord, kFundsNoFamily };
  FundsAnswer (*familyFunds)(cXObject* person, short recordID, int32_t* funds) = nullptr;
  void (*setFamilyFunds)(cXObject* person, short recordID, int32_t funds) = nullptr;
  // The career, opportunity and lifetime-reward managers of the person's record, or of the record
  // with the ID; null without a record.
  PersonGoals* (*personGoals)(cXObject* person) = nullptr;
  PersonGoals* (*neighborGoals)(short recordID) = nullptr;
  // The social manager of the person's record; null without a record. Whether the game runs in
  // author mode (topics are not added).
  PersonSocial* (*personSocial)(cXObject* person) = nullptr;
  bool (*authorMode)() = nullptr;
  // The neighbourhood's records and relationships; null: none.
  PersonRelations* relations = nullptr;
  // The wishes database, the neighbourhood's notifications and the records' wishes; null: none.
  PersonWishes* wishes = nullptr;
  // The menu tester: whether a menu is being collected, and a new item of it (text, four
  // argument values, frame, menu state, its icon's shader and whether the icon is hidden).
  bool (*menuInProgress)() = nullptr;
  void (*makeNewMenuItem)(const unsigned short* text, const short* args, StackElem* frame,
                          short menuState, unsigned int shaderIcon, bool iconHidden) = nullptr;

  // --- Creating, dropping and snapping objects and persons.
  // The families and person records a birth changes; null: no births are recorded.
  FamilyService* families = nullptr;
  // Neighborhood::GetNeighborSelector of a person record; default none.
  ObjSelector* (*neighborSelector)(short recordID) = nullptr;
  // The person is a visitor the spawner brought (SpawnerManager::IsTukSpawned, its record visiting
  // a lot: Neighbor::IsAVisitor); default false.
  bool (*isSpawnedVisitor)(const cXObject* person) = nullptr;
  // cXPerson::IsVisitor; default false.
  bool (*isVisitor)(cXObject* person) = nullptr;
  // cXPerson::GetCurrentSurfaceType (2 wet sand, 3 water); default 0.
  int (*surfaceType)(cXObject* person) = nullptr;
  // cXPerson::MoveOutOfWay of the person in the way, asked with the priority of the asking
  // person's current action: whether it agreed; default false.
  bool (*moveOutOfWay)(cXObject* blocker, cXObject* asker) = nullptr;
  // The person's animator: SetAnimDisplacements, SnapToGrid and
  // setAnimationDirectionToPersonDirection; default nothing.
  void (*setAnimDisplacements)(cXObject* person, int dx, int dy, int dd) = nullptr;
  void (*snapToGrid)(cXObject* person) = nullptr;
  void (*animDirectionToPersonDirection)(cXObject* person) = nullptr;
  // The person's animator starts carrying what its hand (containment slot 0) now holds
  // (SAnimator2::startCarry); default nothing.
  void (*startCarry)(cXObject* person) = nullptr;
  // A person about to burn is cleaned up (Cleanup(null)) keeping the costume it wears; default
  // the cleanup alone.
  void (*cleanupKeepingCostume)(cXObject* person) = nullptr;
};
