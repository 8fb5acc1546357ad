// The naming keyboard launcher. When the behaviour machine has made a new family member during
// play and the player is to name it, the in-level state makes this launcher (game-flow request
// 22): it takes control of the controller with the simulation paused, hides the pointer, starts
// the on-screen keyboard on one text, the first name, and waits for the keyboard's completion
// command "K2Y_done". On "next" the typed first name and the family's last name go to the
// neighbour being named; either way the black backdrop is hidden and game-flow request 10 is
// posted, on which the in-level state deletes the launcher and resumes play.
#pragma once

#include <cstdint>

#include "ui/core/HelpDialogCallback.h"
#include "ui/core/UIObjectBase.h"

class BString2;
class K2YTarget;
class Neighbor;

class KBXTarget : public UIObjectBase, public HelpDialogCallback {
 public:
  static constexpr int kNameUnits = 64;
  static constexpr int kAnswerSize = 128;

  KBXTarget();
  ~KBXTarget() override;

  // Starts the keyboard on the first name (eight characters at most).
  void LaunchKeyboard();
  // Nothing: the keyboard lives until the launcher goes.
  void DestroyKeyboard() {}
  // Hides the black backdrop and asks the game flow to return to play.
  void EndDialog(bool accepted);
  // The last name of the neighbour's family: that of the neighbour who is the family's member 0;
  // empty when there is no family, no member 0 or no such neighbour.
  static BString2 GetDefaultLastNameFromNeighborFamily(Neighbor* neighbor);
  // The neighbour the next launcher names (not owned); forgotten when a launcher goes.
  static void SetNeighborToBeNamed(Neighbor* neighbor) { m_spNeighbor = neighbor; }
  static Neighbor* GetNeighborToBeNamed() { return m_spNeighbor; }

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;

  // Test support.
  K2YTarget* GetKeyboard() const { return m_keyboard; }
  const unsigned short* GetNameBuffer() const { return m_nameBuffer; }

 private:
  uint32_t m_buttonFilterHandle = 0;
  K2YTarget* m_keyboard = nullptr;
  unsigned short m_nameBuffer[kNameUnits] = {};

  static Neighbor* m_spNeighbor;
};
