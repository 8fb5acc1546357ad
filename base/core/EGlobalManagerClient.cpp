/*
 * Ties each client's lifetime to its entry in the manager's table.
 */
#include "base/core/EGlobalManagerClient.h"

#include "base/core/EGlobalManager.h"

EGlobalManagerClient::EGlobalManagerClient(int order) { EGlobalManager::Register(this, order); }

EGlobalManagerClient::~EGlobalManagerClient() {
  // Derived overrides no longer apply here, so this client gets the base ManagedShutdown.
  Shutdown();
  EGlobalManager::Unregister(this);
}

bool EGlobalManagerClient::Startup() {
  if (EGlobalManager::m_startupComplete) return true;
  return EGlobalManager::Startup();
}

void EGlobalManagerClient::Shutdown() {
  if (EGlobalManager::m_shutdownComplete) return;
  EGlobalManager::Shutdown();
}
