// The character resource ("characters"): the skeleton of an animated model: its nodes (bones) with
// their hierarchy, rest transforms and names, a bounding sphere, and a mirror map that pairs each
// left bone with its right counterpart so that animations can be played mirrored.
//
// Body (big-endian), after the resource file header (type "CHRC", version 10): node count N, N
// nodes one right after the other (first word, index count K, K indexes, position (3 floats),
// orientation (x, y, z, w), flag byte, two 4x4 matrices row by row, zero-terminated name), bounds
// centre and radius, a further float. A file whose header is not accepted is read as a headerless
// character: a zero-terminated name, then the same body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "base/EBoundSphere.h"
#include "base/EMat4.h"
#include "base/EQuat.h"
#include "base/EString.h"
#include "base/EVec3.h"
#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;
class ResourceBodyReader;

// Arrays of characters live in the character manager's memory.
struct TArrayERCharacterAllocator {
  static void* Alloc(uint32_t bytes);
  static void* AllocAligned(uint32_t bytes, uint32_t alignment);
  static void Free(void* p);
};

enum eAnimMirrorAxis : int32_t { kAnimMirrorAxisDefault = 0 };

class ECharacterNode {
 public:
  ECharacterNode()
      : firstWord(0),
        position(0.0f, 0.0f, 0.0f),
        orientation(0.0f, 0.0f, 0.0f, 1.0f),
        flag(false) {}
  ECharacterNode(ECharacterNode&&) = default;
  ECharacterNode& operator=(ECharacterNode&&) = default;

  const EString& GetNodeName() const { return name; }

  int32_t firstWord;  // the node's parent, below its own index; negative for a root
  TArray<int32_t, TArrayERCharacterAllocator> indexes;
  EVec3 position;     // the bind translation
  EQuat orientation;  // x, y, z, w
  EMat4 matrix1;      // the bind orientation
  EMat4 matrix2;
  bool flag;  // the bind transform is the position alone
  EString name;
};

class ERCharacter : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x43485243;  // "CHRC"
  static constexpr uint32_t kVersion = 10;

  // Objects live in the character manager's memory.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERCharacter() = default;
  ~ERCharacter() override;
  ERESOURCE_DECLARE_TYPE(ERCharacter)

  // Reads the character at the file's position, with or without its file header.
  void Load(EFile& file) override { Load(file, 0); }
  // The same, reading at most `length` bytes (0: up to the end of the file). False, and the
  // character empty, when a count or name runs past them, or when a node's parent (its first word)
  // is not below its own index: the animation controller computes parents first.
  bool Load(EFile& file, unsigned int length);
  void Refresh(EFile* file) override;

  // Pairs every node with its mirror: l_/r_ and left/right name prefixes (case counts); unpaired
  // nodes map to themselves. Sets the mirror axis to 0.
  void InitializeMirrorBones();
  // Records the partner unless the node already has one.
  void AddMirrorBonePair(unsigned int node, unsigned int mirror);
  void SetMirrorAxis(eAnimMirrorAxis axis) { m_mirrorAxis = axis; }
  eAnimMirrorAxis GetMirrorAxis() const { return m_mirrorAxis; }
  const std::map<uint32_t, uint32_t>& GetMirrorMap() const { return m_mirrorMap; }

  ECharacterNode& GetNode(int i) { return m_nodes[i]; }
  const ECharacterNode& GetNode(int i) const { return m_nodes[i]; }
  int GetNodeCount() const { return m_nodes.GetSize(); }
  const EBoundSphere& GetBounds() const { return m_bounds; }
  float GetExtraFloat() const { return m_extraFloat; }

 private:
  bool ReadBody(ResourceBodyReader& in);
  void Clear();

  TArray<ECharacterNode, TArrayERCharacterAllocator> m_nodes;
  EBoundSphere m_bounds;
  float m_extraFloat = 0.0f;
  std::map<uint32_t, uint32_t> m_mirrorMap;
  eAnimMirrorAxis m_mirrorAxis = kAnimMirrorAxisDefault;
};

extern ETypeInfo* gpTypeInfo_ERCharacter;
