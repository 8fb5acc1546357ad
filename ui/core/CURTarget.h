// The one owner of the pointer the UI movie draws: its visual state, highlight, opacity and
// whether it is shown, passed to the movie's cursor functions ("cursorVisible", "cursorHilite",
// "cursorSetAlpha"). Callers never switch the pointer directly: each keeps a handle to one request
// on a small stack of show and hide requests, and the request on top decides. Showing the pointer
// also switches the remote's pointing sensor on; hiding switches it off.
//
// A handle is an int the caller owns: 0 means no request on the stack, otherwise the slot of the
// caller's request. Slot 0 is the permanent bottom and reads as "hide".
#pragma once

#include "ui/core/UIObjectBase.h"

class CURTarget : public UIObjectBase {
 public:
  static constexpr int kStackSize = 30;
  static constexpr int kAlphaLow = 35;
  static constexpr int kAlphaMax = 100;

  // The pointer's look; frames follow from state and highlight (see UpdateFlashCursor).
  using CursorState = int;

  struct CursorStackItem {
    CursorStackItem() { Reset(); }
    void Set(int slot, bool isShow, const char* ownerLabel) {
      number = slot;
      show = isShow;
      owner = ownerLabel;
    }
    void Reset() { Set(0, false, nullptr); }

    int number;         // 0: free
    bool show;          // a show request, or a hide request
    const char* owner;  // the caller's label, kept by pointer; only tells requests apart
  };

  // The instance, made on first use.
  static CURTarget* Instance();
  // Deletes the instance; a later Instance() makes a fresh one.
  static void Shutdown();

  // File a show (Add) or hide (Del) request and rewrite the caller's handle; then the request on
  // top decides the visibility and the highlight is switched off.
  void AddVisibilityRef(int& handle, const char* owner);
  void DelVisibilityRef(int& handle, const char* owner);
  // The stack step behind both; returns the caller's new handle. A full stack files nothing and
  // answers 0; a handle below 0 or at 30 or above changes nothing and answers 0.
  int DoAddRemoveFromStack(bool show, int handle, const char* owner);

  void SetVisible(bool visible);
  bool IsVisible() const { return m_shown; }
  void SetCursorState(CursorState state);
  CursorState GetCursorState() const { return m_state; }
  void SetCursorHighlight(bool highlight);
  bool GetCursorHighlight() const { return m_highlight; }
  void SetCursorAlpha(int percent);
  void SetCursorAlpha_Low() { SetCursorAlpha(kAlphaLow); }
  void SetCursorAlpha_Max() { SetCursorAlpha(kAlphaMax); }
  int GetCursorAlpha() const { return m_alpha; }
  // Sends the frame of state and highlight, then the alpha.
  void UpdateFlashCursor();
  // Stores the position (unchanged while clamping is off) and clamps it.
  void SetPosition(int x, int y);
  // Whether it moved the position into the rectangle; false while clamping is off.
  bool ClampCursor();
  int GetPositionX() const { return m_x; }
  int GetPositionY() const { return m_y; }

  // Test support.
  int GetTop() const { return m_top; }
  const CursorStackItem& GetStackItem(int slot) const { return m_stack[slot]; }

  static CURTarget* s_SingletonCURTarget;

 protected:
  CURTarget();
  ~CURTarget() override;

  // The new request goes above the top; 0 when the stack is full.
  int PushRequest(bool show, const char* owner);

  bool m_shown = false;
  int m_x = 0;
  int m_y = 0;
  int m_acceptedX = 0;
  int m_acceptedY = 0;
  int m_minX = 0;
  int m_maxX = 640;
  int m_minY = 0;
  int m_maxY = 448;
  int m_alpha = kAlphaMax;
  CursorState m_state = 0;
  bool m_highlight = false;
  bool m_clampEnabled = false;
  int m_top = 0;
  CursorStackItem m_stack[kStackSize];
};
