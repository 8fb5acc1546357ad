#include "game/interactor/InteractorServiceLinks.h"

#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/statemachine/InteractorService.h"

namespace {

using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::InteractorType;
using InteractorModule::kInteractorNone;

bool InteractorLinksHasInteractor(int player) {
  return InteractorManager::GetSingleton().GetPlayerInteractor(player, kInteractorNone) != nullptr;
}

void InteractorLinksResetInput(int player) {
  if (Interactor* interactor =
          InteractorManager::GetSingleton().GetPlayerInteractor(player, kInteractorNone))
    interactor->ResetInputState();
}

int32_t InteractorLinksType(int player) {
  return InteractorManager::GetSingleton().GetPlayerInteractorType(player);
}

void InteractorLinksChange(int player, int32_t type) {
  Interactor::InteractorParams params;
  params.type = InteractorType(type);
  params.playerId = player;
  InteractorManager::GetSingleton().ChangeActiveInteractor(params);
}

}  // namespace

void InstallInteractorServiceLinks() {
  InteractorService service;
  service.hasPlayerInteractor = &InteractorLinksHasInteractor;
  service.resetPlayerInputState = &InteractorLinksResetInput;
  service.getPlayerInteractorType = &InteractorLinksType;
  service.changeActiveInteractor = &InteractorLinksChange;
  service.initializeModule = &InteractorModule::InitializeInteractorModule;
  service.shutdownModule = &InteractorModule::ShutdownInteractorModule;
  service.update = [](float step) { InteractorManager::GetSingleton().Update(step); };
  SetInteractorService(service);
}
