/*
 * Checks that generated GUIDs are new to the catalogue, and that the search ends when no short
 * GUID is left. MakeNewGUID takes no folder argument, so both tests depend on their local
 * ObjectFolder being the one it finds.
 */
#include "game/simulator/objects/StubObject.h"

#include <gtest/gtest.h>

#include <set>

#include "game/simulator/objects/ObjectFolder.h"
#include "platform/libc/libc.h"

namespace {

TEST(StubObjectTest, NewGuidsAreUnknownToTheCatalogueAndThenRegistered) {
  ObjectFolder folder;
  clib::srand(7);
  folder.AddNewGuid(0x11112222, nullptr);
  std::set<short> seen = {0x2222};
  for (int i = 0; i < 200; ++i) {
    const int guid = StubObject::MakeNewGUID();
    ASSERT_NE(guid, 0);
    EXPECT_TRUE(seen.insert(ObjectFolder::GetGuid16FromGuid(guid)).second) << std::hex << guid;
    EXPECT_EQ(folder.GetGuidFromGuid16(ObjectFolder::GetGuid16FromGuid(guid)), guid);
  }
}

TEST(StubObjectTest, ACatalogueWithEveryShortGuidTakenGivesNoGuid) {
  ObjectFolder folder;
  // Fills all 65536 low halves, so every candidate collides whatever its high half.
  for (int low = 0; low < 0x10000; ++low) folder.AddNewGuid(0x10000 | low, nullptr);
  EXPECT_EQ(StubObject::MakeNewGUID(), 0);
}

}  // namespace
