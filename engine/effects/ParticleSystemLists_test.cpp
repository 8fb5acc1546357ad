// The pooled lists and the list-based particle systems: without pools everything fails cleanly;
// with pools, nodes, lists, systems and emitters come and go without losing a block, the callbacks
// run once per node with data, and the cursor stack holds eight.
#include "engine/effects/ParticleSystemLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A pool of `count` blocks of `payload` bytes over memory of its own.
class ListsTestPool {
 public:
  ListsTestPool(size_t payload, int count)
      : m_stride((sizeof(PoolBlock) + payload + 15) / 16 * 16), m_memory(m_stride * count) {
    pool.inUse = 0;
    pool.usedList = nullptr;
    pool.freeList = nullptr;
    for (int i = count - 1; i >= 0; --i) {
      auto* block = reinterpret_cast<PoolBlock*>(m_memory.data() + m_stride * i);
      block->prev = nullptr;
      block->next = pool.freeList;
      if (pool.freeList != nullptr) pool.freeList->prev = block;
      pool.freeList = block;
    }
  }
  Pool pool;

 private:
  size_t m_stride;
  std::vector<unsigned char> m_memory;
};

// Installs the pools for one test and puts the globals back afterwards.
class ParticleSystemListsTest : public testing::Test {
 protected:
  void SetUp() override {
    m_saved[0] = g_LLMemPool, m_saved[1] = g_LLNodeMemPool, m_saved[2] = g_pPSystemPool;
    m_saved[3] = g_pPEmitterPool, m_saved[4] = g_pParticlePool;
  }
  void TearDown() override {
    g_LLMemPool = m_saved[0], g_LLNodeMemPool = m_saved[1], g_pPSystemPool = m_saved[2];
    g_pPEmitterPool = m_saved[3], g_pParticlePool = m_saved[4];
    g_LLTracerStackIndex = 0;
  }
  void InstallPools() {
    g_LLMemPool = &m_lists.pool;
    g_LLNodeMemPool = &m_nodes.pool;
    g_pPSystemPool = &m_systems.pool;
    g_pPEmitterPool = &m_emitters.pool;
    g_pParticlePool = &m_particles.pool;
  }
  // A node of the node pool holding `data`, appended to the list.
  static LLNode* Append(LL* list, void* data) {
    auto* node = static_cast<LLNode*>(PoolAlloc(g_LLNodeMemPool));
    node->data = data;
    node->flags = 0;
    node->next = nullptr;
    node->prev = list->tail;
    if (list->tail != nullptr) list->tail->next = node;
    if (list->head == nullptr) list->head = node;
    list->tail = node;
    ++list->count;
    return node;
  }

  Pool* m_saved[5] = {};
  ListsTestPool m_lists{sizeof(LL), 8};
  ListsTestPool m_nodes{sizeof(LLNode), 16};
  ListsTestPool m_systems{sizeof(PSystem), 2};
  ListsTestPool m_emitters{sizeof(PEmitter), 4};
  ListsTestPool m_particles{16, 16};
};

TEST_F(ParticleSystemListsTest, WithoutPoolsEverythingFailsCleanly) {
  PSystem* system = reinterpret_cast<PSystem*>(0x1);
  EXPECT_EQ(PSystemCreate(&system, "textpsys"), -1);
  EXPECT_EQ(system, reinterpret_cast<PSystem*>(0x1));  // left unset
  LL* list = nullptr;
  EXPECT_EQ(LLCreate(&list, "list", nullptr), -2);
  EXPECT_EQ(list, nullptr);
  PSystemClean(nullptr);
  PSystem* none = nullptr;
  PSystemDestroy(&none);
  EXPECT_EQ(PoolAlloc(nullptr), nullptr);
  ListsTestPool empty(8, 1);
  int payload = 0;
  EXPECT_EQ(PoolFree(&empty.pool, &payload), -1);  // nothing in use
  EXPECT_EQ(empty.pool.inUse, 0);
}

void ListsCountingCallback(void** data, LLNode* node) {
  ++*static_cast<int*>(*data);
  EXPECT_EQ(&node->data, data);
}

