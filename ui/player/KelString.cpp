#include "ui/player/KelString.h"

#include "ui/player/KelNumberValues.h"
#include "ui/player/StringPool.h"

KelString* KelString::Create(const char* text) {
  if (KelString* record = StringPool::spFirstFree) {
    StringPool::spFirstFree = record->m_next;
    record->m_next = nullptr;
    record->ListForRelease();
    if (!record->m_text.IsEmpty()) record->m_text.Delete(0, record->m_text.GetLength());
    if (text && *text) record->m_text = text;
    return record;
  }
  return new KelString(text);
}

void KelString::Destroy() {
  m_next = StringPool::spFirstFree;
  StringPool::spFirstFree = this;
  if (m_text.GetCapacity() > kKeptCapacity) m_text.Clear();
}

KelValue* KelString::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (!context || !name) return nullptr;
  if (name->Equal("length")) {
    QvStringC text;
    context->toString(text);
    return KelInteger::Create(text.UTF8_Size());
  }
  // PENDING(KelActionInterpreter): the twelve string methods, which read their arguments from the
  // interpreter's value stack.
  return nullptr;
}
