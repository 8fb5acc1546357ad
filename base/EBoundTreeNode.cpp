/*
 * Makes the box tree node a storable type that streams can create, write and read. Write and Read
 * must keep the same field order, and links between nodes travel as general storable references
 * that are narrowed to nodes on reading.
 */
#include "base/EBoundTreeNode.h"

#include <new>

#include "base/stream/EStream.h"

ETypeInfo EBoundTreeNode::m_typeInfo;

// This runs during static initialisation and needs m_typeInfo constructed first, which its earlier
// definition in the same file ensures.
ETypeInfo* gpTypeInfo_EBoundTreeNode = EBoundTreeNode::RegisterType(0);

EBoundTreeNode::EBoundTreeNode()
    : m_bound(), m_parent(nullptr), m_left(nullptr), m_right(nullptr) {}

ETypeInfo* EBoundTreeNode::RegisterType(uint16_t version) {
  return m_typeInfo.Register(New, Construct, Destruct, version, "EBoundTreeNode",
                             &EStorable::m_typeInfo);
}

EStorable* EBoundTreeNode::New() { return new EBoundTreeNode(); }

EStorable* EBoundTreeNode::Construct(void* memory) { return ::new (memory) EBoundTreeNode(); }

// Ends the object without releasing its memory, the counterpart of Construct.
void EBoundTreeNode::Destruct(EStorable* object) {
  static_cast<EBoundTreeNode*>(object)->~EBoundTreeNode();
}

bool EBoundTreeNode::IsBoundTreeNode(const EStorable* object) {
  // Comparing type records for identity rejects a subclass that returns a record of its own.
  return object != nullptr && object->GetTypeInfo() == &m_typeInfo;
}

void EBoundTreeNode::Write(EStream& stream) {
  EStorable::Write(stream);
  stream << m_bound;
  stream << m_parent;
  stream << m_left;
  stream << m_right;
}

void EBoundTreeNode::Read(EStream& stream) {
  EStorable::Read(stream);
  if (GetReadVersion() != 0) return;
  stream >> m_bound;
  stream >> m_parent;
  stream >> m_left;
  stream >> m_right;
}

EStream& operator<<(EStream& stream, EBoundTreeNode* node) {
  return stream << static_cast<EStorable*>(node);
}

EStream& operator>>(EStream& stream, EBoundTreeNode*& node) {
  EStorable* object = nullptr;
  stream >> object;
  node = EBoundTreeNode::IsBoundTreeNode(object) ? static_cast<EBoundTreeNode*>(object) : nullptr;
  return stream;
}
