// The kick-out screen (screen 22, "KO1", movie "_root.KO1"): moves grown members of the selected
// Tuk's household out. It lists up to five other members who are young adults or older; each is
// marked to go or to stay, and after a yes/no question the marked ones leave the household and the
// world. The waiting behaviour goes on with true when somebody left, false otherwise.
//
// Movie names: gets "KO1_exists", "KO1_tukNum", "KO1_kickout_selected", "KO1_isOut_0..4";
// localizable "KO1_actionTitle_0..4", "KO1_tukName_0..4"; sets "pvn7_kickout_ready",
// "KO1_Choice", "KO1_Highlight", "KO1_mouseOver", "KO1_mouseOut"; images "leftTuk_0..4" (staying)
// and "rightTuk_0..4" (leaving). "kickout_0".."kickout_4" name a person, "kickout_5" and above the
// done button, a negative number cancels. Function "Engine_updateTukList_Flash".
#pragma once

#include <memory>
#include <vector>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"

class Family;
class Neighbor;

namespace UI {

class KickOutTarget : public MouseEventBase {
 public:
  static constexpr UIScreenID kScreen = 22;
  static constexpr int kMaxTuks = 5;
  static constexpr int kAnswerSize = 32;
  static constexpr int kTextSize = 4096;
  // The flash data's kinds.
  static constexpr int kPersonCell = 0;
  static constexpr int kDoneButton = 1;
  static constexpr int kCancel = 2;

  struct stKOTukData {
    Neighbor* record = nullptr;  // not owned
    bool kickedOut = false;
  };

  KickOutTarget();
  ~KickOutTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  void UpdateFromFlash(const char* value) override;
  void OnHighlight(const char* value) override;
  void OnButtonSelect(const char* value) override;

  void RefreshTukList();
  // The question's answer: 0 (yes) moves the marked persons out and closes the screen.
  void KickOutConfirmationWindowCallback(int answer);
  void ExitKickOutScreen(bool result);

  int GetTukNum() const { return int(m_tuks.size()); }
  bool IsTukIndexValid(int index) const { return index >= 0 && index < GetTukNum(); }
  bool IsTukKickedOut(int index) const;
  Neighbor* GetTuk(int index) const;
  int GetHighlighted() const { return m_highlighted; }

 private:
  void InitTukList();
  void OnButtonSelectTuk();
  void OnButtonSelectDone();
  void OnGetTukName(int index, unsigned short* out) const;

  UIStringGenerator m_titleNames{"KO1_actionTitle_%s", kMaxTuks, 1};
  UIStringGenerator m_nameNames{"KO1_tukName_%s", kMaxTuks, 1};
  UIStringGenerator m_outNames{"KO1_isOut_%s", kMaxTuks, 1};
  UIStringGenerator m_leftNames{"leftTuk_%s", kMaxTuks, 1};
  UIStringGenerator m_rightNames{"rightTuk_%s", kMaxTuks, 1};
  Family* m_family = nullptr;
  std::vector<std::shared_ptr<stKOTukData>> m_tuks;
  int m_highlighted = 0;
  CBFunctor1<int> m_confirmation;
};

}  // namespace UI
