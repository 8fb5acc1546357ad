// The layout side of a levelled list screen: constant tables of rows for the top-level items
// (level 0) and, per top item, its second-level list (level 1); the current level-1 list and the
// level-2 panel of the current level-1 row. Also the bases of the level-2 panels.
//
// A layout checks itself on its first SetCurrentTo: the level-0 maximum and table must exist, the
// level-1 maximum must not be 0, and there must be exactly one level-1 table and one count per
// level-0 item. A layout that fails answers every lookup with null rows, "EMPTY" icons and empty
// texts.
#pragma once

#include <cstdint>
#include <vector>

#include "base/BitFlags.h"
#include "base/ELocString.h"
#include "ui/core/UIObjectBase.h"

namespace UI {

// The base of the level-2 panels: a target with an entered flag that the list sets when the panel
// is entered and clears when it is left.
class Level2Base : public UIObjectBase {
 public:
  Level2Base() = default;
  ~Level2Base() override = default;

  virtual void OnHighlight(const char* name) = 0;
  virtual void OnButtonSelect(const char* name) = 0;
  virtual void OnButtonBack(const char* name) = 0;
  virtual void OnMouseOver(const char*) {}
  virtual void OnMouseOut() {}
  virtual void OnLoad() = 0;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
  virtual bool IsOnEnterExecuted() const { return m_onEnterExecuted; }
  virtual void SetOnEnterExecuted(bool executed) { m_onEnterExecuted = executed; }

 protected:
  bool m_onEnterExecuted = false;
};

// The build/buy panels' base, with the answers of a panel that has no catalogue or manipulator.
class BBLevel2Base : public Level2Base {
 public:
  virtual bool ShouldCloseSubMenu() const { return m_closeSubMenu; }
  virtual void SetCloseSubMenu(bool close) { m_closeSubMenu = close; }
  virtual void GetCurrentPathName(unsigned short*, bool) {}
  virtual void RefreshDisplay(bool) {}
  virtual bool IsManipulatorDone() const { return false; }
  virtual void SetManipulatorClosed() {}
  virtual bool IsGridOn() const { return false; }
  virtual int GetCurrentStory() const { return 1; }
  virtual bool IsCreateWall() const { return false; }
  virtual bool IsWall() const { return false; }
  virtual bool IsFloor() const { return false; }
  virtual bool IsCatalogOpened() const { return false; }
  virtual void HideCatalog(bool) {}
  virtual bool IsCatalogSuspended() const { return true; }

 protected:
  bool m_closeSubMenu = false;
};

class LevelLayoutBase {
 public:
  // One row of a constant layout table.
  struct stLevelLayout {
    uint32_t shaderId;   // the icon's resource id, filled at start-up from its name
    char titleKey[64];   // a localisation key, empty for no title
    uint32_t menuType;
    uint32_t subPanelKind;  // read by the derived layouts only
  };
  static_assert(sizeof(stLevelLayout) == 76);

  struct stLevel1Data {
    stLevelLayout* table = nullptr;
    uint32_t index = 0;
    uint32_t count = 0;
  };
  struct stCurrentLayout {
    stLevel1Data level1;
    Level2Base* level2 = nullptr;  // not owned
  };

  // State bits.
  static constexpr int kVerifiedBit = 0;
  static constexpr int kValidBit = 1;
  static constexpr int kTypeSetBit = 2;

  LevelLayoutBase() = default;
  virtual ~LevelLayoutBase();
  LevelLayoutBase(const LevelLayoutBase&) = delete;
  LevelLayoutBase& operator=(const LevelLayoutBase&) = delete;

  virtual uint32_t GetMaxItemsLevel0() const { return m_maxItemsLevel0; }
  virtual uint32_t GetMaxItemsLevel1() const { return m_maxItemsLevel1; }
  // The icon of the current list's row, or the id of "EMPTY".
  virtual uint32_t GetCurLeve1ShaderIDAt(unsigned index);
  virtual uint32_t GetCurLevel1MenuType() const;
  // The current list's count; a one-row list whose row has no icon counts as empty.
  virtual uint32_t GetCurLevel1ItemCount() const;
  virtual Level2Base* GetCurLevel2() const { return m_current.level2; }
  // The row's title key itself (empty without a row).
  virtual const char* GetLevel0UITitleString(unsigned index);
  virtual const char* GetLevel1UITitleString(unsigned index);
  virtual uint32_t GetLevel0ShaderIDAt(unsigned index);
  // The localised title of a row (empty when there is none).
  virtual ELocString GetLevel0TitleAt(unsigned index);
  virtual ELocString GetLevel1TitleAt(unsigned item0, unsigned item1);
  // Makes item1 of item0's list current (0 for indices out of range) and switches the level-2
  // panel: OnExit on the old one, OnLoad on the new one.
  virtual void SetCurrentTo(unsigned level, unsigned item0, unsigned item1);
  virtual void SetLayoutType(unsigned type);
  virtual uint32_t GetLayoutType() const { return m_layoutType; }
  virtual void Init(unsigned type) { SetLayoutType(type); }
  // The level-1 maximum becomes the largest count.
  virtual void CalcMaxItemsLevel1();
  virtual stLevelLayout* GetLevel0Layout() const { return m_level0Table; }
  virtual stLevelLayout* GetLevel0LayoutAt(unsigned index);
  virtual stLevelLayout* GetCurLevel1Layout() const;
  virtual stLevelLayout* GetCurLevel1LayoutAt(unsigned index);
  // The panel for a level-1 row, or null.
  virtual Level2Base* GetLevel2(stLevelLayout* row) = 0;

  bool IsValid() const { return m_state.testFlag(kValidBit); }
  bool IsVerified() const { return m_state.testFlag(kVerifiedBit); }
  const stCurrentLayout& GetCurrent() const { return m_current; }

 protected:
  void VerifyInit();
  static uint32_t EmptyShaderId();

  uint32_t m_maxItemsLevel0 = 0;
  uint32_t m_maxItemsLevel1 = 0;
  stLevelLayout* m_level0Table = nullptr;
  std::vector<stLevelLayout*> m_level1Tables;
  std::vector<uint32_t> m_level1Counts;
  stCurrentLayout m_current;
  BitFlags<unsigned int> m_state;
  uint32_t m_layoutType = 0;
};

}  // namespace UI
