/*
 * Points an animation table at a record inside a namespace's build-file entry and answers from it
 * without copying. Until a Load succeeds the ID, the count and the references are zero; the table
 * never frees the record it points at.
 */
#include "game/simulator/objects/AnimTable.h"

#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

AnimTable* AnimTable::CreateInstance() { return new AnimTableImpl; }

void AnimTable::DestroyInstance(AnimTable* table) { delete table; }

int AnimTableImpl::Load(unsigned int namespaceID, short id) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  const AnimRefTable* table = entry != nullptr ? FindRes(entry->animTables, id) : nullptr;
  // Reached only for a found table, so a failed Load leaves the earlier one in use.
  if (table == nullptr) return -1;
  m_table = table;
  return 0;
}

short AnimTableImpl::GetID() { return m_table != nullptr ? m_table->GetID() : 0; }

AnimRef AnimTableImpl::GetEntry(int i) {
  AnimRef ref;
  const AnimRefName* name = m_table != nullptr ? m_table->refs.VectorGetByIndex(i) : nullptr;
  if (name != nullptr) ref.id = name->id;
  return ref;
}

int AnimTableImpl::CountEntries() {
  return m_table != nullptr ? static_cast<int>(m_table->refs.size()) : 0;
}
