/*
 * Maps the event onto its base semaphore: Wait acquires, with a zero timeout for a poll, and
 * Signal releases.
 */
#include "engine/core/EEvent.h"

EEvent::EEvent(int max) { Create(max, 0); }

EEvent::~EEvent() { Destroy(); }

bool EEvent::Wait(bool block) { return Acquire(block ? kInfinite : 0); }

void EEvent::Signal() { Release(); }
