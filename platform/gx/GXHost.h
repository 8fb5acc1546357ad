// The host side of the graphics processor: the call recorder for tests, the number of host threads
// that draw, reading the EFB and an XFB back as RGB, and writing them as PNG files. Nothing of the
// game calls this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Resets every GX state as GXInit does and clears the EFB to black with depth 0xFFFFFF.
void GXHostReset();

// A stalled GPU: while on, the FIFO reads are reported as not idle (GXGetGPStatus) and the
// breakpoint, draw-done and draw-sync notices are held; turning it off gives what was held.
// GXHostReset ends a stall and drops what it held.
void GXHostSetStalled(bool stalled);
bool GXHostIsStalled();

// Host threads that draw (1 to 8; the pixels are the same for any number).
void GXHostSetRenderThreads(int threads);
int GXHostGetRenderThreads();
// The helper drawing threads are woken for queued work of at least this many pixels (the bounds
// of the triangles queued); less is drawn by the calling thread alone. Tests set 0 so that their
// small scenes are drawn by every thread.
void GXHostSetHelperDrawArea(uint64_t pixels);
uint64_t GXHostGetHelperDrawArea();

// The vertex work behind each draw (loading, transform, clipping, set-up and rasterising): on at
// start. Switched off, a draw's bytes are still checked against its vertex format and the GPU's
// state still changes, but nothing is transformed or drawn, so that a benchmark measures the side
// that submits the vertices. GXHostReset keeps the setting.
void GXHostSetRasterizerEnabled(bool on);
bool GXHostIsRasterizerEnabled();

// Pixels rasterised since the program started (inside triangles and the scissor, before depth and
// alpha tests; triangles that the coarse depth test skips whole are not rasterised): divided by the
// frame's pixels it gives the overdraw.
uint64_t GXHostRasterizedPixels();

// The recorder: with it on, every GX and GD call is noted as "Name(arg, ...)". The calls read back
// as a copy (another host thread may be adding to them).
void GXHostRecordCalls(bool on);
void GXHostClearRecordedCalls();
std::vector<std::string> GXHostRecordedCalls();

// The EFB rectangle (clamped to 640 x 528) as RGB bytes, row by row; false when it is empty.
bool GXHostReadEfb(int x, int y, int width, int height, std::vector<uint8_t>& rgb);
// An XFB of width x height pixels (Y0 Cb Y1 Cr per pair, width even) as RGB bytes.
bool GXHostXfbToRgb(const void* xfb, int width, int height, std::vector<uint8_t>& rgb);
// PNG files (8-bit RGB, fixed settings: the same pixels give the same bytes).
bool GXHostWriteXfbPng(const char* path, const void* xfb, int width, int height);
bool GXHostWriteEfbPng(const char* path, int x, int y, int width, int height);
