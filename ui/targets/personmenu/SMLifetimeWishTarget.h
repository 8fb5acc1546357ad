// The person menu's lifetime wish panel: the chosen lifetime wish's icon, reward, progress and the
// selected Tuk's lifetime happiness points, or the no-wish text.
//
// Movie names (while loaded): localizable "SM1_lifetimeWishesName",
// "SM1_lifetimeWishesReward" (the UI text "SM1_LifetimeWish_Rewards_Pts" with the UI database text
// "RewardsPts"), "SM1_lifetimeWishesDescription", "SM1_lifetimeWishesMoney",
// "SM1_lifetimeWishesPercentage" (in "DEF_Percent_Format" with the whole percent and the tenth);
// get "SM1_lifetimeWishes_percentagem_number"; image "tuk_menu_lw".
#pragma once

#include "ui/core/LevelLayoutBase.h"

class Neighbor;

namespace UI {

class SMLifetimeWishTarget : public Level2Base {
 public:
  SMLifetimeWishTarget();
  ~SMLifetimeWishTarget() override;

  void SetVariable(const char*, const char*) override {}
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void OnHighlight(const char*) override {}
  void OnButtonSelect(const char*) override {}
  void OnButtonBack(const char*) override {}
  void OnLoad() override;
  void OnEnter() override {}
  void OnExit() override { UnInstallCommands(); }

  void InstallCommands();
  void UnInstallCommands();
  void InitGridData();
  void ShowLifeTimeWishIcon();
  bool HasLifetimeWish() const;
  // The whole percent and its tenth of a percentage (37.56: 37 and 5).
  static void SplitPercentage(float percentage, int* whole, int* tenth);
  // The percentage text in the language's format, at most 63 bytes of UTF-8.
  static void FormatPercentageText(const char* format, int whole, int tenth, char* out,
                                   unsigned size);

 private:
  Neighbor* m_neighbor = nullptr;
};

}  // namespace UI
