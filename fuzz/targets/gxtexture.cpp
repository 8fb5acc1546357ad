// Texture images in the graphics processor's tiled formats, as a texture resource's levels will
// be decoded: a small header picks the format and size (byte 0 the format, bytes 1 and 2 the width
// and height less one, byte 3 the palette format; colour-index formats then take 256 big-endian
// palette entries), the rest is the image. Decoding never reads past the level's bytes, and for
// the formats that keep every decoded texel exactly, the texels re-encode into an image that
// decodes to the same texels.
#include <cstring>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "platform/gx/GXTextureDecoder.h"
#include "platform/gx/gx.h"
#include "tools/gxtex/GXTexEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 4;
  constexpr int kPaletteEntries = 256;
  if (size < kHeader) return 0;
  const int format = data[0] & 0x0F;
  const int width = 1 + (data[1] & 0x3F);
  const int height = 1 + (data[2] & 0x3F);
  const int tlutFormat = data[3] % 3;
  const bool indexed = format == GX_TF_C4 || format == GX_TF_C8;
  const size_t paletteBytes = indexed ? 2 * kPaletteEntries : 0;
  const uint32_t levelBytes = GXTexLevelBytes(format, width, height);
  if (levelBytes == 0 || size < kHeader + paletteBytes + levelBytes) return 0;
  // Exactly the level's bytes, so that a read past them is caught.
  const std::vector<uint8_t> palette(data + kHeader, data + kHeader + paletteBytes);
  const std::vector<uint8_t> image(data + kHeader + paletteBytes,
                                   data + kHeader + paletteBytes + levelBytes);
  const GXPaletteView view = {palette.data(), kPaletteEntries, tlutFormat};
  std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
  if (!GXDecodeTextureLevel(image.data(), format, width, height, indexed ? &view : nullptr,
                            texels.data())) {
    return 0;
  }
  const bool exact = format == GX_TF_I4 || format == GX_TF_I8 || format == GX_TF_IA8 ||
                     format == GX_TF_RGB565 || format == GX_TF_RGBA8;
  if (!exact) return 0;
  std::vector<uint8_t> rgba(texels.size() * 4);
  for (size_t i = 0; i < texels.size(); ++i) {
    for (int c = 0; c < 4; ++c) rgba[4 * i + c] = static_cast<uint8_t>(texels[i] >> (8 * c));
  }
  std::vector<uint8_t> encoded;
  if (!GXTexEncode(format, rgba.data(), width, height, encoded)) FuzzFail("texels do not encode");
  if (encoded.size() < levelBytes) FuzzFail("texels encode into a shorter level");
  std::vector<uint32_t> again(texels.size());
  GXDecodeTextureLevel(encoded.data(), format, width, height, nullptr, again.data());
  if (again != texels) FuzzFail("decoded texels re-encode into other texels");
  return 0;
}
