// The interaction pie menu's screen target (screen 24, "PM1", movie "_root.PM1"). The pie-menu
// builder (FlashPiMenu) fills its tree of entries: object headers, groups and leaves that carry the
// interactions. The screen shows one level of the tree at a time on the movie's eight buttons,
// opens sub-menus (at most three levels below the top), goes back on a cancel and hands the picked
// interaction back to the player's builder. The in-game arbiter makes one when a level starts and
// keeps it for the whole level; everything else reaches it through InGameTarget::GetPieMenu.
//
// The top level shows its first eight entries; a sub-menu of more than eight shows a run of eight
// consecutive entries starting at a random entry (drawn from the game's generator). With the
// "more" slot on, one slot after the entries offers the expanded menu of direct control.
//
// Movie names: gets "PM1_exists" and, while the menu is active, "PM1_subMenu_N", "PM1_isEnable_N",
// "PM1_isNew_N", "PM1_hasIcon_N"; sets "pvn7_pie_menu_ready", "PM1_maxChar" to "PM1_maxChar4",
// "PM1_Show" and, while active, "PM1_Choice", "PM1_Highlight", "PM1_mouseOver", "PM1_mouseOut";
// localizable "PM1_btnLabel_N" (cut to the slot's length) and "PM1_titleLabel_N"; images
// "PM1_pieMenuIcon_N". Movie functions: "Engine_ShowPieMenu_Flash" (slots, "31", "23") and
// "Engine_HidePieMenu_Flash".
// The upper-left panel beside the menu shows the relationship with a person the menu is about.
// A cancel at the top level keeps the menu's object while direct control shows an object action
// menu. The "more" slot asks the player's builder for direct control's expanded menu
// (FlashPiMenu::SwitchToExpandedMenu) and keeps the menu open.
// A leaf picked while the grab tool is active picks its object up.
#pragma once

#include <cstdint>

#include "game/simulator/persons/GameTime.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/livemode/PieMenuItem.h"

class BString2;
class ERShader;
class Interaction;
class cXObject;

namespace UI {

class PieMenu : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 24;
  static constexpr uint32_t kSlots = 8;
  // The stack holds the root and three levels.
  static constexpr uint32_t kMaxDepth = 3;
  static constexpr int kMaxCharSlots = 4;
  static constexpr int32_t kDefaultMaxChar = 10;
  // Game seconds the menu stays hidden before the HUD takes the cancel again.
  static constexpr int kInvisibleSeconds = 3;
  enum Flags : uint32_t {
    kFlagActive = 1u << 0,
    kFlagRefreshOnShow = 1u << 1,
    kFlagVisible = 1u << 2,
    kFlagMore = 1u << 3,
    kFlagManyObjects = 1u << 4,
  };

  PieMenu();
  ~PieMenu() override;

  // Movie names.
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  // ---- Building (the pie-menu builder) ----
  // Opens a header named `name` for the object at the current level (an equal one is reused) and
  // makes it the current level.
  void AddMenu(cXObject* object, const BString2& name, uint32_t icon, ERShader* shader, bool isNew);
  // Appends a leaf entry to the current level.
  void AddMenuItem(cXObject* object, Interaction* interaction, const BString2& label, uint32_t icon,
                   ERShader* shader, bool disabled, bool isNew);
  // Closes the current header and returns to its parent.
  void CompleteMenu();
  void Set2LineMoreEnable(bool on);
  bool IsObjectInMenu(const cXObject* object) const { return m_root.IsObjectInMenu(object); }

  // ---- Showing and closing ----
  bool ShowMenu(bool force);
  // Draws the current level on the movie's buttons.
  void RefreshMenu();
  void CloseMenu(bool keep, bool showRelation, bool relationArg);
  // The object leaves the world: the menu closes when it lists the object.
  void NotifyRemoveObj(cXObject* object);
  bool IsMenuAvailable() const { return !IsMenuActive() && !IsMenuVisible(); }
  bool IsMenuActive() const;
  bool IsMenuVisible() const { return (m_flags & kFlagVisible) != 0; }
  // Hidden for at least three game seconds since the last dismissal (in author mode: hidden).
  bool IsMenuInvisibleLongEnough();
  // The arbiter exists and lets the pie menu (13) show.
  static bool CanShowPieMenu();
  cXObject* GetSelectedObject() const { return m_selectedObject; }
  void SetSelectedObject(cXObject* object) { m_selectedObject = object; }
  void SetupHarvestCount(int) {}
  void SetLeftArrowEnable(bool) {}
  void SetRightArrowEnable(bool) {}

  // ---- The player's moves (from the movie) ----
  void OnMenuSelect(int index);
  void OnMenuCancel();
  void OnSetObjectHighlight(int index);
  void OnSetMaxChar(int index, int value);
  // The label of entry i of the current level (or "more"), cut to its slot's length when `cut`;
  // `out` holds 4096 units.
  void OnGetMenuLabelText(int i, bool cut, unsigned short* out);

  // ---- Slots (i counts entries of the current level) ----
  bool HasSubMenu(int i) const;
  bool HasMenuIcon(int i) const;
  bool IsItemEnable(int i) const;
  bool IsItemNew(int) const { return false; }
  bool IsMoreOption(int i) const;
  int GetMaxChar(int i) const;

  // ---- State ----
  uint32_t GetFlags() const { return m_flags; }
  uint32_t GetPageCount() const { return m_pageCount; }
  uint32_t GetPageOffset() const { return m_pageOffset; }
  uint32_t GetSelection() const { return m_selection; }
  uint32_t GetDepth() const { return m_depth; }
  // The first entry of the current level; null when it is empty.
  PieMenuItem* GetCurrentLevel() const;
  int GetCurrentLevelCount() const;
  // Entry i of the current level; null outside it.
  PieMenuItem* GetEntry(int i) const;
  cXObject* GetFirstObject() const { return m_firstObject; }
  GameTime GetHideTime() const { return m_hideTime; }

 private:
  void InitMenuStack();
  void UpdateFirstObject(cXObject* object);
  void InstallLiveCommands();
  void UnInstallLiveCommands();
  void ShowRelationUI();
  void CallMovie(const char* function, int count, const char** args);

  UIStringGenerator m_subMenuNames{"PM1_subMenu_%s", int(kSlots), 1};
  UIStringGenerator m_btnLabelNames{"PM1_btnLabel_%s", int(kSlots), 1};
  UIStringGenerator m_titleLabelNames{"PM1_titleLabel_%s", int(kSlots), 1};
  UIStringGenerator m_isEnableNames{"PM1_isEnable_%s", int(kSlots), 1};
  UIStringGenerator m_isNewNames{"PM1_isNew_%s", int(kSlots), 1};
  UIStringGenerator m_hasIconNames{"PM1_hasIcon_%s", int(kSlots), 1};
  UIStringGenerator m_iconNames{"PM1_pieMenuIcon_%s", int(kSlots), 1};
  uint32_t m_pageCount = 0;
  uint32_t m_selection = 0;
  PieMenuItem m_root;
  PieMenuItem* m_stack[kMaxDepth + 1] = {};
  uint32_t m_savedSelections[kMaxDepth + 1] = {};
  uint32_t m_depth = 0;
  cXObject* m_firstObject = nullptr;
  cXObject* m_selectedObject = nullptr;
  int32_t m_maxChar[kMaxCharSlots] = {kDefaultMaxChar, kDefaultMaxChar, kDefaultMaxChar,
                                      kDefaultMaxChar};
  uint32_t m_flags = 0;
  GameTime m_hideTime;
  uint32_t m_pageOffset = 0;
};

}  // namespace UI
