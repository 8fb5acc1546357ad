// The live-mode panel (screen 6, "HLM", movie "_root.HLM"): the selected Tuk's mood bar, up to four
// moodlets, the pending wish and up to four current wishes, the lifetime wish meter, the
// household's funds, the lifetime happiness points, the day and clock and the speed indicator.
// The in-game arbiter makes it on the second frame of a level, refreshes it every fourth frame and
// pushes the weekday and time into it; the simulation reaches it through the arbiter's
// GetLiveMode (moodlets, funds, speed).
//
// Movie names: gets "HLM_exists", "HLM_moneyUpdate", "HLM_pointsUpdate", "HLM_wishNum",
// "HLM_wishDescription0".."3"; sets "pvn7_hud_live_mode_ready", "HLM_Choice", "HLM_addWish",
// "HLM_deleteWish", "HLM_superMoodValue", "HLM_textureWish", "HLM_outroFinished",
// "HLM_introFinished", "HLM_mouseOver", "HLM_mouseOut", "HLM_canDeleteWish"; localizable
// "HLM_pendingWishName", "HLM_pendingWishPoints", "HLM_lifeTimeWishName", "HLM_moodName_N",
// "HLM_moodPoints_N", "HLM_wishName_N", "HLM_wishPoints_N"; images "HLM_moodN", "HLM_wishN",
// "HLM_pendingWish".
// "HLM_outroFinished" loads the person switcher's screen when the arbiter holds one.
// The movie's game-drawn control "tukHud" shows the selected Tuk's head (its render instance's 3D
// head) in the box the movie gives it.
#pragma once

#include <cstdint>
#include <memory>

#include "game/simulator/persons/GameTime.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/livemode/MoodletList.h"
#include "ui/targets/livemode/WishList.h"

class Neighbor;
class WishPanelService;

namespace UI {

class LiveModeTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 6;
  static constexpr int kSlots = 4;
  static constexpr int32_t kNoMood = 99999;
  // Game seconds: the moodlets' re-sort wait, the pending wish's cycle and its description.
  static constexpr int32_t kMoodletResortSeconds = 1800;
  static constexpr int32_t kPendingCycleSeconds = 300;
  static constexpr int32_t kPendingDescriptionSeconds = 120;
  static constexpr int32_t kPendingDpadSeconds = 30;
  static constexpr int32_t kHappinessWinAbove = 50;
  static constexpr uint32_t kPhoneGuid = 0x750CC3C9;
  static constexpr uint32_t kTukBustGuid = 0x290F5E0F;
  enum Flag : uint32_t {
    kMoodletsChanged = 0,
    kPendingChanged = 1,
    kNewPending = 2,
    kPointerOver = 3,
    kCurrentAdded = 4,
    kCurrentDeleted = 5,
    kAddingWish = 6,
    kDeletingWish = 7,
    kDeletionOnHold = 8,
    kPieMenuShortcuts = 9,
  };
  struct stTukValue {
    int32_t last = 0;
    int32_t delta = 0;
  };

  LiveModeTarget();
  ~LiveModeTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  // ---- Called from outside ----
  void Refresh(bool force);
  void RefreshDay();
  void RefreshTime(const char* text);
  void NotifySimulatorSpeedChanged(uint32_t state);
  void NotifyFamilyFundChanged() { RefreshFamilyFund(true); }
  void NotifyLTHappinessScoreChanged() { RefreshLTHappinessScore(true); }
  void NotifyLTWishCompleted();
  void NotifyLTWishChanged() { RefreshLTWish(); }
  void OnSelectedPlayerDeath() { SetFlag(kPendingChanged); }
  void ResetAndRefresh();
  void ScreenToTop() const;
  void MoveHud(bool in);
  float GetSuperMoodStartValue() const { return m_superMoodStart; }
  // The speed state last sent (-1 before any).
  int32_t GetSpeedState() const { return m_speedState; }

  // ---- Moodlets (the moodlet manager) ----
  bool AddMoodlet(uint32_t id, uint32_t shader, int change, uint32_t period,
                  const unsigned short* name, bool positive);
  void DeleteMoodlet(uint32_t id);
  bool UpdateMoodlet(uint32_t id, uint32_t period);
  void ClearAllMoodlets();

