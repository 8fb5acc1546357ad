// The table of global manager clients and their start orders (static members only).
#pragma once

#include <cstdint>

class EGlobalManagerClient;

struct EGMClientData {
  EGlobalManagerClient* client;
  int32_t order;
};

class EGlobalManager {
 public:
  static constexpr int kMaxClients = 32;

  // Stores the client at the end of the table. False when the table is full (the client is not
  // kept).
  static bool Register(EGlobalManagerClient* client, int order);
  // Removes a client (a destroyed client must not stay in the table).
  static void Unregister(EGlobalManagerClient* client);
  // Sorts the table by order and starts the clients not yet started; false at the first client that
  // fails (the clients before it stay started; the next start-up tries it again).
  static bool Startup();
  // Shuts the started clients down, last started first.
  static void Shutdown();

  static EGMClientData m_clients[kMaxClients];
  static int32_t m_nClients;
  static int32_t m_nStartedUpClients;
  static uint8_t m_startupComplete;
  static uint8_t m_shutdownComplete;
};
