// The target side of list screens. The movie reports an item by name: "lvl0_", "lvl1_" or "lvl2_"
// and a decimal index; a name without such a prefix is taken as the screen's deepest level (its
// index still read from the sixth character); a negative number alone means "no item" at level 0.
//
// MouseEventBase decodes the highlight, choice, back and pointer-over reports; LevelTargetBase
// adds up to three levels with per-level maxima, remembers the level-1 selection of each level-0
// item, keeps the bound layout's current list in step and passes level-2 reports to the current
// panel. A derived screen maps its own movie names ("<prefix>_Highlight", "_Choice", "_Back",
// "_mouseOver", "_mouseOut") to OnHighlight, OnButtonSelect, OnButtonBack, OnMouseOver and
// OnMouseOut.
#pragma once

#include <vector>

#include "ui/core/UIObjectBase.h"

namespace UI {

class Level2Base;
class LevelLayoutBase;

class MouseEventBase : public UIObjectBase {
 public:
  struct stFlashData {
    int level = 0;
    int index = 0;
  };
  struct stMouseData {
    int over = 0;  // 1 while the pointer is over an item
    int extra = 0;
  };
  struct stButtonData {
    int value = 0;
  };

  MouseEventBase() = default;
  ~MouseEventBase() override = default;

  // Decodes a reported name into the level and index.
  virtual void UpdateFromFlash(const char* name) = 0;
  virtual void OnHighlight(const char* name) { UpdateFromFlash(name); }
  // With the pointer over an item the full highlight runs first; otherwise only the decoding.
  virtual void OnButtonSelect(const char* name);
  virtual void OnButtonBack(const char* name) { UpdateFromFlash(name); }
  virtual void OnMouseOver(const char* name);
  virtual void OnMouseOut() { m_mouse.over = 0; }
  virtual bool IsMouseOver() const { return m_mouse.over == 1; }

  const stFlashData& GetFlashData() const { return m_flash; }

 protected:
  stFlashData m_flash;
  stMouseData m_mouse;
  stButtonData m_button;
};

class LevelTargetBase : public MouseEventBase {
 public:
  static constexpr int kMaxLevels = 3;

  struct stLTBInputData {
    stButtonData level0;
    std::vector<stButtonData> level1;  // the level-1 selection of each level-0 item
  };

  // At most three levels; the layout is not owned and may be null.
  LevelTargetBase(int levelCount, LevelLayoutBase* layout);
  ~LevelTargetBase() override;

  void UpdateFromFlash(const char* name) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char* name) override;

  // Ignored for a level at or above the level count. For level 1 it appends one zero selection
  // per level-0 item (so level 0 must be set first).
  virtual void SetMaxLevelItems(unsigned level, unsigned count);
  // Makes the item current at the decoded level and refreshes the movie.
  virtual void Refresh(unsigned item);
  virtual void RefreshLevel0();
  virtual void RefreshLevel1();
  virtual void OnHighlightLevel0(const char* name);
  virtual void OnHighlightLevel1(const char* name);
  virtual void OnHighlightLevel2(const char* name);
  virtual void OnButtonSelectLevel0(const char* name);
  virtual void OnButtonSelectLevel1(const char* name);
  virtual void OnButtonSelectLevel2(const char* name);
  virtual void OnButtonBackLevel0(const char*) {}
  virtual void OnButtonBackLevel1(const char* name);
  virtual void OnButtonBackLevel2(const char* name);
  virtual unsigned GetLevel0Selected() const { return unsigned(m_selection.level0.value); }
  // Stored only below the level-0 maximum.
  virtual void SetLevel0Selected(unsigned item);
  virtual bool IsLevel0SelectionValid(unsigned item) const {
    return item < m_selection.level1.size();
  }
  // 0 for an item without a remembered selection.
  virtual unsigned GetLevel1Selected(unsigned item0) const;
  virtual unsigned GetCurrentLevel1Selected() const {
    return GetLevel1Selected(GetLevel0Selected());
  }
  virtual void SetLevel1Selected(unsigned item0, unsigned item1);

  int GetLevelCount() const { return m_levelCount; }
  unsigned GetMaxLevelItems(unsigned level) const {
    return level < kMaxLevels ? m_maxLevelItems[level] : 0;
  }

 protected:
  // The current level-2 panel of the layout, or null.
  Level2Base* CurrentPanel() const;
  void DispatchHighlight(const char* name);

  int m_levelCount;
  unsigned m_maxLevelItems[kMaxLevels] = {0, 0, 0};
  stLTBInputData m_selection;
  LevelLayoutBase* m_layout;
};

}  // namespace UI
