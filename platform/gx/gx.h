// The graphics processor as the game calls it: vertex formats and arrays, matrix memory, lighting
// channels, texture-coordinate generation, textures and palettes, the texture environment (TEV),
// alpha compare, depth, blending, fog, the embedded frame buffer (EFB), copies to textures and to
// the external frame buffer (XFB), peek and poke, and synchronisation. Our own declarations of the
// calls, types and constants the game uses, executed by our own deterministic software renderer
// (platform/gx/GXGpu.h). The host side (reading frame buffers, PNG files, the call recorder) is in
// platform/gx/GXHost.h.
//
// Memory conventions on the host:
// - Texture images, palettes, XFB images and display lists are byte images in the console's layout
//   (tiled texels, 16-bit values big-endian), exactly as the console's memory would hold them.
// - Vertex arrays named with GXSetArray hold host values in native byte order (the render context
//   copies host floats and shorts there); the indices that refer to them inside a display list are
//   big-endian, like every other word of the command stream.
// - Drawing is synchronous: when a call returns, its pixels are in the EFB.
#pragma once

#include <cstdint>

#include "platform/mtx/mtx.h"

typedef int32_t GXBool;
#define GX_TRUE 1
#define GX_FALSE 0
#define GX_ENABLE 1
#define GX_DISABLE 0

struct GXColor {
  uint8_t r, g, b, a;
};
struct GXColorS10 {
  int16_t r, g, b, a;
};

// ---- Vertex attributes and formats --------------------------------------------------------------
enum GXAttr {
  GX_VA_PNMTXIDX = 0,
  GX_VA_TEX0MTXIDX = 1,
  GX_VA_TEX7MTXIDX = 8,
  GX_VA_POS = 9,
  GX_VA_NRM = 10,
  GX_VA_CLR0 = 11,
  GX_VA_CLR1 = 12,
  GX_VA_TEX0 = 13,
  GX_VA_TEX1 = 14,
  GX_VA_TEX2 = 15,
  GX_VA_TEX3 = 16,
  GX_VA_TEX4 = 17,
  GX_VA_TEX5 = 18,
  GX_VA_TEX6 = 19,
  GX_VA_TEX7 = 20,
  GX_POS_MTX_ARRAY = 21,
  GX_NRM_MTX_ARRAY = 22,
  GX_TEX_MTX_ARRAY = 23,
  GX_LIGHT_ARRAY = 24,
  GX_VA_NBT = 25,
  GX_VA_MAX_ATTR = 26,
  GX_VA_NULL = 0xFF,
};
enum GXAttrType { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };
enum GXCompCnt {
  GX_POS_XY = 0,
  GX_POS_XYZ = 1,
  GX_NRM_XYZ = 0,
  GX_CLR_RGB = 0,
  GX_CLR_RGBA = 1,
  GX_TEX_S = 0,
  GX_TEX_ST = 1,
};
enum GXCompType {
  GX_U8 = 0,
  GX_S8 = 1,
  GX_U16 = 2,
  GX_S16 = 3,
  GX_F32 = 4,
  GX_RGB565 = 0,
  GX_RGB8 = 1,
  GX_RGBX8 = 2,
  GX_RGBA4 = 3,
  GX_RGBA6 = 4,
  GX_RGBA8 = 5,
};
enum GXVtxFmt {
  GX_VTXFMT0 = 0,
  GX_VTXFMT1,
  GX_VTXFMT2,
  GX_VTXFMT3,
  GX_VTXFMT4,
  GX_VTXFMT5,
  GX_VTXFMT6,
  GX_VTXFMT7,
  GX_MAX_VTXFMT,
};
enum GXPrimitive {
  GX_QUADS = 0x80,
  GX_TRIANGLES = 0x90,
  GX_TRIANGLESTRIP = 0x98,
  GX_TRIANGLEFAN = 0xA0,
  GX_LINES = 0xA8,
  GX_LINESTRIP = 0xB0,
  GX_POINTS = 0xB8,
};

