/*
 * Defines the global save-device pointer, which starts out null.
 */
#include "engine/ngc/EMemoryCard.h"

EMemoryCard* _pMemoryCard = nullptr;
