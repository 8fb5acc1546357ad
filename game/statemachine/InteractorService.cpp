/*
 * Holds the program's one InteractorService, assigned whole and read by const reference.
 */
#include "game/statemachine/InteractorService.h"

namespace {
InteractorService s_interactorService;
}  // namespace

void SetInteractorService(const InteractorService& service) { s_interactorService = service; }
const InteractorService& GetInteractorService() { return s_interactorService; }
