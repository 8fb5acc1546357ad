// Initialisation of the plain objects the game keeps: texture, palette and light objects, and the
// size of texture images.
#include <cmath>
#include <cstring>

#include "platform/gx/GXHardware.h"
#include "platform/gx/GXTextureDecoder.h"
#include "platform/gx/gx.h"

// Fills texture, palette and light objects that the caller owns, and adds up the bytes a texture
// image takes. The setters do nothing when given a null object. GXInitTexObj clears the whole
// texture object, so the LOD, filter, wrap and palette setters must come after it. The light
// setters write separate fields and may run in either order, except that GXInitLightSpot replaces
// the angle coefficients of GXInitLightAttnA, and GXInitLightDistAttn the distance ones of
// GXInitLightAttnK.
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap,
                            uint8_t maxLod) {
  if (!mipmap) return GXTexLevelBytes(int(format), width, height);
  uint32_t total = 0;
  int w = width, h = height;
  // Here maxLod counts levels rather than naming the last one: 1 sizes the base image alone, and 0
  // with mipmap set gives 0 bytes.
  for (int level = 0; level < int(maxLod) && level < kGXMaxTexLevels; ++level) {
    total += GXTexLevelBytes(int(format), w, h);
    // The 1x1 level is counted before the loop ends: 8x2 gives 8x2, 4x1, 2x1 and 1x1, however
    // large maxLod is.
    if (w == 1 && h == 1) break;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return total;
}

void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXTexFmt fmt,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
  if (obj == nullptr) return;
  std::memset(obj, 0, sizeof(*obj));
  // Only the pointer is kept, so the image must outlive the object's use.
  obj->image = image;
  obj->width = width;
  obj->height = height;
  obj->format = uint8_t(fmt);
  obj->wrapS = uint8_t(wrapS);
  obj->wrapT = uint8_t(wrapT);
  obj->mipmap = mipmap ? 1 : 0;
  obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
  obj->magFilter = GX_LINEAR;
  obj->minLod = 0.0f;
  obj->maxLod = mipmap ? 10.0f : 0.0f;
  obj->lodBias = 0.0f;
  obj->biasClamp = 0;
  obj->edgeLod = 0;
  obj->maxAniso = GX_ANISO_1;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height,
                    GXCITexFmt fmt, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap,
                    uint32_t tlut) {
  GXInitTexObj(obj, image, width, height, fmt, wrapS, wrapT, mipmap);
  // GXInitTexObj has just zeroed tlut, so it is set afterwards; an index of kGXNumTluts wraps to
  // 0.
  if (obj) obj->tlut = uint8_t(tlut % kGXNumTluts);
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, float minLod,
                     float maxLod, float lodBias, GXBool biasClamp, GXBool doEdgeLod,
                     GXAnisotropy maxAniso) {
  if (obj == nullptr) return;
  obj->minFilter = uint8_t(minFilt);
  obj->magFilter = uint8_t(magFilt);
  obj->minLod = minLod;
  obj->maxLod = maxLod;
  obj->lodBias = lodBias;
  obj->biasClamp = biasClamp ? 1 : 0;
  obj->edgeLod = doEdgeLod ? 1 : 0;
  obj->maxAniso = uint8_t(maxAniso);
}

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt) {
  if (obj == nullptr) return;
  obj->minFilter = uint8_t(minFilt);
  obj->magFilter = uint8_t(magFilt);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t) {
  if (obj == nullptr) return;
  obj->wrapS = uint8_t(s);
  obj->wrapT = uint8_t(t);
}

void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlut) {
  if (obj) obj->tlut = uint8_t(tlut % kGXNumTluts);
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt fmt, uint16_t entries) {
  if (obj == nullptr) return;
  obj->lut = lut;
  obj->format = uint8_t(fmt);
  obj->entries = entries;
}

void GXInitLightPos(GXLightObj* lt, float x, float y, float z) {
  if (!lt) return;
  lt->pos[0] = x;
  lt->pos[1] = y;
  lt->pos[2] = z;
}

void GXInitLightDir(GXLightObj* lt, float nx, float ny, float nz) {
  if (!lt) return;
  // Kept negated: the cosine is taken against the way from the vertex to the light.
  lt->dir[0] = -nx;
  lt->dir[1] = -ny;
  lt->dir[2] = -nz;
}

