// The base of engine singletons that start in a fixed order and shut down in the reverse order. A
// client registers itself with its start order when constructed; Startup starts every registered
// client once, lowest order first; Shutdown (also run by the first client destroyed) shuts the
// started clients down in reverse.
#pragma once

class EGlobalManagerClient {
 public:
  explicit EGlobalManagerClient(int order);
  // Shuts every started client down, then removes this client from the table.
  virtual ~EGlobalManagerClient();
  EGlobalManagerClient(const EGlobalManagerClient&) = delete;
  EGlobalManagerClient& operator=(const EGlobalManagerClient&) = delete;

  virtual bool ManagedStartup() { return true; }
  virtual void ManagedShutdown() {}

  // True at once when start-up is complete; otherwise starts the clients not yet started.
  static bool Startup();
  // Nothing when shutdown is complete; otherwise shuts the started clients down in reverse.
  static void Shutdown();
};
