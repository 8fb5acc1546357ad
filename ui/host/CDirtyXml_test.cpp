/*
 * Parses short XML texts with CDirtyXmlImpl and checks the resulting tree through the IKelXml and
 * IKelXmlNode interfaces. The first group of tests walks nodes directly; the fixture at the end
 * installs the same implementation behind the player's XML objects and reads a tree through script
 * members. Nodes answer with pointers into shared buffers, so an answer has to be copied before
 * the next one is asked for, which DirtyXmlStr does. The child and attribute iterators keep their
 * position between calls, so a walk always starts with the "first" call and then repeats the
 * "next" one.
 */
#include "ui/host/CDirtyXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/player/KelArray.h"
#include "ui/player/KelBuiltInTestBits.h"
#include "ui/player/KelObject.h"

namespace {

// The implementation object dies when this returns, while the caller goes on using the document,
// so a document must not depend on the CDirtyXmlImpl that made it. A null text is passed through
// as it is.
std::unique_ptr<IKelXml> DirtyXmlParse(const char* text) {
  CDirtyXmlImpl impl;
  return std::unique_ptr<IKelXml>(impl.createNewKelXml(text));
}

// Copies the answer out of its shared buffer. Null turns into "(null)", because building a
// std::string from a null pointer is undefined and a check should fail with readable text instead.
std::string DirtyXmlStr(const char* s) { return s ? s : "(null)"; }

IKelXmlNode* DirtyXmlRoot(IKelXml* document) { return document->firstChild(); }

// Lists the children in order, elements by name and other nodes as "#" plus their value: the
// content "<b>bold</b>tail" gives "b" and "#tail". It uses the node's own iterator, so any walk
// under way on that node is lost and the iterator stands at the end afterwards.
std::vector<std::string> DirtyXmlChildNames(IKelXmlNode* node) {
  std::vector<std::string> names;
  for (IKelXmlNode* c = node->getFirstChildNode(); c; c = node->getNextChildNode()) {
    names.push_back(c->nodeType() == 1 ? DirtyXmlStr(c->nodeName())
                                       : "#" + DirtyXmlStr(c->nodeValue()));
  }
  return names;
}

// The line breaks and blanks around the items must not turn into text nodes, or the names below
// would hold "#" entries between the two items.
TEST(CDirtyXmlTest, RootWithTwoChildElementsAndNoTextHasTwoElementChildren) {
  auto doc = DirtyXmlParse("<list>\n  <item a=\"1\"/>\n  <item a=\"2\"></item>\n</list>");
  ASSERT_EQ(doc->hasChildNodes(), 1);
  IKelXmlNode* root = DirtyXmlRoot(doc.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->nodeType(), 1);
  EXPECT_EQ(DirtyXmlStr(root->nodeName()), "list");
  // The root's parent is the document itself, seen as a node. The casts go down to CDirtyXml and
  // up again through CDirtyXmlNode, so that the address compared is the one of that base's
  // IKelXmlNode.
  EXPECT_EQ(
      root->parentNode(),
      static_cast<IKelXmlNode*>(static_cast<CDirtyXmlNode*>(static_cast<CDirtyXml*>(doc.get()))));
  // This walk also runs the root's iterator to its end, which the last check of this test relies
  // on.
  EXPECT_EQ(DirtyXmlChildNames(root), (std::vector<std::string>{"item", "item"}));
  IKelXmlNode* first = root->firstChild();
  IKelXmlNode* last = root->lastChild();
  ASSERT_NE(first, last);
  // These checks compare addresses, so going from sibling to sibling has to lead to the very node
  // objects that firstChild and lastChild returned.
  EXPECT_EQ(first->nextSibling(), last);
  EXPECT_EQ(last->previousSibling(), first);
  EXPECT_EQ(first->previousSibling(), nullptr);
  EXPECT_EQ(last->nextSibling(), nullptr);
  EXPECT_EQ(root->nextSibling(), nullptr);  // the document holds the root alone
  EXPECT_EQ(first->hasChildNodes(), 0);     // self-closing
  EXPECT_EQ(last->hasChildNodes(), 0);      // empty content
  EXPECT_EQ(DirtyXmlStr(last->getFirstAttribute().value), "2");
  EXPECT_EQ(root->getNextChildNode(), nullptr);  // the iterator ran out
}

TEST(CDirtyXmlTest, TextContentBecomesOneTextChild) {
  auto doc = DirtyXmlParse("<greeting lang='en'>  Hello, Tuk!  </greeting>");
  IKelXmlNode* root = DirtyXmlRoot(doc.get());
  // The text counts as a child node of type 3. It has a value and no name, while the element has a
  // name and no value of its own.
  ASSERT_EQ(root->hasChildNodes(), 1);
  IKelXmlNode* text = root->firstChild();
  EXPECT_EQ(text->nodeType(), 3);
  EXPECT_EQ(text->nodeName(), nullptr);
  EXPECT_EQ(root->nodeValue(), nullptr);
  // The text child runs from after the tag up to the next "<".
  EXPECT_EQ(DirtyXmlStr(text->nodeValue()), "  Hello, Tuk!  ");
  EXPECT_EQ(text->parentNode(), root);
  EXPECT_EQ(text->hasChildNodes(), 0);
  // White space alone is no content.
  auto blank = DirtyXmlParse("<a>  \n </a>");
  EXPECT_EQ(DirtyXmlRoot(blank.get())->hasChildNodes(), 0);
}

TEST(CDirtyXmlTest, MixedChildrenCountTheTextRunAfterAnElement) {
  auto doc = DirtyXmlParse("<p><b>bold</b>tail<i/> <br></br></p>");
  // The run "tail" between "</b>" and "<i/>" becomes a child, while the single blank between
  // "<i/>" and "<br>" does not, which leaves four children.
  EXPECT_EQ(DirtyXmlChildNames(DirtyXmlRoot(doc.get())),
            (std::vector<std::string>{"b", "#tail", "i", "br"}));
  EXPECT_EQ(DirtyXmlChildNames(DirtyXmlRoot(doc.get())->firstChild()),
            (std::vector<std::string>{"#bold"}));
}

TEST(CDirtyXmlTest, SelfClosingRootHasNoChildren) {
  // The slash may follow the name directly, a blank or an attribute. In each spelling it must stay
  // out of the name and must not open any content.
  for (const char* text : {"<empty/>", "<empty />", "<empty a=\"x\"/>"}) {
    auto doc = DirtyXmlParse(text);
    IKelXmlNode* root = DirtyXmlRoot(doc.get());
    ASSERT_NE(root, nullptr) << text;
    EXPECT_EQ(root->hasChildNodes(), 0) << text;
    EXPECT_EQ(root->firstChild(), nullptr) << text;
    EXPECT_EQ(root->lastChild(), nullptr) << text;
    EXPECT_EQ(DirtyXmlStr(root->nodeName()), "empty") << text;
  }
}

TEST(CDirtyXmlTest, AttributesDecodeEntities) {
  // The decimal reference 65 is "A" and the hexadecimal 42 is 66, "B". A reference without digits,
  // "&#x;", is handled like an unknown name, and an "&amp" at the very end of the value is still
  // decoded.
  struct Case {
    const char* value;
    const char* expected;
  } cases[] = {
      {"a&amp;b", "a&b"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"a&nbsp;b", "a~nbsp;b"},  // unknown: "~", then the name as it stands
      {"&#65;&#x42;C", "ABC"},
      {"&#x;", "~#x;"},
      {"&amp", "&"},  // the ";" is optional
  };
  for (const Case& c : cases) {
    // The value goes between double quotes, so a case can only hold a double quote in its escaped
    // form.
    const std::string text = std::string("<t v=\"") + c.value + "\"/>";
    auto doc = DirtyXmlParse(text.c_str());
    KelXmlAttributePair pair = DirtyXmlRoot(doc.get())->getFirstAttribute();
    EXPECT_EQ(DirtyXmlStr(pair.name), "v") << c.value;
    EXPECT_EQ(DirtyXmlStr(pair.value), c.expected) << c.value;
  }
}

TEST(CDirtyXmlTest, AttributesIterateInOrderAndEndWithNulls) {
  auto doc = DirtyXmlParse("<t one=\"1\" two = '2 2' three=bare four=\"x\">body</t>");
  IKelXmlNode* root = DirtyXmlRoot(doc.get());
  std::vector<std::string> seen;
  // The end shows as a pair of nulls, not as a count, so the loop tests the pair before using it.
  for (KelXmlAttributePair p = root->getFirstAttribute(); p.name && p.value;
       p = root->getNextAttribute()) {
    seen.push_back(DirtyXmlStr(p.name) + "=" + DirtyXmlStr(p.value));
  }
  // A name runs up to the "=", so "two " keeps its blank, while the blank before the quoted value
  // is dropped. An unquoted value ends at the next blank.
  EXPECT_EQ(seen, (std::vector<std::string>{"one=1", "two =2 2", "three=bare", "four=x"}));
  // The loop has already received the closing nulls once; asking again past the end must give
  // nulls again.
  KelXmlAttributePair end = root->getNextAttribute();
  EXPECT_EQ(end.name, nullptr);
  EXPECT_EQ(end.value, nullptr);
  // A value running to the end of the tag stops at ">".
  auto bare = DirtyXmlParse("<t k=v>x</t>");
  EXPECT_EQ(DirtyXmlStr(DirtyXmlRoot(bare.get())->getFirstAttribute().value), "v");
  // Text nodes have no attributes.
  EXPECT_EQ(root->firstChild()->getFirstAttribute().name, nullptr);
}

TEST(CDirtyXmlTest, AnswersShareTheirBuffers) {
  auto doc = DirtyXmlParse("<name>value</name>");
  IKelXmlNode* root = DirtyXmlRoot(doc.get());
  const char* name = root->nodeName();
  EXPECT_EQ(DirtyXmlStr(name), "name");
  const char* value = root->firstChild()->nodeValue();
  // Both operands are char pointers, so this compares addresses and not text.
  EXPECT_EQ(name, value);  // the same buffer: the name is overwritten
  EXPECT_EQ(DirtyXmlStr(name), "value");
  // Attribute values have a buffer of their own; attribute names share the first.
  auto attr = DirtyXmlParse("<a k=\"v\"/>");
  KelXmlAttributePair pair = DirtyXmlRoot(attr.get())->getFirstAttribute();
  EXPECT_NE(pair.name, pair.value);
  // The name pointer comes from the other document. The buffer is thus common to all documents,
  // and reading one tree overwrites an answer still held from another.
  EXPECT_EQ(pair.name, name);
}

// Only the answers are cut: 300 characters come back as 127. The parser still has to step over all
// 300, or it would miss the attribute behind the long name and the text behind the long tag.
TEST(CDirtyXmlTest, LongNamesAndValuesAreCutAt127) {
  const std::string longName(300, 'n');
  const std::string longValue(300, 'v');
  const std::string text = "<" + longName + " " + longName + "=\"" + longValue + "\">" + longValue +
                           "</" + longName + ">";
  auto doc = DirtyXmlParse(text.c_str());
  IKelXmlNode* root = DirtyXmlRoot(doc.get());
  EXPECT_EQ(DirtyXmlStr(root->nodeName()), std::string(127, 'n'));
  KelXmlAttributePair pair = root->getFirstAttribute();
  EXPECT_EQ(DirtyXmlStr(pair.name), std::string(127, 'n'));
  EXPECT_EQ(DirtyXmlStr(pair.value), std::string(127, 'v'));
  EXPECT_EQ(DirtyXmlStr(root->firstChild()->nodeValue()), std::string(127, 'v'));
}

TEST(CDirtyXmlTest, MalformedTextGivesShorterNodesNeverAFailure) {
  // An unclosed root: its child is an empty text node at the end of the text.
  auto open = DirtyXmlParse("<open>");
  IKelXmlNode* root = DirtyXmlRoot(open.get());
  ASSERT_EQ(root->hasChildNodes(), 1);
  EXPECT_EQ(root->firstChild()->nodeType(), 3);
  EXPECT_EQ(DirtyXmlStr(root->firstChild()->nodeValue()), "");
  // These texts break off in a tag, an attribute, an entity or a declaration, or hold no tag at
  // all. Each must still give a document with a root, and the calls after that must simply return;
  // their results are not checked.
  for (const char* text : {"<", "<<<", "</x>", "<a><b><c>", "<a b=\"unterminated>", "<a>&", "<a>&#",
                           "<?pi", "<!x", "<a/", "plain text"}) {
    auto doc = DirtyXmlParse(text);
    ASSERT_NE(doc, nullptr) << text;
    ASSERT_NE(DirtyXmlRoot(doc.get()), nullptr) << text;
    DirtyXmlChildNames(DirtyXmlRoot(doc.get()));
    DirtyXmlRoot(doc.get())->getFirstAttribute();
    DirtyXmlRoot(doc.get())->nodeName();
  }
}

// The declaration has no closing tag, so what follows it becomes its content. The real top element
// is therefore one level deeper than usual, and the line break before it gives no text child.
TEST(CDirtyXmlTest, ADeclarationAtTheStartIsTheRootAndHoldsTheElement) {
  auto doc = DirtyXmlParse("<?xml version=\"1.0\"?>\n<tuks><tuk/></tuks>");
  IKelXmlNode* root = DirtyXmlRoot(doc.get());
  EXPECT_EQ(DirtyXmlStr(root->nodeName()), "?xml");
  ASSERT_EQ(root->hasChildNodes(), 1);
  EXPECT_EQ(DirtyXmlStr(root->firstChild()->nodeName()), "tuks");
  EXPECT_EQ(DirtyXmlChildNames(root->firstChild()), (std::vector<std::string>{"tuk"}));
}

// The comment shows up as one child named "!--", and the "<not>" inside it gives no node. Between
// children "?pi" does not take in what follows, so "b" stays its sibling, unlike a declaration at
// the start of the text.
TEST(CDirtyXmlTest, CommentsBetweenChildrenAreSkippedWhole) {
  auto doc = DirtyXmlParse("<r><!-- <not> a child --><a/><?pi x?><b/></r>");
  EXPECT_EQ(DirtyXmlChildNames(DirtyXmlRoot(doc.get())),
            (std::vector<std::string>{"!--", "a", "?pi", "b"}));
}

TEST(CDirtyXmlTest, DeepNestingStopsAtTheDepthBound) {
  const int levels = 5000;
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<d>";
  text += "x";
  for (int i = 0; i < levels; ++i) text += "</d>";
  auto doc = DirtyXmlParse(text.c_str());
  IKelXmlNode* node = DirtyXmlRoot(doc.get());
  // The root counts as depth 1, so kMaxDepth is the number of nested elements including the root.
  // With 5000 levels in the text, the walk must end at the bound and not at the innermost "x".
  int depth = 1;
  while (node->hasChildNodes()) {
    node = node->firstChild();
    ++depth;
  }
  EXPECT_EQ(depth, CDirtyXmlNode::kMaxDepth);
  EXPECT_EQ(node->nodeType(), 1);  // the text itself lies below the bound
  // Shallow documents keep their text leaf.
  auto shallow = DirtyXmlParse("<a><b><c>x</c></b></a>");
  IKelXmlNode* c = DirtyXmlRoot(shallow.get())->firstChild()->firstChild();
  EXPECT_EQ(DirtyXmlStr(c->firstChild()->nodeValue()), "x");
}

TEST(CDirtyXmlTest, EmptyTextAndEditingOperationsLeaveTheDocumentAlone) {
  auto empty = DirtyXmlParse("");
  EXPECT_EQ(empty->hasChildNodes(), 0);
  EXPECT_EQ(empty->firstChild(), nullptr);
  auto none = DirtyXmlParse(nullptr);
  // A null text acts like an empty one: there is a document, but it has no root, so firstChild
  // must be tested before use.
  EXPECT_EQ(none->hasChildNodes(), 0);
  EXPECT_EQ(none->nodeName(), nullptr);

  auto doc = DirtyXmlParse("<a><b/></a>");
  IKelXmlNode* root = DirtyXmlRoot(doc.get());
  // Each of these calls would show in the checks below if it changed anything: as a doubled or
  // missing child, a renamed root or a new attribute.
  root->appendChild(root->firstChild());
  root->insertBefore(root->firstChild(), nullptr);
  root->setNodeName("z");
  root->setAttribute("k", "v");
  root->firstChild()->removeNode();
  doc->load("file.xml");
  doc->send("x");
  doc->sendAndLoad("x", nullptr);
  EXPECT_EQ(DirtyXmlChildNames(root), (std::vector<std::string>{"b"}));
  EXPECT_EQ(DirtyXmlStr(root->nodeName()), "a");
  EXPECT_EQ(root->getFirstAttribute().name, nullptr);
  EXPECT_EQ(root->cloneNode(1), nullptr);
  EXPECT_EQ(root->toString(), nullptr);
  EXPECT_EQ(doc->contentType(), nullptr);
  EXPECT_EQ(doc->docTypeDecl(), nullptr);
  EXPECT_EQ(doc->createElement("x"), nullptr);
  EXPECT_EQ(doc->createTextNode("x"), nullptr);
  // The calls to load, send and sendAndLoad above leave the byte counts at 0 and the document
  // still reporting itself as loaded.
  EXPECT_EQ(doc->getBytesTotal(), 0);
  EXPECT_EQ(doc->getBytesLoaded(), 0);
  EXPECT_EQ(doc->isIgnoreWhite(), 1);
  EXPECT_EQ(doc->isLoaded(), 1);
  EXPECT_EQ(doc->status(), 1);

  // Parsing again replaces the tree.
  doc->parseXml("<c>t</c>");
  EXPECT_EQ(DirtyXmlStr(DirtyXmlRoot(doc.get())->nodeName()), "c");
  EXPECT_EQ(DirtyXmlChildNames(DirtyXmlRoot(doc.get())), (std::vector<std::string>{"#t"}));
}

}  // namespace

