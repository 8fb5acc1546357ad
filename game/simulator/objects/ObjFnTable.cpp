/*
 * Answers which action and check tree belongs to an entry point, from one of two sources. The Load
 * methods point m_record into the data of the namespace's file, which must outlive the table,
 * while BuildFromOldEntries fills a record the table owns. Until one of them has succeeded, both
 * lookups answer 0.
 */
#include "game/simulator/objects/ObjFnTable.h"

#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

ObjFnTable* ObjFnTable::CreateInstance() { return ObjFnTableQuickData::CreateInstance(); }

int ObjFnTableQuickData::Load(iResFile* file, short id) {
  const auto* entry =
      file != nullptr ? static_cast<const ResFile*>(file->GetResFileData()) : nullptr;
  if (entry == nullptr) return kNotFound;
  const ObjFnData* record = FindRes(entry->functions, static_cast<int32_t>(id));
  if (record == nullptr) return kNotFound;
  // Set only on success, so a failed load leaves an earlier record in use.
  m_record = record;
  return 0;
}

int ObjFnTableQuickData::Load(unsigned int namespaceID, short id) {
  const int result = Load(GetNamespaceFile(namespaceID), id);
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(id));
  return result;
}

bool ObjFnTableQuickData::LoadFromDataID(const ObjectDataID& id) {
  return Load(id.GetNamespaceID(), static_cast<short>(id.GetResourceID())) == 0;
}

bool ObjFnTableQuickData::LoadFromIndex(unsigned int namespaceID, int index) {
  iResFile* file = GetNamespaceFile(namespaceID);
  if (file == nullptr) return false;
  // Stored before the index is checked, so a refused index still changes the namespace of the ID.
  m_id.SetNamespaceID(namespaceID);
  const auto* entry = static_cast<const ResFile*>(file->GetResFileData());
  // Index 1 is element 0, and an index equal to the size is the last valid one.
  if (entry == nullptr || index < 1 || static_cast<uint32_t>(index) > entry->functions.size())
    return false;
  m_record = &entry->functions[static_cast<uint32_t>(index - 1)];
  m_id.SetResourceID(static_cast<uint16_t>(m_record->GetID()));
  return true;
}

void ObjFnTableQuickData::BuildFromOldEntries(const ObjDefinition* definition) {
  // The allocation is reused and cleared on later calls. m_record is left alone, so a record
  // loaded before still wins in the lookups.
  if (m_built == nullptr) m_built = std::make_unique<BuiltRecord>();
  *m_built = BuiltRecord{};
  m_built->actionTrees[kEntryInit] = kGlobalInitTreeID;
  m_built->actionTrees[kEntryMain] = kGlobalMainTreeID;
}

short ObjFnTableQuickData::GetTreeID(ObjEntryPoint ep) {
  if (ep < 0 || ep >= kNumEntryPoints) return 0;
  if (m_record != nullptr) return m_record->actionTrees[ep];
  return m_built != nullptr ? m_built->actionTrees[ep] : 0;
}

short ObjFnTableQuickData::GetCheckTreeID(ObjEntryPoint ep) {
  if (ep < 0 || ep >= kNumEntryPoints) return 0;
  if (m_record != nullptr) return m_record->checkTrees[ep];
  return m_built != nullptr ? m_built->checkTrees[ep] : 0;
}
