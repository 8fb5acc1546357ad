// The script wrappers of XML documents, nodes and attribute sets over the host's implementation.
#include <cstring>
#include <iterator>

#include "ui/player/IKelXml.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelArray.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelString.h"

IKelXmlImpl* gpXMLImplementor = nullptr;

// A null argument is ignored, so an installed implementation can be replaced but not removed
// through this call. Only the pointer is kept; nothing here deletes the object.
void KelSetXMLImplementor(IKelXmlImpl* implementor) {
  if (implementor) gpXMLImplementor = implementor;
}

namespace {

// Node members count from 1 and document members from 100, so 0 is free for an unknown name. The
// order must match the two name tables below, because XmlMemberIndex adds a table position to the
// first id of its group: nodeName at position 9 becomes 10, loaded at position 8 becomes 108.
enum XmlMember : int {
  kXmlAppendChild = 1,
  kXmlAttributes,
  kXmlChildNodes,
  kXmlCloneNode,
  kXmlFirstChild,
  kXmlHasChildNodes,
  kXmlInsertBefore,
  kXmlLastChild,
  kXmlNextSibling,
  kXmlNodeName,
  kXmlNodeType,
  kXmlNodeValue,
  kXmlParentNode,
  kXmlPreviousSibling,
  kXmlRemoveNode,
  kXmlToString,
  kXmlContentType = 100,
  kXmlCreateElement,
  kXmlCreateTextNode,
  kXmlDocTypeDecl,
  kXmlGetBytesTotal,
  kXmlGetBytesLoaded,
  kXmlIgnoreWhite,
  kXmlLoad,
  kXmlLoaded,
  kXmlParseXml,
  kXmlSend,
  kXmlSendAndLoad,
  kXmlStatus,
};
const char* const kXmlNodeNames[] = {"appendChild", "attributes",      "childNodes",   "cloneNode",
                                     "firstChild",  "hasChildNodes",   "insertBefore", "lastChild",
                                     "nextSibling", "nodeName",        "nodeType",     "nodeValue",
                                     "parentNode",  "previousSibling", "removeNode",   "toString"};
const char* const kXmlDocumentNames[] = {
    "contentType",    "createElement", "createTextNode", "docTypeDecl", "getBytesTotal",
    "getBytesLoaded", "ignoreWhite",   "load",           "loaded",      "parseXml",
    "send",           "sendAndLoad",   "status"};

KelValue* XmlArgument(int i) { return gKelActionInterpreter.stackAt(i); }

// A new string with the host's text, or "null" when there is none.
KelValue* XmlText(const char* text) { return KelString::Create(text ? text : "null"); }

// Tests the tag before the cast, so a null self or a value of another type gives null. A KelXml
// has its own tag and is refused too, although its class derives from KelXmlNode.
IKelXmlNode* XmlNodeOf(KelValue* self) {
  return self && self->getVtblIndex() == kKelTypeXmlNode ? static_cast<KelXmlNode*>(self)->GetNode()
                                                         : nullptr;
}
IKelXml* XmlDocumentOf(KelValue* self) {
  return self && self->getVtblIndex() == kKelTypeXml ? static_cast<KelXml*>(self)->GetDocument()
                                                     : nullptr;
}

// ---- methods ----

KelValue* XmlNothing(KelValue*, int) { return gpUndefinedValue; }
KelValue* XmlHasChildNodes(KelValue* self, int) {
  IKelXmlNode* node = XmlNodeOf(self);
  return KelBoolean::Create(node && node->hasChildNodes() != 0);
}
// The tag test keeps two empty cases apart: a self that is not a node wrapper gives undefined,
// while a node wrapper without a host node or text gives the string "null".
KelValue* XmlToString(KelValue* self, int) {
  if (!self || self->getVtblIndex() != kKelTypeXmlNode) return gpUndefinedValue;
  IKelXmlNode* node = XmlNodeOf(self);
  return XmlText(node ? node->toString() : nullptr);
}
KelValue* XmlGetBytesTotal(KelValue* self, int) {
  IKelXml* document = XmlDocumentOf(self);
  return KelInteger::Create(document ? document->getBytesTotal() : 0);
}
KelValue* XmlGetBytesLoaded(KelValue* self, int) {
  IKelXml* document = XmlDocumentOf(self);
  return KelInteger::Create(document ? document->getBytesLoaded() : 0);
}
// load and parseXml: the text of a string argument goes to the host document.
template <void (IKelXml::*kOperation)(const char*)>
KelValue* XmlPassText(KelValue* self, int count) {
  // With no argument the document stays null, so the value fetched from the stack next is never
  // looked at. A self that is not a document ends the same way.
  IKelXml* document = count >= 1 ? XmlDocumentOf(self) : nullptr;
  KelValue* argument = XmlArgument(0);
  if (document && argument->isString()) {
    // The buffer belongs to this local string, so the host may use the pointer only during the
    // call.
    QvStringC text;
    argument->toString(text);
    (document->*kOperation)(text.GetBuffer());
  }
  return gpUndefinedValue;
}

// Node methods by member id, and their slots.
const struct {
  int id;
  KelNativeRoutine routine;
} kXmlNodeMethods[] = {{kXmlAppendChild, XmlNothing},         {kXmlCloneNode, XmlNothing},
                       {kXmlHasChildNodes, XmlHasChildNodes}, {kXmlInsertBefore, XmlNothing},
                       {kXmlRemoveNode, XmlNothing},          {kXmlToString, XmlToString}};
KelNativeFunction* s_xmlNodeMethods[std::size(kXmlNodeMethods)] = {};
const struct {
  int id;
  KelNativeRoutine routine;
} kXmlDocumentMethods[] = {{kXmlGetBytesTotal, XmlGetBytesTotal},
                           {kXmlGetBytesLoaded, XmlGetBytesLoaded},
                           {kXmlLoad, XmlPassText<&IKelXml::load>},
                           {kXmlParseXml, XmlPassText<&IKelXml::parseXml>}};
KelNativeFunction* s_xmlDocumentMethods[std::size(kXmlDocumentMethods)] = {};

// Hands the routine of the matching row to Method together with the slot at the same index, so
// each slot array must be as long as its table. On null the node lookup goes on to read the member
// as a property.
template <class Table, size_t N>
KelValue* XmlMethod(const Table& table, KelNativeFunction* (&slots)[N], int id) {
  for (size_t i = 0; i < N; ++i) {
    if (table[i].id == id) return KelNativeFunction::Method(slots[i], table[i].routine);
  }
  return nullptr;
}

// A new node wrapper over `node`, or undefined for none.
KelValue* XmlWrap(IKelXmlNode* node, KelValue* document) {
  if (!node) return gpUndefinedValue;
  auto* wrapper = new KelXmlNode(kKelTypeXmlNode, node, document);
  return wrapper ? static_cast<KelValue*>(wrapper) : gpUndefinedValue;
}

void XmlReport(const KelValue* owner, KelValue*& document) {
  if (document && KelValue::sReferenceRegistrationCb) {
    KelValue::sReferenceRegistrationCb(owner, document, "Document", 0);
  }
}
// Clears the field before releasing. When DestroyGCPointers has run ahead of the destructor, the
// second call finds null and does not release twice.
void XmlLetGo(KelValue*& document) {
  if (KelValue* held = document) {
    document = nullptr;
    held->Release();
  }
}

}  // namespace

