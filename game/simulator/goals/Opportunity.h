// The opportunities every person may give or take: one definition per row of the objects
// database's table "OpportunityData" (212-byte big-endian rows whose sub-records are reached through
// the image's relative pointers), the small records a definition and a person's status share, and
// the eight texts of an opportunity with the placeholders that personalise them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/BE.h"
#include "base/ELocString.h"
#include "base/EString2.h"
#include "base/RelPtr.h"
#include "game/simulator/needs/EventManager.h"

class ERQuickdata;
class ReconBuffer;

namespace Simulation::Opportunities {

// Opportunity identifiers: 1 to 296 are opportunities, 0 is none.
using OpportunityNames = int;
constexpr OpportunityNames kNoOpportunity = 0;
constexpr OpportunityNames kFirstOpportunity = 1;
constexpr OpportunityNames kLastOpportunity = 296;

using OpportunityTargetType = int;
enum : int { kTargetNone = 0, kTargetTuk = 1, kTargetRabbitHole = 2, kTargetCommunityEvent = 3 };
// The target-person kinds of a target-type-1 opportunity.
using OpportunityTargetTuk = int;
using OpportunityObjectStateForCompletion = int;
enum : int { kTypeCareer = 1, kTypeSkill = 2 };
enum : int { kTimeoutByAlarm = 1 };

// ---- The stored table (read in place) ---------------------------------------------------------

struct OpportunityEventData {
  BE<int32_t> eventId;
  BE<uint32_t> typeKey;
  uint8_t countType;
  uint8_t unused9;
  BE<uint16_t> count;
};
static_assert(sizeof(OpportunityEventData) == 12);

struct OpportunityRequirementData {
  uint8_t kind;
  uint8_t unused1[3];
  BE<int32_t> data;
  uint8_t minimum;
  uint8_t maximum;
  uint8_t unused10[2];
};
static_assert(sizeof(OpportunityRequirementData) == 12);

struct OpportunityRewardData {
  uint8_t kind;
  uint8_t modifier;
  BE<int16_t> value;
};
static_assert(sizeof(OpportunityRewardData) == 4);

struct OpportunityObjectData {
  uint8_t kind;
  uint8_t unused1[3];
  BE<int32_t> typeId;
  BE<int32_t> data;
};
static_assert(sizeof(OpportunityObjectData) == 12);

struct OpportunityData {
  BE<int32_t> id;                        // 0
  BE<uint32_t> textKeys[7];              // 4: name .. progress
  uint8_t category;                      // 32
  uint8_t unused33[3];                   //
  BE<uint32_t> icon;                     // 36
  uint8_t reserved40;                    // 40
  uint8_t ordered;                       // 41
  uint8_t unused42[2];                   //
  uint8_t timeoutEventType;              // 44
  uint8_t timeoutData;                   // 45
  uint8_t unused46[2];                   //
  BE<int32_t> timeoutTime;               // 48
  uint8_t unused52[8];                   //
  RelPtr<const OpportunityEventData> events[3];          // 60
  RelPtr<const OpportunityEventData> completionEvent;    // 72
  uint8_t type;                          // 76
  uint8_t targetType;                    // 77
  uint8_t targetData;                    // 78
  uint8_t unused79;                      //
  BE<uint32_t> targetInteractionNameKey;  // 80
  uint8_t reserved84;                    // 84
  uint8_t targetLength;                  // 85
  uint8_t targetDays;                    // 86
  uint8_t unused87;                      //
  BE<int32_t> targetStartTime;           // 88
  BE<int32_t> targetEndTime;             // 92
  RelPtr<const OpportunityObjectData> targetInteractionItem;  // 96
  uint8_t targetInteractionNumItemsReqd;  // 100
  uint8_t targetInteractionItemsDeleted;  // 101
  uint8_t unused102[2];                  //
  RelPtr<const OpportunityObjectData> objectData;  // 104
  uint8_t objectStateForCompletion;      // 108
  uint8_t unused109;                     //
  uint8_t objectRequiredOnCompletion;    // 110
  uint8_t deleteObjectOnCompletion;      // 111
  uint8_t unused112[12];                 //
  RelPtr<const OpportunityRequirementData> requirements[4];  // 124
  uint8_t reserved140;                   // 140
  uint8_t unused141[3];                  //
  RelPtr<const OpportunityRewardData> completionRewards[3];  // 144
  uint8_t unused156[36];                 //
  RelPtr<const OpportunityRewardData> failureRewards[3];     // 192
  uint8_t unused204[4];                  //
  uint8_t reserved208;                   // 208
  uint8_t unused209[3];                  //
};
static_assert(sizeof(OpportunityData) == 212);

// ---- Records a definition and a person's status share ------------------------------------------

// An event an opportunity waits for, with the count still to go.
struct EventInfo {
  Events::EventID eventId = 0;
  uint32_t typeKey = 0;
  int32_t countType = 0;
  uint16_t count = 0;
  Events::EventID GetEventID() const { return eventId; }
  uint32_t GetEventType() const { return typeKey; }
  int32_t GetEventCountType() const { return countType; }
  uint16_t GetEventCount() const { return count; }
  void SetEventCount(uint16_t value) { count = value; }
  // Nothing before version 160; the type key is 8-bit before version 186.
  void DoStream(ReconBuffer* stream, int version);
  bool operator==(const EventInfo&) const = default;
};

// True for a record of that event identifier and type key (never for a null record).
struct IdsMatch {
  Events::EventID id;
  uint32_t key;
  bool operator()(const EventInfo* e) const {
    return e != nullptr && e->eventId == id && e->typeKey == key;
  }
  bool operator()(const std::unique_ptr<EventInfo>& e) const { return (*this)(e.get()); }
};

struct RequirementInfo {
  int32_t type = 0;
  int32_t data = 0;
  uint8_t minimum = 0;
  uint8_t maximum = 0;
  int32_t GetRequirementType() const { return type; }
  int32_t GetRequirementData() const { return data; }
  uint8_t GetRequirementMinRange() const { return minimum; }
  uint8_t GetRequirementMaxRange() const { return maximum; }
};

struct RewardInfo {
  int32_t type = 0;
  uint8_t modifier = 0;
  int16_t value = 0;
  int32_t GetRewardType() const { return type; }
  uint8_t GetRewardModifierType() const { return modifier; }
  int16_t GetRewardValue() const { return value; }
};

struct ObjectInfo {
  int32_t type = 0;
  int32_t typeId = 0;
  int32_t data = 0;
  int32_t GetObjectType() const { return type; }
  int32_t GetObjectTypeId() const { return typeId; }
  int32_t GetObjectData() const { return data; }
};

// ---- The definition ---------------------------------------------------------------------------

class Opportunity {
 public:
  // Built from a row of a loaded image; a sub-record that does not lie inside the image counts as
  // absent.
  Opportunity(const OpportunityData& row, const ERQuickdata& image);
  virtual ~Opportunity() = default;
  Opportunity(const Opportunity&) = delete;
  Opportunity& operator=(const Opportunity&) = delete;

