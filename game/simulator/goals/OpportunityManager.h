// A person's opportunities, owned by the person record. For a person outside the player's
// household it holds the requests (opportunities it offers, refreshed every six game hours and the
// day's alarm 298); for the player's persons the active opportunities, tracked through the event bus
// and an optional time-out alarm until they complete (rewards) or fail, and the completed ones.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/simulator/goals/Opportunity.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/persons/AlarmManager.h"

class ReconBuffer;
class Neighbor;
class cXObject;

namespace Simulation::Opportunities {

enum OpportunitiesStatus : int32_t {
  kRequestOffered = 0,
  kRequestUsedUp = 1,
  kFailed = 2,
  kCountedActive = 3,
  kActive = 4,
  kCompleted = 5,
};

// One opportunity of one person.
class OpportunityStatus {
 public:
  OpportunityStatus() : OpportunityStatus(0, kRequestOffered, 0, false) {}
  OpportunityStatus(OpportunityNames name, OpportunitiesStatus status, int8_t targetLength,
                    bool requiresTarget)
      : m_name(name),
        m_status(status),
        m_targetInteractionTime(targetLength),
        m_requiresTarget(requiresTarget) {}
  OpportunityNames GetOpportunityID() const { return m_name; }
  OpportunitiesStatus GetStatus() const { return m_status; }
  void SetStatus(OpportunitiesStatus status) { m_status = status; }
  uint8_t GetTargetInteractionTime() const { return static_cast<uint8_t>(m_targetInteractionTime); }
  void SetTargetInteractionTime(uint8_t time) {
    m_targetInteractionTime = static_cast<int8_t>(time);
  }
  bool IsTargetInteractionDone() const { return m_targetInteractionDone; }
  void SetTargetInteractionStatus(bool done) { m_targetInteractionDone = done; }
  bool RequiresTargetInteractionForCompletion() const { return m_requiresTarget; }
  int32_t GetNeighborGUID() const { return m_neighborGuid; }
  void SetNeighborGUID(int32_t guid) { m_neighborGuid = guid; }
  int32_t GetTargetedGUID() const { return m_targetedGuid; }
  void SetTargetedGUID(int32_t guid) { m_targetedGuid = guid; }
  int32_t GetSaveTime() const { return m_saveTime; }
  void SetSaveTime(int32_t seconds) { m_saveTime = seconds; }
  int32_t GetAlarmTime() const { return m_alarmTime; }
  void SetAlarmTime(int32_t seconds) { m_alarmTime = seconds; }
  std::vector<uint32_t>& AlarmIDs() { return m_alarmIds; }
  void AddAlarmID(uint32_t id) { m_alarmIds.push_back(id); }
  // Erases the first equal entry.
  void RemoveAlarmID(uint32_t id);
  // Removes every listed alarm from the game's alarm manager, then empties the list.
  void RemoveAllAlarms();
  const OpportunityTexts& GetTexts() const { return m_texts; }
  void SetTexts(const OpportunityTexts& texts) { m_texts = texts; }
  // Percent done: the target interaction's time (read unsigned) against the definition's target
  // length, or 100 / 0 for a done / open target interaction without a length; 0 without a
  // definition.
  int GetCompletionStatus() const;
  // The target for the opportunity panel: the targeted person, the rabbit hole's building or the
  // community-event place's logical lot; `type` gets the definition's target type.
  int32_t GetTargetedObjectGuidForUI(OpportunityTargetType& type) const;
  // The prerequisite events with their remaining counts; an entry may be null.
  std::vector<std::unique_ptr<EventInfo>>& Prerequisites() { return m_prerequisites; }
  // Nothing before version 160. Alarm identifiers read are each put at the front of the list.
  void DoStream(ReconBuffer* stream, int version);

