// The live person on the current lot: a world object whose behaviour trees run in the behaviour
// machine, plus what a person needs to act: the action queue and the stack of object trees it
// entered, timed commodity changes, autonomy, routing, an animator, its own 37 person-data fields
// and the link to its persistent record (`Neighbor`), which holds motives, moodlets, skills and the
// large person-data array. The object exists while the person is on the lot; the record outlives it.
//
// Sources by group: cXPerson.cpp (data, life cycle, save record), cXPersonTick.cpp (the tick and
// running actions), cXPersonPrimitives.cpp (the person's primitives), cXPersonAnimRefs.cpp
// (animation references), cXPersonLot.cpp (lot, outfit and animation rig).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "base/EVec3.h"
#include "base/EVec4.h"
#include "base/Queue.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/ActionQueue.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/routing/RoutingManager.h"

class AbstractLot;
class CCollisionGrid;
class IBaseETuk;
class ReconBuffer;
class RuqTukDescription;
class SAnimator2;
class XRoute;
namespace Simulation {
class PartyEvent;
}

class cXPerson : public cXObject, public WaypointMemory {
 public:
  static constexpr int kNumPersonDataFields = 37;
  // The fields the save record holds (the last is not saved).
  static constexpr int kNumSavedPersonData = 36;
  static constexpr int kNumOldPersonDataIndices = 80;
  static constexpr uint32_t kReconType = 0x50455253;  // 'PERS'
  static constexpr short kIdleLoopUnset = -32768;
  static constexpr uint8_t kNoRoom = 251;
  static constexpr int32_t kMinimumStirCrazyDurationInSeconds =
      GameTime::SecondsInADay * GameTime::DaysInAWeek;
  // The opportunity manager's daily alarm code.
  static constexpr unsigned kOpportunityAlarmCode = 298;

  // Person-data fields (of the 37) this class reads or writes by name.
  enum PersonData {
    kIdleState = 0,
    kMoneyBalloon = 1,
    kOutfit = 2,
    kTickCounter = 8,
    kMotivesFrozen = 10,
    kCensor = 11,
    kNeighborID = 12,
    kPriority = 14,
    kStackObjectA = 19,
    kStackObjectB = 20,
    kResetCleared = 27,
    kWaterState = 29,
    kUninterruptible = 31,
    kRoutingFootprintA = 32,
    kRoutingFootprint = 33,
    kCancelledBySimulator = 35,
    kLocalLotSearch = 36,
  };
  // Object misc flags of the clean-up.
  enum : uint32_t { kMiscCleaningUp = 0x800, kMiscNoRelease = 0x1000 };
  // The priority field's mark of a reset during an immediate action.
  static constexpr short kResetDuringImmediate = -100;
  // The person's own entry-33 interaction that interrupts a cancelled head.
  static constexpr int kInterruptEntry = 33;
  static constexpr int kInterruptPriority = 50;
  // Errors of the idle primitive and the person primitives.
  enum PersonError : short {
    kErrActionAlreadyRunning = 82,
    kErrBadSuitScope = 48,
    kErrNoSuchSuit = 49,
    kErrSocialModeRetired = 100,
    kErrBadLookupCommodity = 114,
    kErrHasCommodity = 124,
    kErrTooManyTraits = 126,
    kErrBadLookupOperation = 127,
    kErrMissingAnimation = 66,
    kErrNoFoundObject = 21,
    kErrNoFoundEntry = 22,
  };

  explicit cXPerson(ObjSelector* selector);
  ~cXPerson() override;

  bool IsPerson() const override { return true; }

  // --- Person data.
  // The field of an old behaviour-tree person-data index (0-79); -1 when dropped or outside.
  static int TranslasteToNewPersonDataIndex(int oldIndex);
  static bool isValidPersonDataField(int oldIndex) {
    return TranslasteToNewPersonDataIndex(oldIndex) != -1;
  }
  static const int8_t sOldPersondataIndexArray[kNumOldPersonDataIndices];
  short GetPersonData(int i) const { return m_personData[i]; }
  void SetPersonData(int i, short value) { m_personData[i] = value; }
  short* GetPersonDataArray() override { return m_personData; }
  short GetNeighborID() const { return m_personData[kNeighborID]; }
  void SetNeighborID(short id) { m_personData[kNeighborID] = id; }

