// The person-creation screen ("CS1", screen 3): edits one person's looks, clothes, body, basic
// information, traits and lifetime wish through a three-level menu whose level-2 panels the layout
// holds, over the 3D view that shows the person. Made inside family creation for a new person
// ("RUQ_mode" 6) or a family member ("RUQ_mode" 7), always with layout kind 0; or by the creation
// game state for in-game creation ("RUQ_mode" 0 to 4, the layout kind), which writes the result
// back into the person's record and returns to the game.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/creation/CreateATukLayout.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

class PauseMenuTarget;

class CreateATukTarget : public LevelTargetBase {
 public:
  static constexpr UIScreenID kScreen = 3;
  static constexpr int kAnswerSize = 32;

  explicit CreateATukTarget(int32_t kind);
  ~CreateATukTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  void Draw(ERC* rc) override;
  void OnMouseOver(const char* name) override;
  void OnMouseOut() override;
  void RefreshLevel0() override;
  void OnButtonSelectLevel0(const char* name) override;

  void LoadScreen();
  bool IsScreenLoaded() const { return m_screenLoaded; }
  int32_t GetMode() const { return m_kind; }
  CreateATukView& GetView() { return m_view; }
  CreateATukLayout& GetLayout() { return m_layout; }
  bool ToSave() const { return m_save; }
  void SetNumberOfTuks(int count) { m_numTuks = count; }
  int GetNumCreatedTuks() const { return m_numTuks; }
  uint32_t GetGenderFlags() const;
  static bool IsNewGameRUQ();
  static bool IsEditModeRUQ();
  static bool IsInGameRUQForWish();

  // The movie is ready.
  void FirstUpdate();
  bool IsTraitsAndWishesTutorialNeeded() const;
  bool IsRUQTutorialNeeded() const;
  void SpawnYesNoDialog();
  void DialogYesNoCallback(int result);
  void ExitRUQ(bool save);
  void GoBackToGame();
  void OnStartPauseMenu();
  void OnPauseMenuQuitCallback();
  PauseMenuTarget* GetPauseMenu() const { return m_pauseMenu.get(); }
  // The level-1 position of a title in the current list, -1 when none.
  int GetLayoutPosition(int level, const char* title);

 private:
  bool IsCurrentTitle(int level, unsigned index, const char* title);
  void EnsureLvl1SelectionIsValid(const char* title);
  void DisableLvl1Option(const char* title);
  void InstallLevel0Icons();
  void ShowRUQTutorial();
  void TutorialCallback(int) {}

  CreateATukLayout m_layout;
  CreateATukView m_view;
  UIStringGenerator m_level0Titles{"CS1_lvl0_title_%s", int(CreateATukLayout::kMaxLevel0Items), 1};
  UIStringGenerator m_level0Icons{"CS1_lvl0Icon_%s", int(CreateATukLayout::kMaxLevel0Items), 1};
  UIStringGenerator m_level1Titles{"CS1_lvl1_title_%s", int(CreateATukLayout::kMaxLevel1Items), 1};
  UIStringGenerator m_level1Icons{"CS1_lvl1Icon_%s", int(CreateATukLayout::kMaxLevel1Items), 1};
  std::unique_ptr<PauseMenuTarget> m_pauseMenu;
  int32_t m_kind;
  int m_numTuks = 0;
  bool m_takesInput = true;
  bool m_save = false;
  bool m_screenLoaded = false;
  bool m_filtersWereOn = false;
  bool m_cursorTaken = false;
};

}  // namespace UI