 private:
  OpportunityNames m_name;
  OpportunitiesStatus m_status;
  int8_t m_targetInteractionTime;
  bool m_targetInteractionDone = false;
  bool m_requiresTarget;
  int32_t m_neighborGuid = 0;
  int32_t m_targetedGuid = 0;
  int32_t m_saveTime = 0;
  int32_t m_alarmTime = 0;
  std::vector<uint32_t> m_alarmIds;
  std::vector<std::unique_ptr<EventInfo>> m_prerequisites;
  OpportunityTexts m_texts;
};

// What the opportunities ask of the town beyond the person records: live objects by definition
// GUID, lots and the object catalogue. The world installs its answers; a missing one answers no.
struct OpportunityWorldHooks {
  // A live object made from the GUID exists (a rabbit-hole building, kind 2).
  bool (*liveObjectExists)(uint32_t guid) = nullptr;
  // The logical lot of the person's home holds a live object of the definition GUID (kind 7).
  bool (*homeLotHasObject)(const Neighbor* person, uint32_t guid) = nullptr;
  // Some logical lot of the town has an owning lot of the lot kind (kind 11).
  bool (*townHasLotKind)(int lotKind) = nullptr;
  // The logical lot at a world position, 0 for none (the community-event places).
  int32_t (*logicalLotAt)(float x, float y) = nullptr;
};
extern OpportunityWorldHooks gOpportunityWorldHooks;

class OpportunityManager : public AlarmListener, public Events::EventListener {
 public:
  // The last refresh is now.
  explicit OpportunityManager(Neighbor* record = nullptr);
  // Removes every event registration and alarm of the manager.
  ~OpportunityManager() override;
  OpportunityManager(const OpportunityManager&) = delete;
  OpportunityManager& operator=(const OpportunityManager&) = delete;

  // ---- The definitions (one game) ----
  // Builds one definition per row of "OpportunityData" of the objects database; a later row with
  // the same identifier replaces (and destroys) the earlier definition. No table: no definitions.
  static void InitData(const ERQuickdata* database);
  static void DestroyData();
  static const Opportunity* GetOpportunityDefinition(OpportunityNames name);
  static size_t GetDefinitionCount();
  // Seconds a request may wait before the persons around are refreshed.
  static constexpr int32_t sMaxTimeSpentWithoutAcceptingOpportunity = 6 * 3600;
  // The daily alarm's event id.
  static constexpr unsigned kDailyAlarmEvent = 298;
  static bool IsDialogueDisplayed() { return smDialogueIsDisplayed; }
  // The debug option "add_opportunity": 1 to 296 makes every refresh give that request only. The
  // game installs the option of its game-wide state; without it, smAddOpportunity holds the value.
  static int16_t smAddOpportunity;
  static void SetAddOpportunityOption(int16_t (*option)()) { s_addOpportunityOption = option; }
  static int16_t GetAddOpportunity() {
    return s_addOpportunityOption != nullptr ? s_addOpportunityOption() : smAddOpportunity;
  }

  // Its part of the person record's save stream: from version 160 the active, completed and
  // request maps and the owner's GUID, from 201 the last refresh time. A damaged stream fails.
  void DoStream(ReconBuffer* stream, int version);
  using StatusMap = std::map<OpportunityNames, OpportunityStatus>;
  StatusMap& ActiveMap() { return m_active; }
  StatusMap& CompletedMap() { return m_completed; }
  StatusMap& RequestMap() { return m_requests; }
  int32_t GetLastRefreshTime() const { return m_lastRefresh; }
  void SetLastRefreshTime(int32_t seconds) { m_lastRefresh = seconds; }
  // Set on construction and after a load: the next update registers the active opportunities'
  // events again.
  bool NeedsReRegister() const { return m_reRegister; }
  Neighbor* GetNeighbor() const { return m_record; }

  // ---- Life cycle ----
  // The person's tick: events registered again after a load, the tutorial, the refresh of the
  // requests around the selected person, the request balloon.
  void Update();
  // Refreshes this person's requests (not for the selected person's household).
  void UpdateOpportunities();
  void ClearInActiveOpportunities();
  void AssignOpportunityRequest();
  void OnAlarmReceive(Alarm* alarm) override;
  int ProcessEvent(Events::EventID id, unsigned int key, const Events::EventNotifyParams& params)
      override;
  int GetRefreshCount() const { return m_refreshes; }

  // ---- Offer and acceptance (on the asker's manager) ----
  void ShowOpportunityUI(Neighbor* giver, OpportunityNames name);
  // Button 0 accepts the open offer; any answer closes it.
  void AcceptOpportunityRequestCallback(int button);
  OpportunityNames GetPendingOpportunity() const { return m_pendingName; }
  int32_t GetPendingTarget() const { return m_pendingTarget; }
  const OpportunityTexts& GetPendingTexts() const { return m_pendingTexts; }
  bool SetupOpportunityObjects(const Opportunity* definition);
  void SetupOpportunityTarget(const Opportunity* definition);
  void SetupOpportunityEvents(const Opportunity* definition);

  // ---- Completion ----
  bool HandleCompletionEvent(const Opportunity* definition, const EventInfo* event);
  bool FinalizeOpportunityCommon(const Opportunity* definition, bool success,
                                 StatusMap::iterator& position);
  StatusMap::iterator EndOpportunity(OpportunityNames name, OpportunitiesStatus status);
  void AwardRewards(OpportunityNames name, bool success);
  void SetOpportunityStatus(OpportunityNames name, OpportunitiesStatus status);
  void SetOpportunityRequestStatus(OpportunityNames name, OpportunitiesStatus status);
  void SetOpportunityRequestAssignmentNeighborGUID(OpportunityNames name, int32_t guid);
  // Ends the active career opportunities of the career (status 1) and drops its requests.
  void ClearCurrentCareerOpportunities(int careerId);