// Movie scripts read the host's documents through the player's XML objects.
namespace {

// Swaps the player's global XML implementor for the fixture's own. It must be put back in
// TearDown, because m_impl is destroyed with the fixture and the global would keep pointing at it.
class CDirtyXmlScriptTest : public KelBuiltInTest {
 protected:
  void SetUp() override {
    KelBuiltInTest::SetUp();
    m_saved = gpXMLImplementor;
    KelSetXMLImplementor(&m_impl);
  }
  void TearDown() override {
    gpXMLImplementor = m_saved;
    KelBuiltInTest::TearDown();
  }
  CDirtyXmlImpl m_impl;
  IKelXmlImpl* m_saved = nullptr;
};

TEST_F(CDirtyXmlScriptTest, TheTreeReadsThroughTheScriptObjects) {
  // One attribute is in double and one in single quotes; both must arrive as members of the
  // attributes object under their own names.
  KelXml* document = Hold(new KelXml(KelString::Create(
      "<household><tuk name=\"Pip\" mood='calm'>fishing</tuk><note/></household>")));
  KelValue* household = MemberValue(document, "firstChild");
  ASSERT_TRUE(household->isXmlNode());
  EXPECT_EQ(Describe(MemberValue(household, "nodeName")), "str:household");
  KelValue* tuk = MemberValue(household, "firstChild");
  EXPECT_EQ(Describe(MemberValue(tuk, "nodeType")), "int:1");
  EXPECT_EQ(Describe(MemberValue(MemberValue(tuk, "firstChild"), "nodeValue")), "str:fishing");
  EXPECT_EQ(Describe(MemberValue(MemberValue(tuk, "nextSibling"), "nodeName")), "str:note");
  KelValue* attributes = MemberValue(tuk, "attributes");
  ASSERT_TRUE(attributes->isXmlAttributes());
  EXPECT_EQ(Describe(MemberValue(attributes, "name")), "str:Pip");
  EXPECT_EQ(Describe(MemberValue(attributes, "mood")), "str:calm");
  KelValue* children = MemberValue(household, "childNodes");
  ASSERT_TRUE(children->isArray());
  // The cast relies on the isArray check above, which ends the test when the member is something
  // else. The two children are "tuk" and "note"; "fishing" belongs to "tuk".
  EXPECT_EQ(static_cast<KelArray*>(children)->GetCount(), 2);
  EXPECT_EQ(Describe(MemberValue(document, "status")), "int:1");
}

}  // namespace
