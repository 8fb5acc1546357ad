/*
 * Turns a text into a tree of nodes that are little more than positions in one private copy, and
 * reads names, values and attributes out of that copy when asked. parseXml copies the text, makes
 * one root node and lets BuildTree recurse; BuildTree scans an element's children once to count
 * them and again to create them. The accessors later scan from the node's position and answer from
 * two static buffers shared by every node. Nodes must therefore not be used after the document's
 * text is gone, and an answer has to be copied before the next one overwrites it.
 */
#include "ui/host/CDirtyXml.h"

#include <cstring>

namespace {

constexpr int kDirtyXmlMaxChars = CDirtyXmlNode::kAnswerSize - 1;

// Names, values and attribute names; attribute values.
char s_dirtyXmlAnswer[CDirtyXmlNode::kAnswerSize];
// Kept apart from the other buffer so that the name and value of one attribute can be returned
// together.
char s_dirtyXmlValueAnswer[CDirtyXmlNode::kAnswerSize];

// The cast keeps bytes from 0x80 up, such as those of UTF-8 text, from counting as white where
// char is signed. Zero is excluded so that skipping stops at the terminator.
bool DirtyXmlIsWhite(char c) { return c != 0 && static_cast<unsigned char>(c) < '!'; }

const char* DirtyXmlSkipWhite(const char* p) {
  while (DirtyXmlIsWhite(*p)) ++p;
  return p;
}

int DirtyXmlHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the entity after the "&" at `p` into `out`; gives the position after it. An unknown
// entity gives "~" and the scan goes on right after the "&".
const char* DirtyXmlEntity(const char* p, char& out) {
  const char* q = p + 1;
  if (q[0] == '#') {
    unsigned value = 0;
    const char* digits;
    const char* r;
    if (q[1] == 'x') {
      digits = r = q + 2;
      for (int d; (d = DirtyXmlHexDigit(*r)) >= 0; ++r) value = value * 16u + unsigned(d);
    } else {
      digits = r = q + 1;
      for (; *r >= '0' && *r <= '9'; ++r) value = value * 10u + unsigned(*r - '0');
    }
    if (r != digits) {
      // The answer is one char, so only the low byte is kept: "&#65;" and "&#x41;" both give "A".
      // The semicolon is optional.
      out = static_cast<char>(value & 0xFFu);
      return *r == ';' ? r + 1 : r;
    }
  } else {
    static const struct {
      const char* name;
      char c;
    } kNames[] = {{"amp", '&'}, {"apos", '\''}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}};
    for (const auto& entity : kNames) {
      const size_t n = std::strlen(entity.name);
      if (std::strncmp(q, entity.name, n) == 0) {
        out = entity.c;
        return q[n] == ';' ? q + n + 1 : q + n;
      }
    }
  }
  // Only the "&" is consumed, so "&foo;" reads back as "~foo;".
  out = '~';
  return q;
}

// Copies [p, end) into the buffer, decoding entities when asked, at most 127 characters.
void DirtyXmlCopy(char* buffer, const char* p, const char* end, bool entities) {
  int n = 0;
  while (p < end && n < kDirtyXmlMaxChars) {
    if (entities && *p == '&') {
      p = DirtyXmlEntity(p, buffer[n++]);
      if (p > end) p = end;
    } else {
      buffer[n++] = *p++;
    }
  }
  buffer[n] = 0;
}

// The first child element of the element at `p` (its "<"): the end of the text gives the end
// position; a "/" first, or a closing tag, means none.
const char* DirtyXmlFirstChildElement(const char* p) {
  for (const char* q = p + 1;; ++q) {
    if (*q == 0) return q;
    if (*q == '/') return nullptr;
    if (*q == '<') return q[1] == '/' ? nullptr : q;
  }
}

// The position after the node at `p` and the white space that follows; null at the end of the
// text. An element ends where its nesting returns to 0; a text run ends at the next "<".
const char* DirtyXmlSkip(const char* p) {
  if (*p == 0) return nullptr;
  if (*p != '<') {
    while (*p && *p != '<') ++p;
  } else if (p[1] == '?') {
    p += 2;
    while (*p && *p != '?' && p[1] != '>') ++p;
    if (*p) ++p;
    if (*p == '>') ++p;
  } else if (p[1] == '!') {
    // Angle brackets nest here, so a DOCTYPE that holds inner declarations is passed over as one
    // node.
    int depth = 0;
    for (; *p; ++p) {
      if (*p == '<') ++depth;
      if (*p == '>' && --depth == 0) {
        ++p;
        break;
      }
    }
  } else {
    // In "<a><b/></a>" the depth is 1 at "<a", 2 at "<b", 1 at "/>" and 0 at "</", after which the
    // rest of the closing tag is passed.
    int depth = 0;
    while (*p) {
      if (p[0] == '<' && p[1] == '/') {
        p += 2;
        if (--depth <= 0) {
          while (*p && *p != '>') ++p;
          if (*p) ++p;
          break;
        }
      } else if (p[0] == '/' && p[1] == '>') {
        p += 2;
        if (--depth <= 0) break;
      } else if (p[0] == '<' && p[1] != '!' && p[1] != '?') {
        ++depth;
        ++p;
      } else {
        ++p;
      }
    }
  }
  p = DirtyXmlSkipWhite(p);
  return *p ? p : nullptr;
}

