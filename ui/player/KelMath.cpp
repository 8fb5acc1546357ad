#include "ui/player/KelMath.h"

#include <cstring>

#include "ui/player/KelCXForm.h"
#include "ui/player/TAVRA_PoolManager.h"

KelMath::ClipStackEntry* KelMath::m_pStackBase = nullptr;
void* KelMath::m_pAllocatedBase = nullptr;
uint16_t KelMath::m_nStackCapacity = 0;
uint16_t KelMath::m_nStackCount = 0;

void KelMath::MatConvert(Mat44_t* out, const KelMatrix* m) {
  const Mat44_t result = {{{m->a, m->b, 0.0f, 0.0f},
                           {m->c, m->d, 0.0f, 0.0f},
                           {0.0f, 0.0f, 1.0f, 0.0f},
                           {m->tx, m->ty, 0.0f, 1.0f}}};
  *out = result;
}

void KelMath::MatMul2d(Mat44_t* out, const Mat44_t* a, const Mat44_t* b) {
  const Mat44_t A = *a;
  const Mat44_t B = *b;
  out->m[0][0] = B.m[0][0] * A.m[0][0] + B.m[0][1] * A.m[1][0];
  out->m[0][1] = B.m[0][0] * A.m[0][1] + B.m[0][1] * A.m[1][1];
  out->m[1][0] = B.m[1][0] * A.m[0][0] + B.m[1][1] * A.m[1][0];
  out->m[1][1] = B.m[1][0] * A.m[0][1] + B.m[1][1] * A.m[1][1];
  out->m[3][0] = B.m[3][0] * A.m[0][0] + B.m[3][1] * A.m[1][0] + A.m[3][0];
  out->m[3][1] = B.m[3][0] * A.m[0][1] + B.m[3][1] * A.m[1][1] + A.m[3][1];
}

void KelMath::ClipStackInit(unsigned capacity) {
  ClipStackShutdown();
  if (capacity == 0 || capacity > 0xFFFF || !gpNonGCPoolManager) return;
  const uint32_t bytes = capacity * sizeof(ClipStackEntry) + 16;
  m_pAllocatedBase = gpNonGCPoolManager->Allocate(bytes);
  if (!m_pAllocatedBase) return;
  const uintptr_t aligned = (reinterpret_cast<uintptr_t>(m_pAllocatedBase) + 15) & ~uintptr_t(15);
  m_pStackBase = reinterpret_cast<ClipStackEntry*>(aligned);
  m_nStackCapacity = uint16_t(capacity);
  m_nStackCount = 0;
  ClipStackMakeUnit();
}

void KelMath::ClipStackShutdown() {
  if (m_pAllocatedBase && gpNonGCPoolManager) {
    gpNonGCPoolManager->Deallocate(m_pAllocatedBase,
                                   uint32_t(m_nStackCapacity) * sizeof(ClipStackEntry) + 16);
  }
  m_pAllocatedBase = nullptr;
  m_pStackBase = nullptr;
  m_nStackCapacity = 0;
  m_nStackCount = 0;
}

KelMath::ClipStackEntry* KelMath::ClipStackPush() {
  if (!m_pStackBase || m_nStackCount + 1 >= m_nStackCapacity) return nullptr;
  ++m_nStackCount;
  return ClipStackGetTop();
}

KelMath::ClipStackEntry* KelMath::ClipStackPushUnit() {
  ClipStackEntry* top = ClipStackPush();
  if (top) ClipStackMakeUnit();
  return top;
}

void KelMath::ClipStackPop() {
  if (m_nStackCount > 0) --m_nStackCount;
}

KelMath::ClipStackEntry* KelMath::ClipStackGetTop() {
  return m_pStackBase ? &m_pStackBase[m_nStackCount] : nullptr;
}

void KelMath::ClipStackMakeUnit() {
  ClipStackEntry* top = ClipStackGetTop();
  if (!top) return;
  std::memset(&top->matrix, 0, sizeof(top->matrix));
  for (int i = 0; i < 4; ++i) top->matrix.m[i][i] = 1.0f;
  top->scale = 0xFFFFFFFFu;
  top->translate = 0;
}