  // The text keys, in the order of OpportunityTextIndex: 0 name .. 6 progress, 7 the target
  // interaction's name.
  uint32_t GetTextKey(int index) const;

  OpportunityNames GetOpportunityID() const { return m_id; }
  ELocString GetName() const { return Text(0); }
  ELocString GetDescription() const { return Text(1); }
  ELocString GetHint() const { return Text(2); }
  ELocString GetCompletion() const { return Text(3); }
  ELocString GetSecondaryCompletion() const { return Text(4); }
  ELocString GetFailure() const { return Text(5); }
  ELocString GetProgress() const { return Text(6); }
  ELocString GetTargetInteractionName() const { return Text(7); }
  int32_t GetType() const { return m_type; }
  uint8_t GetCategory() const { return m_category; }
  uint32_t GetIcon() const { return m_icon; }
  bool IsOrdered() const { return m_ordered; }
  int32_t GetTimoutEventType() const { return m_timeoutEventType; }
  uint8_t GetTimoutData() const { return m_timeoutData; }
  int32_t GetTimoutTime() const { return m_timeoutTime; }
  const EventInfo* GetCompletionEvent() const { return m_completionEvent.get(); }
  OpportunityTargetType GetTargetType() const { return m_targetType; }
  uint8_t GetTargetData() const { return m_targetData; }
  uint8_t GetTargetLength() const { return m_targetLength; }
  int32_t GetTargetDays() const { return m_targetDays; }
  int32_t GetTargetStartTime() const { return m_targetStart; }
  int32_t GetTargetEndTime() const { return m_targetEnd; }
  const ObjectInfo* GetTargetInteractionItem() const { return m_targetItem.get(); }
  uint8_t GetTargetInteractionNumItemsReqd() const { return m_targetItemsNeeded; }
  bool GetTargetInteractionItemsDeleted() const { return m_targetItemsDeleted == 1; }
  const ObjectInfo* GetObjectData() const { return m_object.get(); }
  int32_t GetObjectStateForCompletion() const { return m_objectState; }
  bool GetObjectRequiredOnCompletion() const { return m_objectRequired; }
  bool ShouldDeleteObjectOnCompletion() const { return m_deleteObject; }
  const std::vector<std::unique_ptr<EventInfo>>& GetEventListeners() const { return m_events; }
  const std::vector<std::unique_ptr<RequirementInfo>>& GetRequirements() const {
    return m_requirements;
  }
  const std::vector<std::unique_ptr<RewardInfo>>& GetCompletionRewards() const {
    return m_completionRewards;
  }
  const std::vector<std::unique_ptr<RewardInfo>>& GetFailureRewards() const {
    return m_failureRewards;
  }

