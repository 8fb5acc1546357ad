// The in-game screen arbiter: decides which in-game screens may exist at the same time and owns
// them, one slot per screen; the current game's state (GameData) holds it while a level runs. It
// serves the screen "IGO" (screen 5), whose movie asks for the in-game screens.
//
// Each target id has a record: a priority (0 strongest, 7 weakest) and the ids it lets through or
// always blocks. A screen may be created when it is enabled and no situation of the game, no
// memory target and no open screen blocks it; an in-game action may run on the same test without
// the enabled flag.
//
// It also holds the screens that live for the whole level, loaded one per frame after the level
// starts and refreshed one per frame in rotation, keeps the weekday and clock texts of the UI
// database current, and keeps the result a screen opened by an object's behaviour leaves for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/objects/GameFlowService.h"
#include "ui/core/CBFunctor.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStringGenerator.h"

class Neighbor;
namespace Simulation::Careers {
class CareerManager;
}

namespace UI {
class LiveModeTarget;
class PauseMenuTarget;
class PieMenu;
class TNSTarget;
class TownViewTarget;
class TukSwitcherTarget;
class UpperLeftTarget;
class BuildBuyTarget;
class CareerActionTarget;
class CareerSelectionTarget;
enum ePauseMenuFlags : int32_t;
}  // namespace UI

class InGameTarget : public UIObjectBase {
 public:
  enum eInGameTargets : int32_t {
    kTukMenu = 0,
    kTownView = 1,
    kCareerSelection = 2,
    kCareerAction = 3,
    kOpportunity = 4,
    kShopping = 5,
    kBuildBuy = 6,
    kTukSwitcher = 7,
    kTukPicker = 8,
    kReserved9 = 9,
    kReserved10 = 10,
    kPauseMenu = 11,
    kKickOut = 12,
    kPieMenu = 13,
    kActionPanel = 14,
    kSystemMessage0 = 15,
    kSystemMessage1 = 16,
    kSystemMessage2 = 17,
    kSystemMessage3 = 18,
    kKarmaPower = 19,
    kToolInteractor = 20,
    kInVehicle = 21,
    kDying = 22,
    kInWater = 23,
    kBusy = 24,
    kBusyWithObject = 25,
    kSwitchingPerson = 26,
    kBurningOrFailing = 27,
    kFlowRequest = 28,
    kLifetimeHappiness = 29,
    kCancelAction = 30,
    kSaveGame = 31,
    kPieMenuTrigger = 32,
    kNone = 34,
  };

  // One record of the table: the id, its priority, four flag bytes (may refresh, live-mode panel
  // to top, notification screen to top, unused) and the allow and block lists (bit n = id n).
  struct InGameTargetInfo {
    int32_t id;
    int32_t priority;
    uint8_t canRefresh;
    uint8_t liveModeToTop;
    uint8_t tnsToTop;
    uint8_t unused;
    uint64_t allow;
    uint64_t block;
  };
  static constexpr int kSlots = 13;
  static constexpr int kRecords = 33;
  static constexpr UIScreenID kScreen = 5;
  static constexpr int kLoaded = 5;
  // The game-flow request whose pending state blocks saving.
  static constexpr int32_t kBlockingFlowRequest = 22;
  static const InGameTargetInfo kInGameTargetInfo[kRecords];
  // The start value of the remembered clock globals: the first frame always refreshes.
  static constexpr int32_t kNoRefreshValue = 99999;
  static constexpr int kWeekdays = 8;
  static constexpr int kTimeTextSize = 32;

  // What a screen opened by an object's behaviour leaves for that behaviour.
  struct stQueltResult {
    stQueltResult() { Reset(); }
    void Reset() {
      first = -1;
      second = -1;
      complete = false;
      values.clear();
    }
    int16_t first;   // a chosen id (a person's from the picker); -1 none
    int16_t second;  // a second id; -1 none
    bool complete;
    EVec3 position{0.0f, 0.0f, 0.0f};  // the town view's chosen destination
    std::vector<int16_t> values;
  };
  // The clock globals the weekday and time texts were last made from.
  struct stLastRefreshValue {
    int32_t month = kNoRefreshValue;   // simulator global 7
    int32_t day = kNoRefreshValue;     // simulator global 1
    int32_t minute = kNoRefreshValue;  // simulator global 5
    char time[kTimeTextSize] = {};
  };

