// The furnished room of GXRoomBench drawn through OpenGL on Mesa's llvmpipe (EGL without a window,
// into a frame buffer object), as a yardstick for the software GPU: the same meshes, one draw each,
// the same mipmapped textures with trilinear filtering, the same two lights computed per vertex,
// the texture times the lit colour times two times a konst tint, linear fog, back faces culled,
// depth tested. A frame clears, draws and reads the 640 x 480 picture back into memory.
//
// Built only where EGL's headers and library are found (GX_BENCH_HAS_EGL); elsewhere Open reports
// why and the comparison is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GLRoomMesh {
  const float* pos;     // x, y, z
  const int8_t* nrm;    // x, y, z, pad (127 = 1)
  const float* tex;     // s, t
  int vertices;
  const uint16_t* idx;  // triangle list
  int indices;
  int material;         // texture index
};

struct GLRoomLight {
  float pos[3];    // eye space
  float color[3];  // 0..1
  float k[3];      // distance attenuation 1 / (k0 + k1 d + k2 d^2)
};

struct GLRoomFrame {
  float proj[4][4];  // row by row, for column vectors, OpenGL's clip space
  float ambient[3];
  GLRoomLight lights[2];
  float konst[3];
  float fogColor[3];
  float fogStart, fogEnd;  // eye distances
};

class GLRoom {
 public:
  GLRoom();
  ~GLRoom();
  // Starts llvmpipe with the given number of rasteriser threads (LP_NUM_THREADS; 0 draws on the
  // caller); false with the reason when there is no EGL or the renderer is not llvmpipe.
  bool Open(int width, int height, int threads, std::string* why);
  void Close();
  // Texture levels from the largest down, each width x height RGB565 words.
  void AddTexture(const std::vector<std::vector<uint16_t>>& levels, int size);
  void AddMesh(const GLRoomMesh& mesh);
  // Draws the meshes in the order given, each with its model-view matrix (3 x 4, row by row), and
  // reads the picture back (RGBA rows, bottom first).
  void Draw(const GLRoomFrame& frame, const int* order, const float (*modelView)[3][4], int count);
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }
  std::string Renderer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::vector<uint8_t> m_pixels;
  int m_width = 0, m_height = 0;
};
