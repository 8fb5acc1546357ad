/*
 * Holds the installed service in a pointer that is never null, since installing null selects the
 * default object.
 */
#include "game/simulator/objects/GameFlowService.h"

namespace {
GameFlowService s_defaultGameFlowService;
GameFlowService* s_gameFlowService = &s_defaultGameFlowService;
}  // namespace

GameFlowService* GetGameFlowService() { return s_gameFlowService; }

GameFlowService* SetGameFlowService(GameFlowService* service) {
  GameFlowService* previous = s_gameFlowService;
  s_gameFlowService = service != nullptr ? service : &s_defaultGameFlowService;
  // The default is reported as null, so passing the result back to this function restores the
  // earlier state.
  return previous == &s_defaultGameFlowService ? nullptr : previous;
}
