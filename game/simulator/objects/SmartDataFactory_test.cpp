/*
 * Checks which class the factory makes for each identifier and provider, how a namespace default
 * and an exact registration rank, and the reference counting beneath it: QueryInterface,
 * ConsoleAutoRefCount and the order of the ObjectDataID map keys. The tests share the one global
 * factory, so registrations outlive the test that made them. They therefore keep to different
 * namespaces (0x40, 0x120 and 1) or set the pair back to kNone.
 */
#include "game/simulator/objects/SmartDataFactory.h"

#include <gtest/gtest.h>

#include <typeinfo>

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

using Provider = ISmartDataFactory::tDataProvider;

// What CreateObject made for the identifier and ID (null when nothing); the caller releases it.
IConsoleUnknown* FactoryMake(uint32_t iid, const ObjectDataID& id) {
  // Starts null so that the failure branch can tell whether a refused request wrote to the output.
  void* out = nullptr;
  if (!GetSmartDataFactory()->CreateObject(iid, id, &out)) {
    EXPECT_EQ(out, nullptr);
    return nullptr;
  }
  return static_cast<IConsoleUnknown*>(out);
}

// The dynamic class of what the factory makes, "" for nothing.
std::string FactoryClassName(uint32_t iid, const ObjectDataID& id) {
  IConsoleUnknown* made = FactoryMake(iid, id);
  if (made == nullptr) return "";
  // Since the interface is polymorphic, typeid of the dereferenced pointer gives the class really
  // made. The name is copied before Release, which destroys the object.
  const std::string name = typeid(*made).name();
  EXPECT_EQ(made->Release(), 0u);  // the output's reference was the only one
  return name;
}

// Gives the same string as FactoryClassName for an object of exactly this class, so a base or
// sibling class does not match.
template <class T>
std::string FactoryTypeName() {
  return typeid(T).name();
}

// Runs a table of identifier, provider and expected class through the global factory, with one ID
// throughout. An empty expected name means that CreateObject must return false.
TEST(SmartDataFactoryTest, EachInterfaceAndProviderMakesItsClass) {
  SmartDataFactory* factory = GetSmartDataFactory();
  // Both calls must give the same instance, or the registrations made here would not reach
  // FactoryMake, which fetches the factory itself.
  EXPECT_EQ(factory, GetSmartDataFactory());
  const ObjectDataID id(0x40, 7);
  const struct {
    uint32_t iid;
    // An int and not the enum, so that -1 can mark rows where SetDataProvider is skipped.
    int provider;  // -1: none registered
    std::string made;
  } cases[] = {
      // With no provider registered: tree-set resources for behaviours and trees, quick data else.
      {kIID_Behavior, -1, FactoryTypeName<ResourceBehavior>()},
      {kIID_ObjectDataBehaviorTree, -1, FactoryTypeName<ResourceBehaviorTree>()},
      {kIID_ObjectDataBehaviorConstants, -1, FactoryTypeName<QuickDataBehaviorConstants>()},
      {kIID_FloatConstants, -1, FactoryTypeName<FloatConstantsQuickData>()},
      {kIID_SoundInfo, -1, FactoryTypeName<QuickDataSoundInfo>()},
      {kIID_StringSet, -1, FactoryTypeName<QuickStringSet>()},
      {kIID_ObjectDataObjDefinition, -1, FactoryTypeName<ObjectDataObjDefinition>()},
      {kIID_Behavior, ISmartDataFactory::kIFF, FactoryTypeName<IFFBehavior>()},
      {kIID_ObjectDataBehaviorTree, ISmartDataFactory::kIFF, FactoryTypeName<IFFBehaviorTree>()},
      {kIID_ObjectDataBehaviorConstants, ISmartDataFactory::kIFF,
       FactoryTypeName<IFFBehaviorConstants>()},
      {kIID_ObjectDataObjDefinition, ISmartDataFactory::kDatabase,
       FactoryTypeName<ObjectDataObjDefinition>()},
      {kIID_StringSet, ISmartDataFactory::kDatabase, FactoryTypeName<QuickStringSet>()},
      {kIID_ITreeTable, -1, FactoryTypeName<TreeTableQuickData>()},
      {kIID_ITreeTable, ISmartDataFactory::kDatabase, FactoryTypeName<TreeTableQuickData>()},
      {kIID_ObjectDataSlotDescList, -1, FactoryTypeName<QuickDataSlotDescList>()},
      {kIID_ObjFnTable, -1, FactoryTypeName<ObjFnTableQuickData>()},
      {kIID_ITreeTable, ISmartDataFactory::kIFF, ""},
      {kIID_ObjectDataSlotDescList, ISmartDataFactory::kIFF, FactoryTypeName<IFFSlotDescList>()},
      // Sources without a class for the interface, and templates that make nothing.
      {kIID_Behavior, ISmartDataFactory::kQuickData, ""},
      {kIID_ObjectDataBehaviorConstants, ISmartDataFactory::kResource, ""},
      {kIID_FloatConstants, ISmartDataFactory::kIFF, ""},
      {kIID_FloatConstants, ISmartDataFactory::kDatabase, ""},
      {kIID_StringSet, ISmartDataFactory::kIFF, ""},
      {kIID_SoundInfo, ISmartDataFactory::kIFF, ""},
      // Identifiers the factory never makes.
      {kIID_ITreeTableEntry, -1, ""},
      {kIID_SmartDataFactory, -1, ""},
      {0x12345678, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.iid << " provider " << c.provider);
    if (c.provider >= 0) factory->SetDataProvider(c.iid, id, static_cast<Provider>(c.provider));
    EXPECT_EQ(FactoryClassName(c.iid, id), c.made);
    // Puts the pair back to the built-in choice, so that a later row or a repeated run that
    // expects it is not steered by this row's provider.
    factory->SetDataProvider(c.iid, id, ISmartDataFactory::kNone);
  }
  void* out = nullptr;
  // A null output is refused even for an identifier the factory can make.
  EXPECT_FALSE(factory->CreateObject(kIID_SoundInfo, id, nullptr));
  EXPECT_FALSE(factory->CreateObject(0x12345678, id, &out));
}