// The end of the tag name after the "<" at `p`.
const char* DirtyXmlNameEnd(const char* p) {
  const char* q = p + 1;
  while (*q && *q != ' ' && *q != '/' && *q != '>' && !DirtyXmlIsWhite(*q)) ++q;
  return q;
}

// The content string of the element at `p`: after its opening tag, leading white space skipped,
// up to the next "<", trailing white space removed. Empty for a self-closing element.
void DirtyXmlContent(const char* p, char* buffer) {
  buffer[0] = 0;
  const char* close = std::strchr(p, '>');
  if (!close || (close > p && close[-1] == '/')) return;
  const char* start = DirtyXmlSkipWhite(close + 1);
  const char* end = start;
  while (*end && *end != '<') ++end;
  while (end > start && DirtyXmlIsWhite(end[-1])) --end;
  DirtyXmlCopy(buffer, start, end, true);
}

// Attribute n of the element at `p`; false when it has none.
bool DirtyXmlAttribute(const char* p, int n, const char*& name, const char*& value) {
  // Each call scans again from the tag name, and only attribute n is copied, so the buffers stay
  // untouched when there is no such attribute. With the attributes id="a" n=5, index 1 gives the
  // name "n" and the value "5".
  const char* q = DirtyXmlNameEnd(p);
  for (int i = 0;; ++i) {
    q = DirtyXmlSkipWhite(q);
    if (*q == 0 || *q == '>' || *q == '/') return false;
    const char* nameStart = q;
    while (*q && *q != '=' && *q != '>') ++q;
    if (*q != '=') return false;
    const char* nameEnd = q;
    q = DirtyXmlSkipWhite(q + 1);
    const char* valueStart;
    const char* valueEnd;
    if (*q == '"' || *q == '\'') {
      const char quote = *q++;
      valueStart = valueEnd = q;
      while (*valueEnd && *valueEnd != quote) ++valueEnd;
      q = *valueEnd ? valueEnd + 1 : valueEnd;
    } else {
      valueStart = valueEnd = q;
      while (*valueEnd && *valueEnd != '>' && !DirtyXmlIsWhite(*valueEnd)) ++valueEnd;
      q = valueEnd;
    }
    if (i == n) {
      DirtyXmlCopy(s_dirtyXmlAnswer, nameStart, nameEnd, false);
      DirtyXmlCopy(s_dirtyXmlValueAnswer, valueStart, valueEnd, true);
      name = s_dirtyXmlAnswer;
      value = s_dirtyXmlValueAnswer;
      return true;
    }
  }
}

}  // namespace

CDirtyXmlNode::CDirtyXmlNode(const char* position, CDirtyXmlNode* parent)
    : m_source(position),
      m_type(position && *position == '<' ? kElement : kText),
      m_parent(parent) {}

CDirtyXmlNode::~CDirtyXmlNode() { DeleteChildren(); }

void CDirtyXmlNode::DeleteChildren() {
  for (int i = 0; i < m_childCount; ++i) delete m_children[i];
  delete[] m_children;
  m_children = nullptr;
  // Resetting the count lets this run twice: the document's destructor calls it, and the base
  // destructor calls it again.
  m_childCount = 0;
  m_childIterator = 0;
}