  // ---- Wishes (the wishes manager) ----
  bool AddPendingWish(const Wishes::NodeIdentifier& identifier, uint32_t shader, uint32_t points,
                      const BString2& name);
  void DeletePendingWish(const Wishes::NodeIdentifier& identifier);
  bool DeleteCurrentWish(const Wishes::NodeIdentifier& identifier, uint32_t animation);
  void AddToCurrentWishList(WishNode* node, bool notify);
  void ResetAllCurrentWishes();
  void ClearAllWishes();
  void ReloadMoodletsAndWishes();

  // ---- The player's choices ----
  bool OnAddCurrentWish();
  void OnDeleteCurrentWish(int index);
  void OnSetCurrentWishStatus(int status);
  void OnRefreshWishTexture(unsigned index);
  void OnMouseClick(const char* name);
  bool TriggerPieMenuOnObject(uint32_t guid);
  // The user draw "tukHud": with a simulator and a ready movie, the selected Tuk's head into the
  // control's box; nothing without a selected Tuk, its render instance or its head.
  void Draw3DPortraitCallback(ERC* rc, structDrawCBparams* params);

  // ---- State ----
  MoodletList& GetMoodlets() { return m_moodlets; }
  WishList& GetPendingWishes() { return m_pending; }
  WishList& GetCurrentWishes() { return m_current; }
  bool HasFlag(Flag flag) const { return (m_flags & (1u << flag)) != 0; }
  const stTukValue& GetFunds() const { return m_funds; }
  const stTukValue& GetPoints() const { return m_points; }
  int32_t GetMoodletResortCountdown() const { return m_resortCountdown; }
  int32_t GetPendingCycleCountdown() const { return m_cycleCountdown; }
  int32_t GetPendingDescriptionCountdown() const { return m_descriptionCountdown; }

 private:
  void FirstUpdate();
  void RefreshMoodBar(bool force);
  void RefreshFamilyFund(bool animate);
  void RefreshLTHappinessScore(bool animate);
  void RefreshLTWish();
  void RefreshLTWishPercentage();
  void RefreshPieMenuTriggers();
  void EnablePieMenuTriggers(bool on);
  void EnableLifeTimeWish(bool on);
  void RefreshMoodlets(int seconds);
  void ShowActiveMoodlets(int n);
  void HideInactiveMoodlets(int n);
  void SetMoodletTime(const MoodletNode* node);
  void SetMoodletTimeHelper(int slot, uint32_t period);
  void RefreshPendingWishes(int seconds);
  void RefreshCurrentWishes();
  void RefreshMarkToDeleteCurrentWishes();
  void OnGetMoodletPoints(int n, unsigned short* out) const;
  void OnGetWishPoints(const WishNode* node, unsigned short* out) const;
  void SpawnNoPhoneWindow();

  void Call(const char* function, int count = 0, const char** args = nullptr);
  void CallSlot(const char* function, int slot, const char* value);
  void CallOne(const char* function, const char* value);
  void PlaySound(const char* name) const;
  void SetFlag(Flag flag) { m_flags |= 1u << flag; }
  void ClearFlag(Flag flag) { m_flags &= ~(1u << flag); }
  // The selected Tuk's record, null without one.
  static Neighbor* SelectedRecord();

  UIStringGenerator m_moodIcons{"HLM_mood%s", kSlots, 1};
  UIStringGenerator m_wishIcons{"HLM_wish%s", kSlots, 1};
  UIStringGenerator m_wishDescriptions{"HLM_wishDescription%s", kSlots, 1};
  UIStringGenerator m_moodNames{"HLM_moodName_%s", kSlots, 1};
  UIStringGenerator m_moodPoints{"HLM_moodPoints_%s", kSlots, 1};
  UIStringGenerator m_wishNames{"HLM_wishName_%s", kSlots, 1};
  UIStringGenerator m_wishPoints{"HLM_wishPoints_%s", kSlots, 1};
  GameTime m_lastRefresh;
  int32_t m_lastMood = kNoMood;
  float m_lastLTWishPercentage = 0.0f;
  float m_superMoodStart = 0.8f;
  MoodletList m_moodlets;
  int32_t m_resortCountdown = 0;
  WishList m_pending;
  int32_t m_cycleCountdown = 0;
  int32_t m_descriptionCountdown = 0;
  WishList m_current;
  stTukValue m_funds;
  stTukValue m_points;
  uint32_t m_flags = 0;
  // The last speed state told, sent again once the movie is ready (-1: none told).
  int32_t m_speedState = -1;
  // The wish panel the persons' wishes reach while the screen stands, and the one it replaced.
  std::unique_ptr<WishPanelService> m_wishPanel;
  WishPanelService* m_previousWishPanel = nullptr;
};

}  // namespace UI
