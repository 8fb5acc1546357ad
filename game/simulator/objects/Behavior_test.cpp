/*
 * Tests behaviours over both sources of trees: tree-set resources in the first half, IFF files in
 * the second. Each fixture writes its own data, fills a selector by hand, has the factory make the
 * behaviour and then calls Init, which needs the filled selector. The tests follow a tree ID from
 * its range to its namespace, its tree and its nodes. Because the node cache is static, both
 * fixtures drop their behaviour before the base teardown, so that the cached trees are released
 * with it.
 */
#include "game/simulator/objects/Behavior.h"

#include <gtest/gtest.h>

#include "base/memory/FastAllocPool.h"
#include "engine/utility/StackString.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectDataObjDefinition.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "tools/iff/IffWriter.h"

// Declared here so that a test can ask whether a tree object lies in the pool.
extern FastAllocPool g_poolResourceBehaviorTree;

namespace {

// A tree of the given version whose nodes call the given codes (targets 0).
ObjDbTree BehaviorTestTree(uint32_t version, std::vector<uint16_t> codes) {
  ObjDbTree tree;
  tree.version = version;
  for (uint16_t code : codes) tree.nodes.push_back({.code = code});
  return tree;
}

// Runs on three namespaces, one for each class of tree: "global", "chair" as the object's own, and
// "seating" as the semi-global one of "chair".
class BehaviorTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    // Tree 256 has version 0x102, of which the cumulative version below counts only the low byte,
    // 2. Its call to 4096 closes a cycle, as 4096 calls 256.
    m_db.Namespace("global")
        .AddTree(256, "Idle", BehaviorTestTree(0x102, {4096, 2}))
        .AddTree(300, "Wander", BehaviorTestTree(1, {1}))
        .AddConstants(256, {8});
    // Two trees with older structure versions are given the same 6 parameters and 3 locals, so
    // that differences in what is read back come from the version alone.
    ObjDbTree old = BehaviorTestTree(1, {});
    old.structVersion = static_cast<int16_t>(0x8001);
    old.params = 6;
    old.locals = 3;
    ObjDbTree oldest = old;
    oldest.structVersion = static_cast<int16_t>(0x8000);
    ObjDbTree branching = BehaviorTestTree(1, {0, 0, 0});
    // Targets that are not set stay 0, so nodes 1 and 2 point at node 0, node 0 points at node 2,
    // and nothing points at node 1.
    branching.nodes[0].trueTarget = 2;
    branching.nodes[2].falseTarget = 0xFD;
    // Tree 4096 calls itself, a semi-global and a global tree, a code with bit 15 set and the
    // absent tree 6000. Tree 4099 shares its name with the global tree 300 except for case. Tree
    // 4100 is a raw chunk of twelve bytes instead of a written tree.
    m_db.Namespace("chair")
        .AddTree(4096, "Sit", BehaviorTestTree(3, {4096, 8192, 256, 0x8003, 6000}))
        .AddTree(4097, "Old", old)
        .AddTree(4098, "Oldest", oldest)
        .AddTree(4099, "wander", branching)
        .AddTreeSetChunk("BHAV", 4100, "cut", {0x80, 0x02, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 1})
        .AddConstants(4096, {11, 12})
        .SemiGlobal("seating");
    m_db.Namespace("seating").AddTree(8192, "Lean", BehaviorTestTree(5, {}));
    ASSERT_TRUE(Start(m_db));
    // The namespace IDs serve the lookup of single trees, while the entry set after them is where
    // Init finds the local and semi-global tree sets.
    m_selector.SetNamespaceID(Namespace("chair"));
    m_selector.SetSemiNamespaceID(Namespace("seating"));
    m_selector.SetResFileData(m_folder->FindResFileByString("chair"));
    ASSERT_TRUE(GetSmartDataFactory()->CreateObject(kIID_Behavior, Namespace("chair"),
                                                    m_behavior.AsPPVoidParam()));
    m_behavior->Init(nullptr, &m_selector);
  }
  void TearDown() override {
    // This is the last reference on the behaviour, so its destructor gives back the tree sets and
    // the cached trees before the base fixture shuts down.
    m_behavior = nullptr;
    ObjectDataTest::TearDown();
  }

  // The tree IDs of the shared cache, most recently used first.
  std::vector<int> CachedIDs() const {
    std::vector<int> ids;
    for (ObjectDataBehaviorTree* t : Behavior::GetCachedTrees())
      ids.push_back(static_cast<int16_t>(t->GetDataID().GetResourceID()));
    return ids;
  }

  ObjectDatabaseWriter m_db;
  // The behaviour keeps a plain pointer to the selector, which therefore has to outlive it.
  ObjSelector m_selector;
  ConsoleAutoRefCount<Behavior> m_behavior;
};

