/*
 * Keeps the callbacks by value, so the caller's struct need not outlive the call.
 */
#include "game/simulator/persons/LifeEventScreens.h"

namespace {

LifeEventScreens sLifeEventScreens;

}  // namespace

void SetLifeEventScreens(const LifeEventScreens* screens) {
  sLifeEventScreens = screens != nullptr ? *screens : LifeEventScreens();
}

const LifeEventScreens& GetLifeEventScreens() { return sLifeEventScreens; }
