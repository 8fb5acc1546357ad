// The generic dialog of the system screens.
// PENDING(G2DTarget): the dialog itself, its transitions and its shut-down step; with no dialog
// there is never a transition pending.
#pragma once

class G2DTarget {
 public:
  static bool HasPendingTransition() { return false; }
};
