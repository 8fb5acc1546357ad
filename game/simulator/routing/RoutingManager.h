// A person's route search: its owner and the callback told when a search halts.
// PENDING(RoutingManager): the path search itself (person-routing issue).
#pragma once

class cXObject;

class RoutingManager {
 public:
  using HaltedCallback = void (*)(void* argument);
  void SetOwner(cXObject* owner) { m_owner = owner; }
  cXObject* GetOwner() const { return m_owner; }
  void RegisterRoutingHaltedCallback(HaltedCallback callback, void* argument) {
    m_halted = callback;
    m_argument = argument;
  }
  void Reset() { ++m_resets; }
  int GetResetCount() const { return m_resets; }

 private:
  cXObject* m_owner = nullptr;
  HaltedCallback m_halted = nullptr;
  void* m_argument = nullptr;
  int m_resets = 0;
};
