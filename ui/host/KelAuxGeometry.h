// The host's drawing data of loaded movies: each movie's geometry file (the bundle entry
// "<movie>.geo", big-endian, used in place with its offsets relocated into relative pointers),
// the movie's character table (rendering-unit entries and textures by character id), the 350
// texture slots, and the current vertex matrix and colour transform the fills are drawn with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/player/KelUserFunctions.h"

class ERC;
class EShader;

// One rendering unit: a fill of triangles (kind 1 solid, 4 or 5 textured).
struct KelAuxUnit {
  BE<int32_t> kind;
  BE<int32_t> triangleCount;
  RelPtr<BE<float>> vertices;  // three (x, y) pairs per triangle
  BE<uint32_t> colour;         // 0xAARRGGBB
  uint8_t unread[64];
  BE<int32_t> textureCharacter;  // at 80
  BE<int32_t> textureHandle;     // at 84, written by the host
  BE<float> texCoords[4];     // s0, t0, s1, t1
};
static_assert(sizeof(KelAuxUnit) == 104);
static_assert(offsetof(KelAuxUnit, textureCharacter) == 80);

// The units one shape character draws with.
struct KelAuxUnitEntry {
  BE<int32_t> characterId;
  BE<int32_t> unitCount;
  RelPtr<RelPtr<KelAuxUnit>> units;
};
static_assert(sizeof(KelAuxUnitEntry) == 12);

struct KelAuxTextureMapRecord {
  BE<int32_t> characterId;
  BE<int32_t> textureIndex;
};

struct KelAuxGeometry {
  uint8_t unread[24];
  BE<int32_t> unitEntryCount;
  RelPtr<KelAuxUnitEntry> unitEntries;
  BE<int32_t> textureMapCount;
  RelPtr<KelAuxTextureMapRecord> textureMap;
  // One word per texture index (as many as texture map records): -1 not loaded, else the slot.
  RelPtr<BE<int32_t>> textureSlots;
};
static_assert(sizeof(KelAuxGeometry) == 44);

// Character ids a geometry may name (the movie's character table is no larger).
constexpr int kKelAuxMaxCharacterId = 0xFFFF;

// Checks the geometry file of `size` bytes and relocates it in place: every count, offset, id and
// index must lie within the file (an offset aligned and its whole record inside); bad geometry is
// left untouched and refused. On success the file becomes the layer's geometry and its unit
// entries enter the layer's character table.
bool KelAuxRelocateGeometry(uint8_t* file, uint32_t size, KelAuxLayerInfo* layer);
// Lets the layer's geometry go: the last record using it puts it back into its stored form.
void KelAuxReleaseGeometry(KelAuxLayerInfo* layer);
// Asks the layer's bundle for "<movieName>.geo": no entry is no geometry (true); bad geometry
// fails (false).
bool _loadGeometry(const char* movieName, KelAuxLayerInfo* layer);

// Host slots.
void* KelAuxLoadRenderingUnit(void* hostHandle, int characterId);
void KelAuxDrawRenderingUnit(void* unitEntry, KelMaskRenderOperation op, int level);
void KelAuxSetVertexMatrix(KelMatrix* m);
void KelAuxSetColourTransform(KelCXForm* cx);
int KelAuxLoadTexture(void* hostHandle, int characterId);
void KelAuxFreeTexture(int slot);
void KelAuxBindTexture(void* hostHandle, int characterId, int handle);

// The texture slots: the handle the player holds is the slot number. A slot holds the bundle's
// texture "%03d.tgq" (by texture index, or by character id when the id is not mapped) and the
// one-pass shader made over it; a slot whose texture the bundle lacks has no shader and its fills
// draw nothing.
constexpr int kKelAuxTextureSlots = 350;
bool KelAuxTextureSlotInUse(int slot);
EShader* KelAuxTextureSlotShader(int slot);
// Frees every slot (host start-up and shut-down).
void KelAuxResetTextureSlots();

// The render context of the current frame, which the viewer sets; null: nothing is emitted (the
// mask depth still moves).
void KelAuxPCZemGL_SetRC(ERC* rc);
ERC* KelAuxPCZemGL_GetRC();
// The vertex matrix becomes the identity.
void KelAuxPCZemGL_VertexMatrixId();

// The colour of a fill under the current colour transform, as red, green, blue, alpha (0..255).
void GetScaledVertexColor(int out[4], uint32_t colour);

// The mask depth of shape masks (the viewer resets it each frame) and the UI draw switch.
extern int iUseStencil;
extern int iUseStencilCCR;
extern bool gbDrawUI;
// Fills emitted with drawing on (counted also without a frame context).
extern int gKelAuxFillsDrawn;
