// The screen manager: loads, suspends, focuses and unloads the managed screens by identifier.
// PENDING(UIScreenManager): the screen records, loading and unloading through the root movie's
// "cmdProc", suspension groups and input handling. What exists is the focus bookkeeping the
// targets' ready signal uses.
#pragma once

// A managed screen, 1 to 33; 0 none.
using UIScreenID = int;

class UIScreenManager {
 public:
  // Nothing for screen 0; when asked to remember, the last focused screen becomes the screen
  // (focus) or 0 (blur).
  static void SetScreenFocus(UIScreenID screen, bool focus, bool remember);
  static UIScreenID GetLastFocus() { return s_lastFocus; }
  static void Reset() { s_lastFocus = 0; }

 private:
  static UIScreenID s_lastFocus;
};
