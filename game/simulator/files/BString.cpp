/*
 * Implements a copy-on-write 8-bit string whose copies share one counted representation. Copying
 * raises the count and Release lowers it, freeing the memory at zero. New text goes through
 * AssignText, which writes in place when it can and otherwise swaps in a fresh representation.
 * Counts are plain integers with no locking here.
 */
#include "game/simulator/files/BString.h"

#include <cstring>

#include "base/memory/QvHeap.h"

// One count for the class itself, so that the shared empty representation is never freed.
constinit basic_string_ref BString::defaultReference = {nullptr, 0, 0, 1};

namespace {

char s_bstringEmptyText[1] = {0};

basic_string_ref* NewBStringRep(const char* text, uint32_t n) {
  basic_string_ref* rep =
      static_cast<basic_string_ref*>(MainHeap()->MallocWrapper(sizeof(basic_string_ref), 0));
  rep->data = static_cast<char*>(MainHeap()->MallocWrapper(n + 1, 0));
  std::memcpy(rep->data, text, n);
  rep->data[n] = 0;
  rep->length = n;
  rep->reserve = n + 1;
  rep->refCount = 1;
  return rep;
}

}  // namespace

BString::BString() : m_rep(&defaultReference) { ++m_rep->refCount; }

BString::BString(const char* text) : m_rep(&defaultReference) {
  ++m_rep->refCount;
  if (text != nullptr) AssignText(text, uint32_t(std::strlen(text)));
}

BString::BString(const BString& other) : m_rep(other.m_rep) { ++m_rep->refCount; }

BString::~BString() {
  // A string that is destroyed while the heap is not initialized, such as a static one, leaves its
  // representation alone.
  if (MainHeap()->IsInitialized()) Release();
}

// Leaves m_rep pointing at memory that may be freed, so callers must set it again at once.
void BString::Release() {
  if (--m_rep->refCount != 0) return;
  MainHeap()->Free(m_rep->data);
  MainHeap()->Free(m_rep);
}

void BString::AssignText(const char* text, uint32_t n) {
  basic_string_ref* old = m_rep;
  if (n == 0) {
    m_rep = &defaultReference;
    // Empty text returns to the shared representation instead of keeping the old buffer.
    ++m_rep->refCount;
  } else if (old->refCount == 1 && old->reserve >= n + 1 &&
             (text + n <= old->data || text >= old->data + old->reserve)) {
    // Reached only with an unshared, large enough buffer that the text does not overlap, as memcpy
    // requires.
    std::memcpy(old->data, text, n);
    old->data[n] = 0;
    old->length = n;
    return;
  } else {
    m_rep = NewBStringRep(text, n);
  }
  // The old representation is released last because text may point into it; m_rep is switched back
  // briefly since Release works on that member.
  basic_string_ref* keep = m_rep;
  m_rep = old;
  Release();
  m_rep = keep;
}

BString& BString::operator=(const BString& other) {
  if (other.m_rep == m_rep) return *this;
  ++other.m_rep->refCount;
  Release();
  m_rep = other.m_rep;
  return *this;
}

BString& BString::operator=(const char* text) {
  AssignText(text ? text : "", text ? uint32_t(std::strlen(text)) : 0);
  return *this;
}

const char* BString::c_str() const { return m_rep->data ? m_rep->data : s_bstringEmptyText; }

int BString::compare(const BString& other, uint32_t pos, uint32_t n) const {
  const uint32_t len = length();
  if (pos > len) pos = len;
  const uint32_t rest = len - pos;
  const uint32_t mine = n < rest ? n : rest;
  const uint32_t theirs = other.length();
  const uint32_t common = mine < theirs ? mine : theirs;
  const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str()) + pos;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other.c_str());
  for (uint32_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return int(a[i]) - int(b[i]);
  }
  // The tie uses rest, not the cut count: "abc" against "ab" with n = 2 gives 3 - 2 = 1.
  return int(rest) - int(theirs);
}

bool BString::operator==(const BString& other) const {
  return length() == other.length() && std::memcmp(c_str(), other.c_str(), length()) == 0;
}
