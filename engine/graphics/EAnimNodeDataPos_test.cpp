// The animation node data records: their type records in the registry and their state after
// construction through the registry's constructors.
#include "engine/graphics/EAnimNodeDataPos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

TEST(AnimNodeDataPosTest, BothRecordsAreRegisteredAtVersionZeroUnderTheStorableBase) {
  struct Case {
    ETypeInfo* type;
    const char* name;
  };
  const Case cases[] = {
      {gpTypeInfo_EAnimNodeDataPos, "EAnimNodeDataPos"},
      {gpTypeInfo_EMorphWeightChannelNodeDataPos, "EMorphWeightChannelNodeDataPos"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An assertion that ends the test, because the checks below dereference the pointer.
    ASSERT_NE(c.type, nullptr);
    EXPECT_STREQ(c.type->GetName(), c.name);
    EXPECT_EQ(c.type->GetVersion(), 0);
    EXPECT_EQ(c.type->GetBaseClass(), &EStorable::m_typeInfo);
    // Finding each record by its own key also proves that the two keys differ.
    EXPECT_EQ(ETypeInfo::Find(c.type->GetKey()), c.type);
  }
  EStorable* node = EAnimNodeDataPos::New();
  EXPECT_STREQ(node->GetTypeName(), "EAnimNodeDataPos");
  EXPECT_EQ(node->GetTypeVersion(), 0);
  EXPECT_EQ(node->GetTypeKey(), gpTypeInfo_EAnimNodeDataPos->GetKey());
  // kFieldOfView is the last channel, so this looks at the far end of the array.
  EXPECT_EQ(static_cast<EAnimNodeDataPos*>(node)->m_positions[EAnimNodeDataPos::kFieldOfView], 0);
  node->SafeDelete();
}

TEST(AnimNodeDataPosTest, AChannelRecordConstructedInPlaceHoldsZero) {
  // Placement new needs storage aligned for the class, which a plain byte array does not promise.
  alignas(
      EMorphWeightChannelNodeDataPos) unsigned char memory[sizeof(EMorphWeightChannelNodeDataPos)];
  // With every byte nonzero beforehand, a zero m_position can only come from the constructor.
  std::memset(memory, 0xA5, sizeof(memory));
  EStorable* channel = EMorphWeightChannelNodeDataPos::Construct(memory);
  EXPECT_EQ(static_cast<EMorphWeightChannelNodeDataPos*>(channel)->m_position, 0);
  EXPECT_STREQ(channel->GetTypeName(), "EMorphWeightChannelNodeDataPos");
  // The storage is on the stack, so only the destructor may run, not SafeDelete.
  EMorphWeightChannelNodeDataPos::Destruct(channel);
}

}  // namespace