  // --- Accessors.
  Neighbor* GetNeighbor() override { return m_neighbor; }
  Neighbor* GetNeighbor() const { return m_neighbor; }
  void SetNeighbor(Neighbor* record) { m_neighbor = record; }
  Simulation::CommodityManager* GetCommodityManager() override;
  std::vector<MotiveInc>& GetCommodityIncrements() { return m_commodityIncrements; }
  std::vector<ObjectRecord>& GetObjectRecords() { return m_objectRecords; }
  ActionQueue& GetActionQueue() { return m_actionQueue; }
  // The queue's visible actions go to the HUD, as when the player switches to this person.
  void SendActionQueueToTukSwitcher() { m_actionQueue.SendAllActionsToTukSwitcher(); }
  FBA& GetFBA() { return m_fba; }
  SAnimator2* GetSAnimator() const { return m_animator; }
  TransportationMgr& GetTransportationMgr() { return m_transportation; }
  RoutingManager& GetRoutingManager() { return m_routing; }
  std::vector<std::shared_ptr<XRoute>>& GetRouteStack() { return m_routeStack; }
  int GetRouteStackSize() const { return static_cast<int>(m_routeStack.size()); }
  void ClearRouteStack() override { m_routeStack.clear(); }
  Simulation::PartyEvent* GetPartyEvent() const { return m_party; }
  bool GetPendingAction() const { return m_currentActionRunning; }
  uint8_t GetCurrentRoom() const { return m_currentRoom; }
  void SetIdleLoopCount(short count) { m_idleLoopCount = count; }
  short GetIdleLoopCount() const { return m_idleLoopCount; }
  void FlagNewFamilyMember() { m_newFamilyMember = true; }
  void InitializeAnimations() { m_animationRequest = 1; }
  int GetAnimationRequest() const { return m_animationRequest; }
  // The person's description is its selector's; one set on the person itself (a stand-in look)
  // comes first while it is set.
  RuqTukDescription* GetTukDescription() const;
  void SetTukDescription(RuqTukDescription* description) { m_description = description; }
  const void* GetServiceNPC() const;
  void SetAwareOfObjectKilled(cXObject* object) override;
  cXObject* IgnoringObject() const { return m_ignoring; }
  void SetIgnoringObject(cXObject* object) { m_ignoring = object; }
  void ClearIgnoringObject() { m_ignoring = nullptr; }
  bool GetTeleportOnNextInteraction() const { return m_teleportOnNextInteraction; }
  void SetTeleportOnNextInteraction(bool on) { m_teleportOnNextInteraction = on; }
  bool ToDespawn() const { return m_toDespawn; }
  void SetToDespawn(bool on) { m_toDespawn = on; }
  // The routing manager's word that it gave up a way-point search for the person (the user
  // data): the person is sent away. A null person is ignored.
  static void AStarRoutingHalted(void* person);
  bool IsBeingDeleted() const { return m_beingDeleted; }
  // The GUIDs of the records that care for this baby or toddler, in GUID order.
  const std::set<int32_t>& GetCaregivers() const { return m_caregivers; }
  std::unordered_set<uint32_t>& GetRelatedActiveOpportunities() { return m_relatedOpportunities; }
  unsigned GetOpportunityAlarm() const { return m_opportunityAlarm; }
  void SetLastGameTimeRendered(uint32_t time) { m_lastTimeRendered = time; }
  uint32_t GetLastTimeRendered() const { return m_lastTimeRendered; }
  GameTime GetLastSimulateTime() const { return m_lastSimulateTime; }
  void SetLastSimulateTime(GameTime t) { m_lastSimulateTime = t; }
  GameTime GetLastTimeOutdoors() const { return m_lastTimeOutdoors; }
  void SetLastTimeOutdoors(GameTime t) { m_lastTimeOutdoors = t; }
  int GetLastCommodityUpdate() const { return m_lastCommodityUpdate; }
  float GetDebugDrawRadius() const { return 0.8f; }
  const EVec4& GetDebugDrawColor() const { return m_debugColor; }
  static CCollisionGrid* GetStaticCollisionGrid();
  static void DeleteCollisionGrid();
  IBaseETuk* GetTukInstance() const { return m_instance; }
  void SetTukInstance(IBaseETuk* instance) { m_instance = instance; }

