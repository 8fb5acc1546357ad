// A notification for the live-mode screens: what the simulation hands to the notification screen
// (UI::TNSTarget::AddToQueue) through the live-mode service. The screen reads the kind and the
// texts; the icons and the last word travel with the record for the senders' use.
#pragma once

#include <cstdint>

#include "base/ELocString.h"

namespace UI {

// The notification kinds; the names of UI::TNSTypeNameToIdTable are their titles' keys.
enum eTNSTypes : int32_t {
  kTNSTukCriticalStage = 0,
  kTNSBillPayment = 1,
  kTNSUpcomingBirthday = 2,
  kTNSOpportunity = 3,
  kTNSMissingIngredient = 4,
  kTNSTutorialFirst = 5,
  kTNSTutorialLast = 10,
  kTNSSkillLevelUp = 11,
  kTNSEndOfWorkday = 12,
  kTNSWorkRelatedEvent = 13,
  kTNSMoodMoodlets = 14,
  kTNSWishes = 15,
  kTNSTraits = 16,
  kTNSNewAction = 17,
  kTNSRelationshipChange = 18,
  kTNSSocialActionResult = 19,
  kTNSTownEvolvedActionResult = 20,
  kTNSGivingBirth = 21,
  kTNSCurfew = 22,
  kTNSDoor = 23,
  kTNSDefault = 25,
};

struct stTNSParams {
  int32_t kind = kTNSDefault;
  ELocString text;
  // Used when the text handle is empty.
  const unsigned short* rawText = nullptr;
  uint32_t firstIcon = 0;
  int32_t third = 0;
  uint32_t secondIcon = 0;
  int32_t fifth = 0;
};

}  // namespace UI