// ---- Matrix memory ------------------------------------------------------------------------------
enum GXPosNrmMtx {
  GX_PNMTX0 = 0,
  GX_PNMTX1 = 3,
  GX_PNMTX2 = 6,
  GX_PNMTX3 = 9,
  GX_PNMTX4 = 12,
  GX_PNMTX5 = 15,
  GX_PNMTX6 = 18,
  GX_PNMTX7 = 21,
  GX_PNMTX8 = 24,
  GX_PNMTX9 = 27,
};
enum GXTexMtx {
  GX_TEXMTX0 = 30,
  GX_TEXMTX1 = 33,
  GX_TEXMTX2 = 36,
  GX_TEXMTX3 = 39,
  GX_TEXMTX4 = 42,
  GX_TEXMTX5 = 45,
  GX_TEXMTX6 = 48,
  GX_TEXMTX7 = 51,
  GX_TEXMTX8 = 54,
  GX_TEXMTX9 = 57,
  GX_IDENTITY = 60,
};
enum GXPTTexMtx {
  GX_PTTEXMTX0 = 64,
  GX_PTTEXMTX1 = 67,
  GX_PTTEXMTX2 = 70,
  GX_PTTEXMTX3 = 73,
  GX_PTTEXMTX4 = 76,
  GX_PTTEXMTX5 = 79,
  GX_PTTEXMTX6 = 82,
  GX_PTTEXMTX7 = 85,
  GX_PTTEXMTX8 = 88,
  GX_PTTEXMTX9 = 91,
  GX_PTTEXMTX10 = 94,
  GX_PTTEXMTX11 = 97,
  GX_PTTEXMTX12 = 100,
  GX_PTTEXMTX13 = 103,
  GX_PTTEXMTX14 = 106,
  GX_PTTEXMTX15 = 109,
  GX_PTTEXMTX16 = 112,
  GX_PTTEXMTX17 = 115,
  GX_PTTEXMTX18 = 118,
  GX_PTTEXMTX19 = 121,
  GX_PTIDENTITY = 125,
};
enum GXTexMtxType { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };
enum GXProjectionType { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };
enum GXCullMode { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };

// ---- Lighting -----------------------------------------------------------------------------------
enum GXChannelID {
  GX_COLOR0 = 0,
  GX_COLOR1 = 1,
  GX_ALPHA0 = 2,
  GX_ALPHA1 = 3,
  GX_COLOR0A0 = 4,
  GX_COLOR1A1 = 5,
  GX_COLOR_ZERO = 6,
  GX_COLOR_NULL = 0xFF,
};
enum GXColorSrc { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
enum GXLightID {
  GX_LIGHT_NULL = 0,
  GX_LIGHT0 = 0x01,
  GX_LIGHT1 = 0x02,
  GX_LIGHT2 = 0x04,
  GX_LIGHT3 = 0x08,
  GX_LIGHT4 = 0x10,
  GX_LIGHT5 = 0x20,
  GX_LIGHT6 = 0x40,
  GX_LIGHT7 = 0x80,
};
enum GXDiffuseFn { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };
// Attenuation: GX_AF_SPOT applies the angle and distance terms of the light; GX_AF_NONE none.
enum GXAttnFn { GX_AF_SPOT = 1, GX_AF_NONE = 2 };
enum GXSpotFn { GX_SP_OFF = 0, GX_SP_FLAT = 1, GX_SP_COS = 2, GX_SP_COS2 = 3 };
enum GXDistAttnFn { GX_DA_OFF = 0, GX_DA_GENTLE = 1, GX_DA_MEDIUM = 2, GX_DA_STEEP = 3 };

// A light as the lighting unit uses it: position in view space, the negated spot direction, colour,
// angle coefficients a0..a2 and distance coefficients k0..k2 (attenuation = max(0, a0 + a1 c + a2
// c^2) / (k0 + k1 d + k2 d^2), c the cosine between the light's direction and the way to the
// vertex). The game writes the fields directly in places; keep them plain.
struct GXLightObj {
  float pos[3];
  float dir[3];
  GXColor color;
  float a[3];
  float k[3];
};

// ---- Texture-coordinate generation --------------------------------------------------------------
enum GXTexCoordID {
  GX_TEXCOORD0 = 0,
  GX_TEXCOORD1,
  GX_TEXCOORD2,
  GX_TEXCOORD3,
  GX_TEXCOORD4,
  GX_TEXCOORD5,
  GX_TEXCOORD6,
  GX_TEXCOORD7,
  GX_MAX_TEXCOORD,
  GX_TEXCOORD_NULL = 0xFF,
};
enum GXTexGenType { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1 };
enum GXTexGenSrc {
  GX_TG_POS = 0,
  GX_TG_NRM = 1,
  GX_TG_TEX0 = 4,
  GX_TG_TEX1,
  GX_TG_TEX2,
  GX_TG_TEX3,
  GX_TG_TEX4,
  GX_TG_TEX5,
  GX_TG_TEX6,
  GX_TG_TEX7,
  GX_TG_COLOR0 = 19,
  GX_TG_COLOR1 = 20,
};

// ---- Textures -----------------------------------------------------------------------------------
enum GXTexMapID {
  GX_TEXMAP0 = 0,
  GX_TEXMAP1,
  GX_TEXMAP2,
  GX_TEXMAP3,
  GX_TEXMAP4,
  GX_TEXMAP5,
  GX_TEXMAP6,
  GX_TEXMAP7,
  GX_MAX_TEXMAP,
  GX_TEXMAP_NULL = 0xFF,
};
enum GXTexFmt {
  GX_TF_I4 = 0x0,
  GX_TF_I8 = 0x1,
  GX_TF_IA8 = 0x3,
  GX_TF_RGB565 = 0x4,
  GX_TF_RGB5A3 = 0x5,
  GX_TF_RGBA8 = 0x6,
  GX_TF_C4 = 0x8,
  GX_TF_C8 = 0x9,
  GX_TF_CMPR = 0xE,
};
typedef GXTexFmt GXCITexFmt;
enum GXTlutFmt { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };
enum GXTlut {
  GX_TLUT0 = 0,
  GX_TLUT1,
  GX_TLUT2,
  GX_TLUT3,
  GX_TLUT4,
  GX_TLUT5,
  GX_TLUT6,
  GX_TLUT7,
  GX_TLUT8,
  GX_TLUT9,
  GX_TLUT10,
  GX_TLUT11,
  GX_TLUT12,
  GX_TLUT13,
  GX_TLUT14,
  GX_TLUT15,
};
enum GXTexWrapMode { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };
enum GXTexFilter {
  GX_NEAR = 0,
  GX_LINEAR = 1,
  GX_NEAR_MIP_NEAR = 2,
  GX_LIN_MIP_NEAR = 3,
  GX_NEAR_MIP_LIN = 4,
  GX_LIN_MIP_LIN = 5,
};
enum GXAnisotropy { GX_ANISO_1 = 0, GX_ANISO_2 = 1, GX_ANISO_4 = 2 };

// A texture as the texture unit reads it. Filled by the GXInitTexObj calls; plain data.
struct GXTexObj {
  const void* image;
  uint16_t width, height;
  uint8_t format;  // GXTexFmt
  uint8_t wrapS, wrapT;
  uint8_t mipmap;
  uint8_t minFilter, magFilter;
  uint8_t biasClamp, edgeLod, maxAniso;
  uint8_t tlut;  // GXTlut, for the colour-index formats
  float minLod, maxLod, lodBias;
};
struct GXTlutObj {
  const void* lut;
  uint8_t format;  // GXTlutFmt
  uint16_t entries;
};

// ---- Texture environment ------------------------------------------------------------------------
enum GXTevStageID {
  GX_TEVSTAGE0 = 0,
  GX_TEVSTAGE1,
  GX_TEVSTAGE2,
  GX_TEVSTAGE3,
  GX_TEVSTAGE4,
  GX_TEVSTAGE5,
  GX_TEVSTAGE6,
  GX_TEVSTAGE7,
  GX_TEVSTAGE8,
  GX_TEVSTAGE9,
  GX_TEVSTAGE10,
  GX_TEVSTAGE11,
  GX_TEVSTAGE12,
  GX_TEVSTAGE13,
  GX_TEVSTAGE14,
  GX_TEVSTAGE15,
  GX_MAX_TEVSTAGE,
};
enum GXTevColorArg {
  GX_CC_CPREV = 0,
  GX_CC_APREV,
  GX_CC_C0,
  GX_CC_A0,
  GX_CC_C1,
  GX_CC_A1,
  GX_CC_C2,
  GX_CC_A2,
  GX_CC_TEXC,
  GX_CC_TEXA,
  GX_CC_RASC,
  GX_CC_RASA,
  GX_CC_ONE,
  GX_CC_HALF,
  GX_CC_KONST,
  GX_CC_ZERO,
};
enum GXTevAlphaArg {
  GX_CA_APREV = 0,
  GX_CA_A0,
  GX_CA_A1,
  GX_CA_A2,
  GX_CA_TEXA,
  GX_CA_RASA,
  GX_CA_KONST,
  GX_CA_ZERO,
};
// GX_TEV_ADD: out = d + lerp(a, b, c); GX_TEV_SUB: out = d - lerp(a, b, c); the compare operations
// give d + (a op b ? c : 0), comparing the named channels of a and b.
enum GXTevOp {
  GX_TEV_ADD = 0,
  GX_TEV_SUB = 1,
  GX_TEV_COMP_R8_GT = 8,
  GX_TEV_COMP_R8_EQ = 9,
  GX_TEV_COMP_GR16_GT = 10,
  GX_TEV_COMP_GR16_EQ = 11,
  GX_TEV_COMP_BGR24_GT = 12,
  GX_TEV_COMP_BGR24_EQ = 13,
  GX_TEV_COMP_RGB8_GT = 14,
  GX_TEV_COMP_RGB8_EQ = 15,
  GX_TEV_COMP_A8_GT = 14,
  GX_TEV_COMP_A8_EQ = 15,
};
enum GXTevBias { GX_TB_ZERO = 0, GX_TB_ADDHALF = 1, GX_TB_SUBHALF = 2 };
enum GXTevScale { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1, GX_CS_SCALE_4 = 2, GX_CS_DIVIDE_2 = 3 };
enum GXTevRegID { GX_TEVPREV = 0, GX_TEVREG0 = 1, GX_TEVREG1 = 2, GX_TEVREG2 = 3 };
enum GXTevSwapSel { GX_TEV_SWAP0 = 0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };
enum GXTevColorChan { GX_CH_RED = 0, GX_CH_GREEN = 1, GX_CH_BLUE = 2, GX_CH_ALPHA = 3 };
enum GXTevKColorID { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
enum GXTevKColorSel {
  GX_TEV_KCSEL_1 = 0x00,
  GX_TEV_KCSEL_7_8 = 0x01,
  GX_TEV_KCSEL_3_4 = 0x02,
  GX_TEV_KCSEL_5_8 = 0x03,
  GX_TEV_KCSEL_1_2 = 0x04,
  GX_TEV_KCSEL_3_8 = 0x05,
  GX_TEV_KCSEL_1_4 = 0x06,
  GX_TEV_KCSEL_1_8 = 0x07,
  GX_TEV_KCSEL_K0 = 0x0C,
  GX_TEV_KCSEL_K1 = 0x0D,
  GX_TEV_KCSEL_K2 = 0x0E,
  GX_TEV_KCSEL_K3 = 0x0F,
  GX_TEV_KCSEL_K0_R = 0x10,
  GX_TEV_KCSEL_K1_R = 0x11,
  GX_TEV_KCSEL_K2_R = 0x12,
  GX_TEV_KCSEL_K3_R = 0x13,
  GX_TEV_KCSEL_K0_G = 0x14,
  GX_TEV_KCSEL_K1_G = 0x15,
  GX_TEV_KCSEL_K2_G = 0x16,
  GX_TEV_KCSEL_K3_G = 0x17,
  GX_TEV_KCSEL_K0_B = 0x18,
  GX_TEV_KCSEL_K1_B = 0x19,
  GX_TEV_KCSEL_K2_B = 0x1A,
  GX_TEV_KCSEL_K3_B = 0x1B,
  GX_TEV_KCSEL_K0_A = 0x1C,
  GX_TEV_KCSEL_K1_A = 0x1D,
  GX_TEV_KCSEL_K2_A = 0x1E,
  GX_TEV_KCSEL_K3_A = 0x1F,
};
enum GXTevKAlphaSel {
  GX_TEV_KASEL_1 = 0x00,
  GX_TEV_KASEL_7_8 = 0x01,
  GX_TEV_KASEL_3_4 = 0x02,
  GX_TEV_KASEL_5_8 = 0x03,
  GX_TEV_KASEL_1_2 = 0x04,
  GX_TEV_KASEL_3_8 = 0x05,
  GX_TEV_KASEL_1_4 = 0x06,
  GX_TEV_KASEL_1_8 = 0x07,
  GX_TEV_KASEL_K0_R = 0x10,
  GX_TEV_KASEL_K1_R = 0x11,
  GX_TEV_KASEL_K2_R = 0x12,
  GX_TEV_KASEL_K3_R = 0x13,
  GX_TEV_KASEL_K0_G = 0x14,
  GX_TEV_KASEL_K1_G = 0x15,
  GX_TEV_KASEL_K2_G = 0x16,
  GX_TEV_KASEL_K3_G = 0x17,
  GX_TEV_KASEL_K0_B = 0x18,
  GX_TEV_KASEL_K1_B = 0x19,
  GX_TEV_KASEL_K2_B = 0x1A,
  GX_TEV_KASEL_K3_B = 0x1B,
  GX_TEV_KASEL_K0_A = 0x1C,
  GX_TEV_KASEL_K1_A = 0x1D,
  GX_TEV_KASEL_K2_A = 0x1E,
  GX_TEV_KASEL_K3_A = 0x1F,
};

// ---- Indirect texturing (one indirect stage) ----------------------------------------------------
enum GXIndTexStageID { GX_INDTEXSTAGE0 = 0, GX_INDTEXSTAGE1, GX_INDTEXSTAGE2, GX_INDTEXSTAGE3 };
enum GXIndTexScale {
  GX_ITS_1 = 0,
  GX_ITS_2,
  GX_ITS_4,
  GX_ITS_8,
  GX_ITS_16,
  GX_ITS_32,
  GX_ITS_64,
  GX_ITS_128,
  GX_ITS_256,
};
enum GXIndTexMtxID { GX_ITM_OFF = 0, GX_ITM_0 = 1, GX_ITM_1 = 2, GX_ITM_2 = 3 };

// ---- Pixel engine -------------------------------------------------------------------------------
enum GXCompare {
  GX_NEVER = 0,
  GX_LESS = 1,
  GX_EQUAL = 2,
  GX_LEQUAL = 3,
  GX_GREATER = 4,
  GX_NEQUAL = 5,
  GX_GEQUAL = 6,
  GX_ALWAYS = 7,
};
enum GXAlphaOp { GX_AOP_AND = 0, GX_AOP_OR = 1, GX_AOP_XOR = 2, GX_AOP_XNOR = 3 };
enum GXBlendMode { GX_BM_NONE = 0, GX_BM_BLEND = 1, GX_BM_LOGIC = 2, GX_BM_SUBTRACT = 3 };
enum GXBlendFactor {
  GX_BL_ZERO = 0,
  GX_BL_ONE = 1,
  GX_BL_SRCCLR = 2,
  GX_BL_INVSRCCLR = 3,
  GX_BL_SRCALPHA = 4,
  GX_BL_INVSRCALPHA = 5,
  GX_BL_DSTALPHA = 6,
  GX_BL_INVDSTALPHA = 7,
  GX_BL_DSTCLR = GX_BL_SRCCLR,
  GX_BL_INVDSTCLR = GX_BL_INVSRCCLR,
};
enum GXLogicOp {
  GX_LO_CLEAR = 0,
  GX_LO_AND,
  GX_LO_REVAND,
  GX_LO_COPY,
  GX_LO_INVAND,
  GX_LO_NOOP,
  GX_LO_XOR,
  GX_LO_OR,
  GX_LO_NOR,
  GX_LO_EQUIV,
  GX_LO_INV,
  GX_LO_REVOR,
  GX_LO_INVCOPY,
  GX_LO_INVOR,
  GX_LO_NAND,
  GX_LO_SET,
};
enum GXFogType {
  GX_FOG_NONE = 0,
  GX_FOG_PERSP_LIN = 2,
  GX_FOG_PERSP_EXP = 4,
  GX_FOG_PERSP_EXP2 = 5,
  GX_FOG_PERSP_REVEXP = 6,
  GX_FOG_PERSP_REVEXP2 = 7,
};
struct GXFogAdjTable {
  uint16_t r[10];
};
enum GXPixelFmt { GX_PF_RGBA6_Z24 = 1, GX_PF_RGB565_Z16 = 2 };
enum GXZFmt16 { GX_ZC_LINEAR = 0, GX_ZC_NEAR = 1, GX_ZC_MID = 2, GX_ZC_FAR = 3 };
enum GXGamma { GX_GM_1_0 = 0, GX_GM_1_7 = 1, GX_GM_2_2 = 2 };

// ---- Video modes --------------------------------------------------------------------------------
// Television modes as the video interface numbers them: (standard << 2) | scan, scan 0 interlaced,
// 1 double-strike, 2 progressive; standards NTSC 0, PAL 1, EURGB60 5.
enum {
  GX_VI_TVMODE_NTSC_INT = 0,
  GX_VI_TVMODE_NTSC_PROG = 2,
  GX_VI_TVMODE_PAL_INT = 4,
  GX_VI_TVMODE_EURGB60_INT = 20,
  GX_VI_TVMODE_EURGB60_PROG = 22,
};
enum { GX_VI_XFBMODE_SF = 0, GX_VI_XFBMODE_DF = 1 };
struct GXRenderModeObj {
  uint32_t viTVmode;
  uint16_t fbWidth;
  uint16_t efbHeight;
  uint16_t xfbHeight;
  uint16_t viXOrigin;
  uint16_t viYOrigin;
  uint16_t viWidth;
  uint16_t viHeight;
  uint32_t xFBmode;
  uint8_t field_rendering;
  uint8_t aa;
  uint8_t sample_pattern[12][2];
  uint8_t vfilter[7];
};
extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480Prog;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
extern GXRenderModeObj GXEurgb60Hz480Prog;
// out = in with hor pixels taken off each side and ver lines off top and bottom.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor,
                         uint16_t ver);

// ---- Initialisation, FIFO and synchronisation ---------------------------------------------------
struct GXFifoObj {
  uint8_t* base;
  uint32_t size;
  uint32_t hiWatermark, loWatermark;
  uint8_t* readPtr;
  uint8_t* writePtr;
};
// Resets every state to its initial value and returns the FIFO object over base (size bytes).
GXFifoObj* GXInit(void* base, uint32_t size);
void GXGetFifoLimits(const GXFifoObj* fifo, uint32_t* hi, uint32_t* lo);
GXFifoObj* GXGetCPUFifo();
void GXGetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr);
// overhi, underlo, readIdle, cmdIdle, brkpt: the renderer is synchronous, so the FIFO is always
// idle.
void GXGetGPStatus(GXBool* overhi, GXBool* underlo, GXBool* readIdle, GXBool* cmdIdle,
                   GXBool* brkpt);
