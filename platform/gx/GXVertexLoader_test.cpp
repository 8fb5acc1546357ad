#include "platform/gx/GXVertexLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gx/gx.h"

namespace {

void Be16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

TEST(GXVertexLoader, DecodesTheGameFormatsDirectAndIndexed) {
  GXVertexLoader l;
  // Format 6: 16-bit positions without fraction, 8-bit normals, RGBA8, 16-bit texture
  // coordinates with 12 fraction bits.
  l.SetFormat(6, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  l.SetFormat(6, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
  l.SetFormat(6, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  l.SetFormat(6, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12);
  l.SetDesc(GX_VA_PNMTXIDX, GX_DIRECT);
  l.SetDesc(GX_VA_POS, GX_INDEX16);
  l.SetDesc(GX_VA_NRM, GX_INDEX8);
  l.SetDesc(GX_VA_CLR0, GX_DIRECT);
  l.SetDesc(GX_VA_TEX0, GX_INDEX8);
  EXPECT_EQ(l.VertexSize(6), 1 + 2 + 1 + 4 + 1);
  // Host arrays: positions 4 shorts a vertex (stride 8), normals 4 bytes, coordinates 2 shorts.
  const int16_t pos[] = {10, -20, 30, 0, -32768, 32767, 7, 0};
  const int8_t nrm[] = {127, 0, -127, 0, 0, 64, 0, 0};
  const int16_t tex[] = {4096, -2048, 1, 8192};
  l.SetArray(GX_VA_POS, pos, 8);
  l.SetArray(GX_VA_NRM, nrm, 4);
  l.SetArray(GX_VA_TEX0, tex, 4);
  std::vector<uint8_t> s;
  // vertex 0: matrix 9, position 1, normal 0, colour, coordinates 1
  s.push_back(9);
  Be16(s, 1);
  s.push_back(0);
  s.insert(s.end(), {10, 20, 30, 40});
  s.push_back(1);
  // vertex 1: matrix 3, position 0, normal 1, coordinates 0
  s.push_back(3);
  Be16(s, 0);
  s.push_back(1);
  s.insert(s.end(), {1, 2, 3, 4});
  s.push_back(0);
  std::vector<GXLoadedVertex> out;
  ASSERT_TRUE(l.Load(6, s.data(), s.size(), 2, 0, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].posMtx, 9);
  EXPECT_EQ(out[0].pos[0], -32768.0f);
  EXPECT_EQ(out[0].pos[1], 32767.0f);
  EXPECT_EQ(out[0].pos[2], 7.0f);
  EXPECT_EQ(out[0].nrm[0], 127.0f);
  EXPECT_EQ(out[0].nrm[2], -127.0f);
  EXPECT_EQ(out[0].color[0][3], 40);
  EXPECT_FLOAT_EQ(out[0].tex[0][0], 1.0f / 4096.0f);
  EXPECT_FLOAT_EQ(out[0].tex[0][1], 2.0f);
  EXPECT_EQ(out[1].posMtx, 3);
  EXPECT_EQ(out[1].pos[1], -20.0f);
  EXPECT_EQ(out[1].nrm[1], 64.0f);
  EXPECT_FLOAT_EQ(out[1].tex[0][0], 1.0f);
  EXPECT_FLOAT_EQ(out[1].tex[0][1], -0.5f);
}

TEST(GXVertexLoader, DirectValuesAreBigEndianAndColoursExpand) {
  GXVertexLoader l;
  l.SetFormat(0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  l.SetFormat(0, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
  l.SetFormat(0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA4, 0);
  l.SetDesc(GX_VA_POS, GX_DIRECT);
  l.SetDesc(GX_VA_CLR0, GX_DIRECT);
  l.SetDesc(GX_VA_CLR1, GX_DIRECT);
  std::vector<uint8_t> s = {0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0xF8, 0x1F, 0x12, 0x3F};
  std::vector<GXLoadedVertex> out;
  ASSERT_TRUE(l.Load(0, s.data(), s.size(), 1, 5, out));
  EXPECT_EQ(out[0].posMtx, 5);
  EXPECT_EQ(out[0].pos[0], 1.0f);
  EXPECT_EQ(out[0].pos[1], -2.0f);
  EXPECT_EQ(out[0].pos[2], 0.0f);
  const uint8_t c0[4] = {255, 0, 255, 255}, c1[4] = {0x11, 0x22, 0x33, 0xFF};
  EXPECT_EQ(std::memcmp(out[0].color[0], c0, 4), 0);
  EXPECT_EQ(std::memcmp(out[0].color[1], c1, 4), 0);
}

TEST(GXVertexLoader, RefusesStreamsThatDoNotHoldTheVertices) {
  GXVertexLoader l;
  l.SetFormat(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  l.SetDesc(GX_VA_POS, GX_DIRECT);
  std::vector<uint8_t> s(24);
  std::vector<GXLoadedVertex> out;
  EXPECT_TRUE(l.Load(0, s.data(), 24, 2, 0, out));
  EXPECT_FALSE(l.Load(0, s.data(), 23, 2, 0, out));
  EXPECT_FALSE(l.Load(0, s.data(), 24, 3, 0, out));
  EXPECT_TRUE(out.empty());
  // An indexed attribute without an array.
  l.SetDesc(GX_VA_TEX0, GX_INDEX8);
  l.SetFormat(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  EXPECT_FALSE(l.Load(0, s.data(), 13, 1, 0, out));
  EXPECT_EQ(l.VertexSize(9), -1);
}

// A format or descriptor changed between draws decodes the next draw under the new tables (the
// loader keeps what it worked out for a format only until either changes).
TEST(GXVertexLoader, ChangesBetweenDrawsTakeEffect) {
  GXVertexLoader l;
  l.SetFormat(0, GX_VA_POS, GX_POS_XY, GX_S16, 0);
  l.SetDesc(GX_VA_POS, GX_DIRECT);
  GXLoadedVertex v;
  const uint8_t a[] = {0x00, 0x20, 0xFF, 0xF0};  // 32, -16
  ASSERT_TRUE(l.Check(0, sizeof(a), 1));
  l.LoadOne(0, a, 0, v);
  EXPECT_FLOAT_EQ(v.pos[0], 32.0f);
  EXPECT_FLOAT_EQ(v.pos[1], -16.0f);
  // Four fraction bits now: the same bytes are 2 and -1.
  l.SetFormat(0, GX_VA_POS, GX_POS_XY, GX_S16, 4);
  l.LoadOne(0, a, 0, v);
  EXPECT_FLOAT_EQ(v.pos[0], 2.0f);
  EXPECT_FLOAT_EQ(v.pos[1], -1.0f);
  // Another format's change leaves format 0 alone.
  l.SetFormat(1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  EXPECT_EQ(l.VertexSize(0), 4);
  EXPECT_EQ(l.VertexSize(1), 12);
  // A colour added to the descriptor: the vertex grows by it and reads it after the position.
  l.SetFormat(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  l.SetDesc(GX_VA_CLR0, GX_DIRECT);
  EXPECT_EQ(l.VertexSize(0), 8);
  const uint8_t b[] = {0x00, 0x20, 0xFF, 0xF0, 1, 2, 3, 4};
  l.LoadOne(0, b, 0, v);
  EXPECT_FLOAT_EQ(v.pos[0], 2.0f);
  EXPECT_EQ(v.color[0][0], 1);
  EXPECT_EQ(v.color[0][3], 4);
  // A type with no size makes the format unusable until it is set right again.
  l.SetFormat(0, GX_VA_CLR0, GX_CLR_RGBA, 99, 0);
  EXPECT_EQ(l.VertexSize(0), -1);
  l.SetFormat(0, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
  EXPECT_EQ(l.VertexSize(0), 6);
  // Cleared and reset descriptors take the attributes away again.
  l.ClearDesc();
  EXPECT_EQ(l.VertexSize(0), 0);
  l.SetDesc(GX_VA_POS, GX_INDEX8);
  EXPECT_EQ(l.VertexSize(0), 1);
  l.Reset();
  EXPECT_EQ(l.VertexSize(0), 0);
}

}  // namespace
