// The person picker an object's behaviour opens to have the player choose a Tuk, for example whom
// to call or invite on the phone (screen 16, "PHO", movie "_root.PHO"). It lists the town's
// persons that pass its filter, five a page, each with thumbnail, full name, relationship icon and
// relationship progress. A chosen person's id is left in the arbiter's result and the waiting
// behaviour goes on with true; a negative command is left there too and ends with false.
//
// Movie names: gets "PHO_exists", "PHO_totalNumber", "PHO_currentPage", "PHO_phone_selected",
// "PHO_progressBar_0..9"; sets "pvn7_phone_ready", "PHO_Highlight", "PHO_Choice",
// "PHO_ScrollNext", "PHO_ScrollPrev", "PHO_mouseOver", "PHO_mouseOut"; localizable
// "PHO_itemName_0..9", "PHO_title", "PHO_action", "PHO_noContacts"; images "leftIcon_0..9"
// (thumbnail) and "rightIcon_0..9" (relationship state). Functions "Engine_updatePhoneList_Flash"
// (first page) and "Engine_updatePhoneListProperties_Flash" (every page refresh).
#pragma once

#include "ui/core/UIStringGenerator.h"
#include "ui/targets/livemode/BaseTukPicker.h"

namespace UI {

class PhoneTarget : public BaseTukPicker {
 public:
  static constexpr UIScreenID kScreen = 16;
  static constexpr int kAnswerSize = 32;
  static constexpr int kTextSize = 4096;
  // The flash data's kinds.
  static constexpr int kNothing = 0;
  static constexpr int kPersonCell = 1;
  static constexpr int kCommand = 2;

  PhoneTarget(int filter, int value, int skill, bool includeSelf);
  ~PhoneTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  // "phone_<cell>" names a person cell, a negative number a command, anything else nothing.
  void UpdateFromFlash(const char* value) override;
  void OnHighlight(const char* value) override;
  void OnButtonSelect(const char* value) override;
  void RefreshPage() override;

  void FirstUpdate();
  void RefreshIcons();
  // Hands the result to the waiting behaviour and asks the arbiter to close the picker.
  void ExitPhoneTarget(bool result);

 private:
  void OnButtonSelectTuk(unsigned cell);
  void OnGetContactName(unsigned cell, unsigned short* out) const;
  // The arbiter's result of the game, when there is an arbiter.
  static void StoreChosenId(short id);

  UIStringGenerator m_leftIcons{"leftIcon_%s", kCells, 1};
  UIStringGenerator m_rightIcons{"rightIcon_%s", kCells, 1};
  UIStringGenerator m_itemNames{"PHO_itemName_%s", kCells, 1};
  UIStringGenerator m_progressNames{"PHO_progressBar_%s", kCells, 1};
};

}  // namespace UI
