#include "game/simulator/objects/CatalogResource.h"

#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"

CatalogResource* CatalogResource::CreateInstance() { return new CatalogResourceImpl; }

void CatalogResource::DestroyInstance(CatalogResource* resource) { delete resource; }

int CatalogResourceImpl::Load(ObjSelector* selector, short id, bool flag) {
  const ResFile* entry = selector != nullptr ? selector->GetResFileData() : nullptr;
  m_record = entry != nullptr ? FindRes(entry->catalog, static_cast<int32_t>(id)) : nullptr;
  return m_record != nullptr ? 0 : -1;
}

// PENDING(localization::ELocStringInResfile): the text of a localised string reference of the
// record comes from the localisation service; until then a loaded record gives no text either.
const unsigned short* CatalogResourceImpl::GetName(bool flag) { return nullptr; }

const unsigned short* CatalogResourceImpl::GetDescription(bool flag) { return nullptr; }

const unsigned short* CatalogResourceImpl::GetShortName(bool flag) { return nullptr; }