  // --- Kinds and state the person answers from its record.
  int GetTukType() const;
  bool IsFemale() const;
  bool IsChild() const { return GetTukType() == 1; }
  bool IsBaby() const override { return GetTukType() == 0; }
  bool IsGhost() const override;
  // The record's invisible flag; false without a record.
  bool IsInvisible() const;
  bool IsPersonDying() const;
  bool IsPregnant() const;
  bool IsSwimming() const { return m_personData[kWaterState] == 1; }
  // Swimming, or standing in water (water state 2).
  bool IsInWater() const { return IsSwimming() || m_personData[kWaterState] == 2; }
  bool IsInVehicle() const { return m_personData[kWaterState] == 3; }
  void SetIsInVehicle(bool on) { m_personData[kWaterState] = on ? 3 : 0; }
  // The selected person carries the selection highlight (hilite bit 2).
  bool IsSelected() const { return (GetHilite() & 2) != 0; }
  // Social mode (the conversation-held camera and input) is retired: no person is ever in it.
  bool IsInSocialMode() const { return false; }
  // The action queue is mirrored on the HUD while attached; only the game-wide selected person
  // attaches (anything else detaches).
  void AttachToHUD(bool attach);
  // Whether the player may select the person: in the world and, while a person is selected, of
  // the selected person's family (same family number); with nobody selected, a resident of the
  // current house.
  bool IsSelectableByPlayer() const;
  // Whether the person acts on its own: any unselected person; the selected person while the
  // player's direct interactor reports autonomous (and while the game has no direct interactor
  // installed at all).
  bool IsAutonomous() const;
  // For the game-wide selected person: the player's direct interactor treats it as autonomous.
  void SetIdlePlayerTukAutonomous();
  // Whether the person's home lot is the selected person's home lot (false with nobody selected).
  bool LivesInSelectedPersonHome() const;
  bool IsOutdoors() const { return m_outdoors; }
  void SetOutdoors(bool on) { m_outdoors = on; }
  // The record's answer (its rabbit-hole field); false without a record.
  bool IsInRabbitHole() const;
  // The record's career answers: at work while the career's at-work field is 1 (the workplace's
  // tree sets it on arrival and clears it on leaving; the record's save keeps it). False without
  // a record.
  bool IsAtWork() const;

  // --- Life cycle.
  void Initialize() override;
  using cXObject::Initialize;
  void PostInit() override;
  void Reset(bool runMain) override;
  using cXObject::Reset;
  void PostLoad(int version, int transition) override;
  void PreSave() override;
  void CleanupForDelete() override;
  void CleanupUI();
  void JustBorn() override;
  void DayPassed() override;
  void ProcessDialogValue() override;
  bool CanBurn() const override;
  // Weather damage: each kind the person's shelter does not hold off (its armour below level x
  // 255) reaches the description's clothes and skin; a changed look rebuilds the model.
  void ApplyDamage(const Weather::DamageEvent& event, short level) override;
  virtual void CreateSAnimator();
  // The render instance is made by the house's object manager (EIObjectMan::AllocTukInstance),
  // only when the house and its current level exist; SetInstance stores it.
  void SetInstance(IBaseETuk* instance) { m_instance = instance; }

  // The person's record inside the live-object data ('PERS'). Reading fails the stream for a queue
  // count above the ring's twelve places.
  void ReconStream(ReconBuffer* buffer, int version, bool flag);
  uint32_t ReconType() const { return kReconType; }

