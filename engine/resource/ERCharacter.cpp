/*
 * Reads a character's nodes, bounds and extra float from a stream, and builds the map that pairs
 * each node with its mirror. Load empties the object, picks the headed or the headerless form and
 * hands a bounded reader to ReadBody; if the body fails it empties the object again, so no
 * half-read skeleton remains. The mirror map does not come from the file: Load clears it, and
 * InitializeMirrorBones must run afterwards to fill it from the node names. Refresh does both in
 * that order.
 */
#include "engine/resource/ERCharacter.h"

#include <new>
#include <string>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERCharacter, EResource)
ETypeInfo* gpTypeInfo_ERCharacter = ERCharacter::RegisterType(0);

namespace {

// The smallest node: first word, index count, position, orientation, flag, two matrices, the name's
// terminator.
constexpr uint32_t kMinNodeSize = 4 + 4 + 12 + 16 + 1 + 64 + 64 + 1;

}  // namespace

void* TArrayERCharacterAllocator::Alloc(uint32_t bytes) { return _characterman.Alloc(bytes, 8); }

void* TArrayERCharacterAllocator::AllocAligned(uint32_t bytes, uint32_t alignment) {
  return _characterman.Alloc(bytes, alignment);
}

void TArrayERCharacterAllocator::Free(void* p) { _characterman.Free(p); }

void* ERCharacter::operator new(std::size_t size) { return _characterman.Alloc(size, 8); }

void ERCharacter::operator delete(void* p) { _characterman.Free(p); }

ERCharacter::~ERCharacter() { Clear(); }

void ERCharacter::Clear() {
  m_nodes.RemoveAll();
  m_mirrorMap.clear();
  m_bounds = EBoundSphere(0.0f);
  m_extraFloat = 0.0f;
}

bool ERCharacter::Load(EFile& file, unsigned int length) {
  Clear();
  EDataHeader header;
  const uint32_t start = file.Tell();
  bool ok;
  if (header.Read(file, kFileType, kVersion, kVersion, length)) {
    SetResName(header.GetName());
    ResourceBodyReader in(file, header.GetSize(), ResourceBodyReader::kHeaderSize);
    ok = ResourceBodyReader::FitsEntry(file.Tell() - start, header.GetSize(), length) &&
         ReadBody(in);
  } else {
    // No accepted header: a headerless character, its name first.
    ResourceBodyReader in(file, length);
    EString name;
    ok = in.String(name) && ReadBody(in);
    SetResName(name);
  }
  if (!ok) Clear();
  return ok;
}

bool ERCharacter::ReadBody(ResourceBodyReader& in) {
  uint32_t count = 0;
  in.U32(count);
  // A node takes at least 166 bytes, so the count is held against the bytes left before memory is
  // asked for: 0x01000000 nodes would need about 2.8 GB and are refused.
  if (!in.CanHold(count, kMinNodeSize) || !m_nodes.SetSize(int(count), 0)) return false;
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
    ECharacterNode& node = m_nodes[int(i)];
    // Node 0 passes only with a negative parent; node 2 passes with 0, 1 or a negative one.
    in.I32(node.firstWord);
    // Node matrices are computed parent first: a parent must come before its child.
    if (node.firstWord >= int32_t(i)) return false;
    uint32_t indexes = 0;
    in.U32(indexes);
    if (!in.CanHold(indexes, 4) || !node.indexes.SetSize(int(indexes), 0)) return false;
    for (uint32_t k = 0; k < indexes; ++k) in.I32(node.indexes[int(k)]);
    in.F32(node.position.x);
    in.F32(node.position.y);
    in.F32(node.position.z);
    in.F32(node.orientation.x);
    in.F32(node.orientation.y);
    in.F32(node.orientation.z);
    in.F32(node.orientation.w);
    uint8_t flag = 0;
    in.U8(flag);
    node.flag = flag != 0;
    float* m1 = node.matrix1;
    for (int k = 0; k < 16; ++k) in.F32(m1[k]);
    float* m2 = node.matrix2;
    for (int k = 0; k < 16; ++k) in.F32(m2[k]);
    in.String(node.name);
  }
  in.F32(m_bounds.centre.x);
  in.F32(m_bounds.centre.y);
  in.F32(m_bounds.centre.z);
  in.F32(m_bounds.radius);
  in.F32(m_extraFloat);
  // The single reads above go unchecked; a failure in the last node or the bounds is caught here.
  return !in.Failed();
}

void ERCharacter::Refresh(EFile* file) {
  if (file == nullptr) return;
  Load(*file, 0);
  InitializeMirrorBones();
}

// A pair added before InitializeMirrorBones wins over the prefix rules, because emplace leaves an
// existing key alone.
void ERCharacter::AddMirrorBonePair(unsigned int node, unsigned int mirror) {
  m_mirrorMap.emplace(node, mirror);
}

void ERCharacter::InitializeMirrorBones() {
  std::map<std::string, uint32_t> byName;
  // With duplicate names the highest index stays in the map.
  for (int i = 0; i < m_nodes.GetSize(); ++i) byName[m_nodes[i].name.c_str()] = uint32_t(i);
  m_mirrorAxis = kAnimMirrorAxisDefault;
  static const struct {
    const char* prefix;
    const char* partner;
  } kRules[] = {{"l_", "r_"}, {"r_", "l_"}, {"left", "right"}, {"right", "left"}};
  for (int i = 0; i < m_nodes.GetSize(); ++i) {
    const std::string name = m_nodes[i].name.c_str();
    uint32_t partner = uint32_t(i);
    // The first matching prefix settles the node, found or not. With "l_hand" at 0 and "r_hand" at
    // 1, node 0 matches "l_", looks up "r_" + "hand" and gets 1; without "r_hand" it keeps its own
    // index.
    for (const auto& rule : kRules) {
      const std::string prefix = rule.prefix;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const auto found = byName.find(rule.partner + name.substr(prefix.size()));
      if (found != byName.end()) partner = found->second;
      break;
    }
    AddMirrorBonePair(uint32_t(i), partner);
  }
}
