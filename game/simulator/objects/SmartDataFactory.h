// The factory of object-data items: from an interface identifier and an ObjectDataID it picks the
// data source (a provider registered for the exact pair, else the namespace's default provider,
// else tree-set resources for behaviours and trees and quick data for everything else) and makes
// an empty item of the matching class, handed out with one reference. The caller then loads it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/ObjectDataID.h"

// Interface identifiers of the object data.
enum ObjectDataIID : uint32_t {
  kIID_IConsoleUnknown = 1,
  kIID_DefaultProvider = 0x0BCF7843,
  kIID_SmartDataFactory = 0x0BC37D68,
  kIID_Behavior = 0x9F2BC11C,
  kIID_ObjectDataBehaviorTree = 0x2BEB2426,
  kIID_ObjectDataBehaviorConstants = 0xEBD8CAB4,
  kIID_FloatConstants = 0x2BEC8A06,
  kIID_ITreeTable = 0x6BF32230,
  kIID_ITreeTableEntry = 0x6BF3222B,
  kIID_ITreeTableAd = 0x6BF32227,
  kIID_ObjectDataSlotDescList = 0x2C030753,
  kIID_SoundInfo = 0x6BF17876,
  kIID_ObjFnTable = 0x4BE348E2,
  kIID_StringSet = 0x6BC37BC5,
  kIID_ObjectDataObjDefinition = 0x4BFB20D4,
};

class ISmartDataFactory : public IConsoleUnknown {
 public:
  enum tDataProvider { kQuickData = 0, kIFF = 1, kDatabase = 2, kResource = 3, kNone = 4 };

  virtual bool CreateObject(uint32_t iid, const ObjectDataID& id, void** out) = 0;
  virtual bool CreateObject(uint32_t iid, unsigned int namespaceID, void** out) = 0;
  virtual void SetDataProvider(uint32_t iid, const ObjectDataID& id, tDataProvider provider) = 0;
};

// Makes new items of one interface from one source (null when the source has none).
template <class Interface>
class ObjectDataFactory {
 public:
  virtual Interface* operator()() = 0;
  virtual uint32_t GetDataSourceType() = 0;
  virtual ~ObjectDataFactory() = default;
};

class SmartDataFactory : public ConsoleUnknownImpl<ISmartDataFactory, kIID_SmartDataFactory> {
 public:
  // Makes an empty item; false (output unchanged) for a null output, an unknown identifier, a
  // source without a class for it or a failed QueryInterface.
  bool CreateObject(uint32_t iid, const ObjectDataID& id, void** out) override;
  // With the ID (namespace, 0).
  bool CreateObject(uint32_t iid, unsigned int namespaceID, void** out) override;
  void SetDataProvider(uint32_t iid, const ObjectDataID& id, tDataProvider provider) override;

  // The exact pair's provider, else the namespace's default provider (the default-provider key
  // with resource ID 0), else none.
  tDataProvider GetDataProvider(uint32_t iid, const ObjectDataID& id) const;
  // The item of the interface from the provider, queried for the interface; false when none.
  bool CreateObjectFromProvider(uint32_t iid, tDataProvider provider, void** out);

 private:
  std::map<std::pair<uint32_t, ObjectDataID>, tDataProvider> m_providers;
};

// The factory, made on first use and kept to the end of the program.
SmartDataFactory* GetSmartDataFactory();
