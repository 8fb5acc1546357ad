// The catalogue of build/buy mode: a tree of categories shown eight entries to a page on the menu
// bar's movie "BAB", whose last level lists the objects to buy or build. Choosing an object starts
// the place tool with it in hand; the catalogue is suspended while the tool runs and comes back
// when the tool reports that it is done. The buy and build catalogues derive from it: they give
// the tree, say which object kinds belong to them and may start another tool.
//
// The catalogue never charges the household itself: the place tool charges each placed object.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/LevelLayoutBase.h"
#include "ui/core/MultiPageTargetBase.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UIStringGenerator.h"
#include "game/interactor/Interactor.h"

class ObjSelector;
struct ObjDefinition;

namespace UI {

class BuildBuyTarget;

class BBCatalogTarget : public BBLevel2Base, public MultiPageTargetBase {
 public:
  using stLevelLayout = ScreenTables::stCatalogLayout;

  static constexpr int kItemsPerPage = 8;
  static constexpr int kBufferSlots = 2 * kItemsPerPage;
  static constexpr int kAnswerSize = 32;
  static constexpr int kTextSize = 4096;
  // A lot whose fire value reaches this has no room for another object.
  static constexpr float kRoomFullFireValue = 0.98f;
  static constexpr const char* kRoot = "_root.BAB";
  static constexpr const char* kPathColour = "<COLOR_FF07306A>";

  // The words of an object definition the catalogue reads.
  static uint16_t GetCatalogType(const ObjDefinition& def);
  static uint16_t GetObjectKind(const ObjDefinition& def);
  // The GUID of the object whose colour variant this is (0: none).
  static uint32_t GetColourBaseGuid(const ObjDefinition& def);

  // `owner` (may be null) is the build/buy screen that shows the instructions and owns the menu.
  BBCatalogTarget(UISimulatorSupport::FireMarshall& marshall, BuildBuyTarget* owner);
  ~BBCatalogTarget() override;

  // ---- The movie ----
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}

  // ---- The level-2 operations ----
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnButtonBack(const char* name) override;
  void OnMouseOver(const char* name) override;
  void OnMouseOut() override {}
  void OnLoad() override {}
  void OnEnter() override;
  void OnExit() override;
  void GetCurrentPathName(unsigned short* text, bool mouse) override;
  void RefreshDisplay(bool mouse) override;
  bool IsManipulatorDone() const override { return m_toolDone; }
  void SetManipulatorClosed() override { m_toolDone = false; }
  bool IsGridOn() const override { return m_gridShown; }
  int GetCurrentStory() const override { return m_currentFloor; }
  bool IsCatalogOpened() const override { return GetTotalInPages() != 0; }
  void HideCatalog(bool hide) override { ActivateCatalogData(!hide); }
  bool IsCatalogSuspended() const override { return m_suspended; }

  // ---- The catalogue's own operations ----
  virtual void UpdateCatalogFilter(int filter);
  unsigned GetTotalInPages() const override;
  void RefreshPage() override;
  virtual int GetCatalogCurrentLevel() const;
  virtual bool IsLastLevel() const;
  virtual bool IsBuildSegment() const { return false; }
  virtual bool IsBuildBuyObject(uint16_t kind) const { return false; }
  virtual bool IsBuildBuyUncoloredObject(uint16_t kind) const { return false; }
  virtual bool IsBuildBuyColoredObject(uint16_t kind) const { return false; }
  virtual bool IsSelectedItemHasManyColors();
  virtual void RegisterOriginalItemGUID();
  virtual void FillLastBranchObjectList();
  virtual unsigned GetLastBranchObjectsListSize() const {
    return static_cast<unsigned>(m_items.size());
  }
  virtual void DisplayLastBranchIcons(unsigned index, unsigned bufferId);
  virtual bool GetHasPrice() const { return IsLastLevel(); }
  virtual int GetItemPrice(unsigned index) const;
  // The item's catalogue name and description into `out` (empty outside the list).
  virtual void GetObjectThumnailName(unsigned index, unsigned short* out);
  virtual void GetObjectThumnailDesc(unsigned index, unsigned short* out);
  virtual void ShowItemBigIcon(bool mouse);
  virtual void OnButtonSelectPlaceObject();
  virtual bool IsFamilyInventory() const;
  virtual bool IsFamilyInventoryEmpty() const;

