// The family-creation screen ("CF1", screen 1): the player puts a household of up to six persons
// together, adds, edits and deletes them, and hands the household to the game. Level 0 lists the
// persons, the add-a-person item while fewer than six exist, and the done item; level 1 offers edit
// and delete for a person, and a new person or one from two parents for add-a-person. The screen
// owns the family's 3D view, which holds the persons and the creation room. The creation game state
// makes it on the background thread for creation mode 5 and calls LoadMainScreen.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/creation/CreateAFamilyView.h"

namespace UI {

class CreateATukTarget;

class CreateAFamilyTarget : public LevelTargetBase {
 public:
  static constexpr UIScreenID kScreen = 1;
  static constexpr int kMaxLevel0Items = 7;
  static constexpr int kMaxLevel1Items = 2;
  static constexpr int kAnswerSize = 32;
  enum eCFModes : int32_t {
    kModeMain = 0,
    kModeDialog = 1,
    kModeCreateNewTuk = 2,
    kModeFromParents = 3,
    kModeEditTuk = 4,
    kModeDeleteTuk = 5,
    kModeRelations = 6,
  };
  enum eCFDialogTypes : int32_t { kDialogQuit = 0, kDialogDelete = 1, kDialogNeedAdult = 2, kDialogNone = 3 };

  CreateAFamilyTarget();
  ~CreateAFamilyTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  void Draw(ERC* rc) override;
  void RefreshLevel1() override;
  void OnHighlightLevel0(const char* name) override;
  void OnHighlightLevel1(const char* name) override;
  void OnButtonSelectLevel0(const char* name) override;
  void OnButtonSelectLevel1(const char* name) override;
  // Back from the two choices to the list.
  void OnButtonBackLevel1(const char* name) override;

  void LoadMainScreen();
  void RefreshMainScreen();
  void UnloadMainScreen();
  bool IsScreenLoaded() const { return m_screenLoaded; }
  CreateAFamilyView& GetView() { return m_view; }
  // The open child screen (person creation, relations...), or null.
  UIObjectBase* GetChildScreen() const { return m_child.get(); }
  eCFModes GetMode() const { return m_mode; }
  void SetMode(int mode);
  int GetLevel() const { return m_level; }
  eCFDialogTypes GetDialogType() const { return m_dialogType; }
  // The gender flags of the person being made or edited in a child screen; 0 without one.
  uint32_t GetTargetTukGenderFlags() const;
  // The level-0 list: the persons, add-a-person while fewer than six, the done item.
  void FirstUpdate();
  int GetLevel0Count() const { return m_level0Count; }
  int GetLevel1Count() const { return m_level1Count; }
  bool IsAddTukShown() const { return m_addTukShown; }
  bool IsLevel0OnTuk(int index) const;
  bool IsLevel0OnAddTuk(int index) const;
  // True with at least one adult-or-elder man and one adult-or-elder woman.
  bool CanShowGeneticsOptions() const;

  // The answers of the system message queue's dialogs.
  void DialogYesNoCallback(int result);
  void DialogOkCallback(int result);
  // The done item's road into the game: the family stored, flow request 10.
  void GotoGame();

 private:
  using Row = ScreenTables::stCreateAFamilyLayout;
  using Call = ScreenTables::CreateAFamilyCall;
  void ResetLevel1();
  void CallEnterFunc();
  void CallExitFunc();
  void Invoke(Call call);
  void EnterRelationship();
  void ExitRelationship();
  void EnterCreateNewTukFromParents();
  // The relation editor for the default neighbourhood's families, in place of the main screen.
  void EnterNPCRelationshipEditor();
  void EnterDeleteTuk();
  void EnterCreateNewTuk();
  void EnterEditTuk();
  // The person-creation screen as the child screen, for "RUQ_mode" 6 (new) or 7 (edit).
  CreateATukTarget* LoadCreateATuk(int ruqMode);
  void ExitCreateATuk();
  void OnConfirmBack2MainMenu();
  void OnConfirmDeleteTuk();
  void SpawnYesNoDialog(eCFDialogTypes type);
  void SpawnOkDialog(eCFDialogTypes type);
  void ShowExplain100Day();
  void InstallIcon(int index, bool level1, uint32_t texture);

  UIStringGenerator m_level0Icons{"CF1_lvl0Icon_%s", kMaxLevel0Items, 1};
  UIStringGenerator m_level1Icons{"CF1_lvl1Icon_%s", kMaxLevel1Items, 1};
  UIStringGenerator m_level0Titles{"CF1_lvl0_title_%s", kMaxLevel0Items, 1};
  UIStringGenerator m_level1Titles{"CF1_lvl1_title_%s", kMaxLevel1Items, 1};
  CreateAFamilyView m_view;
  std::unique_ptr<UIObjectBase> m_child;
  eCFDialogTypes m_dialogType = kDialogNone;
  int m_level0Count = 0;
  int m_level1Count = 0;
  int m_addTukIndex = 0;
  bool m_addTukShown = false;
  Call m_enter = Call::kNone;
  Call m_exit = Call::kNone;
  eCFModes m_mode = kModeMain;
  int m_level = 0;
  bool m_tutorialPending = true;
  bool m_explainPending = true;
  bool m_screenLoaded = false;
};

}  // namespace UI