  // --- The tick and running actions.
  bool Simulate(int now) override;
  void TukCommodities(int now);
  void CalcHappy();
  bool AddAction(Interaction* a, bool resetCurrent);
  bool RunImmediateAction(Interaction* a);
  void LookForIntermediateActions(const Interaction* a);
  bool RemoveAction(int id);
  virtual bool CancelLastAction();
  bool CancelAllActions();
  bool CancelAllButLastActions();
  int CountActions(bool includeCurrent);
  Interaction* GetIndAction(int i, bool includeCurrent);
  const Interaction& GetCurrentAction() const;
  bool IsIdle() const { return !m_currentActionRunning; }
  cXObject* GetCurrentInteractionStackObject() const;
  // The object of the top frame of the person's tree stack (the tree running now), or null.
  cXObject* GetControllingObject();
  cXObject* GetInteractionPerson() const;
  void SetCurrentAction(const Interaction& rec);
  void ResetCurrentAction();
  void CompleteCurrentAction();
  void DeleteTopAction();
  void ActionSkipped(const Interaction& rec);
  void SetCurrentActionText(const BString2& text);
  void ShowActionSlidingBar(bool show);
  void ShowActionIconProgress(bool show);
  void UseCustomQueueIcon(uint32_t id);
  bool ShouldInterrupt();
  int executeInterruptOnIdlePrimitve(StackElem* elem, short* countdown, bool allowInterrupt);
  bool GosubObjectTree(cXObject* obj, short* params, short treeId, bool setIcon,
                       bool flag) override;
  void StackJustPopped() override;
  void PrePop(StackElem* frame) override;
  void Cleanup(cXObject* obj) override;
  static Interaction* sImmediateAction;
  static cXPerson* sImmediatePerson;
  // The debug option that scales the range of interactions a person picks from by its mood.
  static bool sUseScalingInteractionRange;

  // --- Primitives.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override;
  int TryIdleForInput(StackElem* frame, const uint8_t* operands);
  int TryIdleAnimate(StackElem* frame, const uint8_t* operands);
  // Runs the interaction the find-best-action primitive loaded into the frame (its object as the
  // frame's stack object, its entry index in attribute 20, its stack variables as parameters).
  int TryGosubFoundAction(StackElem* frame);
  int TryChangeSuit(StackElem* frame, const uint8_t* operands);
  int TrySocialMode(StackElem* frame, const uint8_t* operands);
  int TryTestInteractingWith(StackElem* frame, const uint8_t* operands);
  int TryCommodityLookup(StackElem* frame, const uint8_t* operands);
  int TrySetCommodityDelta(StackElem* frame, const uint8_t* operands);
  int TryGotoRoutingSlot(StackElem* frame, const uint8_t* operands);
  int TryGotoRelative(StackElem* frame, const uint8_t* operands);
  int TryGotoPosition(StackElem* frame, const uint8_t* operands);
  int TryFollowTuks(StackElem* frame, const uint8_t* operands);
  int TryLookTowards(StackElem* frame, const uint8_t* operands);
  // The routing slot the operands name on the target: kTreeYield found, -1 after an error.
  int GotoResolveSlot(StackElem* frame, const uint8_t* operands, cXObject* target,
                      const RoutingSlot** slot);
  static void AddOrRemoveCoolMoodlet(bool busy, Neighbor* record);

  // --- Lot, outfit and animation rig.
  AbstractLot* GetCurrentLot() const;
  void SetCurrentLot(AbstractLot* lot) { m_currentLot = lot; }
  // The lot change: the lot left (data 73 its ID) unregisters the person, the lot entered (data
  // 72 its ID, 0 for none) registers it unless it is being killed and marks whether the person is
  // away from home (person data 13, not for service persons) and empties commodity 0x0100000F
  // (not for babies); it becomes the current lot. The lot's kind gives or takes moodlet 15, and
  // the outdoor environment effects follow.
  void ChangeCurrentLot(AbstractLot* to, AbstractLot* from);
  void UpdateAndRegisterLot(const EVec3& position, bool force) override;
  // The lot of the family's house when the town's layout holds it (null without a family or such
  // a lot); a home lot set by hand comes first.
  AbstractLot* GetHomeLot() const;
  void SetHomeLot(AbstractLot* lot) { m_homeLot = lot; }
  // Whether the person is home: spawned, on its home lot and inside one of its rooms (or anywhere
  // on it when the home lies out of town); not spawned, kept in limbo on its home lot. False
  // without a home lot.
  bool IsHome() const;
  bool IsVisitor(cXObject* object) const;
  void UpdateOutfitPersonData();
  static short OutfitFromDressSet(int dressSet);
  void DoInitializeAnimations();
  void DoShutdownAnimations();
  uint32_t GetAnimRigID() const { return m_rigID; }
  float GetAnimGlobalSpeed() const { return m_animSpeed; }
  int GetAnimRigInits() const { return m_rigInits; }