// Registers IFF for the whole namespace and resources for the single tree 4100, then checks the
// lookup alone and afterwards the objects that result from it.
TEST(SmartDataFactoryTest, ANamespaceDefaultAppliesToEveryIdAndAnExactPairWins) {
  SmartDataFactory* factory = GetSmartDataFactory();
  const uint32_t ns = 0x120;
  factory->SetDataProvider(kIID_DefaultProvider, ObjectDataID(ns, 0), ISmartDataFactory::kIFF);
  factory->SetDataProvider(kIID_ObjectDataBehaviorTree, ObjectDataID(ns, 4100),
                           ISmartDataFactory::kResource);
  // Tree 4099 has no entry of its own, so the lookup falls back to the key (kIID_DefaultProvider,
  // {0x120, 0}) and finds IFF.
  EXPECT_EQ(factory->GetDataProvider(kIID_ObjectDataBehaviorTree, {ns, 4099}),
            ISmartDataFactory::kIFF);
  EXPECT_EQ(factory->GetDataProvider(kIID_FloatConstants, {ns, 1}), ISmartDataFactory::kIFF);
  EXPECT_EQ(factory->GetDataProvider(kIID_ObjectDataBehaviorTree, {ns, 4100}),
            ISmartDataFactory::kResource);
  // The neighbouring namespace 0x121 has neither an exact entry nor a default, even though the
  // resource ID matches a registered one.
  EXPECT_EQ(factory->GetDataProvider(kIID_ObjectDataBehaviorTree, {ns + 1, 4100}),
            ISmartDataFactory::kNone);
  EXPECT_EQ(FactoryClassName(kIID_ObjectDataBehaviorTree, {ns, 4099}),
            FactoryTypeName<IFFBehaviorTree>());
  EXPECT_EQ(FactoryClassName(kIID_ObjectDataBehaviorTree, {ns, 4100}),
            FactoryTypeName<ResourceBehaviorTree>());
  // Float constants have no IFF class: the namespace's default makes the request fail.
  EXPECT_EQ(FactoryClassName(kIID_FloatConstants, {ns, 1}), "");
  // The namespace form asks for resource ID 0.
  void* out = nullptr;
  // The ID becomes {0x120, 0}, which has no entry for behaviour constants, so the namespace
  // default selects the IFF class.
  ASSERT_TRUE(factory->CreateObject(kIID_ObjectDataBehaviorConstants, ns, &out));
  auto* constants = static_cast<ObjectDataBehaviorConstants*>(out);
  EXPECT_EQ(constants->GetDataSourceType(), kDataSourceIFF);
  constants->Release();
}

