// What the engine frees when one of its heaps runs short: the unreferenced resources of the heap's
// resource manager, then a graphics flush where the heap holds what the GPU reads. Installed into
// the heaps' free-memory callbacks (base/memory/HeapFreeMemory.h) by the console's memory set-up.
#pragma once

#include <cstdint>

// Registers the handlers below for their heaps.
void InstallEngineHeapFreeMemory();

// The loader frees the unreferenced resources that lie outside each manager's own heap; when any
// were freed the graphics are flushed. True when something was freed.
bool ResourceHeapFreeUnreferenced(uint32_t size);
// FreeMemory(size, texture manager), then the graphics flush when it freed something.
bool TextureHeapFreeUnreferenced(uint32_t size);
// FreeMemory(size, model manager), then the graphics flush when it freed something.
bool ModelHeapFreeUnreferenced(uint32_t size);
// FreeMemory(size, shader manager).
bool ShaderHeapFreeUnreferenced(uint32_t size);
// FreeMemory(size, animation manager).
bool AnimationHeapFreeUnreferenced(uint32_t size);
// FreeMemory(size, flash manager); serves the flashes heap and the vector-UI player's heap.
bool FlashesHeapFreeUnreferenced(uint32_t size);
// Repeats the sound-event manager's MakeSpace while it frees something and less than `size` has
// been freed in all; true when anything was freed.
bool AudioHeapFreeUnreferenced(uint32_t size);
