// A movie's byte-code as the player holds it, and the in-place resolution of its streams: the item
// slots of Push and DefineDictionary records turn from constant-file indices into script values.
//
// Reference fields (texts, arrays, function names) stay image offsets in memory: a 32-bit field
// cannot hold a host address, so readers add the image base when they use one. An item slot holds
// the index of its value in the image's value table, which is the running item counter at
// resolution; un-resolution writes the counter back, so a stream assembled with items numbered in
// stream order comes back byte for byte.
#pragma once

#include <cstdint>

class KelValue;

struct KelActionImage {
  uint8_t* base = nullptr;
  uint32_t size = 0;
  KelValue** values = nullptr;  // from the host allocator
  uint32_t valueCount = 0;
  uint32_t valueCapacity = 0;
};

// Moves on with every resolution, un-resolution and freeing of an image: what was cached from the
// bytes of a running image (the interpreter's names of its texts) is checked again after a change,
// since another image may then lie at the same place.
extern uint32_t gKelActionImageGeneration;

// Resolves the stream at `streamOffset`. False when the walk leaves the image, an item indexes past
// the constant table, or an item has a kind the byte-code does not use (such an item becomes the
// undefined value, so the stream can still be un-resolved).
bool KelResolveStream(KelActionImage& image, uint32_t streamOffset, const uint8_t* constFile,
                      uint32_t constSize, uint32_t& counter);
// Gives every item value back and writes the counter into its slot.
bool KelUnresolveStream(KelActionImage& image, uint32_t streamOffset, uint32_t& counter);
// Frees the value table (after un-resolution).
void KelFreeActionImage(KelActionImage& image);

// The value of a resolved item slot; the undefined value for an index past the table.
KelValue* KelImageItem(const KelActionImage& image, uint32_t index);
