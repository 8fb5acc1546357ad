// Building display lists in memory, in the console's command format, for GXCallDisplayList.
#pragma once

#include <cstdint>

struct GDLObj {
  uint8_t* start;
  uint32_t length;
  uint8_t* ptr;  // next byte to write
  uint8_t* top;  // end of the buffer
};

void GDInitGDLObj(GDLObj* dl, void* start, uint32_t length);
void GDSetCurrent(GDLObj* dl);
GDLObj* GDGetCurrent();
// Starts a draw: the primitive with the vertex format, then the vertex count (big-endian).
void GDBegin(uint8_t primitive, uint8_t vtxFmt, uint16_t nverts);
void GDEnd();
void GDWrite_u8(uint8_t v);
void GDWrite_u16(uint16_t v);
void GDWrite_u32(uint32_t v);
void GDWrite_f32(float v);
// Pads the list with no-ops to a multiple of 32 bytes.
void GDPadCurr32();
// Makes the written bytes visible to the GPU (the host shares memory: nothing to do).
void GDFlushCurrToMem();
// Bytes written so far.
uint32_t GDGetCurrOffset();
// True when a write ran past the end of the buffer (the bytes that did not fit were dropped).
bool GDOverflowed();
