// The host's XML implementation as the player sees it: documents and nodes behind two abstract
// interfaces, created by the implementation object the host installs with KelSetXMLImplementor.
// The player neither parses nor stores XML; its script wrappers (KelXml, KelXmlNode,
// KelXmlAttributes) pass every question to these.
#pragma once

class IKelXml;

// One attribute of a node; an iteration ends at a pair whose name or value is null.
struct KelXmlAttributePair {
  const char* name = nullptr;
  const char* value = nullptr;
};

class IKelXmlNode {
 public:
  virtual ~IKelXmlNode() = default;
  virtual void appendChild(IKelXmlNode* child) = 0;
  virtual KelXmlAttributePair getFirstAttribute() = 0;
  virtual KelXmlAttributePair getNextAttribute() = 0;
  virtual void setAttribute(const char* name, const char* value) = 0;
  // The children one by one (null after the last).
  virtual IKelXmlNode* getFirstChildNode() = 0;
  virtual IKelXmlNode* getNextChildNode() = 0;
  virtual IKelXmlNode* cloneNode(int deep) = 0;
  virtual IKelXmlNode* firstChild() = 0;
  virtual int hasChildNodes() = 0;
  virtual void insertBefore(IKelXmlNode* child, IKelXmlNode* before) = 0;
  virtual IKelXmlNode* lastChild() = 0;
  virtual IKelXmlNode* nextSibling() = 0;
  virtual const char* nodeName() = 0;
  virtual void setNodeName(const char* name) = 0;
  virtual int nodeType() = 0;
  virtual const char* nodeValue() = 0;
  virtual void setNodeValue(const char* value) = 0;
  virtual IKelXmlNode* parentNode() = 0;
  virtual IKelXmlNode* previousSibling() = 0;
  virtual void removeNode() = 0;
  virtual const char* toString() = 0;
};

// A document: a node with the document's own operations.
class IKelXml : public IKelXmlNode {
 public:
  virtual const char* contentType() = 0;
  virtual void setContentType(const char* type) = 0;
  virtual IKelXmlNode* createElement(const char* name) = 0;
  virtual IKelXmlNode* createTextNode(const char* text) = 0;
  virtual const char* docTypeDecl() = 0;
  virtual void setDocTypeDecl(const char* declaration) = 0;
  virtual int getBytesTotal() = 0;
  virtual int getBytesLoaded() = 0;
  virtual void setIgnoreWhite(int ignore) = 0;
  virtual int isIgnoreWhite() = 0;
  virtual void load(const char* url) = 0;
  virtual int isLoaded() = 0;
  virtual void parseXml(const char* text) = 0;
  virtual void send(const char* url) = 0;
  virtual void sendAndLoad(const char* url, IKelXml* target) = 0;
  virtual int status() = 0;
};

class IKelXmlImpl {
 public:
  // A new document, parsed from `text`, or empty for null; null when none can be made.
  virtual IKelXml* createNewKelXml(const char* text) = 0;
  virtual ~IKelXmlImpl() = default;
};

// The implementation documents are made with (not owned), or null before the host installs one.
extern IKelXmlImpl* gpXMLImplementor;
// Installs the host's implementation; null is ignored.
void KelSetXMLImplementor(IKelXmlImpl* implementor);
