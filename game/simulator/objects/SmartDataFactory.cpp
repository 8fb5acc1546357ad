/*
 * Turns an interface identifier and an ObjectDataID into a new reference-counted item.
 * CreateObject asks GetDataProvider for the source, substitutes a built-in default when it gets
 * kNone, and passes the choice to CreateObjectFromProvider, whose switch constructs the class and
 * hands it out through QueryInterface. Registrations live in the m_providers map of one shared
 * factory, so SetDataProvider affects only the objects created after it.
 */
#include "game/simulator/objects/SmartDataFactory.h"

#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/FloatConstants.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectDataObjDefinition.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/SoundInfo.h"
#include "game/simulator/objects/TreeTable.h"

namespace {

// The flavours of ObjectDataFactory, by source.
template <class Interface>
class ObjectDataFactoryQuickData : public ObjectDataFactory<Interface> {
 public:
  // Has no general body: an interface made from quick data through this template needs its own
  // specialisation, as FloatConstants has below.
  Interface* operator()() override;
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }
};

template <class Interface>
class ObjectDataFactoryIFF : public ObjectDataFactory<Interface> {
 public:
  // The null ends up as a false result from CreateObjectFromProvider.
  Interface* operator()() override { return nullptr; }
  uint32_t GetDataSourceType() override { return kDataSourceIFF; }
};

template <class Interface>
class ObjectDataFactoryDatabase : public ObjectDataFactory<Interface> {
 public:
  Interface* operator()() override { return nullptr; }
  uint32_t GetDataSourceType() override { return kDataSourceDatabase; }
};

// Must stand before CreateObjectFromProvider, because C++ wants an explicit specialisation
// declared before its first use.
template <>
FloatConstants* ObjectDataFactoryQuickData<FloatConstants>::operator()() {
  return FloatConstantsQuickData::CreateInstance();
}

}  // namespace

SmartDataFactory* gpSmartDataFactoryInstance = nullptr;

SmartDataFactory* GetSmartDataFactory() {
  if (gpSmartDataFactoryInstance == nullptr) {
    gpSmartDataFactoryInstance = new SmartDataFactory;
    // New objects start with a count of 0. This reference belongs to the global pointer, so a
    // balanced AddRef and Release by a user never brings the count back to 0.
    gpSmartDataFactoryInstance->AddRef();
  }
  return gpSmartDataFactoryInstance;
}

void SmartDataFactory::SetDataProvider(uint32_t iid, const ObjectDataID& id,
                                       tDataProvider provider) {
  // A second call for the same pair replaces the first. Registering kNone stores an entry and does
  // not erase one.
  m_providers[{iid, id}] = provider;
}

ISmartDataFactory::tDataProvider SmartDataFactory::GetDataProvider(uint32_t iid,
                                                                   const ObjectDataID& id) const {
  auto it = m_providers.find({iid, id});
  // A stored kNone is returned here too, so it hides the namespace's default and sends
  // CreateObject to its built-in choice.
  if (it != m_providers.end()) return it->second;
  // Ends the recursion: (kIID_FloatConstants, {0x120, 1}) retries as (kIID_DefaultProvider,
  // {0x120, 0}), and if that is missing as well the same key would be looked up forever.
  if (id.GetResourceID() == 0 && iid == kIID_DefaultProvider) return kNone;
  return GetDataProvider(kIID_DefaultProvider, ObjectDataID(id.GetNamespaceID(), 0));
}

bool SmartDataFactory::CreateObject(uint32_t iid, unsigned int namespaceID, void** out) {
  return CreateObject(iid, ObjectDataID(namespaceID, 0), out);
}

bool SmartDataFactory::CreateObject(uint32_t iid, const ObjectDataID& id, void** out) {
  if (out == nullptr) return false;
  tDataProvider provider = GetDataProvider(iid, id);
  if (provider == kNone) {
    provider =
        (iid == kIID_Behavior || iid == kIID_ObjectDataBehaviorTree) ? kResource : kQuickData;
  }
  return CreateObjectFromProvider(iid, provider, out);
}

bool SmartDataFactory::CreateObjectFromProvider(uint32_t iid, tDataProvider provider, void** out) {
  IConsoleUnknown* made = nullptr;
  // A provider that no branch of the case accepts leaves the pointer null, which becomes the false
  // result below.
  switch (iid) {
    case kIID_Behavior:
      if (provider == kIFF) made = new IFFBehavior;
      if (provider == kResource) made = new ResourceBehavior;
      break;
    case kIID_ObjectDataBehaviorTree:
      if (provider == kIFF) made = new IFFBehaviorTree;
      if (provider == kResource) made = new ResourceBehaviorTree;
      break;
    case kIID_ObjectDataBehaviorConstants:
      if (provider == kQuickData) made = new QuickDataBehaviorConstants;
      if (provider == kIFF) made = new IFFBehaviorConstants;
      break;
    case kIID_FloatConstants:
      // The first parentheses make a temporary factory object, the second call it.
      if (provider == kQuickData) made = ObjectDataFactoryQuickData<FloatConstants>()();
      if (provider == kIFF) made = ObjectDataFactoryIFF<FloatConstants>()();
      if (provider == kDatabase) made = ObjectDataFactoryDatabase<FloatConstants>()();
      break;
    case kIID_SoundInfo:
      if (provider == kQuickData) made = new QuickDataSoundInfo;
      break;
    case kIID_StringSet:
      if (provider == kQuickData || provider == kDatabase) made = QuickStringSet::CreateInstance();
      break;
    case kIID_ObjectDataObjDefinition:
      // The one case that ignores the provider.
      made = new ObjectDataObjDefinition;
      break;
    case kIID_ITreeTable:
      if (provider == kQuickData || provider == kDatabase)
        made = TreeTableQuickData::CreateInstance();
      break;
    case kIID_ObjectDataSlotDescList:
      if (provider == kQuickData) made = QuickDataSlotDescList::CreateInstance();
      if (provider == kIFF) made = IFFSlotDescList::CreateInstance();
      break;
    case kIID_ObjFnTable:
      if (provider == kQuickData) made = ObjFnTableQuickData::CreateInstance();
      break;
    default:
      break;
  }
  if (made == nullptr) return false;
  // The holder raises the count from 0 to 1 and a successful query to 2; when the holder goes, the
  // caller's reference is left. After a failed query the holder's reference was the only one, so
  // the item is destroyed.
  ConsoleAutoRefCount<IConsoleUnknown> holder(made);
  return made->QueryInterface(iid, out);
}