int KelXmlNode::XmlMemberIndex(const QvStringC& name) {
  const size_t length = size_t(name.GetLength());
  // The shortest names, load and send, have 4 characters and the longest, previousSibling, has 15.
  // A new name outside this range needs the bounds changed as well.
  if (length < 4 || length > 15) return 0;
  for (size_t i = 0; i < std::size(kXmlNodeNames); ++i) {
    if (std::strlen(kXmlNodeNames[i]) == length && name.Equal(kXmlNodeNames[i])) {
      return int(i) + kXmlAppendChild;
    }
  }
  for (size_t i = 0; i < std::size(kXmlDocumentNames); ++i) {
    if (std::strlen(kXmlDocumentNames[i]) == length && name.Equal(kXmlDocumentNames[i])) {
      return int(i) + kXmlContentType;
    }
  }
  return 0;
}

// The document reference keeps the host tree alive while this wrapper holds a bare pointer into
// it, because the KelXml deletes the tree when it is destroyed.
KelXmlNode::KelXmlNode(int tag, IKelXmlNode* node, KelValue* document)
    : KelObject(tag), m_node(node), m_document(document) {
  if (m_document) m_document->AddRef();
}

KelXmlNode::~KelXmlNode() {
  m_node = nullptr;
  XmlLetGo(m_document);
}

