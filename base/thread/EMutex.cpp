/*
 * The overloads with file and line go through the virtual Acquire and Release, so a derived
 * class's overrides apply to them too.
 */
#include "base/thread/EMutex.h"

EMutex::EMutex() { m_semaphore.Create(1, 1); }

EMutex::~EMutex() = default;

bool EMutex::Acquire(const char* file, int line, unsigned int timeout) { return Acquire(timeout); }

bool EMutex::Release(const char* file, int line) { return Release(); }
