// The six slots of persons drawn outside the level: only slots switched on and filled are updated,
// an empty slot takes no setting and answers the identity for its bones, and bone rendering goes
// to every filled slot whatever its toggle.
#include "game/world/instances/CachedTukRenderer.h"

#include <gtest/gtest.h>

namespace {

bool IsIdentity(const EMat4& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

TEST(CachedTukRenderManagerTest, EmptySlotsAreSkippedAndTakeNoSetting) {
  CachedTukRenderManager manager;
  CachedTukRenderer first(nullptr, 0), fourth(nullptr, 3);
  manager.SetRenderer(0, &first);
  manager.SetRenderer(3, &fourth);
  for (int slot = 0; slot < CachedTukRenderManager::kSlots; ++slot)
    EXPECT_FALSE(manager.GetTukRenderToggle(slot)) << slot;
  // Slot 1 is empty: its toggle stays off and nothing is placed or posed.
  manager.SetTukRenderToggle(1, true);
  EXPECT_FALSE(manager.GetTukRenderToggle(1));
  manager.SetTukPosition(1, EVec3(5.0f, 5.0f, 0.0f));
  manager.SetTukAnimation(1, "a_stand");
  EMat4 bone;
  bone.Translate(EVec3(9.0f, 9.0f, 9.0f));
  manager.GetTukBoneOrientation(1, 2, bone);
  EXPECT_TRUE(IsIdentity(bone));
  // Out of range slots are empty too.
  manager.SetTukRenderToggle(-1, true);
  manager.SetTukRenderToggle(CachedTukRenderManager::kSlots, true);
  manager.SetTukPosition(CachedTukRenderManager::kSlots, EVec3(1.0f, 1.0f, 1.0f));
  // A filled slot takes its position; a node past the skeleton leaves the matrix alone.
  manager.SetTukRenderToggle(3, true);
  EXPECT_TRUE(manager.GetTukRenderToggle(3));
  manager.SetTukPosition(3, EVec3(2.0f, 3.0f, 0.0f));
  EXPECT_FLOAT_EQ(fourth.GetPos().x, 2.0f);
  EXPECT_FLOAT_EQ(fourth.GetPos().y, 3.0f);
  bone.Translate(EVec3(9.0f, 9.0f, 9.0f));
  fourth.GetBoneOrientation(40, bone);
  EXPECT_FLOAT_EQ(bone[3].x, 9.0f);
  // Updating and drawing run over the switched-on slots (the skeleton-less controllers pose
  // nothing and the empty model draws nothing).
  manager.Update();
  manager.Render(nullptr);
  manager.TurnOffAllTuks();
  EXPECT_FALSE(manager.GetTukRenderToggle(3));
}

TEST(CachedTukRenderManagerTest, BoneRenderingReachesEveryFilledSlotWhateverItsToggle) {
  CachedTukRenderManager manager;
  CachedTukRenderer on(nullptr, 0), off(nullptr, 5);
  manager.SetRenderer(0, &on);
  manager.SetRenderer(5, &off);
  manager.SetTukRenderToggle(0, true);
  manager.TurnOnBoneRendering();
  EXPECT_TRUE(on.IsBoneRendering());
  EXPECT_TRUE(off.IsBoneRendering());
  manager.TurnOffBoneRendering();
  EXPECT_FALSE(on.IsBoneRendering());
  EXPECT_FALSE(off.IsBoneRendering());
}

}  // namespace
