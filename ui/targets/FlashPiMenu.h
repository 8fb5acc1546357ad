// The player's pie-menu builder: turns the objects the player points at into the interaction pie
// menu and the pick back into an action.
// PENDING(FlashPiMenu): the menu building, the choice and the update. What exists is its
// direct-control data and the accessors the interactors use.
#pragma once

#include <cstdint>

class FlashPiMenu {
 public:
  // The state of the last direct-control menu build.
  struct DirectControlData {
    DirectControlData() { Init(); }
    // Clears the word and the three flags.
    void Init() {
      word = 0;
      flag0 = false;
      expandedMenuLocked = false;
      flag2 = false;
    }
    uint32_t word;
    bool flag0;
    bool expandedMenuLocked;
    bool flag2;
  };

  FlashPiMenu() { InitDirectControlData(); }
  virtual ~FlashPiMenu() = default;
  virtual void Update() {}

  void InitDirectControlData() { m_directControl.Init(); }
  void ResetDirectControlData() { m_directControl.Init(); }
  bool IsExpandedMenuLocked() const { return m_directControl.expandedMenuLocked; }
  DirectControlData& GetDirectControlData() { return m_directControl; }

 private:
  DirectControlData m_directControl;
};