void GXFlush();
void GXPixModeSync();
void GXInvalidateTexAll();
void GXInvalidateVtxCache();
typedef void (*GXDrawSyncCallback)(uint16_t token);
typedef void (*GXDrawDoneCallback)();
typedef void (*GXBreakPtCallback)();
// Callbacks run at interrupt level (posted through the OS stand-in's host events); in a real-time
// run that is the host timer thread, at the same time as the application thread's calls. From there
// the breakpoint may be disabled or armed and the draw-sync token read (the FIFO, the breakpoint
// and the call recorder are safe from both threads); drawing belongs to the application thread.
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback cb);
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback cb);
GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback cb);
void GXSetDrawSync(uint16_t token);
uint16_t GXReadDrawSync();
void GXSetDrawDone();
void GXWaitDrawDone();
void GXDrawDone();
void GXEnableBreakPt(void* breakPt);
void GXDisableBreakPt();
// Performance counters: accepted and kept; the counts read back as 0.
void GXSetGPMetric(uint32_t perf0, uint32_t perf1);
void GXClearGPMetric();
void GXReadGPMetric(uint32_t* count0, uint32_t* count1);

// ---- Vertex formats, arrays and submission ------------------------------------------------------
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac);
void GXSetArray(GXAttr attr, const void* base, uint8_t stride);
void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t nverts);
void GXEnd();
void GXPosition3f32(float x, float y, float z);
void GXPosition2f32(float x, float y);
void GXPosition3s16(int16_t x, int16_t y, int16_t z);
void GXPosition2s16(int16_t x, int16_t y);
void GXPosition1x8(uint8_t index);
void GXPosition1x16(uint16_t index);
void GXNormal3f32(float x, float y, float z);
void GXNormal3s8(int8_t x, int8_t y, int8_t z);
void GXNormal1x8(uint8_t index);
void GXNormal1x16(uint16_t index);
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void GXColor3u8(uint8_t r, uint8_t g, uint8_t b);
void GXColor1u32(uint32_t rgba);  // 0xRRGGBBAA
void GXColor1x8(uint8_t index);
void GXColor1x16(uint16_t index);
void GXTexCoord2f32(float s, float t);
void GXTexCoord2s16(int16_t s, int16_t t);
void GXTexCoord2u16(uint16_t s, uint16_t t);
void GXTexCoord2s8(int8_t s, int8_t t);
void GXTexCoord1x8(uint8_t index);
void GXTexCoord1x16(uint16_t index);
void GXMatrixIndex1x8(uint8_t index);
// Runs a display list in the console's command format (nbytes a multiple of 32).
void GXCallDisplayList(const void* list, uint32_t nbytes);
void GXSetLineWidth(uint8_t width, uint32_t texOffsets);  // width in sixths of a pixel
void GXSetPointSize(uint8_t size, uint32_t texOffsets);

