// The host's XML documents for the movie player: a read-only tree over a private copy of the text,
// built by a small non-validating scanner. Nodes keep positions in the copy; names, values and
// attributes are extracted on request into two shared answer buffers of 128 characters (names,
// values and attribute names into the first, attribute values into the second), each answer valid
// until the next call that fills the same buffer. Every editing, loading and sending operation is
// present and does nothing. Malformed text never fails: missing ends give shorter or empty nodes.
#pragma once

#include "ui/player/IKelXml.h"

class CDirtyXmlNode : public IKelXmlNode {
 public:
  static constexpr int kElement = 1;
  static constexpr int kText = 3;
  // The tree is built this many levels deep below the document at most; a deeper document stops
  // building there (the nodes at the last level get no children), so no text can exhaust the stack.
  static constexpr int kMaxDepth = 64;
  static constexpr int kAnswerSize = 128;

  // A node at `position` in the document's text (type 1 when it holds "<", else 3).
  CDirtyXmlNode(const char* position, CDirtyXmlNode* parent);
  ~CDirtyXmlNode() override;
  CDirtyXmlNode(const CDirtyXmlNode&) = delete;
  CDirtyXmlNode& operator=(const CDirtyXmlNode&) = delete;

  void appendChild(IKelXmlNode*) override {}
  KelXmlAttributePair getFirstAttribute() override;
  KelXmlAttributePair getNextAttribute() override;
  void setAttribute(const char*, const char*) override {}
  IKelXmlNode* getFirstChildNode() override;
  IKelXmlNode* getNextChildNode() override;
  IKelXmlNode* cloneNode(int) override { return nullptr; }
  IKelXmlNode* firstChild() override;
  int hasChildNodes() override { return m_childCount > 0 ? 1 : 0; }
  void insertBefore(IKelXmlNode*, IKelXmlNode*) override {}
  IKelXmlNode* lastChild() override;
  IKelXmlNode* nextSibling() override;
  // The tag name of an element (first answer buffer); null for a text node.
  const char* nodeName() override;
  void setNodeName(const char*) override {}
  int nodeType() override { return m_type; }
  // The text of a text node up to the next "<", entities decoded (first answer buffer); null for
  // an element.
  const char* nodeValue() override;
  void setNodeValue(const char*) override {}
  IKelXmlNode* parentNode() override { return m_parent; }
  IKelXmlNode* previousSibling() override;
  void removeNode() override {}
  const char* toString() override { return nullptr; }

  int GetChildCount() const { return m_childCount; }
  CDirtyXmlNode* GetChild(int i) const {
    return i >= 0 && i < m_childCount ? m_children[i] : nullptr;
  }

 protected:
  friend class CDirtyXml;
  // Builds the children below this node, `depth` being this node's level (the root is 1).
  void BuildTree(int depth);
  void DeleteChildren();
  int IndexInParent() const;

  const char* m_source = nullptr;
  int m_type = kText;
  CDirtyXmlNode* m_parent = nullptr;
  int m_childCount = 0;
  int m_childIterator = 0;
  int m_attributeIterator = 0;
  CDirtyXmlNode** m_children = nullptr;
};

// A document: the document node (its source is the owned copy of the text and its one child is
// the root) with the document operations. The player holds the IKelXml side.
class CDirtyXml : public CDirtyXmlNode, public IKelXml {
 public:
  CDirtyXml();
  ~CDirtyXml() override;

  // Node operations, answered by the document node.
  void appendChild(IKelXmlNode* child) override {}
  KelXmlAttributePair getFirstAttribute() override { return CDirtyXmlNode::getFirstAttribute(); }
  KelXmlAttributePair getNextAttribute() override { return CDirtyXmlNode::getNextAttribute(); }
  void setAttribute(const char*, const char*) override {}
  IKelXmlNode* getFirstChildNode() override { return CDirtyXmlNode::getFirstChildNode(); }
  IKelXmlNode* getNextChildNode() override { return CDirtyXmlNode::getNextChildNode(); }
  IKelXmlNode* cloneNode(int) override { return nullptr; }
  IKelXmlNode* firstChild() override { return CDirtyXmlNode::firstChild(); }
  int hasChildNodes() override { return CDirtyXmlNode::hasChildNodes(); }
  void insertBefore(IKelXmlNode*, IKelXmlNode*) override {}
  IKelXmlNode* lastChild() override { return CDirtyXmlNode::lastChild(); }
  IKelXmlNode* nextSibling() override { return CDirtyXmlNode::nextSibling(); }
  const char* nodeName() override { return CDirtyXmlNode::nodeName(); }
  void setNodeName(const char*) override {}
  int nodeType() override { return CDirtyXmlNode::nodeType(); }
  const char* nodeValue() override { return CDirtyXmlNode::nodeValue(); }
  void setNodeValue(const char*) override {}
  IKelXmlNode* parentNode() override { return CDirtyXmlNode::parentNode(); }
  IKelXmlNode* previousSibling() override { return CDirtyXmlNode::previousSibling(); }
  void removeNode() override {}
  const char* toString() override { return nullptr; }

  // Document operations.
  const char* contentType() override { return nullptr; }
  void setContentType(const char*) override {}
  IKelXmlNode* createElement(const char*) override { return nullptr; }
  IKelXmlNode* createTextNode(const char*) override { return nullptr; }
  const char* docTypeDecl() override { return nullptr; }
  void setDocTypeDecl(const char*) override {}
  int getBytesTotal() override { return 0; }
  int getBytesLoaded() override { return 0; }
  void setIgnoreWhite(int) override {}
  int isIgnoreWhite() override { return 1; }
  void load(const char*) override {}
  int isLoaded() override { return 1; }
  // Copies the text and builds the tree: one root node at the text's start, the document's only
  // child. A tree built before is dropped first; a null or empty text leaves no root.
  void parseXml(const char* text) override;
  void send(const char*) override {}
  void sendAndLoad(const char*, IKelXml*) override {}
  int status() override { return 1; }

  // The root node, or null.
  CDirtyXmlNode* GetRoot() const { return GetChild(0); }

 private:
  char* m_text = nullptr;
};

class CDirtyXmlImpl : public IKelXmlImpl {
 public:
  // A new document; a non-empty text is parsed at once.
  IKelXml* createNewKelXml(const char* text) override;
  ~CDirtyXmlImpl() override = default;
};
