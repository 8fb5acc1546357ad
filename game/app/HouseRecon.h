// The save tables of a house that is not loaded as live objects: its object kinds (the catalogue's
// save-type table 'objt', resource 0), its objects' identifiers with their kinds (the live-object
// table 'ObjM', resource 1) and the kinds to demolish when the house next loads ('DUMP', resource
// 1: the GUIDs of the flagged kinds, big-endian 32-bit, in table order, no header). The tables hold
// at most 2048 kinds and 10000 objects: a stream that names more fails, as does one that ends
// before its terminator, and the load reports the builder's failure code.
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/files/BString.h"

class ObjSelector;
class ReconBuffer;
class iResFile;

// One object kind of the house.
struct HRSelector {
  int32_t guid = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  short saveTypeId = 0;
  // -1 for data written before version 2.
  short secondId = -1;
  BString name;
  // The catalogue's selector of the GUID; null when the catalogue lacks it.
  ObjSelector* selector = nullptr;
  bool demolish = false;
};

class HouseRecon {
 public:
  static constexpr int kMaxObjectIDs = 10000;
  static constexpr int kMaxSelectors = 2048;
  // 'objt', 'ObjM' and 'DUMP'.
  static const uint32_t kTypeTableTag;
  static const uint32_t kIDTableTag;
  static const uint32_t kDemolishTag;

  struct ObjectID {
    short objectId = 0;
    HRSelector* selector = nullptr;
  };

  HouseRecon() = default;
  ~HouseRecon() = default;
  HouseRecon(const HouseRecon&) = delete;
  HouseRecon& operator=(const HouseRecon&) = delete;

  // The first kind with the GUID; -1 when none.
  int findHRSelector(int32_t guid) const;
  // Reads 'objt' and 'ObjM' and flags the kinds 'DUMP' lists: 0, or the first failure code of the
  // builder (the tables keep what was read before it).
  int LoadHouseData(iResFile* file);
  // Adds 'DUMP' with the GUIDs of the flagged kinds (no data when none is flagged); the version is
  // not used.
  void SaveHouseData(iResFile* file, int version);

  int GetSelectorCount() const { return m_selectorCount; }
  HRSelector& GetSelector(int i) { return m_selectors[i]; }
  int GetObjectIDCount() const { return m_objectIDCount; }
  const ObjectID& GetObjectID(int i) const { return m_objectIDs[i]; }

 private:
  friend class ObjectSaveTypeTable3;
  friend class ObjectSaveIDTable;

  ObjectID m_objectIDs[kMaxObjectIDs];
  int m_objectIDCount = 0;
  HRSelector m_selectors[kMaxSelectors];
  int m_selectorCount = 0;
};

// Reads 'objt' into the catalogue's selectors of the GUIDs it knows.
class ObjectSaveTypeTable2 {
 public:
  explicit ObjectSaveTypeTable2(std::vector<ObjSelector*>& selectors) : m_selectors(selectors) {}
  void DoStream(ReconBuffer* stream, int version);

 private:
  std::vector<ObjSelector*>& m_selectors;
};

// 'objt' into (reading) or out of (writing, the kinds not flagged) a house's kind table.
class ObjectSaveTypeTable3 {
 public:
  explicit ObjectSaveTypeTable3(HouseRecon* house) : m_house(house) {}
  void DoStream(ReconBuffer* stream, int version);

 private:
  HouseRecon* m_house;
};

// 'ObjM''s identifier table: a compression flag, then pairs {object identifier, save type} until an
// identifier of 0.
class ObjectSaveIDTable {
 public:
  explicit ObjectSaveIDTable(HouseRecon* house) : m_house(house) {}
  void DoStream(ReconBuffer* stream, int version);
  // The first kind with the save type; null when none.
  HRSelector* findHRSel(short saveTypeId) const;

 private:
  HouseRecon* m_house;
};
