// Grid pointers: keys read from their texts, the key under the pointer with sizes, default-less
// keys and offsets, and the winner among overlapping keys.
#include "game/interactor/WiiMoteToGridInteractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameUi.h"

namespace InteractorModule {
namespace {

TEST(GridPointer, KeysAreReadFromTheirTextsUntilTheGridIsFull) {
  WiiMoteToGridInteractor grid(2, nullptr, nullptr, nullptr);
  ASSERT_TRUE(grid.AddKey("10:20:1:2:30:40"));
  ASSERT_TRUE(grid.AddKey("-5:7"));
  EXPECT_FALSE(grid.AddKey("1:1:1:1"));
  EXPECT_EQ(grid.GetKeyCount(), 2);
  const MenuItemPosition& a = grid.GetKey(0);
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.y, 20);
  EXPECT_EQ(a.third, 1);
  EXPECT_EQ(a.fourth, 2);
  EXPECT_EQ(a.width, 30);
  EXPECT_EQ(a.height, 40);
  EXPECT_TRUE(a.used);
  const MenuItemPosition& b = grid.GetKey(1);
  EXPECT_EQ(b.x, -5);
  EXPECT_EQ(b.y, 7);
  EXPECT_EQ(b.third, 0);
  EXPECT_EQ(b.height, 0);
}

TEST(GridPointer, KeyUnderThePointerBecomesCurrentAndLeavingClearsIt) {
  WiiMoteToGridInteractor grid(8, nullptr, nullptr, nullptr);
  ASSERT_TRUE(grid.AddKey("10:20:0:0"));  // no size: everything right of 10 and below 20
  ASSERT_TRUE(grid.AddKey("50:20:1:0"));
  ASSERT_TRUE(grid.AddKey("10:60:0:1"));
  ASSERT_TRUE(grid.AddKey("200:200:3:3:10:10"));
  struct GridCase {
    float x, y;
    int third, fourth;
  };
  const GridCase cases[] = {
      {15.0f, 25.0f, 0, 0},    // only the first key
      {55.0f, 25.0f, 1, 0},    // further right wins
      {100.0f, 100.0f, 0, 1},  // further down wins over the earlier winner
      {5.0f, 5.0f, 8, 8},      // no key: none current (the capacity)
      {10.0f, 25.0f, 8, 8},    // the left edge itself is outside
      {205.0f, 205.0f, 3, 3},  // sized key, inside
      {211.0f, 205.0f, 0, 1},  // beyond its width: the unsized keys win
  };
  for (const GridCase& c : cases) {
    EVec2 pointer(c.x, c.y);
    grid.FindKeyByCursorIntersection(pointer);
    EXPECT_EQ(grid.GetCurrentThird(), c.third) << c.x << "," << c.y;
    EXPECT_EQ(grid.GetCurrentFourth(), c.fourth) << c.x << "," << c.y;
  }
  grid.SetXOffset(100);
  grid.SetYOffset(100);
  EVec2 pointer(105.0f, 125.0f);
  grid.FindKeyByCursorIntersection(pointer);
  EXPECT_EQ(grid.GetCurrentThird(), 8);  // the keys moved away
  pointer = EVec2(305.0f, 305.0f);
  grid.FindKeyByCursorIntersection(pointer);
  EXPECT_EQ(grid.GetCurrentThird(), 3);
}

TEST(GridPointer, AChangedKeyCallsTheMoviesSelectFunctionAndLeavingItsDeselect) {
  static std::vector<std::string> s_calls;
  s_calls.clear();
  GameUi ui;
  ui.callFunction = [](const char* function, const char* path, int count, const char** args) {
    std::string call = std::string(function) + (path ? path : "");
    for (int i = 0; i < count; ++i) call += std::string(" ") + args[i];
    s_calls.push_back(call);
  };
  SetGameUi(ui);
  char select[] = "Engine_selectKey_Flash";
  char deselect[] = "Engine_deselectKey_Flash";
  WiiMoteToGridInteractor grid(8, select, nullptr, deselect);
  ASSERT_TRUE(grid.AddKey("10:20:3:5:30:30"));
  EVec2 over(15.0f, 25.0f), same(16.0f, 26.0f), away(200.0f, 200.0f);
  grid.FindKeyByCursorIntersection(over);
  grid.FindKeyByCursorIntersection(same);
  grid.FindKeyByCursorIntersection(away);
  grid.FindKeyByCursorIntersection(away);
  EXPECT_EQ(s_calls,
            (std::vector<std::string>{"Engine_selectKey_Flash 5 3", "Engine_deselectKey_Flash"}));
  SetGameUi(GameUi{});
}

}  // namespace
}  // namespace InteractorModule