TEST_F(BehaviorTest, TreeIdRangesNameTheirNamespaces) {
  const uint32_t global = ObjectFolder::GetGlobNamespaceID();
  const uint32_t local = Namespace("chair");
  const uint32_t semi = Namespace("seating");
  const uint32_t none = ObjectFolder::kNoNamespace;
  // Both ends of each range and the IDs just outside, then zero, negative IDs and the largest
  // short.
  const struct {
    int id, treeClass;
    uint32_t ns;
  } cases[] = {{255, 0, none},   {256, 1, global}, {4095, 1, global}, {4096, 2, local},
               {8191, 2, local}, {8192, 3, semi},  {9000, 3, semi},   {9001, 0, none},
               {0, 0, none},     {-1, 0, none},    {-32768, 0, none}, {32767, 0, none}};
  for (const auto& c : cases) {
    EXPECT_EQ(Behavior::GetTreeClass(c.id), c.treeClass) << c.id;
    EXPECT_EQ(m_behavior->GetResFileID(static_cast<short>(c.id)), c.ns) << c.id;
  }
  // Indexed by tree class; 0 and 4 are no classes with trees and give 0.
  const int bases[] = {0, 256, 4096, 8192, 0};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(Behavior::GetBaseID(k), bases[k]) << k;
  EXPECT_EQ(Behavior::GetBaseID(-1), 0);
}

// Follows the order of the cache through misses, hits and failures; CachedIDs lists the front
// first.
TEST_F(BehaviorTest, TheNodeCacheKeepsThreeTreesAndReloadsTheLeastRecentlyUsed) {
  ASSERT_EQ(Behavior::GetCachedTrees().size(), 3u);
  const BehaviorNode* node = nullptr;
  // Three lookups fill the three objects, since each miss takes the one at the back and moves it
  // to the front.
  ASSERT_TRUE(m_behavior->GetNodeRef(4096, 1, &node));
  EXPECT_EQ(node->GetTreeID(), 8192);
  ASSERT_TRUE(m_behavior->GetNodeRef(256, 0, &node));
  ASSERT_TRUE(m_behavior->GetNodeRef(8192, -1, &node) == false);  // no node -1; still cached
  EXPECT_EQ(CachedIDs(), (std::vector<int>{8192, 256, 4096}));
  // This object holds tree 4096, the first one asked for.
  ObjectDataBehaviorTree* oldest = Behavior::GetCachedTrees().back();

  // A fourth tree reloads the least recently used object in place.
  ASSERT_TRUE(m_behavior->GetNodeRef(4099, 2, &node));
  EXPECT_EQ(node->falseTarget, 0xFD);
  EXPECT_EQ(CachedIDs(), (std::vector<int>{4099, 8192, 256}));
  EXPECT_EQ(Behavior::GetCachedTrees().front(), oldest);
  // A hit moves its tree to the front; the first tree asked for must be loaded again.
  ASSERT_TRUE(m_behavior->GetNodeRef(256, 1, &node));
  EXPECT_EQ(CachedIDs(), (std::vector<int>{256, 4099, 8192}));
  BehaviorNode copy{};
  // Tree 4096 was pushed out by 4099, so this is a miss again, and it reloads the object that held
  // 8192.
  ASSERT_TRUE(m_behavior->GetNode(4096, 0, &copy));
  EXPECT_EQ(copy.GetTreeID(), 4096);
  EXPECT_EQ(CachedIDs(), (std::vector<int>{4096, 256, 4099}));

  // Nodes outside a tree, trees that do not exist and IDs without namespace give nothing.
  EXPECT_FALSE(m_behavior->GetNodeRef(4096, 5, &node));
  EXPECT_FALSE(m_behavior->GetNodeRef(4096, 0, nullptr));
  // 200 has no namespace, so the lookup ends before a cached object is touched. 4500 is in the
  // local range and gets as far as reloading the last object, which held 4099.
  EXPECT_FALSE(m_behavior->GetNodeRef(200, 0, &node));
  EXPECT_FALSE(m_behavior->GetNodeRef(4500, 0, &node));
  // The object reloaded for the missing tree keeps its ID and no record: a later hit fails too.
  EXPECT_EQ(CachedIDs().back(), 4500);
  // Now the ID is found in the cache, which moves the object to the front, but there is no node to
  // give.
  EXPECT_FALSE(m_behavior->GetNodeRef(4500, 0, &node));
  EXPECT_EQ(CachedIDs().front(), 4500);
}

