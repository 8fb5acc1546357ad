/*
 * Keeps live commanders in an intrusive list, joined on construction and left on destruction, and
 * walks it to broadcast commands.
 */
#include "game/simulator/objects/Commander.h"

Commander* Commander::sList = nullptr;
int Commander::sId = 0;

Commander::Commander() : m_next(sList), m_id(sId++) { sList = this; }

Commander::~Commander() {
  // link addresses the pointer leading to the current commander, sList or a predecessor's m_next,
  // so unlinking the head needs no special case.
  for (Commander** link = &sList; *link != nullptr; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      return;
    }
  }
}

bool Commander::DoCommand(short command, int argument) {
  (void)command;
  (void)argument;
  return false;
}

bool GlobalDispatch(short command, int argument) {
  bool handled = false;
  for (Commander* c = Commander::sList; c != nullptr;) {
    Commander* next = c->m_next;  // read first: the commander may unlink itself
    if (c->DoCommand(command, argument)) handled = true;
    c = next;
  }
  return handled;
}
