// The video modes the game chooses from, and the overscan adjustment.
#include "platform/gx/gx.h"

namespace {

// Twelve identical sample positions, one x, y pair each. It is a macro because an array member can
// take a braced list as its initialiser but not another array; the enclosing namespace does not
// limit its scope.
#define GX_SAMPLES_CENTRE                                                                     \
  {                                                                                           \
    {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, { \
      6, 6                                                                                    \
    }                                                                                         \
  }
// The seven weights sum to 64, as do those of GX_VFILTER_NONE, so both filters give the same
// overall brightness.
#define GX_VFILTER_DEFLICKER \
  { 8, 8, 10, 12, 10, 8, 8 }
// The outer four weights are zero, so only the middle three taps contribute (21 + 22 + 21 = 64).
#define GX_VFILTER_NONE \
  { 0, 0, 21, 22, 21, 0, 0 }

}  // namespace

// The values are positional and must follow the member order of GXRenderModeObj. The x origin of
// 40 centres 640 pixels in a 720 wide line (40 + 640 + 40).
GXRenderModeObj GXNtsc480IntDf = {GX_VI_TVMODE_NTSC_INT,
                                  640,
                                  480,
                                  480,
                                  40,
                                  0,
                                  640,
                                  480,
                                  GX_VI_XFBMODE_DF,
                                  0,
                                  0,
                                  GX_SAMPLES_CENTRE,
                                  GX_VFILTER_DEFLICKER};
// Progressive modes pair the single-field XFB mode with the filter without deflicker; the
// interlaced ones pair DF with deflicker.
GXRenderModeObj GXNtsc480Prog = {GX_VI_TVMODE_NTSC_PROG,
                                 640,
                                 480,
                                 480,
                                 40,
                                 0,
                                 640,
                                 480,
                                 GX_VI_XFBMODE_SF,
                                 0,
                                 0,
                                 GX_SAMPLES_CENTRE,
                                 GX_VFILTER_NONE};
// With 528 lines instead of 480, this is the one mode here with a nonzero y origin.
GXRenderModeObj GXPal528IntDf = {GX_VI_TVMODE_PAL_INT,
                                 640,
                                 528,
                                 528,
                                 40,
                                 23,
                                 640,
                                 528,
                                 GX_VI_XFBMODE_DF,
                                 0,
                                 0,
                                 GX_SAMPLES_CENTRE,
                                 GX_VFILTER_DEFLICKER};
// Differs from GXNtsc480IntDf only in the TV mode.
GXRenderModeObj GXEurgb60Hz480IntDf = {GX_VI_TVMODE_EURGB60_INT,
                                       640,
                                       480,
                                       480,
                                       40,
                                       0,
                                       640,
                                       480,
                                       GX_VI_XFBMODE_DF,
                                       0,
                                       0,
                                       GX_SAMPLES_CENTRE,
                                       GX_VFILTER_DEFLICKER};
GXRenderModeObj GXEurgb60Hz480Prog = {GX_VI_TVMODE_EURGB60_PROG,
                                      640,
                                      480,
                                      480,
                                      40,
                                      0,
                                      640,
                                      480,
                                      GX_VI_XFBMODE_SF,
                                      0,
                                      0,
                                      GX_SAMPLES_CENTRE,
                                      GX_VFILTER_NONE};

// Takes hor and ver as the margin on each side, so sizes shrink by twice that and origins move by
// it once.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor,
                         uint16_t ver) {
  if (in == nullptr || out == nullptr) return;
  // Working on a copy lets in and out be the same object, and carries over the fields that are not
  // adjusted.
  GXRenderModeObj r = *in;
  // Widened first, so that doubling a large margin cannot wrap at 16 bits.
  uint32_t hor2 = uint32_t(hor) * 2, ver2 = uint32_t(ver) * 2;
  // Stops at 0 where unsigned subtraction would wrap to a huge size.
  auto sub = [](uint32_t a, uint32_t b) { return uint16_t(a > b ? a - b : 0); };
  r.fbWidth = sub(in->fbWidth, hor2);
  // The EFB loses the lines that the XFB loses, scaled by the copy's vertical ratio.
  uint32_t efbCut = in->xfbHeight ? ver2 * in->efbHeight / in->xfbHeight : ver2;
  // For example, efbHeight 240, xfbHeight 480 and ver 16 cut 32 * 240 / 480 = 16 lines, leaving
  // 224.
  r.efbHeight = sub(in->efbHeight, efbCut);
  r.xfbHeight = sub(in->xfbHeight, ver2);
  r.viWidth = sub(in->viWidth, hor2);
  r.viHeight = sub(in->viHeight, ver2);
  // With hor 16, origin 40 and width 640 become 56 and 608: the right edge moves from 680 to 664,
  // so the picture stays centred.
  r.viXOrigin = uint16_t(in->viXOrigin + hor);
  r.viYOrigin = uint16_t(in->viYOrigin + ver);
  *out = r;
}
