/*
 * Decides whether the cursor is shown and how it looks, and passes changes on to the Flash movie.
 * Owners file show and hide requests on a stack, and the topmost one wins. Setters compare with
 * the last value first, so the movie is called only on a change. Positions are kept here and held
 * inside a rectangle while clamping is enabled.
 */
#include "ui/core/CURTarget.h"

#include <cstdio>

#include "engine/core/EControllerManager.h"

CURTarget* CURTarget::s_SingletonCURTarget = nullptr;

// Created on first use; after Shutdown the next call makes a new one.
CURTarget* CURTarget::Instance() {
  if (!s_SingletonCURTarget) s_SingletonCURTarget = new CURTarget();
  return s_SingletonCURTarget;
}

void CURTarget::Shutdown() {
  delete s_SingletonCURTarget;
  s_SingletonCURTarget = nullptr;
}

CURTarget::CURTarget() {
  BindDefaultFunctors();
  m_name = "CURTarget";
  UIObjectBaseInit();
}

CURTarget::~CURTarget() = default;

// ---- The request stack ----

int CURTarget::PushRequest(bool show, const char* owner) {
  // A full stack files nothing: answering the last slot would hand the caller another owner's
  // request, which the caller's later cancel would remove.
  if (m_top + 1 >= kStackSize) return 0;
  ++m_top;
  // The slot index doubles as the handle. Slot 0 is never given out, so handle 0 means "no
  // request".
  m_stack[m_top].Set(m_top, show, owner);
  return m_top;
}

int CURTarget::DoAddRemoveFromStack(bool show, int handle, const char* owner) {
  if (handle == 0) return PushRequest(show, owner);
  if (handle < 0 || handle >= kStackSize) return 0;
  CursorStackItem& item = m_stack[handle];
  // Cancelling below the top only empties the slot. With requests 1, 2 and 3, cancelling 2 leaves
  // the top at 3; cancelling 3 then drops it past the empty 2 to 1.
  if (item.show != show) {
    // A show and a hide with the same handle cancel each other.
    item.Reset();
    if (handle == m_top) {
      while (m_top > 0 && m_stack[m_top].number == 0) --m_top;
    }
    return 0;
  }
  if (handle == m_top) return handle;
  // Repeating a buried request moves it to the top under a new handle.
  item.Reset();
  return PushRequest(show, owner);
}

// The caller's handle is rewritten each time, so it must be kept for the next call.
void CURTarget::AddVisibilityRef(int& handle, const char* owner) {
  handle = DoAddRemoveFromStack(true, handle, owner);
  SetVisible(m_stack[m_top].show);
  SetCursorHighlight(false);
}

// With handle 0 this files a hide request of its own, which a later AddVisibilityRef on that
// handle cancels.
void CURTarget::DelVisibilityRef(int& handle, const char* owner) {
  handle = DoAddRemoveFromStack(false, handle, owner);
  SetVisible(m_stack[m_top].show);
  SetCursorHighlight(false);
}

// ---- What the movie shows ----

void CURTarget::SetVisible(bool visible) {
  if (visible == m_shown) return;
  m_shown = visible;
  if (_pCtrlMan) _pCtrlMan->ToggleDPD(visible);
  const char* args[1] = {visible ? "1" : "0"};
  KelViewer_CallFunction("cursorVisible", nullptr, nullptr, 1, args);
}

void CURTarget::SetCursorState(CursorState state) {
  if (state == m_state) return;
  m_state = state;
  UpdateFlashCursor();
}

void CURTarget::SetCursorHighlight(bool highlight) {
  if (highlight == m_highlight) return;
  m_highlight = highlight;
  UpdateFlashCursor();
}

void CURTarget::SetCursorAlpha(int percent) {
  if (percent == m_alpha) return;
  m_alpha = percent;
  UpdateFlashCursor();
}

void CURTarget::UpdateFlashCursor() {
  // States 1, 11 and 12 have one frame; the others a plain and a highlighted one.
  int frame;
  switch (m_state) {
    case 0: frame = m_highlight ? 1 : 0; break;
    case 1: frame = 2; break;
    case 11: frame = 21; break;
    case 12: frame = 22; break;
    // State 3 gives frame 5 plain and 6 highlighted.
    default: frame = m_highlight ? 2 * m_state : 2 * m_state - 1; break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", frame);
  const char* hilite[1] = {text};
  KelViewer_CallFunction("cursorHilite", nullptr, nullptr, 1, hilite);
  char alpha[16];
  std::snprintf(alpha, sizeof alpha, "%d", m_alpha);
  const char* alphaArgs[1] = {alpha};
  KelViewer_CallFunction("cursorSetAlpha", nullptr, nullptr, 1, alphaArgs);
}

// ---- Position ----

void CURTarget::SetPosition(int x, int y) {
  if (x != m_x || y != m_y) {
    m_x = x;
    m_y = y;
  }
  ClampCursor();
}

bool CURTarget::ClampCursor() {
  if (!m_clampEnabled) return false;
  // This position was already accepted or clamped.
  if (m_x == m_acceptedX && m_y == m_acceptedY) return false;
  if (m_x >= m_minX && m_x <= m_maxX && m_y >= m_minY && m_y <= m_maxY) {
    m_acceptedX = m_x;
    m_acceptedY = m_y;
    return false;
  }
  int x = m_x > m_maxX ? m_maxX : m_x;
  x = x < m_minX ? m_minX : x;
  int y = m_y > m_maxY ? m_maxY : m_y;
  y = y < m_minY ? m_minY : y;
  // Storing the clamped point as accepted lets the next call return early. True tells the caller
  // that the cursor was moved.
  m_x = m_acceptedX = x;
  m_y = m_acceptedY = y;
  return true;
}
