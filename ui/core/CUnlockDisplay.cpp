/*
 * Steps a display and its objects through two linked state machines, at most one state per Update.
 * Objects move before the display, so the display judges flags they set in the same call. It waits
 * for a start request, then until all objects are ready, triggers them, and turns visible once all
 * are active. Pausing stops the objects but not the display's own states.
 */
#include "ui/core/CUnlockDisplay.h"

void CUnlockDisplayObject::Update() {
  switch (m_state) {
    case 0:
    case 1:
      m_state = 2;
      break;
    case 2:
      m_ready = true;
      if (m_triggered) m_state = 3;
      break;
    case 3:
      m_active = true;
      m_state = 4;
      break;
    default:
      m_done = true;
      break;
  }
}

void CUnlockDisplayObject::SetMultiColorIndex(int index) { m_multiColorIndex = index; }

CUnlockDisplay::~CUnlockDisplay() {
  for (CUnlockDisplayObject* object : m_objects) delete object;
}

void CUnlockDisplay::Update() {
  if (!m_paused) {
    for (CUnlockDisplayObject* object : m_objects) object->Update();
  }
  switch (m_state) {
    case 0:
      if (m_startRequest != 0) m_state = 1;
      break;
    case 1:
      m_state = 2;
      break;
    case 2: {
      // A display without objects counts as ready at once.
      bool ready = true;
      for (CUnlockDisplayObject* object : m_objects) {
        if (!object->IsReady()) ready = false;
        // The largest radius only grows, over every update spent in this state.
        if (object->GetRadius() > m_largestRadius) m_largestRadius = object->GetRadius();
      }
      if (ready) m_state = 3;
      break;
    }
    case 3:
      for (CUnlockDisplayObject* object : m_objects) object->SetTrigger();
      m_displaying = true;
      m_state = 4;
      break;
    case 4:
      m_visible = true;
      for (CUnlockDisplayObject* object : m_objects) {
        if (!object->IsActive() || !object->IsReady()) m_visible = false;
      }
      break;
    // Reached through Finish, which sets state 5.
    default:
      m_finished = true;
      m_displaying = false;
      break;
  }
}

void CUnlockDisplay::SetDisplayBox(float left, float top, float right, float bottom) {
  if (right - left <= 0.0f) right = left + 0.01f;
  if (bottom - top <= 0.0f) bottom = top + 0.01f;
  m_box[0] = left;
  m_box[1] = top;
  m_box[2] = right;
  m_box[3] = bottom;
}