// ---- Transform ----------------------------------------------------------------------------------
void GXLoadPosMtxImm(const Mtx m, uint32_t id);
void GXLoadNrmMtxImm(const Mtx m, uint32_t id);
void GXLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type);
void GXSetCurrentMtx(uint32_t id);
void GXSetProjection(const Mtx44 m, GXProjectionType type);
void GXSetViewport(float left, float top, float wd, float ht, float nearz, float farz);
void GXSetScissor(uint32_t left, uint32_t top, uint32_t wd, uint32_t ht);
void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* wd, uint32_t* ht);
// Screen coordinates minus the offset give the EFB position a pixel lands at.
void GXSetScissorBoxOffset(int32_t xOffset, int32_t yOffset);
void GXSetCullMode(GXCullMode mode);
// Co-planar: while on, triangles take their depth plane from the last triangle drawn with it off.
void GXSetCoPlanar(GXBool enable);
// Depth scale and offset applied after the viewport (scale 1, offset 0 leave it unchanged).
void GXSetZScaleOffset(float scale, float offset);

// ---- Lighting channels --------------------------------------------------------------------------
void GXSetNumChans(uint8_t n);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc,
                   uint32_t lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightPos(GXLightObj* lt, float x, float y, float z);
void GXInitLightDir(GXLightObj* lt, float nx, float ny, float nz);
void GXInitLightColor(GXLightObj* lt, GXColor color);
void GXInitLightAttn(GXLightObj* lt, float a0, float a1, float a2, float k0, float k1, float k2);
void GXInitLightAttnA(GXLightObj* lt, float a0, float a1, float a2);
void GXInitLightAttnK(GXLightObj* lt, float k0, float k1, float k2);
// Brightness refBrightness (0 < b < 1) at distance refDistance, falling off by the chosen function.
void GXInitLightDistAttn(GXLightObj* lt, float refDistance, float refBrightness, GXDistAttnFn fn);
// Cut-off angle in degrees (0 < angle <= 90).
void GXInitLightSpot(GXLightObj* lt, float cutoff, GXSpotFn fn);
void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light);