// Compares the two ways to load: LoadFromDataID gives the tree its own reference on the set,
// GetFromDataID uses the set that the namespace's selector holds.
TEST_F(BehaviorTest, TreeObjectsReadTheNamespacesSetOwnedOrThroughItsSelector) {
  const uint32_t local = Namespace("chair");
  const uint32_t semi = Namespace("seating");
  auto* localSet =
      static_cast<ERQueltTreeSet*>(_quelttreesetman.GetRef(m_db.Namespace("chair").TreeSetID()));
  ASSERT_NE(localSet, nullptr);
  // Already includes the reference that the behaviour took in Init, so the checks below compare
  // with this count and not with a fixed number.
  const int refs = localSet->GetNumRefs();

  // The plain pointer is kept for the pool check at the end.
  auto* made = new ResourceBehaviorTree;
  ConsoleAutoRefCount<ResourceBehaviorTree> tree(made);
  ASSERT_TRUE(tree->LoadFromDataID({local, 4096}));
  EXPECT_EQ(tree->GetTreeSet(), localSet);
  EXPECT_EQ(localSet->GetNumRefs(), refs + 1);  // the tree's own reference
  ASSERT_TRUE(tree->LoadFromDataID({local, 4097}));
  EXPECT_EQ(localSet->GetNumRefs(), refs + 1);  // the same set, read again
  // Indexes start at 1, so 2 is the second tree of the set, 4097; the set has five, and 9 is past
  // its end.
  ASSERT_TRUE(tree->LoadFromIndex(local, 2));
  EXPECT_EQ(tree->GetDataID(), ObjectDataID(local, 4097));
  EXPECT_FALSE(tree->LoadFromIndex(local, 9));
  EXPECT_FALSE(tree->LoadFromDataID({local, 4500}));

  // The cheap reload leaves the set with the namespace's selector, which keeps one reference.
  NamespaceSelector* selector = m_folder->GetNamespaceSelector(semi);
  // The selector has no set until the first cheap load from its namespace asks for one.
  EXPECT_EQ(selector->GetTreeSetResource(), nullptr);
  ASSERT_TRUE(tree->GetFromDataID({semi, 8192}));
  ASSERT_NE(selector->GetTreeSetResource(), nullptr);
  EXPECT_EQ(tree->GetTreeSet(), selector->GetTreeSetResource());
  // Tree 8192 was written without nodes, so a null node does not mean that the load failed: its
  // version is still read.
  EXPECT_EQ(tree->GetNode(0), nullptr);
  EXPECT_EQ(tree->GetTreeVersion(), 5);

  // The pool of five blocks holds the cache's three trees, this one and one more.
  EXPECT_TRUE(g_poolResourceBehaviorTree.BlockIsInPool(made));
  ConsoleAutoRefCount<ResourceBehaviorTree> fifth(new ResourceBehaviorTree);
  ConsoleAutoRefCount<ResourceBehaviorTree> sixth(new ResourceBehaviorTree);
  EXPECT_TRUE(g_poolResourceBehaviorTree.BlockIsInPool(fifth.get()));
  EXPECT_FALSE(g_poolResourceBehaviorTree.BlockIsInPool(sixth.get()));
}

TEST_F(BehaviorTest, ARecordShorterThanItsNodesIsNoTree) {
  ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
  EXPECT_FALSE(m_behavior->GetTree(4100, tree.AsPPTypeParam(), true));
  // The factory made the object before the load failed, so the caller has an empty tree and not
  // null.
  ASSERT_NE(tree.get(), nullptr);
  EXPECT_EQ(tree->GetNumNodes(), 0);
  EXPECT_EQ(tree->GetNode(0), nullptr);
  const BehaviorNode* node = nullptr;
  // The same record is refused through the shared cache, which uses the cheap load.
  EXPECT_FALSE(m_behavior->GetNodeRef(4100, 0, &node));
}