// Namespace 1 has no registrations in these tests, so every identifier listed here is made from
// its built-in source.
TEST(SmartDataFactoryTest, QueryInterfaceAnswersTheClassesOwnIdentifierAndOne) {
  const uint32_t iids[] = {kIID_Behavior,
                           kIID_ObjectDataBehaviorTree,
                           kIID_ObjectDataBehaviorConstants,
                           kIID_FloatConstants,
                           kIID_SoundInfo,
                           kIID_StringSet,
                           kIID_ObjectDataObjDefinition};
  for (uint32_t iid : iids) {
    SCOPED_TRACE(testing::Message() << std::hex << iid);
    IConsoleUnknown* item = FactoryMake(iid, {1, 1});
    ASSERT_NE(item, nullptr);
    void* out = nullptr;
    EXPECT_TRUE(item->QueryInterface(kIID_IConsoleUnknown, &out));
    // The base identifier must give back the same address, which the casts from void pointers in
    // these tests depend on.
    EXPECT_EQ(out, item);
    EXPECT_TRUE(item->QueryInterface(iid, &out));
    // A non-null marker: a failed query that stored anything, even null, would change it.
    void* untouched = &out;
    EXPECT_FALSE(item->QueryInterface(kIID_ITreeTableAd, &untouched));
    EXPECT_EQ(untouched, &out);
    EXPECT_FALSE(item->QueryInterface(iid, nullptr));
    // FactoryMake left one reference and the queries added two, so the three releases count 3 down
    // to 2, 1 and 0.
    EXPECT_EQ(item->Release(), 2u);  // the two successful queries hold one each
    EXPECT_EQ(item->Release(), 1u);
    EXPECT_EQ(item->Release(), 0u);
  }
}

// Counts its references and its destruction.
class FactoryCountedItem : public ConsoleUnknownImpl<IConsoleUnknown, 0x77> {
 public:
  // The counter belongs to the test and must outlive the item, since the destructor writes to it.
  explicit FactoryCountedItem(int* destroyed) : m_destroyed(destroyed) {}
  ~FactoryCountedItem() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

// Follows two items, both starting at a count of 0, through construction, copying, assignment and
// the output form of the holder. The inner block ends the holders' lives before the last check.
TEST(SmartDataFactoryTest, AutoRefCountHoldsOneReference) {
  int destroyed = 0;
  auto* a = new FactoryCountedItem(&destroyed);
  auto* b = new FactoryCountedItem(&destroyed);
  {
    ConsoleAutoRefCount<FactoryCountedItem> holder(a);
    EXPECT_EQ(a->GetRefCount(), 1u);
    ConsoleAutoRefCount<FactoryCountedItem> copy(holder);
    EXPECT_EQ(a->GetRefCount(), 2u);
    holder = a;  // the same pointer changes nothing
    EXPECT_EQ(a->GetRefCount(), 2u);
    // Takes a from 2 to 1, with copy still holding it, and b from 0 to 1.
    holder = b;
    EXPECT_EQ(a->GetRefCount(), 1u);
    EXPECT_EQ(b->GetRefCount(), 1u);
    // Drops a from 1 to 0, which destroys it, so a must not be touched after this line. It also
    // brings b to 2.
    copy = holder;  // a's last reference goes
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b->GetRefCount(), 2u);
    // The output form releases what it held; the callee's reference then belongs to the holder.
    void** slot = copy.AsPPVoidParam();
    // Asking for the output slot emptied the holder and took b from 2 to 1; only the other holder
    // keeps it alive now.
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(b->GetRefCount(), 1u);
    // The query writes b straight into the emptied holder through the slot and adds the reference
    // that the holder will later release.
    EXPECT_TRUE(b->QueryInterface(0x77, slot));
    EXPECT_EQ(copy.get(), b);
    EXPECT_EQ(b->GetRefCount(), 2u);
  }
  // Leaving the block released b's two references, so both items are now gone.
  EXPECT_EQ(destroyed, 2);
}

// The provider map is keyed by these IDs, so their order must be strict and consistent.
TEST(SmartDataFactoryTest, DataIdsOrderByNamespaceThenResourceAsUnsignedNumbers) {
  const ObjectDataID none(0xFFFFFFFFu, 0);
  EXPECT_TRUE(ObjectDataID(1, 0xFFFF) < ObjectDataID(2, 0));
  // Read as a signed 16-bit number, 0x8000 would be -32768 and sort before 1.
  EXPECT_TRUE(ObjectDataID(2, 1) < ObjectDataID(2, 0x8000));
  // Likewise 0xFFFFFFFF would be -1 if signed and sort before 0x7FFFFFFF.
  EXPECT_TRUE(ObjectDataID(0x7FFFFFFF, 9) < none);
  // An ordered map needs an ID not to be less than itself.
  EXPECT_FALSE(none < none);
  EXPECT_EQ(ObjectDataID(3, 4), ObjectDataID(3, 4));
  EXPECT_FALSE(ObjectDataID(3, 4) == ObjectDataID(4, 3));
}

}  // namespace
