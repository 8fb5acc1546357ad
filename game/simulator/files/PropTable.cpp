/*
 * Finds a property-reference table by namespace and table ID, then answers queries on it. Load
 * goes from the object folder to the file, its build-file entry and its tables; the other methods
 * read the borrowed pointer it stores.
 */
#include "game/simulator/files/PropTable.h"

#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ResFile.h"

PropTable* PropTable::CreateInstance() { return new PropTableImpl; }

void PropTable::DestroyInstance(PropTable* table) { delete table; }

int PropTableImpl::Load(unsigned int fileID, short id) {
  ObjectFolder* folder = GetObjectFolder();
  iResFile* file = folder != nullptr ? folder->GetFileByID(fileID) : nullptr;
  const auto* entry =
      file != nullptr ? static_cast<const ResFile*>(file->GetResFileData()) : nullptr;
  if (entry == nullptr) return -1;
  const PropRefTable* table = FindRes(entry->propTables, id);
  if (table == nullptr) return -1;
  m_table = table;
  return 0;
}

short PropTableImpl::GetID() { return m_table != nullptr ? m_table->GetID() : 0; }

const PropRef* PropTableImpl::GetEntry(int i) {
  // The range check is left to VectorGetByIndex: with two references, 2 and -1 both give null.
  return m_table != nullptr ? m_table->refs.VectorGetByIndex(i) : nullptr;
}

int PropTableImpl::CountEntries() {
  return m_table != nullptr ? static_cast<int>(m_table->refs.size()) : 0;
}
