// The main menu's screen target (screen 27, "AMM", movie "_root.AMM"): new game, saved games and
// multiplayer; the three save slots of the console's memory with the date, family and persons of
// each saved game; the first run's reservation of the save files; the credits; and a hidden button
// sequence that unlocks a bonus feature. The main-menu state creates it on the main heap and keeps
// it in GameData; it posts the game flow's requests (30 start playing, 25 a saved game loaded, 31
// leave at once, 10 enter a lot).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ngc/EMemoryCard.h"
#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/KeySequenceManager.h"

class ERFont;
class LoadGameData;
class OptionsRecon;

namespace UI {

// The neighbourhood files of the developer lists.
extern const char NghFileNames[16][16];

class MainMenuTarget : public MouseEventBase {
 public:
  static constexpr int kScreen = 27;
  static constexpr int kSlots = 3;
  static constexpr int kCreditLinesPerBlock = 50;
  static constexpr int kCreditBlockUnits = 4096;
  static constexpr int kAnswerSize = 32;
  static constexpr int kMaxCreditBlocks = 40;
  static constexpr MemoryDevice_t kSaveDevice = 2;

  MainMenuTarget();
  ~MainMenuTarget() override;

  // Movie names.
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  void Draw(ERC*) override {}
  void UpdateFromFlash(const char* text) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char* name) override;
  void OnMouseOver(const char* name) override;
  void OnMouseOut() override;

  // From outside.
  void SpawnSavingGameDialog();
  void OnStartGameComplete(bool loaded);
  // Kept for the main-menu state's bookkeeping: 1 after a completed start, 0 after a failed one.
  static constexpr int32_t kNoOutcome = -1;
  int32_t GetStartGameOutcome() const { return m_startGameOutcome; }
  static int32_t GetLiveCount() { return s_live; }

  // The steps the movie and the message answers drive.
  void FirstUpdate();
  void CheckSaveGames(bool refresh);
  void FindMostRecentSave();
  void CreateInitialSaveGame();
  void NewGameDialogCallback(int choice);
  void CorruptedSaveDialogCallback(int choice);
  void NotEnoughSpaceDialogCallback(int choice);
  void OnNGHSelect(const char* name, const char* value);
  void LaunchLot(const char* value);

  // What the menu shows.
  int GetCurrentSelected() const;
  bool IsLoadGamePage() const { return loadGamePage; }
  bool IsCreditsShown() const { return creditsShown; }
  int GetSelectedSlot() const { return savePort.slot; }
  uint8_t GetValidSaves() const { return validSaves; }
  uint8_t GetInvalidSaves() const { return invalidSaves; }
  OptionsRecon* GetSaveRecord(int slot) const;
  bool HasNoSavedGame() const { return validSaves == 0 && invalidSaves == 0; }
  bool IsNewGameRequested() const { return newGameRequested; }
  int GetCreditBlockCount() const { return int(credits.size()); }
  int32_t GetDevListKind() const { return devListKind; }
  int32_t GetDevNghIndex() const { return devNghIndex; }
  // The game font's reference the menu holds while it lives (null when the font is not there).
  ERFont* GetGameFontRef() const { return gameFontRef; }
  const KeySequenceManager& GetKeySequence() const { return keySequence; }
  KeySequenceManager& GetKeySequence() { return keySequence; }

  // A slot as the menus classify it: a valid saved game gives its record read back, or an empty
  // record when that read fails; a damaged game (or a failed query) an empty record; no game null.
  // *valid tells whether the record was read back.
  static OptionsRecon* ReadSaveRecord(const MemoryDevicePort_t& port, bool* valid);
  // A summary is damaged when missing or of year 0.
  static bool IsGameDataCorrupted(const LoadGameData* summary);
  // The save's date and time as the language writes it (language index of the quick data).
  static void GetLocalizedSaveDateTime(const LoadGameData& summary, int language,
                                       unsigned short* out);

 private:
  void InitCredits();
  void RefreshMenuInfo(int entry, bool force);
  void InstallMenuIcons();
  void Refresh();
  void OnCredits(const char* value);
  void OnGoToLoadGame();
  void OnLoadGame();
  bool PerformLoad();
  // The steps of PerformLoad: the game singletons, the slot's sections and options, the town.
  bool LoadSlot();
  void LaunchNewGame();
  void LaunchSavedGame();
  void SetupRUQ();
  void EnterLot(int lot);
  void CheckInitialSaveGameMemory();
  void SpawnNotEnoughFreeSpaceDialog();
  void SpawnCorruptedSaveDialog();
  void SpawnNewGameDialog();
  void CallMovie(const char* function);
  void DestroySaveRecords();
  const LoadGameData* CurrentSummary() const;
  bool GetButtonEnable(const char* name) const;
  void GetButtonTitle(const char* name, unsigned short* out) const;
  void GetMenuTitle(int entry, unsigned short* out) const;
  void GetListItemName(const char* name, unsigned short* out) const;

  UIStringGenerator buttonTitles{"AMM_buttonTitle_%s", 3, 1};
  UIStringGenerator tukNames{"AMM_tukName_%s", 6, 1};
  UIStringGenerator gridEnables{"AMM_grid1Enable_%s", 3, 1};
  UIStringGenerator menuIcons{"AMM_mainMenuIcon_%s", 6, 1};
  UIStringGenerator tukIcons{"tukIcon_%s", 6, 1};
  UIStringGenerator listItems{"MMU_List_%s", 16, 1};
  UIStringGenerator creditNames;
  MemoryDevicePort_t savePort{kSaveDevice, 0};
  std::vector<OptionsRecon*> saveRecords;
  bool loadGamePage = false;
  bool creditsShown = false;
  bool loading = false;
  bool newGameRequested = false;
  uint8_t validSaves = 0;
  uint8_t invalidSaves = 0;
  std::vector<unsigned short*> credits;
  int32_t devListKind = 0;
  int32_t devLastLot = 0;
  int32_t devNghIndex = 0;
  ERFont* gameFontRef = nullptr;
  KeySequenceManager keySequence;
  int m_highlighted = 0;
  int m_pointerEntry = 0;
  int32_t m_startGameOutcome = kNoOutcome;
  static int32_t s_live;
};

}  // namespace UI
