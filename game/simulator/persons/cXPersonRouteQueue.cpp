// Persons take turns at path searches and requests to move: at most one per simulator tick, the
// others waiting in a first-in-first-out queue shared by all persons.
#include "game/simulator/persons/cXPerson.h"

Queue<cXPerson*, 24> cXPerson::s_RoutingQueue;
Queue<cXPerson*, 24> cXPerson::s_TrappedQueue;
int cXPerson::s_nNumRoutedThisFrame = 0;

bool cXPerson::CanRouteThisFrame() const {
  if (s_nNumRoutedThisFrame >= 1) return false;
  return s_RoutingQueue.Count() == 0 || s_RoutingQueue.Peek(0) == this;
}

void cXPerson::JoinRoutingQueue() {
  if (m_inRoutingQueue) return;
  // A full queue keeps nobody more: the person asks again next tick.
  if (s_RoutingQueue.Enqueue(this)) m_inRoutingQueue = true;
}

bool cXPerson::PopFromRoutingQueue(cXPerson* person) {
  if (person == nullptr) return false;
  if (s_RoutingQueue.Count() == 0) return true;
  if (s_RoutingQueue.Peek(0) != person) return false;
  cXPerson* head = nullptr;
  s_RoutingQueue.Dequeue(head);
  if (!s_RoutingQueue.Contains(person)) person->m_inRoutingQueue = false;
  return true;
}

void cXPerson::RemoveAllFromRoutingQueue(cXPerson* person) {
  while (s_RoutingQueue.RemoveItem(person)) {
  }
  while (s_TrappedQueue.RemoveItem(person)) {
  }
  if (person != nullptr) person->m_inRoutingQueue = person->m_inTrappedQueue = false;
}

bool cXPerson::AskOthersToMove(const std::shared_ptr<XRoute>& leg) {
  // PENDING(cXPerson): finding the blocker on a probe path and its step aside.
  (void)leg;
  return false;
}