  InGameTarget();
  ~InGameTarget() override;

  // Movie names of the screen "IGO".
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  void Update() override;

  // The table.
  static bool IsTargetIDValid(int32_t id) { return id >= 0 && id < kSlots; }
  static const InGameTargetInfo* GetTargetInfo(int32_t id);
  static int32_t GetTargetPriority(int32_t id);
  static uint64_t GetAllowTargetList(int32_t id);
  static uint64_t GetBlockTargetList(int32_t id);
  static bool ShouldLiveModeToTop(int32_t id);
  static bool ShouldTNSToTop(int32_t id);
  static bool IsTargetInList(int32_t id, uint64_t mask);
  // Whether `blocker` keeps `candidate` from existing.
  static bool ShouldBlockTarget(int32_t candidate, int32_t blocker);

  // Arbitration.
  bool IsTargetActive(int32_t id) const;
  void EnableTarget(int32_t id, bool enabled);
  bool IsTargetEnabled(int32_t id) const;
  bool CanOtherEventBlockTarget(int32_t id) const;
  bool CanMemoryTargetBlockTarget(int32_t id) const;
  bool CanActiveInGameTargetBlockTarget(int32_t id) const;
  // Whether the screen may be created now; a refusal releases a waiting behaviour dialog with
  // the failure code.
  bool CanCreateTarget(int32_t id);
  // Whether the in-game action may run now.
  bool CanDoAction(int32_t id) const;

  // The person menu in slot 0 on the category and row given, when allowed; refused for the
  // category 0 while player 0's karma tool runs. Whether the menu opened.
  bool CreateTukMenuTarget(short first, short second);
  // The pause menu with the flags and a copy of the callback, in slot 11, when allowed.
  void CreatePauseMenuTarget(UI::ePauseMenuFlags flags, const CBFunctor0& callback);
  // Ids 7 (the person switcher, refused while a member of the selected Tuk's family is not on the
  // lot) and 12 (the kick-out screen); others do nothing. Whether a screen was made.
  bool CreateTarget(int32_t id);
  // The person picker in slot 8 with a filter code (0 to 15), the filter's value, a skill and
  // whether the selected Tuk is listed last, when allowed. Whether the picker opened.
  bool CreateTukPickerTarget(int32_t filter, int32_t value, int32_t skill, bool includeSelf);
  // The shopping screen in slot 5 for a stock type (0 bookstore, 1 supermarket, 2 bookshelf,
  // 3 fridge) and the object that opened it, when allowed. Whether the screen opened.
  bool StartShopping(uint32_t type, short object);
  // The build/buy screen on a first-level item (an eBABLevel0Items value) in slot 6, when allowed:
  // outside author mode only while the selected Tuk is on the player's lot, and not while fires
  // burn on that lot (each refusal explained in a tutorial box). Whether the screen was made.
  bool CreateBuildBuyTarget(int32_t item);
  // Slot 6, null when empty.
  UI::BuildBuyTarget* GetBuildBuy() const;
  // The selected Tuk stands on the player's lot of the current house.
  static bool IsTukOnHomeLot();
  // Whether every member of the selected Tuk's family is spawned on the lot (true without one).
  static bool AreFamilyMembersSpawned();
  // The town view in slot 1 in a mode (0 entry, 1 in-game, 2 moving map) with the transport kind
  // and vehicle a behaviour gave (4 and 0: none), when allowed.
  bool CreateTownView(int32_t mode, uint32_t transport, uint16_t vehicle);
  // Slots 7 and 1, null when empty.
  UI::TukSwitcherTarget* GetTukSwitcher() const;
  UI::TownViewTarget* GetTownView() const;
  // The opportunity offer in slot 4 with copies of the texts, when allowed: the player's button
  // reaches the arbiter's dialog callback, which hands it to `answer` with `context`. Whether the
  // offer opened.
  bool SpawnOpportunity(uint32_t icon, const unsigned short* title, const unsigned short* text,
                        void (*answer)(void*, int), void* context);
  // The arbiter's dialog callback: the waiting answer gets the button once.
  void OnDialogResult(int button);
  // The career action screen in slot 3 for the job, when allowed, its accept and cancel bound to
  // the career's answers (the Tuk's career manager). Whether the screen opened.
  bool StartCareerAction(GameFlowService::CareerActionAnswers* answers, short careerId, short level, bool partTime);
  // Slot 3, null when empty.
  UI::CareerActionTarget* GetCareerAction() const;
  // The career selection in slot 2 with the jobs the career manager offers (career id to job
  // level), when allowed; the player's answer goes to the manager's CareerSelectAccept or
  // CareerSelectCancel. Whether the screen opened.
  bool SpawnCareerSelection(Simulation::Careers::CareerManager* manager,
                            const std::map<short, short>& fullTime,
                            const std::map<short, short>& partTime, const Neighbor* person);
  UI::CareerSelectionTarget* GetCareerSelection() const;