// ---- Texture-coordinate generation --------------------------------------------------------------
void GXSetNumTexGens(uint8_t n);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx,
                       GXBool normalize, uint32_t postMtx);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx);

// ---- Textures -----------------------------------------------------------------------------------
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap,
                            uint8_t maxLod);
void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt fmt,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height,
                    GXCITexFmt fmt, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap,
                    uint32_t tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, float minLod,
                     float maxLod, float lodBias, GXBool biasClamp, GXBool doEdgeLod,
                     GXAnisotropy maxAniso);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t);
void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlut);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt fmt, uint16_t entries);
// Copies the palette into palette memory slot `tlut` (later changes of the source do not show until
// it is loaded again).
void GXLoadTlut(const GXTlutObj* obj, uint32_t tlut);

// ---- Texture environment ------------------------------------------------------------------------
void GXSetNumTevStages(uint8_t n);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                     GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                     GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green,
                           GXTevColorChan blue, GXTevColorChan alpha);
// Indirect texturing: one indirect stage reads a texture whose alpha, blue and green bytes give
// (s, t, u) offsets; a matrix turns them into texel offsets for the warped TEV stage.
void GXSetNumIndStages(uint8_t n);
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);
void GXSetIndTexMtx(GXIndTexMtxID id, const float offset[2][3], int8_t scaleExp);
void GXSetTevIndWarp(GXTevStageID stage, GXIndTexStageID indStage, GXBool signedOffsets,
                     GXBool replaceMode, GXIndTexMtxID matrix);