void GXInitLightColor(GXLightObj* lt, GXColor color) {
  if (lt) lt->color = color;
}

void GXInitLightAttn(GXLightObj* lt, float a0, float a1, float a2, float k0, float k1, float k2) {
  if (!lt) return;
  lt->a[0] = a0;
  lt->a[1] = a1;
  lt->a[2] = a2;
  lt->k[0] = k0;
  lt->k[1] = k1;
  lt->k[2] = k2;
}

void GXInitLightAttnA(GXLightObj* lt, float a0, float a1, float a2) {
  if (!lt) return;
  lt->a[0] = a0;
  lt->a[1] = a1;
  lt->a[2] = a2;
}

void GXInitLightAttnK(GXLightObj* lt, float k0, float k1, float k2) {
  if (!lt) return;
  lt->k[0] = k0;
  lt->k[1] = k1;
  lt->k[2] = k2;
}

void GXInitLightDistAttn(GXLightObj* lt, float refDistance, float refBrightness, GXDistAttnFn fn) {
  if (!lt) return;
  // Unusable references fall back to the constant 1, 0, 0; the negated test also catches a NaN
  // brightness.
  if (refDistance < 0.0f || !(refBrightness > 0.0f) || refBrightness >= 1.0f) fn = GX_DA_OFF;
  // 1 / (k0 + k1 d + k2 d^2) equals refBrightness at refDistance.
  float r = (1.0f - refBrightness) / refBrightness;
  float k0 = 1.0f, k1 = 0.0f, k2 = 0.0f;
  switch (fn) {
    case GX_DA_GENTLE:
      // Brightness 0.5 at distance 100 gives r = 1 and k1 = 0.01, so the divisor there is 1 + 1 =
      // 2.
      k1 = r / refDistance;
      break;
    case GX_DA_MEDIUM:
      // Half of r goes to each term: in the same example 1 + 0.5 + 0.5 is again 2.
      k1 = 0.5f * r / refDistance;
      k2 = 0.5f * r / (refDistance * refDistance);
      break;
    case GX_DA_STEEP:
      k2 = r / (refDistance * refDistance);
      break;
    default:
      break;
  }
  GXInitLightAttnK(lt, k0, k1, k2);
}

void GXInitLightSpot(GXLightObj* lt, float cutoff, GXSpotFn fn) {
  if (!lt) return;
  // A cutoff of 0 would make cr 1 and the divisor 1 - cr below zero.
  if (cutoff <= 0.0f || cutoff > 90.0f) fn = GX_SP_OFF;
  // cos(cutoff) from a fixed series so that every host computes the same coefficients.
  float rad = cutoff * 3.14159265f / 180.0f;
  float x2 = rad * rad;
  // The nested form is the cosine's Taylor series up to the tenth power of rad; 60 degrees gives
  // about 0.5.
  float cr =
      1.0f -
      x2 / 2.0f *
          (1.0f - x2 / 12.0f * (1.0f - x2 / 30.0f * (1.0f - x2 / 56.0f * (1.0f - x2 / 90.0f))));
  float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
  switch (fn) {
    case GX_SP_FLAT:
      // Read as a polynomial in the cosine c, this is 1000 (c - cr): zero at the cone's edge and
      // already 1 when c is 0.001 above cr, a nearly hard edge.
      a0 = -1000.0f * cr;
      a1 = 1000.0f;
      break;
    case GX_SP_COS:
      // This is (c - cr) / (1 - cr), 0 at the edge and 1 on the axis: at 60 degrees a0 = -1 and a1
      // = 2, so c = 0.75 gives 0.5.
      a0 = -cr / (1.0f - cr);
      a1 = 1.0f / (1.0f - cr);
      break;
    case GX_SP_COS2:
      // The COS ramp times c, hence no constant term: at 60 degrees c = 0.75 gives -0.75 + 1.125 =
      // 0.375.
      a0 = 0.0f;
      a1 = -cr / (1.0f - cr);
      a2 = 1.0f / (1.0f - cr);
      break;
    default:
      break;
  }
  GXInitLightAttnA(lt, a0, a1, a2);
}
