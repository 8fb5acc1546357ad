/*
 * Checks the defaults of the item base class, then the count, order and links of the list as items
 * come and go. The list links items through their own m_prev and m_next, so the tests read its
 * structure straight from the items. Each item is a local object and is taken out before it goes
 * out of scope, which matters most for the static list, since that one outlives the test.
 */
#include "engine/utility/CheatMenuParams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A derived item as the game's options are, adding a slot of its own.
class CountingItem : public EDebugMenuItem {
 public:
  void ButtonPress(EDebugMenuButton b) override {
    m_presses += b == kDebugMenuButtonIncrease ? 1 : -1;
  }
  int m_presses = 0;
};

TEST(EDebugMenuItem, BaseBehaviour) {
  EDebugMenuItem item;
  EXPECT_EQ(nullptr, item.m_prev);
  EXPECT_EQ(nullptr, item.m_next);
  // The buffer starts as "junk", so an empty string afterwards proves that the call wrote the
  // terminator.
  char buf[8] = "junk";
  item.GetDescription(buf, sizeof buf);
  EXPECT_STREQ("", buf);
  std::strcpy(buf, "junk");
  item.GetValue(buf);
  EXPECT_STREQ("", buf);
  item.GetDescription(nullptr, 0);
  item.ButtonPress(kDebugMenuButtonIncrease);
  item.ButtonPress(kDebugMenuButtonDecrease, 0.5f);
  CountingItem derived;
  EDebugMenuItem& base = derived;
  // Two increases and one decrease give 1 + 1 - 1 = 1, which shows that calls through the base
  // reach the override.
  base.ButtonPress(kDebugMenuButtonIncrease);
  base.ButtonPress(kDebugMenuButtonIncrease);
  base.ButtonPress(kDebugMenuButtonDecrease);
  EXPECT_EQ(1, derived.m_presses);
  EXPECT_EQ(0, _debugmenu.m_count);
  EXPECT_TRUE(_debugmenu.m_items.IsEmpty());
}

TEST(CheatMenuParams, AddAndRemove) {
  CheatMenuParams list;
  EDebugMenuItem a, b, c;
  EXPECT_EQ(0, list.Add(a));
  EXPECT_EQ(1, list.Add(b));
  EXPECT_EQ(2, list.Add(c));
  EXPECT_EQ(3, list.GetCount());
  list.Remove(b);  // the middle one
  EXPECT_EQ(2, list.GetCount());
  EXPECT_EQ(&a, list.Head());
  EXPECT_EQ(&c, a.m_next);
  EXPECT_EQ(&a, c.m_prev);
  EXPECT_EQ(nullptr, b.m_prev);
  EXPECT_EQ(nullptr, b.m_next);
  list.Remove(a);  // the first
  EXPECT_EQ(&c, list.Head());
  EXPECT_EQ(nullptr, c.m_prev);
  list.Remove(c);  // the last
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(nullptr, list.Head());
  list.Remove(c);  // an empty list: nothing happens
  EXPECT_EQ(0, list.GetCount());
  // Remove left b unlinked, so it can be added again, and the count starts over at 0.
  EXPECT_EQ(0, list.Add(b));
  EXPECT_EQ(&b, list.Head());
  list.Remove(b);
}

TEST(CheatMenuParams, TheSharedListStartsEmpty) {
  EXPECT_EQ(0, CheatMenuParams::s_cheatMenuParams.GetCount());
  EDebugMenuItem item;
  EXPECT_EQ(0, CheatMenuParams::s_cheatMenuParams.Add(item));
  CheatMenuParams::s_cheatMenuParams.Remove(item);
  EXPECT_EQ(0, CheatMenuParams::s_cheatMenuParams.GetCount());
}

}  // namespace