  // --- Routing: the state machine of the go-to primitives (cXPersonRouting.cpp) and the shared
  // routing queue with its per-tick budget (cXPersonRouteQueue.cpp). The state lives in the tree
  // frame's primitive state word.
  enum RoutingState {
    kRouteNone, kRouteInitial, kRouteWaitingForPortal, kRouteWalking, kRouteWaitingForSit,
    kRouteWaitingForStand, kRouteTrapped, kRouteFailed, kRouteSucceeded, kRouteWalkingSucceeded,
    kRouteWalkingFailed, kRouteWalkTerminated, kRouteFoundPath, kRouteWaiting,
    kRouteWaitingForPersonToMove, kRouteInvalidatedWhileWalking, kRouteNeedFailureFeedback,
    kRouteWaitingForFailureFeedback, kRouteFoundGoals, kRouteObjectDeleted,
    kRouteObjectDeletedWhileWalking, kRouteRestart, kRouteComputing = 23, kRouteComputed = 24
  };
  static constexpr int kRouteWaitTicks = 30, kRouteMoveWaitTicks = 300;
  int GotoRoutingSlot(cXObject* target, EVec3* position, const RoutingSlot* slot,
                      bool allowFailureTrees, int& state);
  int GotoRoutingSlot(cXObject* target, const RoutingSlot* slot, int& state);
  int InitRoutingStateMachine(cXObject* target, EVec3* position, const RoutingSlot* slot,
                              bool allowFailureTrees, int& state);
  int ComputeRoute(std::vector<std::shared_ptr<XRoute>>& legs, int& state);
  int GenerateRoute(std::vector<std::shared_ptr<XRoute>>& legs, int& state);
  void CleanUpAfterFinishingRoute(int finalState);
  std::shared_ptr<XRoute> GetCurrentRoute() const;
  TileList& GetPath() { return m_path; }
  int GetIdleState() const { return IsSwimming() ? 5 : m_personData[kIdleState]; }
  // The surface under the person, from its animator's last accepted ground hit: 0 other, 1 sand,
  // 2 wet sand, 3 water; 0 without an animator.
  int GetCurrentSurfaceType() const;
  bool IsIdling() const { return GetIdleState() == 0 || GetIdleState() == 3; }
  bool IsRouting() const { return GetCurrentRoute() != nullptr; }
  void InvalidateRoutes() override;
  // The way-point memory the routing manager consults when it plans a world route: the way points
  // the person started from lately are excluded from the next search until their time passes.
  // Remembers the way point until now + minutes game minutes (a way point already remembered
  // takes the new time).
  void AddKnownWaypoint(const WayPoint* wayPoint, unsigned int minutes) override;
  // Clears the shared exclusion list, forgets the memories whose time has passed (now later than
  // it) and adds every other remembered way point to the list.
  void UpdateWaypointExclusionList() override;
  size_t CountKnownWaypoints() const { return m_knownWaypoints.size(); }
  // The current leg's routing structures are released (a teleport leaves its search behind).
  void CleanupRoutingStructures();
  int InitRoute(const std::shared_ptr<XRoute>& leg);
  FTilePt GetFinalDestination(const std::shared_ptr<XRoute>& leg, const FTilePt& last);
  bool TryToPlaceOnDestination(const std::shared_ptr<XRoute>& leg);
  bool TryRoomRouting(const std::shared_ptr<XRoute>& leg);
  cXObject* GetStaircaseObjectOnLevel(int level);
  int GetStaircaseList(int from, int to, std::vector<cXObject*>& list);
  cXObject* QueueStaircaseInteractions(int from, int to);
  bool IsRouteOnSameLot() const;
  static Queue<cXPerson*, 24> s_RoutingQueue;
  static Queue<cXPerson*, 24> s_TrappedQueue;
  static int s_nNumRoutedThisFrame;
  static void ResetNumRoutedThisFrame() { s_nNumRoutedThisFrame = 0; }
  bool CanRouteThisFrame() const;
  bool CanAskOthersToMoveThisFrame() const { return CanRouteThisFrame(); }
  static bool PopFromRoutingQueue(cXPerson* person);
  static bool IsRoutingQueueEmpty() { return s_RoutingQueue.Count() == 0; }
  static void RemoveAllFromRoutingQueue(cXPerson* person);
  bool IsInRoutingQueue() const { return m_inRoutingQueue; }
  bool AskOthersToMove(const std::shared_ptr<XRoute>& leg);
  bool MoveOutOfWay(const std::shared_ptr<XRoute>& askerLeg, const TileList& askerPath);
  bool MoveOutOfWay(int priority);
  static bool IsMoveOutOfWay(const Interaction* a);
  static bool IsAskedToMove(cXPerson* person);
  void CancelRoutingAndFurtherActions();

