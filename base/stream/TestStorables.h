// Storable classes for the tests of this folder: a node with a value and two references, and a leaf
// derived from it with one more float. Both count their live objects, so tests can see that a
// failed read deletes what it made.
#pragma once

#include "base/file/EFile.h"
#include "base/stream/EStorable.h"
#include "base/stream/EStream.h"

namespace teststorables {

// The two references are plain pointers that the destructor leaves alone, so deleting a Node does
// not delete what they point at.
class Node : public EStorable {
 public:
  static constexpr uint16_t kVersion = 3;
  Node() { ++s_live; }
  ~Node() override { --s_live; }

  static ETypeInfo* RegisterType(uint16_t version) {
    return m_typeInfo.Register(New, Construct, Destruct, version, "TestNode",
                               &EStorable::m_typeInfo);
  }
  static EStorable* New() { return new Node(); }
  static EStorable* Construct(void* memory) { return new (memory) Node(); }
  // Ends an object made by Construct without freeing its memory. The destructor is virtual, so a
  // Leaf is destroyed whole here too, and Leaf registers this same function.
  static void Destruct(EStorable* object) { object->~EStorable(); }

  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }
  const char* GetTypeName() const override { return m_typeInfo.GetName(); }
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }
  // Write, Read and Load keep one field order; changing it in one of them alone would put values
  // into the wrong fields.
  void Write(EStream& stream) override { stream << m_value << m_a << m_b; }
  void Read(EStream& stream) override { stream >> m_value >> m_a >> m_b; }
  void Load(EFile& file) override { file >> m_value >> m_a >> m_b; }

  int m_value = 0;
  EStorable* m_a = nullptr;
  EStorable* m_b = nullptr;

  static inline ETypeInfo m_typeInfo{};
  // A Leaf counts here as well, through Node's constructor and destructor: one Node and one Leaf
  // alive make 2.
  static inline int s_live = 0;
};

class Leaf : public Node {
 public:
  static constexpr uint16_t kVersion = 5;

  static ETypeInfo* RegisterType(uint16_t version) {
    return m_typeInfo.Register(New, Construct, Destruct, version, "TestLeaf", &Node::m_typeInfo);
  }
  static EStorable* New() { return new Leaf(); }
  static EStorable* Construct(void* memory) { return new (memory) Leaf(); }

  // The four getters are overridden again because Leaf has its own m_typeInfo; the inherited ones
  // would report Node's.
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }
  const char* GetTypeName() const override { return m_typeInfo.GetName(); }
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }
  void Write(EStream& stream) override {
    Node::Write(stream);
    stream << m_weight;
  }
  void Read(EStream& stream) override {
    Node::Read(stream);
    stream >> m_weight;
  }
  void Load(EFile& file) override {
    Node::Load(file);
    // The float is read as an integer and its bits are copied unchanged: 0x3F800000 becomes 1.0f.
    unsigned int bits = 0;
    file >> bits;
    static_assert(sizeof(float) == sizeof(unsigned int));
    __builtin_memcpy(&m_weight, &bits, sizeof m_weight);
  }

  float m_weight = 0.0f;

  static inline ETypeInfo m_typeInfo{};
};

// Being inline, each registration runs once per program however many test files include this
// header. Node comes first because Leaf names Node's type info as its parent.
inline const ETypeInfo* const gNodeRegistration = Node::RegisterType(Node::kVersion);
inline const ETypeInfo* const gLeafRegistration = Leaf::RegisterType(Leaf::kVersion);

}  // namespace teststorables
