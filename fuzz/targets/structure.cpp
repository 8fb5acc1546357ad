// Structures of storables (the engine's object graphs) read from a memory stream and from a file,
// with the test node classes registered besides the engine's resource classes. A graph read from
// a stream writes out into a structure that reads back and writes out the same bytes again.
#include <set>
#include <vector>

#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "base/stream/TestStorables.h"
#include "engine/graphics/ERShader.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQueltTreeSet.h"
#include "fuzz/FuzzFile.h"

namespace {

using teststorables::Node;

// Resource classes register themselves in the files that define them: naming them here links them
// in, so that a structure may name them (one that cannot be read from a stream must fail the read).
const ETypeInfo* const kStructureResourceTypes[] = {
    &ERQueltTreeSet::m_typeInfo, &ERAnim::m_typeInfo, &ERBinary::m_typeInfo, &ERShader::m_typeInfo};

// Deletes the graph's objects reachable from root through the nodes' references.
void StructureDelete(EStorable* root) {
  std::set<EStorable*> seen;
  std::vector<EStorable*> stack = {root};
  while (!stack.empty()) {
    EStorable* object = stack.back();
    stack.pop_back();
    if (object == nullptr || !seen.insert(object).second) continue;
    if (object->IsDerivedFrom(&Node::m_typeInfo)) {
      stack.push_back(static_cast<Node*>(object)->m_a);
      stack.push_back(static_cast<Node*>(object)->m_b);
    }
  }
  for (EStorable* object : seen) object->SafeDelete();
}

EStorable* StructureRead(const std::vector<uint8_t>& bytes, bool* failed) {
  EMemoryReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EStorable* root = nullptr;
  stream >> root;
  *failed = stream.ReadFailed();
  return root;
}

std::vector<uint8_t> StructureWrite(EStorable* root) {
  EMemoryWriteStream stream;
  stream << root;
  std::vector<uint8_t> bytes(stream.GetPos());
  for (uint32_t i = 0; i < stream.GetPos(); ++i) bytes[i] = stream[i];
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (kStructureResourceTypes[0] == nullptr) return 0;
  const std::vector<uint8_t> bytes(data, data + size);
  {
    FuzzFile file(bytes);
    EStorable* root = nullptr;
    file >> root;
    StructureDelete(root);
  }
  bool failed = false;
  EStorable* root = StructureRead(bytes, &failed);
  // Only graphs of the node classes are known to write out whole.
  if (root == nullptr || failed || !root->IsDerivedFrom(&Node::m_typeInfo)) {
    StructureDelete(root);
    return 0;
  }
  const std::vector<uint8_t> written = StructureWrite(root);
  StructureDelete(root);
  EStorable* again = StructureRead(written, &failed);
  if (again == nullptr || failed) FuzzFail("a graph's structure does not read back");
  const std::vector<uint8_t> rewritten = StructureWrite(again);
  StructureDelete(again);
  if (rewritten != written) FuzzFail("a graph read back writes out other bytes");
  return 0;
}
