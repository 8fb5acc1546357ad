// A node of a bounding-box tree in stored level data: a box, its parent node and two children, each
// either another node or a leaf object (any storable). The level walks the tree once when it loads,
// collects the leaves and deletes the nodes. Registered in the type registry as "EBoundTreeNode",
// version 0.
#pragma once

#include <cstdint>

#include "base/EBound3.h"
#include "base/stream/EStorable.h"

class EStream;

class EBoundTreeNode : public EStorable {
 public:
  // An empty box and no links.
  EBoundTreeNode();
  ~EBoundTreeNode() override = default;

  void SafeDelete() override { delete this; }
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }
  const char* GetTypeName() const override { return m_typeInfo.GetName(); }
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }
  // The base's record, then (only from data of version 0) the box, the parent, the left and the
  // right references.
  void Read(EStream& stream) override;
  // The base's record, the box, the parent, the left and the right references.
  void Write(EStream& stream) override;

  static ETypeInfo* RegisterType(uint16_t version);
  static EStorable* New();
  static EStorable* Construct(void* memory);
  static void Destruct(EStorable* object);
  // The version of the data being read, as the stream set it.
  static uint16_t GetReadVersion() { return m_typeInfo.GetReadVersion(); }
  // True when the object's class is exactly EBoundTreeNode.
  static bool IsBoundTreeNode(const EStorable* object);

  EBound3 m_bound;
  EBoundTreeNode* m_parent;  // null at the root; not followed when the leaves are collected
  EStorable* m_left;         // a further node, a leaf object, or null
  EStorable* m_right;

  static ETypeInfo m_typeInfo;
};

extern ETypeInfo* gpTypeInfo_EBoundTreeNode;

// Node references, written and read as storable references; a reference read that is not a node
// gives null.
EStream& operator<<(EStream& stream, EBoundTreeNode* node);
EStream& operator>>(EStream& stream, EBoundTreeNode*& node);