  // The build/buy screen opens the catalogue with its grid and floor.
  void SetInitialData(bool gridShown, int floor);
  void ActivateCatalogData(bool active);
  // Whether the household can pay for item i (always while the inventory shows or without one).
  bool HasEnoughMoney(unsigned index) const;
  bool IsRoomFull() const;
  void ShowDescriptionPanel(bool show);
  // The tool is left: the build/buy screen takes over grid and floor in its next update.
  void QuitInteractor();

  // ---- Tool notifications (the client is the catalogue) ----
  static void PlaceCallback(InteractorModule::Interactor::CallbackData* data);
  static void InventoryCallback(InteractorModule::Interactor::CallbackData* data);
  static void ToolCallback(InteractorModule::Interactor::CallbackData* data);
  // The tool notifications; whether the state was handled.
  virtual bool CatalogTargetCallback(InteractorModule::Interactor::CallbackData* data);
  bool OnPlaceNotification(InteractorModule::Interactor::CallbackData* data);
  bool OnInventoryNotification(InteractorModule::Interactor::CallbackData* data);
  // An object was put down: the warnings and the lot's data.
  void OnObjectPlacementCompleted(bool couldAfford, bool canAffordAnother, bool roomForAnother);
  void CompletePlacement();

  // ---- State read by the screen and tests ----
  const std::vector<ObjSelector*>& GetItems() const { return m_items; }
  const std::vector<ObjSelector*>& GetObjectList() const { return m_objects; }
  int GetChosen(int level) const { return m_chosen[level]; }
  unsigned GetHighlighted() const { return m_highlighted; }
  unsigned GetMouseIndex() const { return m_mouseIndex; }
  bool IsColourChoice() const { return m_colourChoice; }
  uint32_t GetChosenBaseGuid() const { return m_chosenBaseGuid; }
  bool IsDescriptionShown() const { return m_descriptionShown; }
  bool IsOption2On() const { return m_option2; }
  const stLevelLayout* GetRoot() const { return m_root; }
  unsigned GetRootCount() const { return m_rootCount; }
  void SetRoot(const stLevelLayout* root, unsigned count) {
    m_root = root;
    m_rootCount = count;
  }
  // The catalogue's object list is refilled from the object folder.
  void FillObjectList();

 protected:
  // The records of the current level: the root at level 0, a chosen entry's children below.
  const stLevelLayout* GetLevelRecords(unsigned* count) const;
  // 3 with a third-level item chosen, 2 with a sub-entry, 1 with a root entry, else 0.
  int ChosenLevel() const;
  // The catalogue type listed at the current level.
  int GetCurrentObjectType() const;
  bool IsRootIndexValid(int index) const;
  bool IsSubIndexValid(int root, int sub) const;
  void RegisterVariables();
  void RemoveVariables();
  void RefreshIcons();
  void HideIcons();
  void CallBAB(const char* function, int count = 0, const char** args = nullptr);
  void ShowInstructions(bool show);
  // The price as money text into `out`, empty above the last level.
  void PriceText(unsigned index, unsigned short* out) const;
  const ObjDefinition* ItemDefinition(unsigned index) const;
  // Starts the place tool (type 7) with the highlighted item.
  void StartPlaceTool();

  UISimulatorSupport::FireMarshall& m_marshall;
  BuildBuyTarget* m_owner;
  const stLevelLayout* m_root = nullptr;
  unsigned m_rootCount = 0;
  int m_chosen[3] = {-1, -1, -1};
  unsigned m_highlighted = 0;
  unsigned m_mouseIndex = 0;
  std::vector<ObjSelector*> m_items;
  UIStringGenerator m_iconNames{"BAB_catalogIcon_%s", kBufferSlots, 1};
  UIStringGenerator m_priceNames{"BAB_itemPrice_%s", kBufferSlots, 1};
  UIStringGenerator m_moneyNames{"BAB_catalogEnoughMoney_%s", kBufferSlots, 1};
  UIStringGenerator m_spaceNames{"BAB_catalogEnoughSpace_%s", kBufferSlots, 1};
  std::vector<ObjSelector*> m_objects;
  bool m_descriptionShown = false;
  bool m_gridShown = false;
  int m_currentFloor = 1;
  bool m_toolDone = false;
  bool m_option2 = false;
  bool m_colourChoice = false;
  bool m_suspended = true;
  bool m_registered = false;
  uint32_t m_chosenBaseGuid = 0;
  unsigned short m_text[kTextSize] = {};
};

}  // namespace UI
