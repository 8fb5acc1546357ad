/*
 * Finds string sets in a namespace's loaded entry and hands out their text. A set object keeps
 * plain pointers to what it finds and copies no strings. Each successful or failed lookup leaves
 * at most one of m_set and m_locSet non-null, and the accessors branch on which one is held.
 */
#include "game/simulator/files/QuickStringSet.h"

#include "engine/utility/Localization.h"
#include "engine/utility/StringBuffer.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

// Spelled out character by character because a u"" literal is made of char16_t and cannot
// initialise an unsigned short array.
const unsigned short StringSet::kMissingLocString[] = {'M', 'i', 's', 's', 'i', 'n', 'g',
                                                       'S', 't', 'r', 'S', 'e', 't', 'I',
                                                       'm', 'p', 'l', '.', 'h', 0};

StringSet* StringSet::CreateInstance() { return QuickStringSet::CreateInstance(); }

void StringSet::DestroyInstance(StringSet* set) { delete set; }

void QuickStringSet::SetInfo(iResFile* file, short id) {
  m_set = nullptr;
  m_locSet = nullptr;
  const auto* entry =
      file != nullptr ? static_cast<const ResFile*>(file->GetResFileData()) : nullptr;
  if (entry != nullptr) m_set = FindRes(entry->stringSets, id);
}

// The early return comes before the clearing, so a null file leaves an earlier set in place, where
// SetInfo would drop it.
void QuickStringSet::SetLocInfo(iResFile* file, short id) {
  if (file == nullptr) return;
  m_set = nullptr;
  m_locSet = nullptr;
  const auto* entry = static_cast<const ResFile*>(file->GetResFileData());
  if (entry != nullptr) m_locSet = FindRes(entry->locStringSets, id);
}

int QuickStringSet::LoadRes(unsigned int fileID, short id) {
  SetInfo(GetNamespaceFile(fileID), id);
  return 0;
}

int QuickStringSet::LoadLocRes(unsigned int fileID, short id) {
  SetLocInfo(GetNamespaceFile(fileID), id);
  // Tests the pointer, not this lookup: with a 16-bit set already held, an ID that gives no file
  // still returns 0.
  return m_locSet != nullptr ? 0 : -1;
}

bool QuickStringSet::LoadFromDataID(const ObjectDataID& id) {
  // LoadRes returns 0 whether or not the set exists, so success is read from m_set.
  LoadRes(id.GetNamespaceID(), static_cast<short>(id.GetResourceID()));
  return m_set != nullptr;
}

bool QuickStringSet::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  m_locSet = nullptr;
  // Indexes count from 1: with two sets, index 2 looks up slot 1, while 0 and 3 look up slots -1
  // and 2 and give null.
  m_set = entry != nullptr ? entry->stringSets.VectorGetByIndex(index - 1) : nullptr;
  return m_set != nullptr;
}

int QuickStringSet::Count(char language) {
  if (m_set != nullptr) return static_cast<int>(m_set->strings.size());
  if (m_locSet != nullptr) return static_cast<int>(m_locSet->strings.size());
  return 0;
}

const char* QuickStringSet::GetString(int i, char language) {
  const RelPtr<const char>* text =
      m_set != nullptr ? m_set->strings.VectorGetByIndex(i - 1) : nullptr;
  return text != nullptr ? text->get() : nullptr;
}

short QuickStringSet::GetID() { return m_set != nullptr ? m_set->GetID() : 0; }

const unsigned short* QuickStringSet::GetLocString(int i, bool flag) {
  const ELocStringRef* text =
      m_locSet != nullptr ? m_locSet->strings.VectorGetByIndex(i - 1) : nullptr;
  if (text == nullptr) return kMissingLocString;
  // The set stores keys, not characters, so the text is resolved on each call.
  return localization::ELocStringInResfile(text->key).GetString(flag);
}

void QuickStringSet::GetName(StringBuffer* out) {
  if (out != nullptr) out->erase();
}