  // Situations of the table read from the game.
  static bool IsNewGame();
  static bool IsTukCurrentlyInWater();

  // Placing, getting and removing.
  void SetTarget(int32_t id, std::shared_ptr<UIObjectBase> target);
  std::shared_ptr<UIObjectBase> GetTarget(int32_t id) const;
  // Empties the slot when it is active, destroying its screen when no other owner remains.
  void DestoryTarget(int32_t id);
  // Slot 11, null when empty.
  UI::PauseMenuTarget* GetPauseMenu() const;
  // The standing pie menu; null before the first loading frame.
  std::shared_ptr<UI::PieMenu> GetPieMenu() const { return m_pieMenu; }
  // The live-mode panel, the upper-left action panel and the notification screen; null before
  // their loading frames.
  std::shared_ptr<UI::LiveModeTarget> GetLiveMode() const { return m_liveMode; }
  std::shared_ptr<UI::UpperLeftTarget> GetAction() const { return m_action; }
  std::shared_ptr<UI::TNSTarget> GetTNS() const { return m_tns; }
  // The household's funds changed: the live-mode panel shows them (through the game's arbiter).
  static void NotifyFamilyFundChanged();
  stQueltResult& GetQueltResult() { return m_result; }
  void ResetAll() { ResetAllExcept(kNone); }
  void ResetAllExcept(int32_t keep);
  void KillAll();

  uint32_t GetLoadStage() const { return m_loadStage; }
  int32_t GetRefreshStep() const { return m_refreshStep; }
  // Every active slot's record lets the level's screens refresh (only the career action screen
  // does).
  bool CanRefresh() const;
  // The weekday text "dayofweek" of the UI database, when the date globals changed.
  void UpdateDayOfWeek();
  // The time text, when the minute changed.
  void UpdateTime();
  const stLastRefreshValue& GetLastRefreshValue() const { return m_lastRefresh; }
  // The weekday key shown for a weekday number: 0 counts as 1, above 7 as 7.
  const char* GetWeekdayKey(int weekday) const;

 private:
  void RefreshTargets();
  void ExitNDelete();
  void OnCareerActionAccept(short index);
  void OnCareerActionCancel();
  void OnCareerSelectAccept(short careerId, short level, bool partTime);
  void OnCareerSelectCancel();

  // The career screens' callbacks and whom they answer.
  GameFlowService::CareerActionAnswers* m_careerAnswers = nullptr;
  CBFunctor1<short> m_careerActionAccept;
  CBFunctor0 m_careerActionCancel;
  Simulation::Careers::CareerManager* m_careerSelecting = nullptr;
  CBFunctor3<short, short, bool> m_careerSelectAccept;
  CBFunctor0 m_careerSelectCancel;

  stQueltResult m_result;
  // The callback the open dialog calls, and the answer waiting for it.
  CBFunctor1<int> m_dialogCallback;
  void (*m_dialogAnswer)(void*, int) = nullptr;
  void* m_dialogContext = nullptr;
  std::shared_ptr<UI::LiveModeTarget> m_liveMode;
  std::shared_ptr<UI::UpperLeftTarget> m_action;
  std::shared_ptr<UI::PieMenu> m_pieMenu;
  std::shared_ptr<UI::TNSTarget> m_tns;
  std::shared_ptr<UIObjectBase> m_slots[kSlots];
  uint32_t m_loadStage = 0;
  int32_t m_refreshStep = 0;
  UIStringGenerator m_weekdayKeys{"day_%s", kWeekdays, 1};
  stLastRefreshValue m_lastRefresh;
  bool m_enabled[kSlots];
};
