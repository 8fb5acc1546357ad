/*
 * Hands out fixed blocks from pools and builds linked lists, systems and emitters out of them. A
 * block moves between its pool's free and used lists, and the structures above refer to one
 * another by raw pointers, so teardown order matters: contents go first, then the node or list
 * that led to them, then the owner's block. Destroying a system runs down through its emitter
 * list, whose node callback destroys each emitter, which in turn gives back its particles and its
 * own list. An emitter can also leave alone, by being unregistered before it is destroyed.
 */
#include "engine/effects/ParticleSystemLists.h"

#include <cstring>

Pool* g_LLMemPool = nullptr;
Pool* g_LLNodeMemPool = nullptr;
Pool* g_pPSystemPool = nullptr;
Pool* g_pPEmitterPool = nullptr;
Pool* g_pParticlePool = nullptr;
LLNode* g_LLTracerStack[kLLTracerStackSize] = {};
int32_t g_LLTracerStackIndex = 0;

namespace {

// The header lies directly before the payload, so only a pointer that PoolAlloc returned may come
// in here.
PoolBlock* ListsBlockOf(void* payload) { return static_cast<PoolBlock*>(payload) - 1; }

void ListsCopyName(char* to, int size, const char* from) {
  int i = 0;
  // Stops one short of size to leave room for the terminator: 128 bytes hold at most 127
  // characters. A null source gives an empty string.
  for (; from != nullptr && from[i] != '\0' && i < size - 1; ++i) to[i] = from[i];
  to[i] = '\0';
}

// Takes every particle node off the emitter's list, giving the particle and the node back.
void ListsFreeParticles(PEmitter* emitter) {
  LL* list = emitter->particles;
  if (list == nullptr) return;
  while (list->head != nullptr) {
    LLNode* node = list->head;
    LLRemoveNode(list, node);
    if (node->data != nullptr) PoolFree(g_pParticlePool, node->data);
    if ((node->flags & LLNode::kNotPooled) == 0) PoolFree(g_LLNodeMemPool, node);
  }
}

// The emitter list's node callback: the node is already off the list, so the emitter is no
// longer registered when it is destroyed (it must not destroy the node a second time).
void ListsDestroyEmitterNode(void** data, LLNode*) {
  PEmitter* emitter = static_cast<PEmitter*>(*data);
  emitter->node = nullptr;
  emitter->system = nullptr;
  PEmitterDestroy(&emitter);
  *data = nullptr;
}

}  // namespace

void* PoolAlloc(Pool* pool) {
  if (pool == nullptr || pool->freeList == nullptr) return nullptr;
  PoolBlock* block = pool->freeList;
  pool->freeList = block->next;
  if (pool->freeList != nullptr) pool->freeList->prev = nullptr;
  block->prev = nullptr;
  block->next = pool->usedList;
  if (pool->usedList != nullptr) pool->usedList->prev = block;
  pool->usedList = block;
  ++pool->inUse;
  // The payload is not cleared and may hold what its last user left, so callers set the fields
  // themselves.
  return block + 1;
}

int32_t PoolFree(Pool* pool, void* payload) {
  if (pool == nullptr || payload == nullptr || pool->inUse <= 0) return -1;
  PoolBlock* block = ListsBlockOf(payload);
  if (block->prev != nullptr) block->prev->next = block->next;
  if (block->next != nullptr) block->next->prev = block->prev;
  // This has to read block->next before the free list's link overwrites it below.
  if (pool->usedList == block) pool->usedList = block->next;
  block->prev = nullptr;
  block->next = pool->freeList;
  if (pool->freeList != nullptr) pool->freeList->prev = block;
  pool->freeList = block;
  return pool->inUse--;
}

int LLCreate(LL** out, const char* name, LLDestroyNodeFn destroyNode) {
  void* memory = PoolAlloc(g_LLMemPool);
  if (memory == nullptr) return -2;
  LL* list = static_cast<LL*>(memory);
  std::memset(list, 0, sizeof(LL));
  ListsCopyName(list->name, LL::kNameSize, name);
  list->destroyNode = destroyNode;
  *out = list;
  return 0;
}

void LLRemoveNode(LL* list, LLNode* node) {
  if (list == nullptr || node == nullptr) return;
  if (node->prev != nullptr) node->prev->next = node->next;
  if (node->next != nullptr) node->next->prev = node->prev;
  if (list->head == node) list->head = node->next;
  if (list->tail == node) list->tail = node->prev;
  // A cursor on the removed node moves on to its successor, which must happen before the node's
  // links are cleared.
  if (list->cursor == node) list->cursor = node->next;
  if (list->count > 0) --list->count;
  node->next = nullptr;
  node->prev = nullptr;
}