// The trees call each other in a cycle, so this test would not end if visited trees were not
// skipped.
TEST_F(BehaviorTest, CumulativeVersionCountsEveryCalledTreeOnce) {
  // 4096 (3) calls itself, 8192 (5), 256 (0x102: 2), a primitive with bit 15 set and a missing
  // tree; 256 calls 4096 again.
  EXPECT_EQ(m_behavior->GetCumulativeTreeVersion(4096), (3 << 16) + 3 + 5 + 2);
  // The same three trees give the same sum of 10 from either end; only the high part changes with
  // the starting tree, to 2 << 16 here.
  EXPECT_EQ(m_behavior->GetCumulativeTreeVersion(256), (2 << 16) + 2 + 3 + 5);
  EXPECT_EQ(m_behavior->GetCumulativeTreeVersion(8192), (5 << 16) + 5);
  // 6000 is in the local range, but no such tree exists, so both parts are 0.
  EXPECT_EQ(m_behavior->GetCumulativeTreeVersion(6000), 0);
}

TEST_F(BehaviorTest, TreeHeadersFollowTheirStructureVersion) {
  const struct {
    short id;
    int params, locals;
  } cases[] = {{4097, 4, 3}, {4098, 4, 0}, {4096, 0, 0}};
  // Trees 4097 and 4098 were both written with 6 parameters and read back with 4; only 4097 keeps
  // its 3 locals. 4096 was written with the defaults.
  for (const auto& c : cases) {
    ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
    ASSERT_TRUE(m_behavior->GetTree(c.id, tree.AsPPTypeParam(), true)) << c.id;
    EXPECT_EQ(tree->GetNumParams(), c.params) << c.id;
    EXPECT_EQ(tree->GetNumLocals(), c.locals) << c.id;
    EXPECT_EQ(tree->GetResID(), c.id);
  }
}

TEST_F(BehaviorTest, NamesIndexesAndCountsComeFromTheThreeSets) {
  const struct {
    const char* name;
    int id;
  } names[] = {{"wander", 4099}, {"WANDER", 4099}, {"lean", 8192},
               {"idle", 256},    {"sit", 4096},    {"nothing", 0}};
  // "wander" is in the local and the global set, and the local 4099 wins over 300 however it is
  // spelled.
  for (const auto& n : names) EXPECT_EQ(m_behavior->GetTreeIDByName(n.name), n.id) << n.name;
  EXPECT_EQ(m_behavior->GetTreeIDByNameFast("Lean"), 8192);

  EXPECT_EQ(m_behavior->CountTrees(Behavior::kGlobal), 2);
  // The count includes the raw chunk 4100, although it cannot be loaded as a tree.
  EXPECT_EQ(m_behavior->CountTrees(Behavior::kLocal), 5);
  EXPECT_EQ(m_behavior->CountTrees(Behavior::kSemiGlobal), 1);
  EXPECT_EQ(m_behavior->CountTrees(0), 0);
  ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
  // Indexes start at 1: the second global tree is 300, while 3 and 0 find nothing.
  ASSERT_TRUE(m_behavior->GetTreeByIndex(2, Behavior::kGlobal, tree.AsPPTypeParam()));
  EXPECT_EQ(tree->GetDataID().GetResourceID(), 300);
  EXPECT_FALSE(m_behavior->GetTreeByIndex(3, Behavior::kGlobal, tree.AsPPTypeParam()));
  EXPECT_FALSE(m_behavior->GetTreeByIndex(0, Behavior::kLocal, tree.AsPPTypeParam()));

  EXPECT_TRUE(m_behavior->IsNodeReachable(4099, 2));   // node 0 jumps to it
  EXPECT_TRUE(m_behavior->IsNodeReachable(4099, 0));   // node 2 jumps back (false target 0)
  EXPECT_FALSE(m_behavior->IsNodeReachable(4099, 1));  // nobody jumps to node 1
  // Index 3 is past the last node, and tree 4500 below cannot be loaded; both give false.
  EXPECT_FALSE(m_behavior->IsNodeReachable(4099, 3));
  EXPECT_FALSE(m_behavior->IsNodeReachable(4500, 0));
}

