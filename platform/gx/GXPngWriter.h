// PNG output over libpng with fixed settings (compression level 6, default filters, no time or
// text chunks), so that the same pixels always give the same file bytes.
#pragma once

#include <cstdint>
#include <vector>

// Encodes 8-bit RGB rows into PNG bytes; false when libpng reports an error.
bool GXPngEncodeRgb(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out);
// Writes the encoding to a file; false on any failure.
bool GXPngWriteRgb(const char* path, const uint8_t* rgb, int width, int height);
// Decodes an 8-bit RGB or RGBA PNG file into RGB rows (for comparing with golden images).
bool GXPngReadRgb(const char* path, std::vector<uint8_t>& rgb, int* width, int* height);
