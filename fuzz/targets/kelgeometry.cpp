// Movie geometry files as the host loads them from a movie's bundle: the loader checks the file
// and relocates it in place (or refuses it); a relocated file's shapes are drawn, its textures
// loaded and bound, and on release the file returns to its stored form and loads again.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "ui/host/KelAuxGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint32_t> words((size + 3) / 4, 0);
  if (size) std::memcpy(words.data(), data, size);
  auto* file = reinterpret_cast<uint8_t*>(words.data());
  KelAuxLayerInfo& layer = gKelAuxLayerInfo[0];
  layer = KelAuxLayerInfo{};
  layer.inUse = 1;
  KelAuxResetTextureSlots();
  if (KelAuxRelocateGeometry(file, uint32_t(size), &layer)) {
    gbDrawUI = false;
    for (size_t id = 0; id < layer.characters.size(); ++id) {
      void* entry = KelAuxLoadRenderingUnit(&layer, int(id));
      for (KelMaskRenderOperation op : {kKelMaskAdd, kKelMaskDraw, kKelMaskRemove}) {
        KelAuxDrawRenderingUnit(entry, op, 0);
      }
    }
    for (int id = 0; id < 16; ++id) {
      const int slot = KelAuxLoadTexture(&layer, id);
      if (slot >= 0) KelAuxBindTexture(&layer, id, slot);
    }
    for (int slot = 0; slot < 16; ++slot) KelAuxFreeTexture(slot);
    gbDrawUI = true;
    KelAuxReleaseGeometry(&layer);
    // Released, the file is in its stored form again (with the host's texture words): it loads
    // once more.
    layer = KelAuxLayerInfo{};
    layer.inUse = 1;
    if (!KelAuxRelocateGeometry(file, uint32_t(size), &layer)) {
      FuzzFail("a released geometry file no longer loads");
    }
    KelAuxReleaseGeometry(&layer);
  }
  layer = KelAuxLayerInfo{};
  KelAuxResetTextureSlots();
  return 0;
}
