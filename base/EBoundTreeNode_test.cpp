/*
 * Writes a small tree to memory, reads it back and checks its boxes and links, then feeds in a
 * hand-built record with another version. A last test checks the type's registration and the
 * exact-type test.
 */
#include "base/EBoundTreeNode.h"
#include "base/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// A root node with a node on its left and a leaf object on its right survives a stream round trip,
// parent links included.
TEST(EBoundTreeNodeTest, TreeRoundTripsThroughAStream) {
  EBoundTreeNode root, child;
  EStorable leaf;
  root.m_bound = EBound3(EVec3(-1.0f, -2.0f, -3.0f), EVec3(4.0f, 5.0f, 6.0f));
  child.m_bound = EBound3(EVec3(0.5f));
  root.m_left = &child;
  root.m_right = &leaf;
  // The link back to the root makes a cycle, so the reader has to resolve it to the copy it is
  // still filling and not create a second root.
  child.m_parent = &root;

  EMemoryWriteStream out;
  out << &root;
  std::vector<uint8_t> bytes = WrittenBytes(out);
  EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EBoundTreeNode* copy = nullptr;
  in >> copy;
  ASSERT_NE(copy, nullptr);
  // Reading must consume exactly what was written.
  EXPECT_EQ(in.GetPos(), bytes.size());
  EXPECT_EQ(copy->m_parent, nullptr);
  EXPECT_FLOAT_EQ(copy->m_bound.min.y, -2.0f);
  EXPECT_FLOAT_EQ(copy->m_bound.max.z, 6.0f);
  ASSERT_TRUE(EBoundTreeNode::IsBoundTreeNode(copy->m_left));
  auto* left = static_cast<EBoundTreeNode*>(copy->m_left);
  EXPECT_EQ(left->m_parent, copy);
  EXPECT_FLOAT_EQ(left->m_bound.max.x, 0.5f);
  ASSERT_NE(copy->m_right, nullptr);
  EXPECT_FALSE(EBoundTreeNode::IsBoundTreeNode(copy->m_right));
  EXPECT_TRUE(copy->m_right->IsExactType(&EStorable::m_typeInfo));
  // A node's destructor does not delete its children, so each object is released separately, with
  // the root last because the leaf is reached through it.
  EStorable::SafeDelete(copy->m_right);
  EStorable::SafeDelete(left);
  EStorable::SafeDelete(copy);
}

// Data of another version holds nothing after the base's record: the node stays empty.
TEST(EBoundTreeNodeTest, OtherReadVersionsKeepAnEmptyNode) {
  ByteWriter w;
  // The record carries the node's type key but no box or references after the base's part.
  w.U32(1).U32(EBoundTreeNode::m_typeInfo.GetKey()).U16(1).I32(1).U8(0xB7).U32(0);
  EMemoryReadStream in(w.bytes().data(), static_cast<uint32_t>(w.size()));
  EStorable* read = nullptr;
  in >> read;
  ASSERT_TRUE(EBoundTreeNode::IsBoundTreeNode(read));
  auto* node = static_cast<EBoundTreeNode*>(read);
  // Reaching the end exactly shows that Read stopped after the base's record.
  EXPECT_EQ(in.GetPos(), w.size());
  EXPECT_EQ(node->m_left, nullptr);
  EXPECT_EQ(node->m_right, nullptr);
  EXPECT_FLOAT_EQ(node->m_bound.max.x, 0.0f);
  EStorable::SafeDelete(read);
}

TEST(EBoundTreeNodeTest, RegisteredAsAStorable) {
  EXPECT_EQ(gpTypeInfo_EBoundTreeNode, &EBoundTreeNode::m_typeInfo);
  EXPECT_STREQ(EBoundTreeNode::m_typeInfo.GetName(), "EBoundTreeNode");
  EXPECT_EQ(EBoundTreeNode::m_typeInfo.GetVersion(), 0);
  EXPECT_EQ(EBoundTreeNode::m_typeInfo.GetBaseClass(), &EStorable::m_typeInfo);
  EXPECT_FALSE(EBoundTreeNode::IsBoundTreeNode(nullptr));
  EStorable plain;
  // A plain storable is not null but has the base's type record, so it is refused too.
  EXPECT_FALSE(EBoundTreeNode::IsBoundTreeNode(&plain));
}

}  // namespace