void KelXmlNode::RegisterReferences() {
  KelObject::RegisterReferences();
  XmlReport(this, m_document);
}

void KelXmlNode::DestroyGCPointers() {
  XmlLetGo(m_document);
  KelObject::DestroyGCPointers();
}

// Looks for a method first, then reads a property from the host node at the time of the lookup.
// Unknown names and names that belong to documents give null.
KelValue* KelXmlNode::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (!context || !name) return nullptr;
  const int id = XmlMemberIndex(*name);
  if (id == 0 || id >= kXmlContentType) return nullptr;
  if (KelValue* method = XmlMethod(kXmlNodeMethods, s_xmlNodeMethods, id)) return method;
  IKelXmlNode* h = m_node;
  KelValue* document = GetDocumentWrapper();
  switch (id) {
    // Copies the attributes into a new object, so a later change in the host shows up only in the
    // next lookup. Without a host node the answer is still an object, just an empty one.
    case kXmlAttributes: {
      auto* attributes = new KelXmlAttributes(kKelTypeXmlAttributes, h, document);
      if (!attributes) return gpUndefinedValue;
      KelNativeHash* members = attributes->GetNativeHash();
      if (h && members) {
        // The host node keeps the position between the two calls. The walk ends at the first pair
        // that lacks a name or a value.
        for (KelXmlAttributePair pair = h->getFirstAttribute(); pair.name && pair.value;
             pair = h->getNextAttribute()) {
          const QvStringC key(pair.name);
          members->Set(&key, KelString::Create(pair.value));
        }
      }
      return attributes;
    }
    case kXmlChildNodes: {
      if (!h) return gpUndefinedValue;
      auto* children = new KelArray();
      if (!children) return gpUndefinedValue;
      int i = 0;
      for (IKelXmlNode* child = h->getFirstChildNode(); child; child = h->getNextChildNode()) {
        children->set(i++, XmlWrap(child, document));
      }
      return children;
    }
    case kXmlFirstChild:
      return h ? XmlWrap(h->firstChild(), document) : gpUndefinedValue;
    case kXmlLastChild:
      return h ? XmlWrap(h->lastChild(), document) : gpUndefinedValue;
    case kXmlNextSibling:
      return h ? XmlWrap(h->nextSibling(), document) : gpUndefinedValue;
    case kXmlParentNode:
      return h ? XmlWrap(h->parentNode(), document) : gpUndefinedValue;
    case kXmlPreviousSibling:
      return h ? XmlWrap(h->previousSibling(), document) : gpUndefinedValue;
    case kXmlNodeName:
      return XmlText(h ? h->nodeName() : nullptr);
    case kXmlNodeValue:
      return XmlText(h ? h->nodeValue() : nullptr);
    case kXmlNodeType:
      if (!h) return gpUndefinedValue;
      return KelInteger::Create(h->nodeType());
    default:
      return nullptr;
  }
}

// Only strings for the node's name and value reach the host, and here these two names match in any
// case. Other writes are dropped, yet the result is true every time, so it can't tell a caller
// whether anything changed.
bool KelXmlNode::objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) {
  if (context && context->isXmlNode() && name && value && value->isString() && m_node) {
    const bool nodeName = name->EqualNoCase("NodeName");
    if (nodeName || name->EqualNoCase("NodeValue")) {
      QvStringC text;
      value->toString(text);
      if (nodeName) {
        m_node->setNodeName(text.GetBuffer());
      } else {
        m_node->setNodeValue(text.GetBuffer());
      }
    }
  }
  return true;
}