TEST_F(ParticleSystemListsTest, DestroyingAListCallsBackOncePerNodeAndReturnsEveryBlock) {
  InstallPools();
  LL* list = nullptr;
  ASSERT_EQ(LLCreate(&list, "three", ListsCountingCallback), 0);
  EXPECT_STREQ(list->name, "three");
  const int nodesBefore = m_nodes.pool.inUse;
  int calls = 0;
  for (int i = 0; i < 3; ++i) Append(list, &calls);
  LLNode* silent = Append(list, &calls);
  silent->flags = LLNode::kNoCallback;
  EXPECT_EQ(m_nodes.pool.inUse, nodesBefore + 4);
  LLDestroy(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(m_nodes.pool.inUse, nodesBefore);
  EXPECT_EQ(m_lists.pool.inUse, 0);
  EXPECT_EQ(g_LLTracerStackIndex, 0);

  // Removing the only node empties the list.
  ASSERT_EQ(LLCreate(&list, "one", nullptr), 0);
  LLNode* only = Append(list, &calls);
  LLRemoveNode(list, only);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  EXPECT_EQ(list->count, 0);
  LLRemoveNode(list, only);  // again: the count stays at 0
  EXPECT_EQ(list->count, 0);
  PoolFree(g_LLNodeMemPool, only);
  LLDestroy(&list);
}

TEST_F(ParticleSystemListsTest, CursorStackHoldsEight) {
  InstallPools();
  LL* list = nullptr;
  ASSERT_EQ(LLCreate(&list, "cursor", nullptr), 0);
  int data = 0;
  LLNode* a = Append(list, &data);
  list->cursor = a;
  for (int i = 0; i < kLLTracerStackSize; ++i) EXPECT_EQ(LLTracerPush(list), 0);
  EXPECT_EQ(LLTracerPush(list), -1);
  list->cursor = nullptr;
  EXPECT_EQ(LLTracerPop(list), 0);
  EXPECT_EQ(list->cursor, a);
  g_LLTracerStackIndex = 0;
  EXPECT_EQ(LLTracerPop(list), -1);
  LLDestroy(&list);
}

void ListsEmitterDone(void* userData) { ++*static_cast<int*>(userData); }

TEST_F(ParticleSystemListsTest, SystemsCleanAndDestroyTheirEmitters) {
  InstallPools();
  PSystem* system = nullptr;
  ASSERT_EQ(PSystemCreate(&system, "textpsys"), 0);
  int done = 0;
  auto makeEmitter = [&](const char* name) {
    auto* e = static_cast<PEmitter*>(PoolAlloc(g_pPEmitterPool));
    std::memset(e, 0, sizeof(PEmitter));
    std::strcpy(e->name, name);
    EXPECT_EQ(LLCreate(&e->particles, name, nullptr), 0);
    for (int i = 0; i < 2; ++i) Append(e->particles, PoolAlloc(g_pParticlePool));
    e->value0 = 3.0f;
    e->callback = ListsEmitterDone;
    e->userData = &done;
    e->system = system;
    e->node = Append(system->emitters, e);
    return e;
  };
  makeEmitter("smoke");
  makeEmitter("sparks");
  EXPECT_EQ(m_particles.pool.inUse, 4);
  PSystemIsEmpty(system);
  EXPECT_EQ(system->emitters->cursor, nullptr);  // walked to the end: every node has data
  PSystemClean(system);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(system->emitters->count, 0);
  EXPECT_EQ(m_emitters.pool.inUse, 0);
  EXPECT_EQ(m_particles.pool.inUse, 0);
  EXPECT_EQ(m_nodes.pool.inUse, 0);

  // Destroying a system with emitters destroys each through the list's callback, once.
  makeEmitter("rain");
  PSystemDestroy(&system);
  EXPECT_EQ(system, nullptr);
  EXPECT_EQ(m_emitters.pool.inUse, 0);
  EXPECT_EQ(m_nodes.pool.inUse, 0);
  EXPECT_EQ(m_lists.pool.inUse, 0);
  EXPECT_EQ(m_systems.pool.inUse, 0);
}

}  // namespace
