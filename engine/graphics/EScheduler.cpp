#include "engine/graphics/EScheduler.h"

EScheduler* _pSched = nullptr;
