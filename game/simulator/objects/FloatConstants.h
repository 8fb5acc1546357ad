// Named float constants: tables of float values looked up by name (case-sensitive), with a default
// for names a table lacks. Read in place from the build file. A constants client names the table
// (file ID and table ID) from which its UpdateConstants reads its tuning values:
//
//   class RoomTuning : public GlobalConstantsClient {
//    public:
//     RoomTuning() : GlobalConstantsClient(5) {}
//     void UpdateConstants() override {
//       ConsoleAutoRefCount<FloatConstants> table(FloatConstants::CreateInstance());
//       if (GetFileID() != 0xFFFFFFFFu) table->Load(GetFileID(), GetID());
//       gRoomScale = table->Get("room scale", gRoomScale);
//     }
//   };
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

// The source of a tuning client's named float constants.
class ConstantsClient {
 public:
  virtual ~ConstantsClient() = default;
  // The namespace of the file holding the table.
  virtual unsigned int GetFileID() = 0;
  // The table's ID.
  virtual short GetID() = 0;
  // Reads the client's values from the table.
  virtual void UpdateConstants() = 0;
};

// A client of a constants table of the catalogue's global file.
class GlobalConstantsClient : public ConstantsClient {
 public:
  explicit GlobalConstantsClient(short id) : m_id(id) {}
  // The global namespace's ID (-1 while the catalogue has none).
  unsigned int GetFileID() override;
  short GetID() override { return m_id; }

 private:
  short m_id;
};
