/*
 * Finds an object's catalogue record through its selector's build-file entry and turns the string
 * keys in that record into localised text. Load comes first: the getters read the record it stored
 * and return null while there is none.
 */
#include "game/simulator/objects/CatalogResource.h"

#include "engine/utility/Localization.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"

CatalogResource* CatalogResource::CreateInstance() { return new CatalogResourceImpl; }

void CatalogResource::DestroyInstance(CatalogResource* resource) { delete resource; }

int CatalogResourceImpl::Load(ObjSelector* selector, short id, bool flag) {
  const ResFile* entry = selector != nullptr ? selector->GetResFileData() : nullptr;
  // Assigned on failure too, so a failed Load drops the record of an earlier one and the getters
  // can't go on returning the previous object's texts.
  m_record = entry != nullptr ? FindRes(entry->catalog, static_cast<int32_t>(id)) : nullptr;
  return m_record != nullptr ? 0 : -1;
}

// The texts of the record's localised string references (the female forms with the flag).
const unsigned short* CatalogResourceImpl::GetName(bool flag) {
  return m_record ? localization::ELocStringInResfile(m_record->name.key).GetString(flag) : nullptr;
}

const unsigned short* CatalogResourceImpl::GetDescription(bool flag) {
  return m_record ? localization::ELocStringInResfile(m_record->description.key).GetString(flag)
                  : nullptr;
}

const unsigned short* CatalogResourceImpl::GetShortName(bool flag) {
  return m_record ? localization::ELocStringInResfile(m_record->shortName.key).GetString(flag)
                  : nullptr;
}