void CDirtyXmlNode::BuildTree(int depth) {
  if (m_type != kElement || depth >= kMaxDepth) return;
  const char* first = DirtyXmlFirstChildElement(m_source);
  int count = 0;
  if (!first) {
    // The trimmed content only decides whether a text child exists, so an element holding nothing
    // but white space gets none. The child itself starts right after the ">", and its value keeps
    // leading white space.
    char content[kAnswerSize];
    DirtyXmlContent(m_source, content);
    if (content[0] == 0) return;
    // Non-empty content proves that a ">" was found, so strchr cannot give null here.
    first = std::strchr(m_source, '>') + 1;
    count = 1;
  } else {
    count = 1;
    for (const char* p = DirtyXmlSkip(first); p && !(p[0] == '<' && p[1] == '/');
         p = DirtyXmlSkip(p)) {
      ++count;
    }
  }
  m_children = new CDirtyXmlNode*[count];
  const char* p = first;
  for (int i = 0; i < count && p; ++i) {
    m_children[i] = new CDirtyXmlNode(p, this);
    // The array starts uninitialised and the count grows with each filled slot, so GetChild and
    // DeleteChildren never reach an unset pointer.
    m_childCount = i + 1;
    p = DirtyXmlSkip(p);
  }
  for (int i = 0; i < m_childCount; ++i) m_children[i]->BuildTree(depth + 1);
}

int CDirtyXmlNode::IndexInParent() const {
  if (!m_parent) return -1;
  for (int i = 0; i < m_parent->m_childCount; ++i) {
    if (m_parent->m_children[i] == this) return i;
  }
  return -1;
}

KelXmlAttributePair CDirtyXmlNode::getFirstAttribute() {
  m_attributeIterator = 0;
  return getNextAttribute();
}

KelXmlAttributePair CDirtyXmlNode::getNextAttribute() {
  KelXmlAttributePair pair;
  if (m_type != kElement || !m_source) return pair;
  if (DirtyXmlAttribute(m_source, m_attributeIterator, pair.name, pair.value)) {
    // Advancing only on success keeps the index just past the last attribute, so further calls go
    // on giving an empty pair.
    ++m_attributeIterator;
  } else {
    pair = KelXmlAttributePair{};
  }
  return pair;
}

IKelXmlNode* CDirtyXmlNode::getFirstChildNode() {
  m_childIterator = 0;
  return getNextChildNode();
}

IKelXmlNode* CDirtyXmlNode::getNextChildNode() {
  if (m_childIterator >= m_childCount) return nullptr;
  return m_children[m_childIterator++];
}

IKelXmlNode* CDirtyXmlNode::firstChild() { return GetChild(0); }

IKelXmlNode* CDirtyXmlNode::lastChild() { return GetChild(m_childCount - 1); }

IKelXmlNode* CDirtyXmlNode::nextSibling() {
  const int i = IndexInParent();
  return i < 0 ? nullptr : m_parent->GetChild(i + 1);
}

IKelXmlNode* CDirtyXmlNode::previousSibling() {
  const int i = IndexInParent();
  return i <= 0 ? nullptr : m_parent->GetChild(i - 1);
}

const char* CDirtyXmlNode::nodeName() {
  if (m_type != kElement || !m_source) return nullptr;
  DirtyXmlCopy(s_dirtyXmlAnswer, m_source + 1, DirtyXmlNameEnd(m_source), false);
  return s_dirtyXmlAnswer;
}

const char* CDirtyXmlNode::nodeValue() {
  if (m_type != kText || !m_source) return nullptr;
  const char* end = m_source;
  while (*end && *end != '<') ++end;
  DirtyXmlCopy(s_dirtyXmlAnswer, m_source, end, true);
  return s_dirtyXmlAnswer;
}

CDirtyXml::CDirtyXml() : CDirtyXmlNode(nullptr, nullptr) {}

CDirtyXml::~CDirtyXml() {
  // The children point into m_text, so they go before it.
  DeleteChildren();
  delete[] m_text;
}

void CDirtyXml::parseXml(const char* text) {
  // Nodes handed out from an earlier tree are deleted here, so the caller must not use them after
  // parsing again. The fields are cleared before the early return so that an empty text leaves no
  // pointer to the freed copy.
  DeleteChildren();
  delete[] m_text;
  m_text = nullptr;
  m_source = nullptr;
  m_type = kText;
  if (!text || !*text) return;
  const size_t length = std::strlen(text);
  m_text = new char[length + 1];
  std::memcpy(m_text, text, length + 1);
  m_source = m_text;
  // The document and its root share one position and type, so the document answers nodeName and
  // attribute calls with the root's own.
  m_type = *m_text == '<' ? kElement : kText;
  m_children = new CDirtyXmlNode*[1];
  m_children[0] = new CDirtyXmlNode(m_text, this);
  m_childCount = 1;
  m_children[0]->BuildTree(1);
}

IKelXml* CDirtyXmlImpl::createNewKelXml(const char* text) {
  // Nothing here keeps the pointer, so the document belongs to the caller.
  auto* document = new CDirtyXml();
  if (text && *text) document->parseXml(text);
  return document;
}
