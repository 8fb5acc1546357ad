/*
 * Wraps plain functions in heap commands; the default Delete frees them, so a command not made
 * with new must override it.
 */
#include "engine/core/Background.h"

#include "engine/core/EEvent.h"

Background* _pBackground = nullptr;

void BackgroundCmd::Delete() { delete this; }

void FlushBackgroundCmd::Execute() {
  if (m_event != nullptr) m_event->Signal();
}

bool Background::ExecuteRoutine(void (*routine)()) {
  return SendCommand(new ExecuteRoutineBackgroundCmd(routine));
}
