/*
 * Tests the class registry through the storables TestNode and TestLeaf, which form a chain of
 * bases down to EStorable, and through two bare records that share a name. Records and their count
 * are global and stay after a test, so the count is compared with a value taken beforehand. Live
 * objects are followed through Node::s_live, which must return to zero.
 */
#include "base/stream/ETypeInfo.h"

#include <gtest/gtest.h>

#include "base/EChecksum.h"
#include "base/stream/EStorable.h"
#include "base/stream/TestStorables.h"

namespace {

using teststorables::Leaf;
using teststorables::Node;

TEST(ETypeInfo, RegisteredClassesAreFoundByTheirNamesChecksum) {
  EXPECT_EQ(EChecksum::Compute("EStorable"), ETypeInfo::CalcKey("EStorable"));
  const struct {
    ETypeInfo* record;
    const char* name;
    uint16_t version;
    ETypeInfo* base;
  } cases[] = {
      {&EStorable::m_typeInfo, "EStorable", 0, nullptr},  // registered during static construction
      {&Node::m_typeInfo, "TestNode", Node::kVersion, &EStorable::m_typeInfo},
      {&Leaf::m_typeInfo, "TestLeaf", Leaf::kVersion, &Node::m_typeInfo},
  };
  for (const auto& c : cases) {
    // Comparing addresses, not names, shows that the tree returns the class's own static record.
    EXPECT_EQ(c.record, ETypeInfo::Find(ETypeInfo::CalcKey(c.name))) << c.name;
    EXPECT_STREQ(c.name, c.record->GetName());
    EXPECT_EQ(c.version, c.record->GetVersion()) << c.name;
    EXPECT_EQ(c.base, c.record->GetBaseClass()) << c.name;
  }
  EXPECT_EQ(nullptr, ETypeInfo::Find(ETypeInfo::CalcKey("NotAClass")));
}

TEST(ETypeInfo, DerivationFollowsTheBaseChain) {
  const ETypeInfo* storable = &EStorable::m_typeInfo;
  const ETypeInfo* node = &Node::m_typeInfo;
  const ETypeInfo* leaf = &Leaf::m_typeInfo;
  EXPECT_TRUE(leaf->IsDerivedFrom(leaf));
  EXPECT_TRUE(leaf->IsDerivedFrom(node));
  EXPECT_TRUE(leaf->IsDerivedFrom(storable));
  EXPECT_FALSE(node->IsDerivedFrom(leaf));

  Leaf l;
  Node n;
  EXPECT_EQ(&l, EStorable::DynamicCast(&l, node));
  EXPECT_EQ(nullptr, EStorable::DynamicCast(&n, leaf));
  EXPECT_EQ(nullptr, EStorable::DynamicCast(nullptr, storable));
  // IsExactType ignores bases: the leaf that passed the cast to node above fails here.
  EXPECT_TRUE(EStorable::IsExactType(&n, node));
  EXPECT_FALSE(EStorable::IsExactType(&l, node));
  EXPECT_STREQ("TestLeaf", l.GetTypeName());
  EXPECT_EQ(ETypeInfo::CalcKey("TestLeaf"), l.GetTypeKey());
}

TEST(ETypeInfo, RecordsAreNewedAndMadeInPlace) {
  EStorable* made = Leaf::m_typeInfo.New();
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->IsExactType(&Leaf::m_typeInfo));
  EStorable::SafeDelete(made);
  EStorable::SafeDelete(nullptr);

  alignas(Leaf) unsigned char memory[sizeof(Leaf)];
  EStorable* placed = Leaf::m_typeInfo.Construct(memory);
  EXPECT_EQ(static_cast<void*>(memory), static_cast<void*>(placed));
  // One, not two: the object made by New was already deleted. Construct uses the caller's memory,
  // so its object is ended with Destruct instead of SafeDelete.
  EXPECT_EQ(1, Node::s_live);
  Leaf::m_typeInfo.Destruct(placed);
  EXPECT_EQ(0, Node::s_live);
}

TEST(ETypeInfo, TheFirstRegistrationOfAKeyWinsAndRepeatsAreHarmless) {
  // Static because the registry keeps pointers to both after the test ends; records on the stack
  // would leave dangling links in the list.
  static ETypeInfo first{};
  static ETypeInfo second{};
  const int count = ETypeInfo::m_count;
  first.Register(nullptr, nullptr, nullptr, 1, "DuplicateName", &first);
  second.Register(nullptr, nullptr, nullptr, 2, "DuplicateName", nullptr);
  EXPECT_EQ(nullptr, first.GetBaseClass());  // itself as base means none
  EXPECT_EQ(ETypeInfo::kNoReadVersion, second.GetReadVersion());
  EXPECT_EQ(&first, ETypeInfo::Find(ETypeInfo::CalcKey("DuplicateName")));
  EXPECT_EQ(&second, ETypeInfo::GetListHead());  // the list holds both, newest first
  EXPECT_EQ(&first, second.GetNext());
  EXPECT_EQ(nullptr, second.New());

  // At this point second is the list head, so entering it again would make it its own successor
  // and the list would never end.
  second.Register(nullptr, nullptr, nullptr, 3, "DuplicateName", nullptr);  // again: refreshed only
  EXPECT_EQ(3, second.GetVersion());
  EXPECT_EQ(count + 2, ETypeInfo::m_count);
  int listed = 0;
  // The limit of 1000 makes a looped list fail the count instead of hanging.
  for (ETypeInfo* r = ETypeInfo::GetListHead(); r != nullptr && listed < 1000; r = r->GetNext())
    ++listed;
  EXPECT_EQ(ETypeInfo::m_count, listed);
}

}  // namespace
