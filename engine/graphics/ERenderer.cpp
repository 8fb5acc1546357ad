/*
 * Holds the one pointer through which other code finds the renderer.
 */
#include "engine/graphics/ERenderer.h"

ERenderer* _pRend = nullptr;

ERenderer* GetCurrentRenderer() { return _pRend; }
