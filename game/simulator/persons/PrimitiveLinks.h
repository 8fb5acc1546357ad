// What the behaviour machine's primitives reach of the simulator above the objects: the alarm
// manager at the game clock's time, the persons' actions and moodlets, the records' careers,
// opportunities, rewards, social managers, relationships and wishes, the family funds and the
// passive influences; and the person side of the presentation primitives (selection, animators,
// conversations, stock animations). The simulator's object links hold one; it installs its answers
// into `cXObject::sPrimitiveHooks` and `cXObject::sPresentationHooks` when made and puts back what
// was there when it goes.
#pragma once

class BString2;

#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/persons/HouseholdLinks.h"

class PrimitiveLinks {
 public:
  PrimitiveLinks();
  ~PrimitiveLinks();
  PrimitiveLinks(const PrimitiveLinks&) = delete;
  PrimitiveLinks& operator=(const PrimitiveLinks&) = delete;

 private:
  PrimitiveHooks m_previousHooks;
  PresentationHooks m_previousPresentation;
  // The generic calls' household service while the links exist.
  HouseholdLinks m_households;
  HouseholdService* m_previousHouseholds = nullptr;
  // The token names of the UI strings while the links exist.
  bool (*m_previousTokenName)(short tokenID, BString2* out) = nullptr;
  bool (*m_previousJobDays)(short, short, uint8_t*, int, int*) = nullptr;
};
