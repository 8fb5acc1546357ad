// XML texts parsed into the host's documents: any text builds a tree within the depth bound,
// whose child arrays, sibling links and parents agree, and every name, value and attribute reads
// within its 127 characters.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "ui/host/CDirtyXml.h"

namespace {

// A null answer passes: the node functions may give none, and strlen must not be called on it.
void XmlFuzzCheckAnswer(const char* text) {
  if (text && std::strlen(text) > 127) FuzzFail("an answer is longer than 127 characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The copy adds the terminating zero that c_str() needs. The parser is handed a C string, so it
  // sees the input up to its first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  CDirtyXmlImpl impl;
  IKelXml* document = impl.createNewKelXml(text.c_str());
  if (!document) FuzzFail("no document");
  struct Entry {
    IKelXmlNode* node;
    int depth;
  };
  // An explicit stack in place of recursion, so a deep tree reaches the depth check without using
  // up the call stack.
  std::vector<Entry> stack;
  if (IKelXmlNode* root = document->firstChild()) stack.push_back({root, 1});
  size_t visited = 0;
  while (!stack.empty()) {
    const Entry entry = stack.back();
    stack.pop_back();
    IKelXmlNode* node = entry.node;
    if (entry.depth > CDirtyXmlNode::kMaxDepth) FuzzFail("the tree is deeper than its bound");
    // The bound also ends the walk if links form a cycle. An empty input allows 64 * 2 = 128
    // nodes.
    if (++visited > 64 * (size + 2)) FuzzFail("more nodes than the text can hold");
    XmlFuzzCheckAnswer(node->nodeName());
    XmlFuzzCheckAnswer(node->nodeValue());
    int attributes = 0;
    for (KelXmlAttributePair p = node->getFirstAttribute(); p.name && p.value;
         p = node->getNextAttribute()) {
      XmlFuzzCheckAnswer(p.name);
      XmlFuzzCheckAnswer(p.value);
      // An input of 3 bytes fails on its fourth attribute, which stops an iteration that never
      // ends.
      if (++attributes > static_cast<int>(size)) FuzzFail("endless attributes");
    }
    IKelXmlNode* previous = nullptr;
    int count = 0;
    // The listing takes no position argument, so the node keeps it; children are pushed here and
    // visited after the loop.
    for (IKelXmlNode* child = node->getFirstChildNode(); child; child = node->getNextChildNode()) {
      if (child->parentNode() != node) FuzzFail("a child names another parent");
      if (child->previousSibling() != previous) FuzzFail("sibling links disagree");
      if (previous && previous->nextSibling() != child) FuzzFail("sibling links disagree");
      previous = child;
      ++count;
      stack.push_back({child, entry.depth + 1});
    }
    // After the loop, previous is the last child listed, or null for a node without children.
    if ((count > 0) != (node->hasChildNodes() != 0)) FuzzFail("the child count disagrees");
    if (node->lastChild() != previous) FuzzFail("the last child is not the last listed");
  }
  delete document;
  return 0;
}
