// The shopping screen (managed screen 13, "SHP", movie "_root.SHP"): the selected Tuk trades with
// one of four stocks, the bookstore (type 0), the supermarket (1), a bookshelf on the lot (2) or
// the household's fridge (3). A behaviour tree opens it through the in-game arbiter with the type
// and the object that asked, and waits: the screen hands back tree code 1 when the visit ended
// through check-out and 0 when the player quit a shop.
//
// Three levels: level 0 the stock's actions (buy, sell and done in a shop; in and out at a shelf or
// the fridge), level 1 one entry per action, level 2 the item grid (UI::ShoppingGrid).
//
// Movie names: gets "SHP_exists", "SHP_lvl0_selected", "SHP_screenMode"; sets
// "pvn7_shopping_ready", "SHP_Highlight", "SHP_Choice", "SHP_Back", "SHP_mouseOver",
// "SHP_mouseOut"; images "lvl0Icon_0..2" and "avatarIcon". A negative level-0 choice is the quit:
// in a shop it asks "SHP_quit", at a shelf or the fridge it goes to the grid, which checks out.
#pragma once

#include <cstdint>

#include "game/simulator/vm/TreeTuk.h"
#include "ui/core/LevelLayoutBase.h"
#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/buildbuy/ShoppingGrid.h"

namespace UI {

class ShoppingLayout : public LevelLayoutBase {
 public:
  static constexpr uint32_t kHighestType = 3;

  ShoppingLayout() = default;
  ~ShoppingLayout() override = default;

  // The grid gets the type as asked (clamped like the layout's) and the object; then Init(type).
  void Init(uint32_t type, short objectId);
  // A type above 3 is the bookstore.
  void Init(unsigned type) override;
  void InitLevel0(uint32_t type);
  void InitLevel1(uint32_t type);
  bool HasDoneButton() const { return m_layoutType <= 1; }
  Level2Base* GetLevel2(stLevelLayout* row) override;
  ShoppingGrid& GetGrid() { return m_grid; }

  // The type the layout and the grid use: a type above 3 is the bookstore.
  static uint32_t ClampType(uint32_t type) { return type > kHighestType ? 0 : type; }

 private:
  ShoppingGrid m_grid;
};

class ShoppingTarget : public LevelTargetBase {
 public:
  static constexpr UIScreenID kScreen = 13;
  static constexpr int kAnswerSize = 32;
  static constexpr unsigned kGridItems = 99999;

  ShoppingTarget(uint32_t type, short objectId);
  ~ShoppingTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  void Update() override;
  void RefreshLevel0() override {}
  void OnButtonSelectLevel0(const char* name) override;

  void FirstUpdate();
  void SpawnYesNoDialog();
  void DialogYesNoCallback(int answer);
  void ExitShoppingScreen(TreeReturnCode code);

  ShoppingLayout& GetLayout() { return m_layout; }
  uint32_t GetType() const { return m_layout.GetLayoutType(); }

 private:
  UIStringGenerator m_level0Icons;
  ShoppingLayout m_layout;
  CBFunctor1<int> m_quitAnswer;
  bool m_music = false;
};

}  // namespace UI