void LLDestroyNode(LL* list, LLNode* node) {
  if (list == nullptr || node == nullptr) return;
  LLRemoveNode(list, node);
  // The callback gets the address of the data so that it can null it, as ListsDestroyEmitterNode
  // does.
  if (list->destroyNode != nullptr && node->data != nullptr &&
      (node->flags & (LLNode::kNoCallback | LLNode::kNotPooled)) == 0)
    list->destroyNode(&node->data, node);
  if ((node->flags & LLNode::kNotPooled) == 0) PoolFree(g_LLNodeMemPool, node);
}

void LLDestroy(LL** ref) {
  LL* list = *ref;
  if (list == nullptr) return;
  // Destroys nest: emptying a system's list destroys emitters, and each destroys its particle
  // list. The pop is made only after a successful push, so a full stack never costs an outer list
  // its saved cursor.
  const bool saved = LLTracerPush(list) == 0;
  while (list->head != nullptr) LLDestroyNode(list, list->head);
  if (saved) LLTracerPop(list);
  PoolFree(g_LLMemPool, list);
  *ref = nullptr;
}

int LLTracerPush(LL* list) {
  if (g_LLTracerStackIndex >= kLLTracerStackSize) return -1;
  g_LLTracerStack[g_LLTracerStackIndex++] = list->cursor;
  return 0;
}

int LLTracerPop(LL* list) {
  if (g_LLTracerStackIndex <= 0) return -1;
  list->cursor = g_LLTracerStack[--g_LLTracerStackIndex];
  return 0;
}

int PSystemCreate(PSystem** out, const char* name) {
  void* memory = PoolAlloc(g_pPSystemPool);
  if (memory == nullptr) return -1;
  PSystem* system = static_cast<PSystem*>(memory);
  system->emitters = nullptr;
  if (LLCreate(&system->emitters, name, ListsDestroyEmitterNode) != 0) {
    PoolFree(g_pPSystemPool, system);
    return -1;
  }
  *out = system;
  return 0;
}

void PSystemDestroy(PSystem** ref) {
  PSystem* system = *ref;
  if (system == nullptr) return;
  LLDestroy(&system->emitters);
  PoolFree(g_pPSystemPool, system);
  *ref = nullptr;
}

void PSystemIsEmpty(PSystem* system) {
  if (system == nullptr || system->emitters == nullptr) return;
  LL* list = system->emitters;
  list->cursor = list->head;
  // The answer is left in the cursor: the first node without data, or null when the list is empty
  // or every node has data.
  while (list->cursor != nullptr && list->cursor->data != nullptr)
    list->cursor = list->cursor->next;
}

void PSystemClean(PSystem* system) {
  if (system == nullptr || system->emitters == nullptr) return;
  LLNode* node = system->emitters->head;
  while (node != nullptr) {
    // Unregistering frees the node, so its successor is read first.
    LLNode* next = node->next;
    PEmitter* emitter = static_cast<PEmitter*>(node->data);
    if (emitter != nullptr) {
      PEmitterReset(emitter);
      // Runs after the particles are gone but while the emitter is still registered and its block
      // still in use.
      if (emitter->callback != nullptr) emitter->callback(emitter->userData);
      PEmitterUnReg(system, emitter);
      PEmitterDestroy(&emitter);
    }
    node = next;
  }
}

void PEmitterReset(PEmitter* emitter) {
  if (emitter == nullptr) return;
  ListsFreeParticles(emitter);
  emitter->value0 = 0.0f;
  emitter->value1 = 0.0f;
  emitter->flags |= 0x2 | 0x4;
}

void PEmitterUnReg(PSystem* system, PEmitter* emitter) {
  if (emitter == nullptr) return;
  if (emitter->node != nullptr && system != nullptr) {
    // Without this flag the list's callback would destroy the emitter here, while this method and
    // its caller still use it.
    emitter->node->flags |= LLNode::kNoCallback;
    LLDestroyNode(system->emitters, emitter->node);
  }
  emitter->node = nullptr;
  emitter->system = nullptr;
}

void PEmitterDestroy(PEmitter** ref) {
  PEmitter* emitter = *ref;
  if (emitter == nullptr) return;
  if (emitter->node != nullptr) PEmitterUnReg(emitter->system, emitter);
  // Comes before LLDestroy, which by itself returns the nodes and leaves their data to the list's
  // callback.
  ListsFreeParticles(emitter);
  LLDestroy(&emitter->particles);
  // PoolFree rewrites only the block header, so this mark stays readable in the freed emitter
  // until the block is reused.
  ListsCopyName(emitter->name, PEmitter::kNameSize, "DELETED");
  PoolFree(g_pPEmitterPool, emitter);
  *ref = nullptr;
}
