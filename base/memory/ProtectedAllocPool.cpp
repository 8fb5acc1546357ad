/*
 * Passes the pool's shape on to FastAllocPool and names its type; the locking lives inline in the
 * header.
 */
#include "base/memory/ProtectedAllocPool.h"

ProtectedAllocPool::ProtectedAllocPool(const char* name, void* buffer, uint32_t blockSize,
                                       uint32_t blockCount)
    : FastAllocPool(name, buffer, blockSize, blockCount) {}

ProtectedAllocPool::~ProtectedAllocPool() = default;

const char* ProtectedAllocPool::GetPoolType() const { return "ProtectedAllocPool"; }
