// Which allocations go through the named heaps (see README.md in this folder):
// - `new (heap) T` and `new (heap) T[n]` always allocate on the given heap.
// - Plain `new`/`new[]` allocate on MainHeap in a program that asks for it by defining
//   QvPlainNewOnHeaps() to return true (the game program does); elsewhere (tests, tools) they use
//   the host's malloc.
// - Every `delete` gives a block inside the heap arenas back to its heap or pool (found from
// MainHeap)
//   and any other block to the host's free, so objects made on a heap may be deleted anywhere.
// - malloc/free stay the host's.
#pragma once

// Defined weakly to return false; the game program's own definition returns true.
bool QvPlainNewOnHeaps();

// Gives a block back to its heap or pool when the heap arenas hold it, else to the host's free.
void QvFreeAnywhere(void* p);