  // --- Whereabouts (cXPersonWhereabouts.cpp).
  // The pending teleport.
  struct TeleportData {
    bool pending = false;
    EVec3 target;
    bool swap = false, reset = false, stayInRoom = false;
    AbstractLot* lot = nullptr;
    bool portal = false;
  };
  // Refused while one is pending; cancels every action and tries at once.
  bool Teleport(const EVec3& target, bool swap, bool reset, bool third, bool stayInRoom,
                AbstractLot* lot, bool portal);
  // True when nothing waits (none pending, or done or dropped); false while actions are queued.
  bool DoTeleport();
  bool IsTeleportPending() const { return m_teleport.pending; }
  // A spawned person or one of the player's selected family is placed near the middle of its
  // family's house lot (a good location from the lot's centre, on level 1); another one only keeps
  // that lot's ID in data 72. Nothing without a family with a house the town's layout holds.
  void MoveToMiddleOfLot();
  void OnExitHouse();
  void OnEnterHouse();
  // The room under the person became its current room: the room's score moodlet, and entering or
  // leaving the house.
  void UpdateCurrentRoom() override;
  // Moodlet 16 from the house's score (inside) or the current room's (outside).
  void ApplyEnvironmentEffects(bool inside);
  void Place(const FTilePt& point, int level, cXObject* container, int slot) override;
  using cXObject::Place;
  void AddRelatedActiveOpportunity(uint32_t name);
  void RemoveRelatedActiveOpportunity(uint32_t name);
  bool IsTargetedByOpportunity() const;
  // Caregivers: the records (by GUID) that care for this baby or toddler, as the carers' babies
  // under care tell it.
  void AddCaregiver(int32_t guid) { m_caregivers.insert(guid); }
  void RemoveCaregiver(int32_t guid) { m_caregivers.erase(guid); }
  // The caregivers' records that exist, in GUID order.
  void GetCaregivers(std::vector<const Neighbor*>& out) const;
  // A caregiver other than `except` has its live person on this person's current lot.
  bool HasACaregiverOnTheLot(const Neighbor* except) const;
  // Every caregiver drops this person's record from its babies under care; the set is emptied.
  void ClearCaregivers();
  // Parking: the home lot's parking spaces in the lot's order, the vehicle parked on the first
  // space that holds one, and the first space with nothing in its slot 0.
  void GetParkingLots(std::vector<cXObject*>& out) const;
  cXObject* GetParkedVehicle() const;
  cXObject* GetFreeParkingLot() const;
  // Rendered within the last 15 game seconds before `now` (game seconds).
  bool WasSeenRecently(uint32_t now) const;
  // Installs another animator, which the person then owns.
  void SetSAnimator(SAnimator2* animator);
  // One step of the stepping loop: the state's handler; states outside the table (0 among them)
  // fail the route.
  int RunRoutingState(int state, bool& stop, int& result);

