/*
 * Turns planar pictures and interleaved samples into one movie file in memory. WriteMovie
 * compresses each picture through EncodeMovieJpeg, appends that frame's share of the audio and
 * pads the frame to 32 bytes. Frame sizes are known after that pass, so the links between
 * neighbours, the offset table and the header are filled in afterwards. MakeMovieFrame supplies
 * synthetic pictures that can be told apart by number.
 */
#include "tools/movie/MovieWriter.h"

#include <cstddef>
#include <cstdio>

// After <cstddef> and <cstdio>: libjpeg needs size_t and FILE declared.
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tools/resindex/ByteWriter.h"

// Feeds the planes to libjpeg as they are, without colour conversion or subsampling. Width and
// height must be multiples of 16, because the loop takes whole bands of 16 luma rows and 8 chroma
// rows straight from the planes.
std::vector<uint8_t> EncodeMovieJpeg(const MoviePlanes& planes, uint32_t width, uint32_t height,
                                     int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  // libjpeg allocates and grows this buffer itself. The pointer and size are final after
  // jpeg_finish_compress, so the copy is made after it, and the caller has to free the memory.
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_YCbCr;
  // The defaults depend on in_color_space, so that field is set first; the settings below then
  // override the defaults and must come before jpeg_start_compress.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_YCbCr);
  jpeg_set_quality(&info, quality, TRUE);
  info.raw_data_in = TRUE;
  info.comp_info[0].h_samp_factor = 2;
  info.comp_info[0].v_samp_factor = 2;
  for (int c = 1; c < 3; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  JSAMPROW rowsY[16];
  JSAMPROW rowsCb[8];
  JSAMPROW rowsCr[8];
  JSAMPARRAY data[3] = {rowsY, rowsCb, rowsCr};
  const uint32_t half = width / 2;
  while (info.next_scanline < height) {
    // Each raw write advances next_scanline by 16. At y = 16 the luma rows are 16 to 31 and the
    // chroma rows 8 to 15.
    const uint32_t y = info.next_scanline;
    for (int i = 0; i < 16; ++i) rowsY[i] = const_cast<uint8_t*>(&planes.y[size_t{y + i} * width]);
    for (int i = 0; i < 8; ++i) {
      rowsCb[i] = const_cast<uint8_t*>(&planes.cb[size_t{y / 2 + i} * half]);
      rowsCr[i] = const_cast<uint8_t*>(&planes.cr[size_t{y / 2 + i} * half]);
    }
    jpeg_write_raw_data(&info, data, 16);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(out, out + outSize);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

namespace {

// Rounds down from the start of the movie instead of per frame, so the fractions do not add up to
// a drift. At 32000 Hz and 30 frames a second, frames 1, 2 and 3 start at 1066, 2133 and 3200,
// giving blocks of 1066, 1067 and 1067 samples.
uint32_t SamplesBefore(const MovieFile& m, uint32_t frame) {
  return static_cast<uint32_t>(static_cast<uint64_t>(frame) * m.frequency / m.frameRate);
}

}  // namespace

std::vector<uint8_t> WriteMovie(const MovieFile& m) {
  const bool audio = m.channels != 0;
  const uint32_t components = audio ? 2 : 1;
  const uint32_t totalSamples = audio ? static_cast<uint32_t>(m.audio.size() / m.channels) : 0;
  // The frames.
  std::vector<std::vector<uint8_t>> frames;
  uint32_t maxSamples = 0;
  for (uint32_t k = 0; k < m.frames.size(); ++k) {
    const std::vector<uint8_t> image = EncodeMovieJpeg(m.frames[k], m.width, m.height, m.quality);
    ByteWriter body;
    // The two zero words hold the places of the next and previous frame sizes, which are patched
    // in once every frame has been built.
    body.U32(0).U32(0).U32(static_cast<uint32_t>(image.size()));
    std::vector<uint8_t> sound;
    if (audio) {
      uint32_t from = std::min(SamplesBefore(m, k), totalSamples);
      uint32_t to = std::min(SamplesBefore(m, k + 1), totalSamples);
      // The last frame takes whatever is left, so audio longer than the pictures is kept. Audio
      // that runs out early leaves later frames with a block holding just a zero count.
      if (k + 1 == m.frames.size()) to = totalSamples;
      ByteWriter a;
      a.U32(to - from);
      for (uint32_t i = from * m.channels; i < to * m.channels; ++i) {
        a.U16(static_cast<uint16_t>(m.audio[i]));
      }
      sound = a.bytes();
      maxSamples = std::max(maxSamples, to - from);
      body.U32(static_cast<uint32_t>(sound.size()));
    }
    body.Bytes(image).Bytes(sound);
    std::vector<uint8_t> f = body.bytes();
    // Rounds up to a multiple of 32: 45 bytes become (45 + 31) / 32 * 32 = 64.
    f.resize((f.size() + 31) / 32 * 32, 0);
    frames.push_back(std::move(f));
  }
  // The sizes form a ring: the last frame names the first as its next, and the first names the
  // last as its previous. A single frame names itself twice.
  for (size_t k = 0; k < frames.size(); ++k) {
    const uint32_t next = k + 1 < frames.size() ? static_cast<uint32_t>(frames[k + 1].size())
                                                : static_cast<uint32_t>(frames[0].size());
    const uint32_t prev = k > 0 ? static_cast<uint32_t>(frames[k - 1].size())
                                : static_cast<uint32_t>(frames.back().size());
    for (int i = 0; i < 4; ++i) {
      frames[k][i] = static_cast<uint8_t>(next >> (24 - 8 * i));
      frames[k][4 + i] = static_cast<uint8_t>(prev >> (24 - 8 * i));
    }
  }
  // Component information (padded to 32), the offset table, the frames.
  ByteWriter comp;
  // Sixteen type bytes follow the count, with 0xFF in the unused places. With the picture fields
  // this makes 32 bytes; audio adds 16, and the padding then brings 48 up to 64.
  comp.U32(components).U8(0).U8(audio ? 1 : 0xFF);
  for (int i = 2; i < 16; ++i) comp.U8(0xFF);
  comp.U32(m.width).U32(m.height).U32(0);
  if (audio) comp.U32(m.channels).U32(m.frequency).U32(totalSamples).U32(1);
  std::vector<uint8_t> compBytes = comp.bytes();
  compBytes.resize((compBytes.size() + 31) / 32 * 32, 0);
  std::vector<uint8_t> table;
  if (m.withOffsetTable) {
    ByteWriter t;
    uint32_t at = 0;
    for (const auto& f : frames) {
      at += static_cast<uint32_t>(f.size());
      t.U32(at);  // each frame's end, from the first frame
    }
    table = t.bytes();
    table.resize((table.size() + 31) / 32 * 32, 0);
  }
  // The header fields take 48 bytes and are zero-filled to 64. The later offsets add up the padded
  // sizes, so the blocks must be appended below in this same order.
  const uint32_t compOffset = 64;
  const uint32_t tableOffset = compOffset + static_cast<uint32_t>(compBytes.size());
  const uint32_t firstOffset = tableOffset + static_cast<uint32_t>(table.size());
  uint32_t dataSize = 0;
  uint32_t largest = 0;
  for (const auto& f : frames) {
    dataSize += static_cast<uint32_t>(f.size());
    largest = std::max(largest, static_cast<uint32_t>(f.size()));
  }
  const uint32_t lastOffset =
      frames.empty() ? firstOffset
                     : firstOffset + dataSize - static_cast<uint32_t>(frames.back().size());
  ByteWriter w;
  w.U8('T').U8('H').U8('P').U8(0).U32(0x00011000).U32(largest).U32(maxSamples).F32(m.frameRate);
  w.U32(static_cast<uint32_t>(frames.size()))
      .U32(frames.empty() ? 0 : static_cast<uint32_t>(frames[0].size()))
      .U32(dataSize);
  w.U32(compOffset).U32(m.withOffsetTable ? tableOffset : 0).U32(firstOffset).U32(lastOffset);
  std::vector<uint8_t> out = w.bytes();
  out.resize(compOffset, 0);
  out.insert(out.end(), compBytes.begin(), compBytes.end());
  out.insert(out.end(), table.begin(), table.end());
  for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
  return out;
}

// The gradient moves by 4 levels a frame and wraps at 128, and the block's grey level wraps at 32,
// so the picture repeats after 32 frames. Frame 10 has its block at column 32 with grey 16 + 7 *
// 10 = 86. The block is drawn after the gradient because it overwrites it, and it is clipped, or
// absent, in narrow pictures.
MoviePlanes MakeMovieFrame(uint32_t width, uint32_t height, uint32_t number) {
  MoviePlanes p;
  p.y.resize(size_t{width} * height);
  p.cb.resize(size_t{width / 2} * (height / 2));
  p.cr.resize(p.cb.size());
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      p.y[size_t{y} * width + x] = static_cast<uint8_t>(32 + ((x + y + 4 * number) % 128));
    }
  }
  // The number's block: 16 x 16 at column (number % 8) * 16 of the top band.
  const uint32_t bx = (number % 8) * 16;
  for (uint32_t y = 0; y < 16 && y < height; ++y) {
    for (uint32_t x = bx; x < bx + 16 && x < width; ++x) {
      p.y[size_t{y} * width + x] = static_cast<uint8_t>(16 + 7 * (number % 32));
    }
  }
  for (uint32_t y = 0; y < height / 2; ++y) {
    for (uint32_t x = 0; x < width / 2; ++x) {
      p.cb[size_t{y} * (width / 2) + x] = static_cast<uint8_t>(96 + (y * 64) / (height / 2));
      p.cr[size_t{y} * (width / 2) + x] = static_cast<uint8_t>(160 - (x * 64) / (width / 2));
    }
  }
  return p;
}