void GXSetTevDirect(GXTevStageID stage);

// ---- Pixel engine -------------------------------------------------------------------------------
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXSetZCompLoc(GXBool beforeTexture);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDstAlpha(GXBool enable, uint8_t alpha);
void GXSetDither(GXBool enable);  // accepted; dithering is not modelled
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt);
// Fog on eye distance between startZ and endZ, for a perspective projection with planes nearZ,
// farZ.
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color);
// Range adjustment: accepted and kept; fog is computed without it.
void GXSetFogRangeAdj(GXBool enable, uint16_t center, const GXFogAdjTable* table);

// ---- Frame-buffer copies ------------------------------------------------------------------------
void GXSetCopyClear(GXColor color, uint32_t z);
void GXSetCopyFilter(GXBool aa, const uint8_t samplePattern[12][2], GXBool vf,
                     const uint8_t vfilter[7]);
void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t wd, uint16_t ht);
void GXSetTexCopyDst(uint16_t wd, uint16_t ht, GXTexFmt fmt, GXBool mipmap);
void GXCopyTex(void* dest, GXBool clear);
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t wd, uint16_t ht);
void GXSetDispCopyDst(uint16_t wd, uint16_t ht);
float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight);
uint32_t GXSetDispCopyYScale(float yScale);  // returns the number of XFB lines
void GXSetDispCopyGamma(GXGamma gamma);
void GXCopyDisp(void* dest, GXBool clear);

// ---- Direct EFB access (x, y in EFB pixels; colours 0xAARRGGBB) ---------------------------------
void GXPeekARGB(uint16_t x, uint16_t y, uint32_t* color);
void GXPokeARGB(uint16_t x, uint16_t y, uint32_t color);
void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z);
void GXPokeZ(uint16_t x, uint16_t y, uint32_t z);
void GXPokeBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXPokeAlphaMode(GXCompare func, uint8_t threshold);
void GXPokeColorUpdate(GXBool enable);
void GXPokeAlphaUpdate(GXBool enable);
void GXPokeZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
