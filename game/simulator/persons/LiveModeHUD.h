// What the simulation tells the live-mode screens above it: the speed shown on the live-mode
// panel, the selected Tuk's moodlets in its list, and notifications. The UI layer installs its
// answers once (SetLiveModeHUD); without them the calls do nothing. The household's funds reach
// the panel through HouseholdServices::fundsChanged, the action queue's upper-left panel through
// ActionQueueHUD.
#pragma once

#include <cstdint>

namespace UI {
struct stTNSParams;
}

class LiveModeHUD {
 public:
  virtual ~LiveModeHUD() = default;
  // The speed state: 0 normal, 1 fast, 2 paused.
  virtual void NotifySimulatorSpeedChanged(uint32_t state) = 0;
  // The live-mode panel is up and takes moodlets of the selected Tuk.
  virtual bool CanShowMoodlets() = 0;
  // A moodlet entry: its id, icon, mood change, hours left (0: no time shown), name and sign.
  virtual bool AddMoodlet(uint32_t id, uint32_t shader, int change, uint32_t period,
                          const unsigned short* name, bool positive) = 0;
  virtual void DeleteMoodlet(uint32_t id) = 0;
  virtual void UpdateMoodlet(uint32_t id, uint32_t period) = 0;
  // A notification for the notification screen, when it is up.
  virtual void AddNotification(const UI::stTNSParams& params) = 0;
  // The game reached its lifetime-happiness milestone: the window shows (once while it shows).
  virtual void ShowLifetimeHappinessWindow() {}
};

void SetLiveModeHUD(LiveModeHUD* hud);
LiveModeHUD* GetLiveModeHUD();
