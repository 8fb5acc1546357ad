// The catalogue texts of an object definition (name, description, short name), read in place from
// its file's build-file entry.
#pragma once

#include <cstdint>

class ObjSelector;
struct CatalogData;

class CatalogResource {
 public:
  static CatalogResource* CreateInstance();
  // Nothing for null.
  static void DestroyInstance(CatalogResource* resource);

  virtual ~CatalogResource() = default;
  // The record with the ID of the selector's entry: 0, or -1 (and no record) when it is missing.
  // The flag has no effect.
  virtual int Load(ObjSelector* selector, short id, bool flag) = 0;
  // The texts; null without a record.
  virtual const unsigned short* GetName(bool flag) = 0;
  virtual const unsigned short* GetDescription(bool flag) = 0;
  virtual const unsigned short* GetShortName(bool flag) = 0;
};

class CatalogResourceImpl : public CatalogResource {
 public:
  int Load(ObjSelector* selector, short id, bool flag) override;
  const unsigned short* GetName(bool flag) override;
  const unsigned short* GetDescription(bool flag) override;
  const unsigned short* GetShortName(bool flag) override;

  // The loaded record, or null.
  const CatalogData* GetRecord() const { return m_record; }

 private:
  const CatalogData* m_record = nullptr;
};
