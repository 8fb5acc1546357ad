// The base of the person-menu panels that show a paged grid (opportunities, wishes, inventory,
// career history, skills, traits, rewards, karma powers, relationships): the movie "_root.SM1" has
// ten cells, two page halves of five, and each new page is written into the half not on show. The
// base registers the grid's movie names while the panel is loaded (OnLoad to OnExit), pages five
// items at a time and asks the panel for its items' count, names, descriptions, icons and
// enabled state.
//
// Movie names: gets "SM1_grid1_totalNumber", "SM1_grid1_currentPage", "SM1_grid1_selected",
// "SM1_grid1_hasInstructions", "SM1_grid1Enable_<cell>"; sets "SM1_0_ready",
// "SM1_grid1_ScrollNext", "SM1_grid1_ScrollPrev"; localizable "SM1_grid1Name_<cell>",
// "SM1_grid1Description_<cell>", "SM1_grid1NoItem", "SM1_grid1_instructions"; images
// "SM1_grid1Icon_<cell>". Functions "Engine_updateGrid1List_Flash" (first page) and
// "Engine_updateGrid1ListProperties_Flash" (each refresh), with the sub-menu type.
#pragma once

#include <cstdint>

#include "ui/core/LevelLayoutBase.h"
#include "ui/core/MultiPageTargetBase.h"
#include "ui/core/UIStringGenerator.h"

namespace UI {

class SMGrid1Base : public Level2Base, public MultiPageTargetBase {
 public:
  static constexpr unsigned kPageSize = 5;
  static constexpr int kCells = 10;
  static constexpr const char* kMoviePath = "_root.SM1";

  // The sub-menu types the layout gives the panels.
  enum eSubMenuType : uint32_t {
    kWishes = 0,
    kOpportunities = 1,
    kSkills = 2,
    kCareerHistory = 3,
    kRelationships = 4,
    kTraits = 5,
    kRewards = 6,
    kKarmaPowers = 7,
    kInventory = 8,
  };

  // The cell last highlighted or chosen, and a second word.
  struct stCAGrid1Status {
    unsigned cell = 0;
    unsigned second = 0;
  };

  SMGrid1Base();
  ~SMGrid1Base() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  void OnHighlight(const char* name) override { UpdateCurrentStatus(name); }
  void OnButtonSelect(const char* name) override { UpdateCurrentStatus(name); }
  void OnButtonBack(const char*) override {}
  // Registers the names, builds the panel's items and starts again on an empty first page.
  void OnLoad() override;
  void OnEnter() override {}
  void OnExit() override { UnInstallCommands(); }

  virtual void SetSubMenuType(unsigned type) { m_subMenuType = type; }
  virtual void InstallCommands();
  virtual void UnInstallCommands();
  // Once the movie is ready: the first page, its refresh and "Engine_updateGrid1List_Flash".
  virtual void FirstUpdate();
  virtual void InitGridData() = 0;
  // Texts of an item (the invalid index for an empty cell); the buffer holds kWideBufferSize.
  virtual void OnGetGridName(unsigned index, unsigned short* out) = 0;
  virtual void OnGetGridDesc(unsigned index, unsigned short* out) = 0;
  virtual void OnGetGridNoItemDesc(unsigned short*) {}
  virtual bool OnGetGridHasInstructions() { return false; }
  virtual void OnGetGridInstructions(unsigned short*) {}
  // Installs the item's icon for the cell of the page position.
  virtual void RefreshGridIcon(unsigned index, unsigned position) = 0;
  // Each cell of the page gets its item's icon (the blank image without one), then
  // "Engine_updateGrid1ListProperties_Flash".
  void RefreshPage() override;
  virtual bool IsGridItemEnable(unsigned) { return true; }

  unsigned GetSubMenuType() const { return m_subMenuType; }
  const stCAGrid1Status& GetStatus() const { return m_status; }
  // The names of a cell's icon.
  const char* GetIconName(unsigned cell) const { return m_iconNames[int(cell)]; }

 protected:
  // A value "grid1_<n>" makes cell n the status's cell and the page's focus; others change nothing.
  void UpdateCurrentStatus(const char* value);
  void CallWithSubMenuType(const char* function);

  UIStringGenerator m_iconNames{"SM1_grid1Icon_%s", kCells, 1};
  UIStringGenerator m_rightIconNames{"rightIcon_%s", kCells, 1};
  UIStringGenerator m_nameNames{"SM1_grid1Name_%s", kCells, 1};
  UIStringGenerator m_descriptionNames{"SM1_grid1Description_%s", kCells, 1};
  UIStringGenerator m_enableNames{"SM1_grid1Enable_%s", kCells, 1};
  unsigned m_subMenuType = 0;
  stCAGrid1Status m_status;
};

}  // namespace UI
