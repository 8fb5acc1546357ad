#include "game/simulator/files/QuickStringSet.h"

#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

StringSet* StringSet::CreateInstance() { return QuickStringSet::CreateInstance(); }

void StringSet::DestroyInstance(StringSet* set) { delete set; }

void QuickStringSet::SetInfo(iResFile* file, short id) {
  m_set = nullptr;
  m_locSet = nullptr;
  const auto* entry =
      file != nullptr ? static_cast<const ResFile*>(file->GetResFileData()) : nullptr;
  if (entry != nullptr) m_set = FindRes(entry->stringSets, id);
}

int QuickStringSet::LoadRes(unsigned int fileID, short id) {
  SetInfo(GetNamespaceFile(fileID), id);
  return 0;
}

bool QuickStringSet::LoadFromDataID(const ObjectDataID& id) {
  LoadRes(id.GetNamespaceID(), static_cast<short>(id.GetResourceID()));
  return m_set != nullptr;
}

bool QuickStringSet::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  m_locSet = nullptr;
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