 private:
  // The routing state handlers: each may set stop and the result and gives the next state.
  int Routing_Initial(bool& stop, int& result);
  int Routing_WaitingForPortal(bool& stop, int& result);
  int Routing_Walking(bool& stop, int& result);
  int Routing_WaitingForSit(bool& stop, int& result);
  int Routing_WaitingForStand(bool& stop, int& result);
  int Routing_Trapped(bool& stop, int& result);
  int Routing_Failed(bool& stop, int& result);
  int Routing_Succeeded(bool& stop, int& result);
  int Routing_EndWalk(int ended, bool& stop);
  int Routing_FoundPath(bool& stop, int& result);
  int Routing_Waiting(bool& stop, int& result);
  int Routing_WaitingForPersonToMove(bool& stop, int& result);
  int Routing_NeedFailureFeedback(bool& stop, int& result);
  int Routing_WaitingForFailureFeedback(bool& stop, int& result);
  int Routing_FoundGoals(bool& stop, int& result);
  int Routing_ObjectDeleted(bool& stop, int& result);
  // Interrupted while routing: the person should be interrupted and the animator allows it; sets
  // the leg's result 4.
  bool RoutingInterrupted();
  // Joins the routing queue once.
  void JoinRoutingQueue();
  TileList m_path;
  // The follow primitive's progress.
  // The follow primitive: the path left from the animator's current node (tiles), and whether the
  // followed person moved far enough from where it was last seen for the path to be updated.
  short FollowRemainingTiles() const;
  bool FollowIsPathUpdated(cXObject* target) const;
  struct FollowState {
    short ticks = 0, checks = 0, close = 0;
    bool stop = false;
    FTilePt last{0, 0};
  } m_follow;
  TeleportData m_teleport;

  // Reports whether the record marks the person a service person who is not a visitor.
  bool IsWorkingServicePerson() const;
  // The entry-33 interaction that makes the idle primitive interrupt the running head.
  void AddInterruptAction();
  // The position of the record in the queue (by identity); Count() when it is not there.
  unsigned FindQueued(const Interaction& rec);
  // The latched error of a primitive: -1.
  int PrimitiveError(short code);

  std::vector<MotiveInc> m_commodityIncrements;
  int32_t m_lastCommodityUpdate = 0;
  AbstractLot* m_currentLot = nullptr;
  bool m_newFamilyMember = false;
  EVec4 m_debugColor;
  FBA m_fba;
  Simulation::PartyEvent* m_party = nullptr;
  ActionQueue m_actionQueue;
  std::vector<ObjectRecord> m_objectRecords;
  bool m_currentActionRunning = false;
  short m_personData[kNumPersonDataFields] = {};
  Neighbor* m_neighbor = nullptr;
  std::vector<std::shared_ptr<XRoute>> m_routeStack;
  cXObject* m_ignoring = nullptr;
  uint8_t m_currentRoom = kNoRoom;
  RoutingManager m_routing;
  // The remembered way points with the game time each is kept until, oldest first.
  std::vector<std::pair<const WayPoint*, GameTime>> m_knownWaypoints;
  bool m_inRoutingQueue = false;
  bool m_inTrappedQueue = false;
  TransportationMgr m_transportation;
  GameTime m_lastSimulateTime;
  GameTime m_lastTimeOutdoors;
  SAnimator2* m_animator = nullptr;
  short m_idleLoopCount = 0;
  int32_t m_animationRequest = 1;
  bool m_beingDeleted = false;
  bool m_teleportOnNextInteraction = false;
  bool m_toDespawn = false;
  std::set<int32_t> m_caregivers;
  // The alarm manager's IDs start at 0: none is its kNoAlarm.
  unsigned m_opportunityAlarm = 0xFFFFFFFFu;
  std::unordered_set<uint32_t> m_relatedOpportunities;
  uint32_t m_lastTimeRendered = 0;
  IBaseETuk* m_instance = nullptr;
  RuqTukDescription* m_description = nullptr;
  AbstractLot* m_homeLot = nullptr;
  bool m_outdoors = false;
  // The rig the object's animation controller was last initialised with (0 after the shutdown),
  // the global speed given to it and the number of initialisations.
  uint32_t m_rigID = 0;
  float m_animSpeed = 0.0f;
  int m_rigInits = 0;
  static CCollisionGrid* m_sCollisionGrid;
};
