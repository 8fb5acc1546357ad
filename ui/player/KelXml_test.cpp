/*
 * Checks the script wrappers of XML against a fake host that records what reaches it. The fixture
 * installs an implementation whose documents are FakeXmlNode trees; the tests read members, call
 * methods and run small scripts on a KelXml, then compare described values and recorded calls. The
 * call log and the count of destroyed nodes are static and shared by all fake nodes, so SetUp must
 * clear them before a test makes its first document. The lifetime tests rest on the wrapper
 * deleting the host document, which in turn owns its nodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/player/IKelXml.h"
#include "ui/player/KelArray.h"
#include "ui/player/KelBuiltInTestBits.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"

namespace {

// A host XML stand-in: a document owns its nodes; every call that would change the tree is
// recorded and changes nothing but names, values and attributes.
class FakeXmlNode : public IKelXml {
 public:
  // A missing name and an empty one differ: the flags let nodeName and nodeValue return null for
  // the first, which the wrapper shows as the text "null". The parent is a bare pointer, since the
  // parent owns this node.
  explicit FakeXmlNode(FakeXmlNode* parent, const char* name = nullptr, const char* value = nullptr)
      : m_parent(parent),
        m_name(name ? name : ""),
        m_hasName(name != nullptr),
        m_value(value ? value : ""),
        m_hasValue(value != nullptr) {}
  ~FakeXmlNode() override { ++s_destroyed; }

  // The new node belongs to this one; the returned pointer lets a caller nest further, as the text
  // under hobby does.
  FakeXmlNode* Add(const char* name, const char* value = nullptr) {
    m_children.push_back(std::make_unique<FakeXmlNode>(this, name, value));
    return m_children.back().get();
  }

  // IKelXmlNode
  void appendChild(IKelXmlNode*) override { s_calls.push_back("appendChild"); }
  // Restarts the walk. The position is kept in the node, as the wrapper's loop passes nothing from
  // one call to the next.
  KelXmlAttributePair getFirstAttribute() override {
    m_attributeAt = 0;
    return getNextAttribute();
  }
  KelXmlAttributePair getNextAttribute() override {
    if (m_attributeAt >= m_attributes.size()) return {};
    const auto& a = m_attributes[m_attributeAt++];
    return {a.first.c_str(), a.second.c_str()};
  }
  // A known name keeps its place and gets the new value; a new name goes to the end. The call is
  // logged first, so the log holds both kinds.
  void setAttribute(const char* name, const char* value) override {
    s_calls.push_back(std::string("setAttribute ") + name + "=" + value);
    for (auto& a : m_attributes) {
      if (a.first == name) {
        a.second = value;
        return;
      }
    }
    m_attributes.emplace_back(name, value);
  }
  IKelXmlNode* getFirstChildNode() override {
    m_childAt = 0;
    return getNextChildNode();
  }
  IKelXmlNode* getNextChildNode() override {
    return m_childAt < m_children.size() ? m_children[m_childAt++].get() : nullptr;
  }
  IKelXmlNode* cloneNode(int) override {
    s_calls.push_back("cloneNode");
    return nullptr;
  }
  IKelXmlNode* firstChild() override {
    return m_children.empty() ? nullptr : m_children.front().get();
  }
  int hasChildNodes() override { return m_children.empty() ? 0 : 1; }
  void insertBefore(IKelXmlNode*, IKelXmlNode*) override { s_calls.push_back("insertBefore"); }
  IKelXmlNode* lastChild() override {
    return m_children.empty() ? nullptr : m_children.back().get();
  }
  IKelXmlNode* nextSibling() override { return Sibling(+1); }
  const char* nodeName() override { return m_hasName ? m_name.c_str() : nullptr; }
  void setNodeName(const char* name) override {
    s_calls.push_back(std::string("setNodeName ") + name);
    m_name = name;
    m_hasName = true;
  }
  // 3 needs a value and no children: note gives 3, while tuk has a child and gives 1. A node with
  // neither, such as the nameless one, gives 1 as well.
  int nodeType() override { return m_children.empty() && m_hasValue ? 3 : 1; }
  const char* nodeValue() override { return m_hasValue ? m_value.c_str() : nullptr; }
  void setNodeValue(const char* value) override {
    s_calls.push_back(std::string("setNodeValue ") + value);
    m_value = value;
    m_hasValue = true;
  }
  IKelXmlNode* parentNode() override { return m_parent; }
  IKelXmlNode* previousSibling() override { return Sibling(-1); }
  void removeNode() override { s_calls.push_back("removeNode"); }
  const char* toString() override {
    // The text is kept in a member because the returned pointer has to stay valid after the call,
    // until the next toString on this node.
    m_text = "<" + m_name + "/>";
    return m_hasName ? m_text.c_str() : nullptr;
  }

  // IKelXml
  const char* contentType() override { return "text/xml"; }
  void setContentType(const char*) override {}
  IKelXmlNode* createElement(const char*) override { return nullptr; }
  IKelXmlNode* createTextNode(const char*) override { return nullptr; }
  const char* docTypeDecl() override { return nullptr; }
  void setDocTypeDecl(const char*) override {}
  // These sizes, and the -2 of status below, differ from the 0 that the wrapper answers without a
  // host document, so a test can tell the two apart.
  int getBytesTotal() override { return 120; }
  int getBytesLoaded() override { return 60; }
  void setIgnoreWhite(int) override {}
  int isIgnoreWhite() override { return 1; }
  void load(const char* url) override { s_calls.push_back(std::string("load ") + url); }
  int isLoaded() override { return 0; }
  void parseXml(const char* text) override { s_calls.push_back(std::string("parseXml ") + text); }
  void send(const char*) override {}
  void sendAndLoad(const char*, IKelXml*) override {}
  int status() override { return -2; }

  std::vector<std::pair<std::string, std::string>> m_attributes;
  static inline std::vector<std::string> s_calls;
  static inline int s_destroyed = 0;

 private:
  // Finds this node in the parent's list and steps from there. The sum is signed, so for tuk at 0
  // a step of -1 gives -1 and the bound test returns null; for note at 1 a step of +1 gives 2, the
  // nameless node. A document has no parent and so no siblings.
  IKelXmlNode* Sibling(int step) {
    if (!m_parent) return nullptr;
    auto& list = m_parent->m_children;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].get() != this) continue;
      const long at = long(i) + step;
      return at >= 0 && at < long(list.size()) ? list[size_t(at)].get() : nullptr;
    }
    return nullptr;
  }

  FakeXmlNode* m_parent;
  std::string m_name;
  bool m_hasName;
  std::string m_value;
  bool m_hasValue;
  std::string m_text;
  std::vector<std::unique_ptr<FakeXmlNode>> m_children;
  size_t m_childAt = 0;
  size_t m_attributeAt = 0;
};

// Makes documents named by their text: "household" holds a tuk (with attributes), a text node
// and a node without a name.
class FakeXmlImpl : public IKelXmlImpl {
 public:
  // The caller takes ownership: the KelXml deletes the document in PreDestroy. Any text other than
  // "household", or none, gives a document without children.
  IKelXml* createNewKelXml(const char* text) override {
    m_texts.push_back(text ? text : "(null)");
    auto* document = new FakeXmlNode(nullptr, text ? text : "");
    if (text && std::string(text) == "household") {
      FakeXmlNode* tuk = document->Add("tuk");
      tuk->m_attributes = {{"name", "Pip"}, {"mood", "calm"}};
      tuk->Add("hobby", nullptr)->Add("#text", "fishing");
      document->Add("note", "hello");
      document->Add(nullptr);
    }
    m_last = document;
    return document;
  }
  std::vector<std::string> m_texts;
  FakeXmlNode* m_last = nullptr;
};

class KelXmlTest : public KelBuiltInTest {
 protected:
  void SetUp() override {
    KelBuiltInTest::SetUp();
    FakeXmlNode::s_calls.clear();
    FakeXmlNode::s_destroyed = 0;
    m_saved = gpXMLImplementor;
    gpXMLImplementor = nullptr;
    KelSetXMLImplementor(&m_impl);
  }
  void TearDown() override {
    // Assigned directly because KelSetXMLImplementor ignores null, and the saved pointer may be
    // null. Leaving m_impl installed would give later code a pointer to a destroyed fixture
    // member.
    gpXMLImplementor = m_saved;
    KelBuiltInTest::TearDown();
  }
  KelXml* Household() { return Hold(new KelXml(KelString::Create("household"))); }

  FakeXmlImpl m_impl;
  IKelXmlImpl* m_saved = nullptr;
};

// Ids follow from table positions: toString is at 15 in the node names and gives 15 + 1 = 16; load
// is at 7 in the document names and gives 100 + 7 = 107.
TEST_F(KelXmlTest, MemberIndexIsExact) {
  EXPECT_EQ(KelXmlNode::XmlMemberIndex(QvStringC("appendChild")), 1);
  EXPECT_EQ(KelXmlNode::XmlMemberIndex(QvStringC("previousSibling")), 14);
  EXPECT_EQ(KelXmlNode::XmlMemberIndex(QvStringC("toString")), 16);
  EXPECT_EQ(KelXmlNode::XmlMemberIndex(QvStringC("contentType")), 100);
  EXPECT_EQ(KelXmlNode::XmlMemberIndex(QvStringC("load")), 107);
  EXPECT_EQ(KelXmlNode::XmlMemberIndex(QvStringC("status")), 112);
  // Wrong case fails the comparison; loa, xml and the empty name are under 4 characters, and
  // previousSiblings has 16, one over the limit.
  for (const char* name : {"NodeName", "nodename", "loa", "previousSiblings", "", "xml"}) {
    EXPECT_EQ(KelXmlNode::XmlMemberIndex(QvStringC(name)), 0) << name;
  }
}

// The recorded list shows what each constructor passed to the host: text for a string and for a
// string object, null for an integer, for undefined and for no source.
TEST_F(KelXmlTest, DocumentsAreMadeFromStringsOnly) {
  Hold(new KelXml(KelString::Create("household")));
  auto* object = Hold(new KelStringObject());
  object->setString(KelString::Create("wrapped"));
  Hold(new KelXml(object));
  Hold(new KelXml(KelInteger::Create(5)));
  Hold(new KelXml(gpUndefinedValue));
  Hold(new KelXml(nullptr));
  EXPECT_EQ(m_impl.m_texts,
            (std::vector<std::string>{"household", "wrapped", "(null)", "(null)", "(null)"}));
  // From a script.
  Run("PushString \"x\"\nPush str:\"household\" int:1 str:\"XML\"\nNewObject\nSetVariable\n"
      "PushString \"y\"\nPush int:0 str:\"XML\"\nNewObject\nSetVariable\n");
  EXPECT_EQ(m_impl.m_texts.size(), 7u);
  EXPECT_EQ(m_impl.m_texts[5], "household");
  EXPECT_EQ(m_impl.m_texts[6], "(null)");
}

TEST_F(KelXmlTest, NodeMembers) {
  KelXml* document = Household();
  KelValue* tuk = MemberValue(document, "firstChild");
  ASSERT_TRUE(tuk->isXmlNode());
  // The tree read here is tuk, note and a nameless node under the document, with hobby and its
  // text under tuk. tuk has no value, so that reads as the string "null", and as the first child
  // its previousSibling is undefined. Its parentNode is the host document in a plain node wrapper,
  // whose name is the document's text.
  const struct {
    KelValue* node;
    const char* member;
    const char* value;
  } cases[] = {
      {tuk, "nodeName", "str:tuk"},
      {tuk, "nodeValue", "str:null"},
      {tuk, "nodeType", "int:1"},
      {tuk, "previousSibling", "undefined"},
      {MemberValue(tuk, "firstChild"), "nodeName", "str:hobby"},
      {MemberValue(MemberValue(tuk, "firstChild"), "firstChild"), "nodeValue", "str:fishing"},
      {MemberValue(tuk, "nextSibling"), "nodeValue", "str:hello"},
      {MemberValue(MemberValue(tuk, "nextSibling"), "nextSibling"), "nodeName", "str:null"},
      {MemberValue(document, "lastChild"), "nodeName", "str:null"},
      {MemberValue(MemberValue(tuk, "parentNode"), "lastChild"), "nodeName", "str:null"},
      {MemberValue(tuk, "parentNode"), "nodeName", "str:household"},
      {MemberValue(MemberValue(document, "lastChild"), "previousSibling"), "nodeName", "str:note"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(MemberValue(c.node, c.member)), c.value) << c.member;
  }
  // Two lookups give two wrappers of the same node.
  EXPECT_NE(MemberValue(document, "firstChild"), tuk);
  // childNodes: one new wrapper per child, in order.
  KelValue* children = MemberValue(document, "childNodes");
  ASSERT_TRUE(children->isArray());
  auto* list = static_cast<KelArray*>(children);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(Describe(MemberValue(list->GetAt(0), "nodeName")), "str:tuk");
  EXPECT_EQ(Describe(MemberValue(list->GetAt(1), "nodeName")), "str:note");
  // attributes: a member per pair.
  KelValue* attributes = MemberValue(tuk, "attributes");
  ASSERT_TRUE(attributes->isXmlAttributes());
  EXPECT_EQ(Describe(MemberValue(attributes, "name")), "str:Pip");
  EXPECT_EQ(Describe(MemberValue(attributes, "mood")), "str:calm");
  EXPECT_EQ(MemberValue(tuk, "createElement"), nullptr);  // a document member
  const QvStringC name("nodeName");
  EXPECT_EQ(tuk->objectMemberLookup(nullptr, &name), nullptr);
}

TEST_F(KelXmlTest, DocumentAnswersAsNodeAndAsDocument) {
  KelXml* document = Household();
  // The first four rows are answered by the node lookup and the next five by the document's own
  // switch. createElement and the three after it have ids but no case, and mood has no id at all;
  // both ways end in null.
  const struct {
    const char* member;
    const char* value;
  } cases[] = {{"nodeName", "str:household"},
               {"firstChild", "tag:24"},
               {"childNodes", "tag:14"},
               {"attributes", "tag:26"},
               {"contentType", "str:text/xml"},
               {"docTypeDecl", "str:null"},
               {"ignoreWhite", "bool:true"},
               {"loaded", "bool:false"},
               {"status", "int:-2"},
               {"createElement", "null"},
               {"createTextNode", "null"},
               {"send", "null"},
               {"sendAndLoad", "null"},
               {"mood", "null"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(MemberValue(document, c.member)), c.value) << c.member;
  }
  EXPECT_EQ(document->getVtblIndex(), kKelTypeXml);
  EXPECT_EQ(Describe(Call(document, "getBytesTotal", {})), "int:120");
  EXPECT_EQ(Describe(Call(document, "getBytesLoaded", {})), "int:60");
  // Node methods test for a node wrapper: a document gives false and undefined.
  EXPECT_EQ(Describe(Call(document, "hasChildNodes", {})), "bool:false");
  EXPECT_EQ(Describe(Call(document, "toString", {})), "undefined");
  KelValue* tuk = MemberValue(document, "firstChild");
  EXPECT_EQ(Describe(Call(tuk, "hasChildNodes", {})), "bool:true");
  EXPECT_EQ(Describe(Call(MemberValue(tuk, "nextSibling"), "hasChildNodes", {})), "bool:false");
  EXPECT_EQ(Describe(Call(tuk, "toString", {})), "str:<tuk/>");
  EXPECT_EQ(Describe(Call(MemberValue(document, "lastChild"), "toString", {})), "str:null");
  // The document methods need a document.
  KelValue* loadMethod = MemberValue(document, "load");
  ASSERT_TRUE(loadMethod->isNativeFunction());
  auto* routine = static_cast<KelNativeFunction*>(loadMethod);
  // Of these four calls to load one counts: the integer and the empty list bring no string, and
  // tuk is not a document. The log below therefore holds a single load.
  CallRoutine(routine, document, {KelString::Create("tuks.xml")});
  CallRoutine(routine, document, {KelInteger::Create(5)});
  CallRoutine(routine, document, {});
  CallRoutine(routine, tuk, {KelString::Create("other.xml")});
  Call(document, "parseXml", {KelString::Create("<a/>")});
  EXPECT_EQ(FakeXmlNode::s_calls, (std::vector<std::string>{"load tuks.xml", "parseXml <a/>"}));
  auto* bytes = static_cast<KelNativeFunction*>(MemberValue(document, "getBytesTotal"));
  EXPECT_EQ(Describe(CallRoutine(bytes, tuk, {})), "int:0");
}

TEST_F(KelXmlTest, WritesStoreNothingAndEditingMethodsChangeNothing) {
  KelXml* document = Household();
  KelValue* tuk = MemberValue(document, "firstChild");
  const QvStringC mood("mood"), nodeName("NODENAME"), nodeValue("nodeValue");
  // True comes back although nothing is stored; the two checks that follow look for the member in
  // the wrapper's own hash and through a lookup.
  EXPECT_TRUE(tuk->objectMemberSet(tuk, &mood, KelString::Create("happy")));
  EXPECT_EQ(tuk->GetNativeHashVirtual()->Lookup(&mood), nullptr);
  EXPECT_EQ(MemberValue(tuk, "mood"), nullptr);
  // Strings on nodeName and nodeValue (any case) reach the host; other values are dropped.
  EXPECT_TRUE(tuk->objectMemberSet(tuk, &nodeName, KelString::Create("elder")));
  EXPECT_TRUE(tuk->objectMemberSet(tuk, &nodeValue, KelInteger::Create(5)));
  EXPECT_TRUE(tuk->objectMemberSet(tuk, &nodeValue, KelString::Create("v")));
  EXPECT_EQ(Describe(MemberValue(tuk, "nodeName")), "str:elder");
  // The document stores nothing either.
  EXPECT_TRUE(document->objectMemberSet(document, &mood, KelString::Create("x")));
  EXPECT_EQ(MemberValue(document, "mood"), nullptr);
  // Attribute writes go to the host; the wrapper keeps what it showed.
  KelValue* attributes = MemberValue(tuk, "attributes");
  const QvStringC name("name");
  // The old attributes object keeps its copy, Pip, while a second lookup copies the host's current
  // pairs and finds Bo. The integer written to mood never gets to the host.
  EXPECT_TRUE(attributes->objectMemberSet(attributes, &name, KelString::Create("Bo")));
  EXPECT_TRUE(attributes->objectMemberSet(attributes, &mood, KelInteger::Create(3)));
  EXPECT_EQ(Describe(MemberValue(attributes, "name")), "str:Pip");
  EXPECT_EQ(Describe(MemberValue(MemberValue(tuk, "attributes"), "name")), "str:Bo");
  for (const char* method : {"appendChild", "cloneNode", "insertBefore", "removeNode"}) {
    EXPECT_EQ(Describe(Call(tuk, method, {MemberValue(document, "lastChild")})), "undefined")
        << method;
  }
  // Three writes out of the whole test are logged: the integer writes, the mood writes and the
  // four editing methods leave no trace.
  EXPECT_EQ(FakeXmlNode::s_calls, (std::vector<std::string>{"setNodeName elder", "setNodeValue v",
                                                            "setAttribute name=Bo"}));
  auto* children = static_cast<KelArray*>(MemberValue(document, "childNodes"));
  EXPECT_EQ(children->GetCount(), 3);
  // From a script: a member written on a node reads undefined afterwards.
  Run("PushString \"x\"\nPush str:\"household\" int:1 str:\"XML\"\nNewObject\nSetVariable\n"
      "PushStringGetVar \"x\"\nPushStringGetMember \"firstChild\"\n"
      "Push str:\"age\" int:7\nSetMember\n");
  // Each firstChild lookup makes a new wrapper, so the read goes through a different object from
  // the write.
  EXPECT_EQ(Run("PushStringGetVar \"x\"\nPushStringGetMember \"firstChild\"\n"
                "PushStringGetMember \"age\"\nTypeOf\nTrace\n"),
            (std::vector<std::string>{"KelTrace: undefined"}));
}

TEST_F(KelXmlTest, DocumentMadeWithoutImplementationAnswersEmpty) {
  gpXMLImplementor = nullptr;
  auto* document = Hold(new KelXml(KelString::Create("household")));
  // With no host node the texts become "null", the flags false and status 0, while attributes is
  // still an object, only empty.
  const struct {
    const char* member;
    const char* value;
  } cases[] = {
      {"nodeName", "str:null"},
      {"nodeValue", "str:null"},
      // A node's undefined answers: the document passes the name on (a script reads undefined).
      {"nodeType", "null"},
      {"firstChild", "null"},
      {"childNodes", "null"},
      {"attributes", "tag:26"},
      {"contentType", "str:null"},
      {"ignoreWhite", "bool:false"},
      {"loaded", "bool:false"},
      {"status", "int:0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(MemberValue(document, c.member)), c.value) << c.member;
  }
  EXPECT_EQ(Describe(Call(document, "getBytesTotal", {})), "int:0");
  Call(document, "load", {KelString::Create("tuks.xml")});
  const QvStringC nodeName("nodeName");
  EXPECT_TRUE(document->objectMemberSet(document, &nodeName, KelString::Create("x")));
  EXPECT_TRUE(m_impl.m_texts.empty());
  // A node wrapper without a host node answers undefined itself.
  auto* orphan = Hold(new KelXmlNode(kKelTypeXmlNode, nullptr, nullptr));
  for (const char* member : {"nodeType", "firstChild", "childNodes", "parentNode"}) {
    EXPECT_EQ(Describe(MemberValue(orphan, member)), "undefined") << member;
  }
  EXPECT_EQ(Describe(Call(orphan, "hasChildNodes", {})), "bool:false");
  EXPECT_EQ(Describe(Call(orphan, "toString", {})), "str:null");
  // A null installation changes nothing.
  KelSetXMLImplementor(nullptr);
  EXPECT_EQ(gpXMLImplementor, nullptr);
  KelSetXMLImplementor(&m_impl);
  KelSetXMLImplementor(nullptr);
  EXPECT_EQ(gpXMLImplementor, &m_impl);
}

TEST_F(KelXmlTest, NodesKeepTheirDocumentAlive) {
  auto* document = new KelXml(KelString::Create("household"));
  document->AddRef();
  // tuk and attributes each take their own reference on the document when they are made, so it
  // outlives the release below.
  KelValue* tuk = Hold(MemberValue(document, "firstChild"));
  KelValue* attributes = Hold(MemberValue(tuk, "attributes"));
  // The script lets the document go; its nodes still read their host nodes.
  document->Release();
  gpValuesToRelease->ReleaseValues();
  EXPECT_EQ(FakeXmlNode::s_destroyed, 0);
  EXPECT_EQ(Describe(MemberValue(tuk, "nodeName")), "str:tuk");
  const QvStringC mood("mood");
  EXPECT_TRUE(attributes->objectMemberSet(attributes, &mood, KelString::Create("sleepy")));
  EXPECT_EQ(Describe(MemberValue(MemberValue(tuk, "firstChild"), "nodeName")), "str:hobby");
}

TEST_F(KelXmlTest, DocumentGoesWithItsLastWrapper) {
  {
    auto* document = new KelXml(KelString::Create("household"));
    document->AddRef();
    KelValue* tuk = MemberValue(document, "firstChild");
    tuk->AddRef();
    // The order matters: the document's own holder goes first, so that tuk is the last one and its
    // destruction releases the document, which deletes the host tree.
    document->Release();
    tuk->Release();
    gpValuesToRelease->ReleaseValues();
  }
  // The document and its six nodes.
  EXPECT_EQ(FakeXmlNode::s_destroyed, 6);
}

}  // namespace
