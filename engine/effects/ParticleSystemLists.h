// Named doubly linked lists with pooled nodes, and the list-based particle systems organised on
// them: a system (PSystem) is a list of emitters (PEmitter), and each emitter a list of particles.
// The five pools the lists, nodes, systems, emitters and particles come from are not created by
// this program, so every allocation fails cleanly: PSystemCreate answers -1, LLCreate -2, and the
// clean-up calls receive null systems.
#pragma once

#include <cstdint>

// A pool of equal blocks: each block is a header (links and two words) and then the payload.
struct PoolBlock {
  PoolBlock* next;
  PoolBlock* prev;
  uint32_t word0;
  uint32_t word1;
};

struct Pool {
  int32_t inUse;
  PoolBlock* freeList;
  PoolBlock* usedList;
};

struct LLNode {
  // Flag bits: the node is not the node pool's (never freed); the destroy callback is not called.
  static constexpr uint32_t kNotPooled = 0x80000000u;
  static constexpr uint32_t kNoCallback = 0x40000000u;

  LLNode* next;
  LLNode* prev;
  void* data;
  uint32_t flags;
};

// Called with the address of the node's data and the node when a node is destroyed.
typedef void (*LLDestroyNodeFn)(void** data, LLNode* node);

struct LL {
  static constexpr int kNameSize = 128;

  char name[kNameSize];
  int32_t count;
  LLNode* head;
  LLNode* tail;
  LLNode* cursor;
  LLDestroyNodeFn destroyNode;
};

struct PSystem;

struct PEmitter {
  static constexpr int kNameSize = 32;

  uint32_t flags;
  LL* particles;
  float value0;
  float value1;
  char name[kNameSize];
  LLNode* node;  // registers the emitter in its system
  void (*callback)(void* userData);
  void* userData;
  PSystem* system;
};

struct PSystem {
  LL* emitters;
};

extern Pool* g_LLMemPool;
extern Pool* g_LLNodeMemPool;
extern Pool* g_pPSystemPool;
extern Pool* g_pPEmitterPool;
extern Pool* g_pParticlePool;

constexpr int kLLTracerStackSize = 8;
extern LLNode* g_LLTracerStack[kLLTracerStackSize];
extern int32_t g_LLTracerStackIndex;

// The payload of the first free block (moved to the front of the used list), or null.
void* PoolAlloc(Pool* pool);
// The previous number in use, or -1 when nothing is in use (nothing changes then).
int32_t PoolFree(Pool* pool, void* payload);

// 0, or -2 when no list block is free.
int LLCreate(LL** out, const char* name, LLDestroyNodeFn destroyNode);
void LLRemoveNode(LL* list, LLNode* node);
void LLDestroyNode(LL* list, LLNode* node);
void LLDestroy(LL** ref);
// 0, or -1 when 8 cursors are saved already (push) or none is (pop).
int LLTracerPush(LL* list);
int LLTracerPop(LL* list);

// 0, or -1 when no system block is free (or its emitter list cannot be made).
int PSystemCreate(PSystem** out, const char* name);
void PSystemDestroy(PSystem** ref);
void PSystemIsEmpty(PSystem* system);
void PSystemClean(PSystem* system);
void PEmitterReset(PEmitter* emitter);
void PEmitterUnReg(PSystem* system, PEmitter* emitter);
void PEmitterDestroy(PEmitter** ref);
