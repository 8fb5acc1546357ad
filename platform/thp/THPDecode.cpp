// Video frames through libjpeg: the image's own Y'CbCr components are read raw, without colour
// conversion or upsampling, straight into the planes.

#include <cstddef>
#include <cstdio>

// After <cstddef> and <cstdio>: libjpeg needs size_t and FILE declared.
#include <jpeglib.h>

#include <csetjmp>

#include "platform/thp/thp.h"

namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, and the error
// handler casts that pointer to the whole structure to reach the jump buffer.
struct ThpJpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its standard handler ends the process.
// Jumping back to the decoder's setjmp turns a fatal error into a failed frame.
void ThpJpegFail(j_common_ptr info) {
  longjmp(reinterpret_cast<ThpJpegError*>(info->err)->jump, 1);
}

void ThpJpegQuiet(j_common_ptr, int) {}

}  // namespace

int32_t THPInit() { return 1; }

int32_t THPVideoDecode(const uint8_t* image, size_t size, uint32_t width, uint32_t height,
                       uint8_t* planeY, uint8_t* planeCb, uint8_t* planeCr) {
  // With 2x2 luminance sampling a JPEG block group covers 16x16 pixels. Whole multiples of 16 let
  // the raw rows fill the planes exactly, with no padding columns or rows to cut off.
  if (image == nullptr || size == 0 || width == 0 || height == 0 || width % 16 != 0 ||
      height % 16 != 0) {
    return 1;
  }
  jpeg_decompress_struct info;
  ThpJpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &ThpJpegFail;
  error.manager.emit_message = &ThpJpegQuiet;
  // Set before the first libjpeg call that can fail, since the error handler jumps here from any
  // depth.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return 1;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, image, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Exactly three components, 2x2 luminance sampling, the size of the movie.
  if (info.num_components != 3 || info.image_width != width || info.image_height != height ||
      info.comp_info[0].h_samp_factor != 2 || info.comp_info[0].v_samp_factor != 2 ||
      info.comp_info[1].h_samp_factor != 1 || info.comp_info[1].v_samp_factor != 1 ||
      info.comp_info[2].h_samp_factor != 1 || info.comp_info[2].v_samp_factor != 1) {
    jpeg_destroy_decompress(&info);
    return 1;
  }
  // These choices go between the two calls: jpeg_read_header puts in its own defaults, and
  // jpeg_start_decompress acts on what it finds.
  info.raw_data_out = TRUE;
  info.out_color_space = JCS_YCbCr;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  JSAMPROW rowsY[16];
  JSAMPROW rowsCb[8];
  JSAMPROW rowsCr[8];
  JSAMPARRAY planes[3] = {rowsY, rowsCb, rowsCr};
  const uint32_t half = width / 2;
  while (info.output_scanline < height) {
    const uint32_t y = info.output_scanline;
    // One raw read delivers 16 luminance rows and 8 of each chroma. For width 64 at y = 16, the
    // luminance rows start at byte 1024 and the chroma rows at 8 * 32 = 256.
    for (int i = 0; i < 16; ++i) rowsY[i] = planeY + size_t{y + i} * width;
    for (int i = 0; i < 8; ++i) {
      rowsCb[i] = planeCb + size_t{y / 2 + i} * half;
      rowsCr[i] = planeCr + size_t{y / 2 + i} * half;
    }
    if (jpeg_read_raw_data(&info, planes, 16) != 16) break;
  }
  const bool complete = info.output_scanline >= height;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return complete ? 0 : 1;
}
