// The in-game screen arbiter: decides which in-game screens may exist at the same time and owns
// them, one slot per screen; the current game's state (GameData) holds it while a level runs.
// PENDING(InGameTarget): the table of targets with their priorities, allow and block lists, the
// situations read from the game, the other slots and factories, the four screens that live for the
// whole level, the screen "IGO" and its update, which closes a screen that asks to exit. What
// exists is the pause menu's slot and the action test, which allows every action while no screen
// or situation is tracked.
#pragma once

#include <cstdint>

#include "ui/core/CBFunctor.h"
#include "ui/core/UIObjectBase.h"

namespace UI {
class PauseMenuTarget;
enum ePauseMenuFlags : int32_t;
}  // namespace UI

class InGameTarget : public UIObjectBase {
 public:
  enum eInGameTargets : int32_t {
    kPauseMenu = 11,
    kCancelAction = 30,
    kSaveGame = 31,
    kPieMenuTrigger = 32,
    kNone = 34,
  };

  InGameTarget() = default;
  ~InGameTarget() override;

  // Whether the in-game action may run now: nothing that could block it is tracked yet.
  bool CanDoAction(int32_t id) const;
  // The pause menu with the flags and a copy of the callback, in slot 11 (a menu already there is
  // destroyed first).
  void CreatePauseMenuTarget(UI::ePauseMenuFlags flags, const CBFunctor0& callback);
  // Slot 11, null when empty.
  UI::PauseMenuTarget* GetPauseMenu() const { return m_pauseMenu; }
  // Empties the slot, destroying its screen; ids other than 11 hold nothing yet.
  void DestoryTarget(int32_t id);

 private:
  UI::PauseMenuTarget* m_pauseMenu = nullptr;
};
