/*
 * Keeps the client table and its started count. Startup sorts the table and starts clients from
 * index m_nStartedUpClients on, counting each success; Shutdown walks that count back down to
 * zero.
 */
#include "base/core/EGlobalManager.h"

#include "base/core/EGlobalManagerClient.h"

EGMClientData EGlobalManager::m_clients[kMaxClients];
int32_t EGlobalManager::m_nClients = 0;
int32_t EGlobalManager::m_nStartedUpClients = 0;
uint8_t EGlobalManager::m_startupComplete = 0;
// Begins at 1 so that a shutdown before any start-up returns at once.
uint8_t EGlobalManager::m_shutdownComplete = 1;

bool EGlobalManager::Register(EGlobalManagerClient* client, int order) {
  if (m_nClients >= kMaxClients) return false;
  m_clients[m_nClients].client = client;
  m_clients[m_nClients].order = order;
  ++m_nClients;
  return true;
}

void EGlobalManager::Unregister(EGlobalManagerClient* client) {
  for (int i = 0; i < m_nClients; ++i) {
    if (m_clients[i].client != client) continue;
    for (int j = i + 1; j < m_nClients; ++j) m_clients[j - 1] = m_clients[j];
    --m_nClients;
    // With 2 of 3 clients started, removing entry 0 leaves 1 started; an unchanged count would
    // make the next start-up skip a client.
    if (i < m_nStartedUpClients) --m_nStartedUpClients;
    return;
  }
}

bool EGlobalManager::Startup() {
  if (m_startupComplete) return true;
  m_startupComplete = 1;
  m_shutdownComplete = 0;
  // Each position is compared with every later one; entries of equal order are not swapped.
  for (int i = 0; i < m_nClients; ++i) {
    for (int j = i + 1; j < m_nClients; ++j) {
      if (m_clients[j].order < m_clients[i].order) {
        EGMClientData swap = m_clients[i];
        m_clients[i] = m_clients[j];
        m_clients[j] = swap;
      }
    }
  }
  for (int i = m_nStartedUpClients; i < m_nClients; ++i) {
    if (!m_clients[i].client->ManagedStartup()) {
      // m_shutdownComplete stays 0, so Shutdown can still stop the clients started before this
      // one.
      m_startupComplete = 0;
      return false;
    }
    ++m_nStartedUpClients;
  }
  return true;
}

void EGlobalManager::Shutdown() {
  if (m_shutdownComplete) return;
  // Set before the loop, so a Shutdown called from inside a ManagedShutdown returns at once.
  m_shutdownComplete = 1;
  m_startupComplete = 0;
  while (m_nStartedUpClients >= 1) {
    m_clients[m_nStartedUpClients - 1].client->ManagedShutdown();
    --m_nStartedUpClients;
  }
}
