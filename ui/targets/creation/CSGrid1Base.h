// The base of the person-creation panels that show a paged grid of items (nine to a page over a
// double buffer of eighteen slots) under a row of up to five categories and over a row of colour
// swatches: clothing, hair colour and face. The movie names a control by "grid1_cat_<n>",
// "grid1_color_<n>" or "grid1_<n>"; highlighting a category shows its first page, selecting an
// item refills the colour row.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/MultiPageTargetBase.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/creation/CSLevel2Base.h"

class ERShader;

namespace UI {

// A derived panel supplies the data, the icons and the worn test, while this class handles names,
// paging and status. An override of OnLoad, OnExit or OnButtonSelectGrid should call the base
// version to keep the commands and the colour row in step.
class CSGrid1Base : public CSLevel2Base, public MultiPageTargetBase {
 public:
  static constexpr int kPageSize = 9;
  static constexpr int kBufferSlots = 18;
  static constexpr int kMaxCategories = 5;
  static constexpr int kColorSlots = 8;
  enum eControlKinds : int32_t { kControlNone = 0, kControlCategory = 1, kControlItem = 2, kControlColor = 3 };

  struct stCSGrid1Status {
    int32_t kind = kControlNone;
    // The number as read from the control name, without a range check; category and color hold the
    // checked values.
    int32_t number = 0;
    int32_t category = 0;
    int32_t color = 0;
  };
  using stCSGrid1Action = ScreenTables::stCSGrid1Action;
  using stCSGrid1CatRes = ScreenTables::stCSGrid1CatRes;
  struct stCSGrid1CatData {
    uint32_t icon = 0;
    // Points into the record given to InitCat and is not owned, so the records must outlive their
    // use here.
    const char* nameKey = nullptr;
    // Empty means that the category is invalid.
    std::vector<stCSGrid1Action> actions;
  };
  struct stCSGrid1CatInfo {
    stCSGrid1CatData categories[kMaxCategories];
    // Counts distinct tabs, not records.
    int32_t count = 0;
  };
  struct stCSGrid1ColorInfo {
    std::vector<uint32_t> colors;
    int32_t Count() const { return int32_t(colors.size()); }
  };

  CSGrid1Base();
  ~CSGrid1Base() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char*) override {}
  void OnLoad() override;
  void OnExit() override;
  void Update() override {}

  virtual void InstallCommands();
  virtual void UnInstallCommands();
  virtual void FirstUpdate();
  virtual void OnHighlightCat();
  virtual void OnButtonSelectGrid();
  virtual void OnButtonSelectColor() = 0;
  virtual void RefreshCatIcons();
  void RefreshPage() override;
  // RefreshPage calls this for filled places only. The slot is the place on the page, 0 to 8;
  // GetPageBufferId turns it into the buffer place used for icon names and shaders.
  virtual void RefreshGridIcon(uint32_t dataIndex, unsigned slot) = 0;
  virtual void RefreshColorIcon() = 0;
  virtual void OnGetCatName(unsigned short* buffer);
  virtual void UpdateCurrentStatus(const char* name);
  // Called by OnLoad before the default category is chosen, so an override should not depend on
  // the final category.
  virtual void GetGridData() = 0;
  // Called on load and again at each item selection handled by OnButtonSelectGrid, so it should
  // replace the old colours, not add to them.
  virtual void GetColorData() = 0;
  virtual bool IsCurrentlyWearing(uint32_t dataIndex) = 0;
  // An override can disable a valid category, which SetDefaultCategoryIndex then passes over.
  virtual bool IsCatIndexEnabled(int index) { return IsCatIndexValid(index); }

  void InitCat(const stCSGrid1CatRes* records, int count);
  const stCSGrid1CatData* GetCatData(int index) const;
  const stCSGrid1CatData* GetCurrentCatData() const { return GetCatData(m_status.category); }
  bool IsCatIndexValid(int index) const;
  bool IsCurrentCatIndexValid() const { return IsCatIndexValid(m_status.category); }
  void SetDefaultCategoryIndex();
  const stCSGrid1Status& GetStatus() const { return m_status; }
  const stCSGrid1CatInfo& GetCatInfo() const { return m_catInfo; }
  stCSGrid1ColorInfo& GetColorInfo() { return m_colorInfo; }
  bool AreCommandsInstalled() const { return m_commandsInstalled; }
  // Gives null for a slot out of range and also for a shader that could not be obtained, so
  // callers must check.
  ERShader* GetItemShader(int slot) const { return slot >= 0 && slot < kBufferSlots ? m_itemShaders[slot] : nullptr; }
  ERShader* GetColorShader(int slot) const { return slot >= 0 && slot < kColorSlots ? m_colorShaders[slot] : nullptr; }

 protected:
  UIStringGenerator m_catIcons{"CS1_grid1_catIcon_%s", kMaxCategories, 1};
  UIStringGenerator m_catEnabled{"CS1_grid1_cat_isEnable_%s", kMaxCategories, 1};
  UIStringGenerator m_itemIcons{"CS1_grid1Icon_%s", kBufferSlots, 1};
  UIStringGenerator m_itemEnabled{"CS1_grid1Enable_%s", kBufferSlots, 1};
  UIStringGenerator m_colorIcons{"CS1_grid1_colorIcon_%s", kColorSlots, 1};
  stCSGrid1Status m_status;
  stCSGrid1CatInfo m_catInfo;
  stCSGrid1ColorInfo m_colorInfo;
  // One shader per buffer slot, so each place of the double buffer can carry its own texture. The
  // references are held from constructor to destructor.
  ERShader* m_itemShaders[kBufferSlots] = {};
  ERShader* m_colorShaders[kColorSlots] = {};
  // True between InstallCommands and UnInstallCommands; both test it, which makes repeated calls
  // harmless.
  bool m_commandsInstalled = false;
};

}  // namespace UI