 private:
  ELocString Text(int index) const;

  OpportunityNames m_id;
  uint32_t m_keys[8];
  int32_t m_type;
  uint8_t m_category;
  uint32_t m_icon;
  bool m_reserved40;
  bool m_ordered;
  int32_t m_timeoutEventType;
  uint8_t m_timeoutData;
  int32_t m_timeoutTime;
  std::unique_ptr<EventInfo> m_completionEvent;
  OpportunityTargetType m_targetType;
  uint8_t m_targetData;
  uint8_t m_reserved84;
  uint8_t m_reserved208;
  uint8_t m_targetLength;
  int32_t m_targetDays;
  int32_t m_targetStart;
  int32_t m_targetEnd;
  std::unique_ptr<ObjectInfo> m_targetItem;
  uint8_t m_targetItemsNeeded;
  uint8_t m_targetItemsDeleted;
  std::unique_ptr<ObjectInfo> m_object;
  int32_t m_objectState;
  bool m_objectRequired;
  bool m_deleteObject;
  std::vector<std::unique_ptr<EventInfo>> m_events;
  std::vector<std::unique_ptr<RequirementInfo>> m_requirements;
  uint8_t m_reserved140;
  std::vector<std::unique_ptr<RewardInfo>> m_completionRewards;
  std::vector<std::unique_ptr<RewardInfo>> m_failureRewards;
};

// ---- Texts ------------------------------------------------------------------------------------

namespace OpportunityTextIndex {
enum Type : int {
  kName = 0,
  kDescription = 1,
  kHint = 2,
  kCompletion = 3,
  kSecondaryCompletion = 4,
  kFailure = 5,
  kProgress = 6,
  kTargetInteractionName = 7,
  kCount = 8
};
}

class OpportunityTexts {
 public:
  OpportunityTexts() = default;
  OpportunityTexts(const OpportunityTexts&) = default;
  OpportunityTexts& operator=(const OpportunityTexts&) = default;
  // The eight texts of the definition's keys; nothing for null.
  void SetData(const Opportunity* definition);
  void ResetData();
  // The text at the index; an empty text for an index outside 0 to 7.
  ELocString GetLocString(int index) const;
  EString2& Text(int index) { return m_texts[index]; }
  const EString2& Text(int index) const { return m_texts[index]; }

 private:
  EString2 m_texts[OpportunityTextIndex::kCount];
};

// "{TukName}", "{RabbitHoleName}", "{TukCareerLevel}", "{Number}".
extern const unsigned short* const gszOpportunityTextToReplace[4];
enum : int { kPlaceholderTukName = 0, kPlaceholderRabbitHoleName, kPlaceholderCareerLevel,
             kPlaceholderNumber };

// The texts of the definition, with the target person's full name (target type 1, `target` its
// GUID) or the rabbit hole's catalogue name (target type 2, `target` 1 to 14) in place of their
// placeholders. Unchanged texts without a definition.
void UpdateOpportunityTexts(OpportunityNames name, int32_t target, OpportunityTexts& texts);
void UpdateOpportunityTextCommon(const EString2& placeholder, const EString2& replacement,
                                 OpportunityTexts& texts);
// Replaces every occurrence of the placeholder; the search goes on after each inserted text, so a
// replacement that holds the placeholder itself is inserted once per occurrence.
void UpdateOpportunityTextEntry(EString2& text, const EString2& replacement,
                                const EString2& placeholder);

// The rabbit-hole building of a rabbit-hole identifier: 1 to 14 name buildings, 15 none; 0 outside
// 1 to 15.
uint32_t RabbitHoleGuid(int id);

}  // namespace Simulation::Opportunities
