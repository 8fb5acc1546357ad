// The interface of every object-data item (behaviour trees, constants, tree tables, slot lists,
// sound information, function tables, string sets): named by an ObjectDataID, made empty by the
// data factory and then loaded by ID or by position in its namespace.
#pragma once

#include <cstdint>

#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/ObjectDataID.h"

class StringBuffer;

// Where an item's data comes from (GetDataSourceType).
enum ObjectDataSourceType : uint32_t {
  kDataSourceQuickData = 1,
  kDataSourceIFF = 2,
  kDataSourceDatabase = 4,
  kDataSourceResource = 8,
};

class IObjectDataResource : public IConsoleUnknown {
 public:
  virtual ObjectDataID GetDataID() = 0;
  virtual bool LoadFromDataID(const ObjectDataID& id) = 0;
  virtual bool LoadFromIndex(unsigned int namespaceID, int index) = 0;
  virtual bool SaveDataByID(const ObjectDataID& id) = 0;
  // False when the item has no name.
  virtual bool GetResourceName(StringBuffer& name) = 0;
  virtual bool SetResourceName(const StringBuffer& name) = 0;
  virtual uint32_t GetDataSourceType() = 0;
  virtual bool LoadOnlyNameAndIDFromIndex(unsigned int namespaceID, int index) {
    return LoadFromIndex(namespaceID, index);
  }
  virtual bool ReserveSpace(unsigned int namespaceID, short count) { return false; }
};
