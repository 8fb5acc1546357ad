// Holds one object definition record (196 bytes, big-endian), owned or not, with its name and ID.
#pragma once

#include <cstdint>
#include <string>

#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/SmartDataFactory.h"

class StringBuffer;
struct ObjDefinition;

class ObjectDataInterface : public IConsoleUnknown {
 public:
  virtual bool GetResourceName(StringBuffer* name) = 0;
  virtual uint32_t GetResourceType() = 0;
  virtual bool LoadFromQDataByID(unsigned int namespaceID, short id) = 0;
  virtual bool LoadFromIFFByID(unsigned int namespaceID, short id) = 0;
  virtual bool SaveToIFFFile(unsigned int namespaceID, short id, StringBuffer& name) = 0;
  virtual bool LoadFromDBByID(unsigned int namespaceID, short id) = 0;
  virtual bool SaveToDB(unsigned int namespaceID, short id, StringBuffer& name) = 0;
};

class ObjectDataObjDefinition
    : public ConsoleUnknownImpl<ObjectDataInterface, kIID_ObjectDataObjDefinition> {
 public:
  static constexpr uint32_t kResourceType = 0x4F424A44;  // 'OBJD'
  static constexpr uint32_t kRecordSize = 196;

  ObjectDataObjDefinition() = default;
  ~ObjectDataObjDefinition() override { Reset(); }

  // Holds the record (owned when `owns` and the record is not null); name "????", the record's ID.
  void SetObjDefinition(ObjDefinition* record, bool owns);
  // Holds the record without owning it; name "??????????????????", the record's ID.
  ObjectDataObjDefinition& operator=(const ObjDefinition* record);
  // The record now belongs to someone else: the pointer stays, ownership goes.
  void Detach() { m_owns = false; }
  // Frees an owned record; holds nothing.
  void Reset();
  const ObjDefinition* GetData() const { return m_record; }
  short GetResID() const { return m_resID; }
  void SetResID(short id) { m_resID = id; }
  void SetResourceName(const char* name) { m_name = name != nullptr ? name : ""; }

  bool GetResourceName(StringBuffer* name) override;
  uint32_t GetResourceType() override { return kResourceType; }
  // The definition with the ID of the namespace's build-file entry, not owned; false (and nothing
  // held) when it is missing.
  bool LoadFromQDataByID(unsigned int namespaceID, short id) override;
  // The 'OBJD' resource with the ID of the namespace's file (not owned).
  bool LoadFromIFFByID(unsigned int namespaceID, short id) override;
  // A copy of the record added to the namespace's file as 'OBJD' and written.
  bool SaveToIFFFile(unsigned int namespaceID, short id, StringBuffer& name) override;
  bool LoadFromDBByID(unsigned int namespaceID, short id) override { return false; }
  bool SaveToDB(unsigned int namespaceID, short id, StringBuffer& name) override { return false; }

 private:
  std::string m_name;
  short m_resID = 0;
  bool m_owns = false;
  const ObjDefinition* m_record = nullptr;
  // The handle a record read from an IFF file lives in (the file keeps owning it).
  void* m_handle = nullptr;
};
