// Named float constants: tables of float values looked up by name (case-sensitive), with a default
// for names a table lacks. Read in place from the build file.
#pragma once

#include <cstdint>

#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

struct FloatConstantItem;
struct FloatConstantsData;

class FloatConstants : public IObjectDataResource {
 public:
  // A new FloatConstantsQuickData (no reference taken).
  static FloatConstants* CreateInstance();

  // The value of the first item, in stored order, named exactly `name`; `fallback` when there is
  // none or nothing is loaded.
  virtual float Get(const char* name, float fallback) = 0;
  virtual bool Has(const char* name) = 0;
  // The table with the ID of the namespace's build-file entry: 0, or -98 when the namespace has no
  // file or entry. A missing table loads too, and every lookup then gives its default.
  virtual int Load(unsigned int namespaceID, short id) = 0;
};

class FloatConstantsQuickData : public ConsoleUnknownImpl<FloatConstants, kIID_FloatConstants> {
 public:
  static FloatConstants* CreateInstance() { return new FloatConstantsQuickData; }

  ObjectDataID GetDataID() override { return m_id; }
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The table at the 0-based index; the ID is left as it was.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  bool GetResourceName(StringBuffer& name) override { return false; }
  bool SetResourceName(const StringBuffer& name) override { return false; }
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }

  float Get(const char* name, float fallback) override;
  bool Has(const char* name) override;
  int Load(unsigned int namespaceID, short id) override;

 private:
  const FloatConstantItem* Find(const char* name) const;

  ObjectDataID m_id{0xFFFFFFFFu, 0};
  const FloatConstantsData* m_record = nullptr;
};