TEST_F(BehaviorTest, ConstantsComeFromTheNamespaceOfTheirId) {
  ObjectDataBehaviorConstants* c = nullptr;
  ASSERT_TRUE(m_behavior->GetConstants(4096, &c));
  EXPECT_EQ(c->GetValue(1), 12);
  // `held` takes a reference of its own, so the constants stay valid after the next line gives
  // back the one from GetConstants.
  ConsoleAutoRefCount<ObjectDataBehaviorConstants> held(c);
  c->Release();  // the caller's reference, now held by `held`
  ObjectDataBehaviorConstants* global = nullptr;
  ASSERT_TRUE(m_behavior->GetConstants(256, &global));
  EXPECT_EQ(global->GetValue(0), 8);
  global->Release();
  // 4097 is in the local range but "chair" has no constants with that ID; 100 is in no range at
  // all.
  EXPECT_FALSE(m_behavior->GetConstants(4097, &global));
  EXPECT_FALSE(m_behavior->GetConstants(100, &global));
  EXPECT_FALSE(m_behavior->GetConstants(4096, nullptr));
}

}  // namespace

namespace {

// The same trees from 'BHAV' resources of IFF files, with the IFF provider as the namespaces'
// default.
class IffBehaviorTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    // The database supplies only the namespaces here; the trees are put into IFF files that are
    // added to them afterwards.
    AddRequiredNamespaces(m_db);
    m_db.Namespace("desk");
    ASSERT_TRUE(Start(m_db));
    m_desk = Namespace("desk");
    const uint32_t global = ObjectFolder::GetGlobNamespaceID();
    IffWriter globalFile;
    globalFile.AddResource(IffType("BHAV"), 256, "Idle", BehaviorTestTree(4, {1, 2}).Bytes());
    AddIffMember(global, "global.iff", globalFile.Build());
    IffWriter deskFile;
    deskFile.AddResource(IffType("BHAV"), 4096, "Write", BehaviorTestTree(6, {256}).Bytes());
    std::vector<uint8_t> cut = BehaviorTestTree(1, {1, 2, 3}).Bytes();
    // One byte short, so the last of its three nodes is incomplete.
    cut.resize(cut.size() - 1);
    deskFile.AddResource(IffType("BHAV"), 4097, "Cut", cut);
    // Two definitions that differ in length: 196 bytes are accepted as a whole one, 100 bytes are
    // not.
    deskFile.AddResource(IffType("OBJD"), 5, "desk", std::vector<uint8_t>(196, 0x11));
    deskFile.AddResource(IffType("OBJD"), 6, "stub", std::vector<uint8_t>(100, 0x22));
    AddIffMember(m_desk, "desk.iff", deskFile.Build());
    // Has to come before CreateObject below, since the provider set for the namespace decides
    // which class of behaviour the factory makes.
    for (uint32_t ns : {global, m_desk})
      GetSmartDataFactory()->SetDataProvider(kIID_DefaultProvider, {ns, 0},
                                             ISmartDataFactory::kIFF);

    // No semi-global namespace is set, so that class has no file and counts no trees.
    m_selector.SetNamespaceID(m_desk);
    m_selector.SetResFileData(m_folder->FindResFileByString("desk"));
    ASSERT_TRUE(
        GetSmartDataFactory()->CreateObject(kIID_Behavior, m_desk, m_behavior.AsPPVoidParam()));
    m_behavior->Init(nullptr, &m_selector);
  }
  void TearDown() override {
    // As in BehaviorTest, the behaviour has to go before the base fixture shuts down.
    m_behavior = nullptr;
    ObjectDataTest::TearDown();
  }

  ObjectDatabaseWriter m_db;
  uint32_t m_desk = 0;
  ObjSelector m_selector;
  ConsoleAutoRefCount<Behavior> m_behavior;
};

