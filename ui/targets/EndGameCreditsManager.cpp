/*
 * Names the target between binding its default functors and running the base initialisation, which
 * the destructor undoes.
 */
#include "ui/targets/EndGameCreditsManager.h"

EndGameCreditsManager::EndGameCreditsManager() {
  BindDefaultFunctors();
  m_name = "EndGameCreditsManager";
  UIObjectBaseInit();
}

EndGameCreditsManager::~EndGameCreditsManager() { UIObjectBaseClean(); }