  // ---- Requirements, targets, items ----
  bool IsOpportunityDoable(OpportunityNames name) const;
  bool IsMeetingOpportunityRequirement(const Opportunity* definition) const;
  bool IsMeetingRequirement(const RequirementInfo& requirement) const;
  // The mean of the grades summed as whole numbers; -1 without grades.
  static float MeanGrade(const std::vector<int8_t>& grades);
  int32_t GetTargetedTukGuid(OpportunityTargetType type, OpportunityTargetTuk kind) const;
  bool IsMeetingTargetInterfaceRequirements(OpportunityTargetType kind, unsigned char data,
                                            cXObject* object, const Opportunity* definition) const;
  bool IsMeetingTargetTimeRequirement(const Opportunity* definition) const;
  // The same rule for a day of the week (0 to 6) and a time of day in seconds.
  static bool IsInTargetTimeWindow(const Opportunity* definition, int day, int seconds);
  bool IsMeetingTargetObjectRequirement(const Opportunity* definition, bool allowTake);
  bool CheckObjectsInTukInventory(const ObjectInfo* item, OpportunityObjectStateForCompletion state,
                                  int number, bool take);
  void CheckPaintingInTukInventory(int32_t guid, bool take, int& found, int needed, int minimum);
  void ClearOpportunityItemsInInventory(OpportunityNames name);

  // ---- Queries ----
  // Requests and active opportunities entered directly (tests, seeds), with what the definition
  // would give (its target length, whether it has a target).
  void AddOpportunityRequest(OpportunityNames name);
  void AddActiveOpportunity(OpportunityNames name, int8_t targetLength, bool requiresTarget);
  const OpportunityStatus* GetActiveStatus(OpportunityNames name) const;
  const OpportunityStatus* GetRequestStatus(OpportunityNames name) const;
  // The first request, in number order, with status 0, 1 or 2 that the asker may do; 0 for none.
  int32_t HasOpportunityRequest(Neighbor* asker) const;
  short HasOpportunityTargetInteraction(OpportunityTargetType type, unsigned char data,
                                        cXObject* object) const;
  OpportunityNames GetOpportunityTargetInteraction(OpportunityTargetType type, unsigned char data,
                                                   cXObject* object, unsigned char index);
  // On the active status: 0 / false / nothing when there is none.
  uint8_t GetTargetInteractionTime(OpportunityNames name) const;
  void SetTargetInteractionTime(OpportunityNames name, unsigned char time);
  bool IsTargetInteractionDone(OpportunityNames name) const;
  void SetTargetInteractionDone(OpportunityNames name, bool done);
  void GetActiveOpportunities(std::vector<OpportunityStatus*>& out);
  int GetNumberOfCompletedOpportunities() const { return static_cast<int>(m_completed.size()); }
  int GetTimeRemainingBeforeTimeOutInMinutes(OpportunityNames name) const;
  int GetTimeRemainingBeforeTimeOutInHours(OpportunityNames name) const;
  // Shows the text as an opportunity notification (kind 3) on the live-mode screens.
  static void ShowOpportunityTNS(const unsigned short* text);
  void UpdateSpritesUI();
  // Whether the request balloon shows over the owner.
  bool IsBalloonShown() const { return m_balloonShown; }

 private:
  OpportunityStatus* FindActive(OpportunityNames name);
  static void StreamMap(StatusMap& map, ReconBuffer* stream, int version);
  static void DialogAnswer(void* context, int button);
  void RegisterCompletionEvent(const Opportunity* definition, int32_t target, bool add);
  bool OwnerIsGiverSide() const;

  static inline bool smDialogueIsDisplayed = false;
  static inline int16_t (*s_addOpportunityOption)() = nullptr;

  Neighbor* m_record;
  StatusMap m_active;
  StatusMap m_completed;
  StatusMap m_requests;
  Neighbor* m_pendingGiver = nullptr;
  OpportunityNames m_pendingName = 0;
  int32_t m_pendingTarget = 0;
  OpportunityTexts m_pendingTexts;
  int32_t m_lastRefresh = 0;
  bool m_reRegister = true;
  bool m_balloonShown = false;
  int m_refreshes = 0;
};

}  // namespace Simulation::Opportunities
