// The entry-point table of an object definition: for each of the 36 entry points (0 init, 1 main,
// 2 load, 3 cleanup...) the action tree and the check tree the object runs there. It comes from the
// `ObjFnData` record of the definition's ID in its namespace; a definition without one runs the
// global init and main trees and nothing else.
#pragma once

#include <cstdint>
#include <memory>

#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

class iResFile;
struct ObjDefinition;
struct ObjFnData;

// An index 0-35 into the entry-point arrays.
using ObjEntryPoint = int;
enum : ObjEntryPoint {
  kEntryInit = 0,
  kEntryMain = 1,
  kEntryLoad = 2,
  kEntryCleanup = 3,
  kEntryPostInit = 35,  // after the init tree, unless in author mode
  kNumEntryPoints = 36,
};

// The trees every definition without entry-point record runs (cXObject::GetGlobalInitTreeID and
// GetGlobalMainTreeID answer them).
constexpr short kGlobalInitTreeID = 271;
constexpr short kGlobalMainTreeID = 391;

class ObjFnTable : public IObjectDataResource {
 public:
  static ObjFnTable* CreateInstance();

  // The table's own record: action tree 0 is the global init tree, 1 the global main tree, all
  // else 0.
  virtual void BuildFromOldEntries(const ObjDefinition* definition) = 0;
  // 0 above entry point 35 (and below 0); otherwise the loaded record's, else the built one's.
  virtual short GetTreeID(ObjEntryPoint ep) = 0;
  virtual short GetCheckTreeID(ObjEntryPoint ep) = 0;
  virtual void SetTreeID(ObjEntryPoint ep, short id) = 0;
  virtual void SetCheckTreeID(ObjEntryPoint ep, short id) = 0;
  // Loads the record of the ID from the namespace's file: 0, or -98 when the file, its entry or
  // the record is missing. The namespace and the ID are stored whatever the result.
  virtual int Load(unsigned int namespaceID, short id) = 0;
};

class ObjFnTableQuickData : public ConsoleUnknownImpl<ObjFnTable, kIID_ObjFnTable> {
 public:
  static constexpr int kNotFound = -98;

  static ObjFnTableQuickData* CreateInstance() { return new ObjFnTableQuickData; }

  ObjectDataID GetDataID() override { return m_id; }
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The record at the 1-based index of the namespace's vector: true, else false.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  bool GetResourceName(StringBuffer& name) override { return false; }
  bool SetResourceName(const StringBuffer& name) override { return false; }
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }

  void BuildFromOldEntries(const ObjDefinition* definition) override;
  short GetTreeID(ObjEntryPoint ep) override;
  short GetCheckTreeID(ObjEntryPoint ep) override;
  void SetTreeID(ObjEntryPoint ep, short id) override {}
  void SetCheckTreeID(ObjEntryPoint ep, short id) override {}
  int Load(unsigned int namespaceID, short id) override;
  // The record of the ID in the file's entry: 0, or -98.
  int Load(iResFile* file, short id);

  const ObjFnData* GetRecord() const { return m_record; }

 private:
  struct BuiltRecord {
    short actionTrees[kNumEntryPoints];
    short checkTrees[kNumEntryPoints];
  };

  ObjectDataID m_id{0xFFFFFFFFu, 0};
  const ObjFnData* m_record = nullptr;
  std::unique_ptr<BuiltRecord> m_built;
};