void KelXmlNode::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_xmlNodeMethods) KelNativeFunction::DropMethod(function);
}

// The base gets no document wrapper: a reference to itself would keep this object's count from
// reaching zero.
KelXml::KelXml(KelValue* source) : KelXmlNode(kKelTypeXml, nullptr, nullptr) {
  // A document made before the host installed its implementation stays without one.
  if (!gpXMLImplementor) return;
  if (source && source->isString()) {
    QvStringC text;
    source->toString(text);
    m_node = gpXMLImplementor->createNewKelXml(text.GetBuffer());
  } else {
    m_node = gpXMLImplementor->createNewKelXml(nullptr);
  }
}

// Must run before the base destructor, which clears m_node and would lose the pointer to the host
// document.
KelXml::~KelXml() { KelXml::PreDestroy(); }

IKelXml* KelXml::GetDocument() const { return static_cast<IKelXml*>(m_node); }

// The pointer is cleared before the delete, so a second call, such as the destructor's, does
// nothing.
void KelXml::PreDestroy() {
  if (IKelXml* document = GetDocument()) {
    m_node = nullptr;
    delete document;
  }
}

KelValue* KelXml::objectMemberLookup(KelValue* context, const QvStringC* name) {
  // Answers as a node first, with the node's tag meanwhile.
  setVtblIndex(kKelTypeXmlNode);
  // The tag is switched only around this lookup. A method found here runs later, under the
  // document's tag, so hasChildNodes and toString called on a document give false and undefined.
  KelValue* asNode = KelXmlNode::objectMemberLookup(context, name);
  setVtblIndex(kKelTypeXml);
  // An undefined answer counts as none: firstChild of an empty document falls through to the
  // switch, where its id 5 has no case, and the result is null.
  if (asNode && !asNode->isUndefined()) return asNode;
  if (!context || !name) return nullptr;
  IKelXml* d = GetDocument();
  switch (XmlMemberIndex(*name)) {
    case kXmlContentType:
      return XmlText(d ? d->contentType() : nullptr);
    case kXmlDocTypeDecl:
      return XmlText(d ? d->docTypeDecl() : nullptr);
    case kXmlGetBytesTotal:
    case kXmlGetBytesLoaded:
    case kXmlLoad:
    case kXmlParseXml:
      return XmlMethod(kXmlDocumentMethods, s_xmlDocumentMethods, XmlMemberIndex(*name));
    case kXmlIgnoreWhite:
      return KelBoolean::Create(d && d->isIgnoreWhite() != 0);
    case kXmlLoaded:
      return KelBoolean::Create(d && d->isLoaded() != 0);
    case kXmlStatus:
      return KelInteger::Create(d ? d->status() : 0);
    default:
      return nullptr;  // createElement, createTextNode, send, sendAndLoad and other names
  }
}

void KelXml::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_xmlDocumentMethods) KelNativeFunction::DropMethod(function);
}

KelXmlAttributes::KelXmlAttributes(int tag, IKelXmlNode* node, KelValue* document)
    : KelObject(tag), m_node(node), m_document(document) {
  if (m_document) m_document->AddRef();
}

KelXmlAttributes::~KelXmlAttributes() {
  m_node = nullptr;
  XmlLetGo(m_document);
}

void KelXmlAttributes::RegisterReferences() {
  KelObject::RegisterReferences();
  XmlReport(this, m_document);
}

void KelXmlAttributes::DestroyGCPointers() {
  XmlLetGo(m_document);
  KelObject::DestroyGCPointers();
}

// Passes string values to the host node and leaves the object's own members alone, so it goes on
// showing the values copied when it was made. Other values are dropped, again with true.
bool KelXmlAttributes::objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) {
  if (context && context->isXmlAttributes() && name && value && value->isString() && m_node) {
    QvStringC text;
    value->toString(text);
    m_node->setAttribute(name->GetBuffer(), text.GetBuffer());
  }
  return true;
}
