// Encoders for the graphics processor's tiled texture formats: linear RGBA8 pixels (bytes r, g, b,
// a, row by row) to the console's texture image bytes, and palettes to big-endian palette entries.
// Used by tests and by the sample-data builder.
#pragma once

#include <cstdint>
#include <vector>

// Direct formats: GX_TF_I4, I8, IA8, RGB565, RGB5A3, RGBA8 and CMPR. Intensity formats take the
// red byte (and IA8 the alpha byte). Returns false for another format or an empty image.
bool GXTexEncode(int format, const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);

// Colour-index formats GX_TF_C4 and GX_TF_C8: one index byte a pixel (C4 keeps the low 4 bits).
bool GXTexEncodeIndexed(int format, const uint8_t* indices, int width, int height,
                        std::vector<uint8_t>& out);

// A palette of RGBA8 entries in a palette format (GX_TL_IA8, GX_TL_RGB565, GX_TL_RGB5A3).
bool GXTexEncodePalette(int tlutFormat, const uint8_t* rgba, int entries,
                        std::vector<uint8_t>& out);
