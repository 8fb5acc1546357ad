/*
 * Holds the scheduler pointer and the base's disposal of display lists.
 */
#include "engine/graphics/EScheduler.h"

#include "engine/graphics/EGraphics.h"

EScheduler* _pSched = nullptr;

void EScheduler::QueueDisplayList(EDL* list, bool destroyAfter) {
  if (destroyAfter && _pGfx != nullptr) _pGfx->Destroy(list);
}
