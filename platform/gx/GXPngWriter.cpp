/*
 * Encodes 8-bit RGB rows to PNG in memory or to a file, and reads PNG files back as RGB. Both
 * writers share EncodeRgb, where libpng calls back to append each piece to a byte vector. The file
 * writer encodes everything first, so a failed encoding never opens the file.
 */
#include "platform/gx/GXPngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/os/HostAlloc.h"

namespace {

template <typename Bytes>
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Passed instead of null, for which libpng would use its default flush and treat the io pointer as
// a FILE.
void FlushNothing(png_structp) {}

// Encodes into any byte vector: the frame dumps of a running game use host memory, never the
// game's heaps.
template <typename Bytes>
bool EncodeRgb(const uint8_t* rgb, int width, int height, Bytes& out) {
  out.clear();
  if (rgb == nullptr || width <= 0 || height <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng errors in the calls below jump back here, where the structs are freed and partial
  // output is dropped. png and info must not be reassigned after this point, or their values would
  // be indeterminate after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return false;
  }
  png_set_write_fn(png, &out, &WriteToVector<Bytes>, &FlushNothing);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb + size_t(y) * size_t(width) * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool GXPngEncodeRgb(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
  return EncodeRgb(rgb, width, height, out);
}

bool GXPngWriteRgb(const char* path, const uint8_t* rgb, int width, int height) {
  HostVector<uint8_t> bytes;
  if (path == nullptr || !EncodeRgb(rgb, width, height, bytes)) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that the file is closed even after a short write; it
  // also reports errors from flushing buffered bytes.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

bool GXPngReadRgb(const char* path, std::vector<uint8_t>& rgb, int* width, int* height) {
  rgb.clear();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    rgb.clear();
    return false;
  }
  *width = int(image.width);
  *height = int(image.height);
  return true;
}
