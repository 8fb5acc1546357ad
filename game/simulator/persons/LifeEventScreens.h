// What ageing, death, pregnancy and partnership show or unlock above the simulation: the tutorial
// windows, the UI strings they use, the live-mode screen's notices and unlocked features. The
// application installs its answers once at start-up; a member left null means that part is absent
// and nothing is shown.
#pragma once

class Neighbor;

struct LifeEventScreens {
  // The tutorial window with a text id and an answer callback (null: no callback), as
  // UI::NewTrcTarget::ShowTutorialWindow.
  void (*showTutorialWindow)(const char* text, void (*callback)(int)) = nullptr;
  // A numbered tutorial with its text id; the flag is the tutorial's last argument.
  void (*showTutorial)(int id, const char* text, bool flag) = nullptr;
  // Sets a UI string variable to the person's full name.
  void (*setUIStringToName)(const char* variable, const Neighbor* person) = nullptr;
  // The live-mode screen, when it exists: the lifetime wish or the lifetime happiness changed,
  // the selected person died.
  void (*lifetimeWishChanged)() = nullptr;
  void (*lifetimeHappinessChanged)() = nullptr;
  void (*selectedPlayerDied)() = nullptr;
  // Unlocks a feature by name.
  void (*unlockFeature)(const char* name) = nullptr;
  // Control switches to the person (EGlobal::SwitchPerson).
  void (*switchPerson)(Neighbor* person) = nullptr;
};

// Installed at start-up (null restores the defaults); read on the application thread.
void SetLifeEventScreens(const LifeEventScreens* screens);
const LifeEventScreens& GetLifeEventScreens();