TEST_F(IffBehaviorTest, TreesComeFromBhavResourcesAndSaveBack) {
  EXPECT_NE(dynamic_cast<IFFBehavior*>(m_behavior.get()), nullptr);
  // Counts resources without loading them, so the cut tree 4097 is included.
  EXPECT_EQ(m_behavior->CountTrees(Behavior::kLocal), 2);
  EXPECT_EQ(m_behavior->CountTrees(Behavior::kGlobal), 1);
  EXPECT_EQ(m_behavior->CountTrees(Behavior::kSemiGlobal), 0);  // no semi-global namespace
  EXPECT_EQ(m_behavior->GetTreeIDByName("write"), 4096);
  EXPECT_EQ(m_behavior->GetTreeIDByName("IDLE"), 256);
  EXPECT_EQ(m_behavior->GetTreeIDByName("lean"), 0);

  ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
  // Index 1 is the first resource, as with tree sets.
  ASSERT_TRUE(m_behavior->GetTreeByIndex(1, Behavior::kLocal, tree.AsPPTypeParam()));
  EXPECT_NE(dynamic_cast<IFFBehaviorTree*>(tree.get()), nullptr);
  EXPECT_EQ(tree->GetResID(), 4096);
  EXPECT_EQ(tree->GetTreeVersion(), 6);
  ASSERT_EQ(tree->GetNumNodes(), 1);
  EXPECT_EQ(tree->GetNode(0)->GetTreeID(), 256);
  StackString<64> name;
  ASSERT_TRUE(tree->GetResourceName(name));
  EXPECT_STREQ(name.c_str(), "Write");
  // Tree 4096 has version 6 and calls 256 of version 4, whose codes 1 and 2 call no trees: 393216
  // + 10 = 393226.
  EXPECT_EQ(m_behavior->GetCumulativeTreeVersion(4096), (6 << 16) + 6 + 4);

  // A resource shorter than the nodes it counts is no tree.
  EXPECT_FALSE(m_behavior->GetTree(4097, tree.AsPPTypeParam(), true));
  // No resource has the ID 4098, so this fails for absence, not for length.
  EXPECT_FALSE(m_behavior->GetTree(4098, tree.AsPPTypeParam(), true));

  // The two failed loads went into the same object, so it has to read 4096 again before it can be
  // saved.
  ASSERT_TRUE(m_behavior->GetTree(4096, tree.AsPPTypeParam(), true));
  ASSERT_TRUE(tree->SaveDataByID({m_desk, 4200}));
  ConsoleAutoRefCount<ObjectDataBehaviorTree> back;
  // `back` is a separate object, so the values must come from the saved resource and not from the
  // tree that wrote it.
  ASSERT_TRUE(m_behavior->GetTree(4200, back.AsPPTypeParam(), true));
  EXPECT_EQ(back->GetTreeVersion(), 6);
  EXPECT_EQ(back->GetNode(0)->GetTreeID(), 256);
  // The save added 4200 next to 4096 and 4097.
  EXPECT_EQ(m_behavior->CountTrees(Behavior::kLocal), 3);
}

// Loads definitions by ID, refuses a short and an absent one, then saves a new one and reads it
// back.
TEST_F(IffBehaviorTest, DefinitionsComeFromWholeObjdResources) {
  ConsoleAutoRefCount<ObjectDataObjDefinition> holder(new ObjectDataObjDefinition);
  ASSERT_TRUE(holder->LoadFromIFFByID(m_desk, 5));
  EXPECT_EQ(holder->GetResID(), 5);
  // Every byte of the resource is 0x11, so the value is the same in either byte order.
  EXPECT_EQ(static_cast<uint32_t>(holder->GetData()->guid), 0x11111111u);
  StackString<64> name;
  ASSERT_TRUE(holder->GetResourceName(&name));
  EXPECT_STREQ(name.c_str(), "desk");
  EXPECT_FALSE(holder->LoadFromIFFByID(m_desk, 6));  // 100 bytes: not a definition
  EXPECT_FALSE(holder->LoadFromIFFByID(m_desk, 7));

  ObjDefinition record{};
  record.guid = 0x5005;
  holder->SetObjDefinition(&record, false);
  name.copy("copy");
  // ID 7 was absent just above, so this save creates the resource that the next line loads.
  ASSERT_TRUE(holder->SaveToIFFFile(m_desk, 7, name));
  ASSERT_TRUE(holder->LoadFromIFFByID(m_desk, 7));
  EXPECT_EQ(static_cast<int32_t>(holder->GetData()->guid), 0x5005);
  // Without a namespace there is no file to save to.
  EXPECT_FALSE(holder->SaveToIFFFile(ObjectFolder::kNoNamespace, 7, name));
}

}  // namespace
