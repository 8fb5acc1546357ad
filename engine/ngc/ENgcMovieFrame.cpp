// Movie frames: the MovieFrame entry draws the frame due of a playing movie, its Y', Cb and Cr
// planes as three intensity textures that four texture-environment stages turn into RGB:
//   R = Y' + 1.404 Cr - 180,  B = Y' + 1.772 Cb - 228 (in the colour, stage 1 doubling),
//   G = Y' + 135 - 0.345 Cb - 0.714 Cr (carried in the alpha),
// and the last stage puts the green from the alpha between red and blue. Nothing is drawn while
// the disc is unavailable.
#include <vector>

#include "engine/graphics/ETexture.h"

#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "platform/dvd/dvd.h"

namespace {

// Set while the drive reports no disc, an open cover, a wrong disc or a retry; kept from frame to
// frame until another state than idle or pausing clears it.
bool s_movieFramePaused = false;

// A plane's tiles as the texture unit reads them (8 x 4 intensity tiles); rows and columns past
// the plane repeat its last ones.
struct MovieFramePlane {
  std::vector<uint8_t> tiles;
  GXTexObj object;
  bool Build(const uint8_t* plane, int width, int height) {
    if (plane == nullptr || width <= 0 || height <= 0) return false;
    const int paddedW = (width + 7) & ~7, paddedH = (height + 3) & ~3;
    std::vector<uint8_t> linear(size_t(paddedW) * size_t(paddedH));
    for (int y = 0; y < paddedH; ++y) {
      const uint8_t* row = plane + size_t(y < height ? y : height - 1) * size_t(width);
      for (int x = 0; x < paddedW; ++x)
        linear[size_t(y) * paddedW + x] = row[x < width ? x : width - 1];
    }
    tiles.resize(linear.size());
    ENgcTextureUtil::SwizzleTiles(linear.data(), paddedW, paddedH, tiles.data(), 8, 4, 8);
    GXInitTexObj(&object, tiles.data(), uint16_t(width), uint16_t(height), GX_TF_I8, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXInitTexObjFilter(&object, GX_LINEAR, GX_LINEAR);
    return true;
  }
};

// What the render state cache does not hold goes to the GPU directly: the konstant colour
// selections, the signed register 2 and the konstant colours the stages read.
void MovieFrameConstants() {
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
  GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
  GXSetTevKColorSel(GX_TEVSTAGE3, GX_TEV_KCSEL_K2);
  GXSetTevColorS10(GX_TEVREG2, GXColorS10{-90, 0, -114, 135});
  GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 226, 88});
  GXSetTevKColor(GX_KCOLOR1, GXColor{179, 0, 0, 182});
  GXSetTevKColor(GX_KCOLOR2, GXColor{255, 0, 255, 128});
  GXInvalidateTexAll();
}

// The planes' programme, requested from the cache: two coordinates from texture coordinate 0 and
// four stages that write the previous register.
void MovieFrameProgramme(ENgcRenderStateCache& cache) {
  cache.SetNumTexGens(2);
  cache.SetTexCoordGen(0, GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE,
                       GX_PTIDENTITY);
  cache.SetTexCoordGen(1, GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE,
                       GX_PTIDENTITY);
  cache.SetNumTevStages(4);
  // Stage 0: Cb x K0 + register 2; alpha register 2 - Cb x K0a.
  cache.SetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
  cache.SetTevColorIn(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C2);
  cache.SetTevColorOp(0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
  cache.SetTevAlphaIn(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A2);
  cache.SetTevAlphaOp(0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
  // Stage 1: (Cr x K1 + previous) x 2; alpha previous - Cr x K1a.
  cache.SetTevOrder(1, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR_NULL);
  cache.SetTevColorIn(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
  cache.SetTevColorOp(1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_FALSE, GX_TEVPREV);
  cache.SetTevAlphaIn(1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV);
  cache.SetTevAlphaOp(1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
  // Stage 2: Y' added to both.
  cache.SetTevOrder(2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  cache.SetTevColorIn(2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV);
  cache.SetTevColorOp(2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  cache.SetTevAlphaIn(2, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  cache.SetTevAlphaOp(2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Stage 3: red and blue from the colour, green from the alpha (K2 = 255, 0, 255).
  cache.SetTevOrder(3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  cache.SetTevColorIn(3, GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
  cache.SetTevColorOp(3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  cache.SetTevAlphaIn(3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  cache.SetTevAlphaOp(3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  for (int stage = 0; stage < 4; ++stage) cache.SetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

}  // namespace

bool ENgcRenderer::IsMovieFramePaused() { return s_movieFramePaused; }

bool ENgcRenderer::UpdateMovieFramePause() {
  switch (DVDGetDriveStatus()) {
    case DVD_STATE_NO_DISK:
    case DVD_STATE_COVER_OPEN:
    case DVD_STATE_WRONG_DISK:
    case DVD_STATE_RETRY:
      s_movieFramePaused = true;
      break;
    case DVD_STATE_END:
    case DVD_STATE_PAUSING:
      break;
    default:
      s_movieFramePaused = false;
      break;
  }
  return s_movieFramePaused;
}

void ENgcRenderer::BeginYCbCrFrame() {
  // The textures of stages 0 and 1 give way to the planes and come back afterwards.
  for (int stage = 0; stage < 2; ++stage)
    if (m_currentTextures[stage] != nullptr) m_currentTextures[stage]->Unlock();
  MovieFrameConstants();
  const GXRenderModeObj* mode = GetRenderMode();
  const uint16_t fbWidth = mode != nullptr ? mode->fbWidth : 640;
  const uint16_t efbHeight = mode != nullptr ? mode->efbHeight : 480;
  ENgcRenderStateCache& cache = m_stateCache;
  // The screen projection in pixels, with its wide-screen sides when the screen is wide, through
  // the untransformed slot.
  cache.SetProjectionMode(ENgcRenderStateCache::kProjScreenOrtho);
  cache.SetCurrentMtx(GX_PNMTX5);
  SetOrthoProjectionMode(true);
  cache.SaveState();
  cache.SaveViewportState();
  // Raster bit 0x40 clear: blending is off whatever the blend record holds, so the record is left
  // as it is (writing it would send the same blend off again, and once more when put back).
  m_geometryModes = kGeomTexMatrixLayer0 | kGeomTexMatrixLayer1;
  m_rasterModes = 0x10;
  cache.SetViewport(ENgcRSViewport{0.0f, 0.0f, float(fbWidth), float(efbHeight), 0.0f, 1.0f});
  cache.SetScissor(ENgcRSScissor{0, 0, fbWidth, efbHeight});
  cache.SetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
  cache.SetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  cache.SetZCompLoc(GX_TRUE);
  for (int channel = 0; channel < ENgcRenderStateCache::kChannels; ++channel)
    cache.SetChanCtrl(channel, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_CLAMP,
                      GX_AF_NONE);
  MovieFrameProgramme(cache);
  cache.ClearVtxDesc();
  cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  cache.Apply(false);
  GXSetAlphaUpdate(GX_FALSE);
  GXSetNumChans(0);
}

void ENgcRenderer::DrawYCbCrQuad(const uint8_t* planeY, const uint8_t* planeCb,
                                 const uint8_t* planeCr, int width, int height, int x, int y) {
  MovieFramePlane luma, blue, red;
  if (!luma.Build(planeY, width, height) || !blue.Build(planeCb, width / 2, height / 2) ||
      !red.Build(planeCr, width / 2, height / 2))
    return;
  GXLoadTexObj(&luma.object, GX_TEXMAP0);
  GXLoadTexObj(&blue.object, GX_TEXMAP1);
  GXLoadTexObj(&red.object, GX_TEXMAP2);
  // Position and texture 0, declared direct by the set-up.
  const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
  GXBegin(GX_QUADS, GX_VTXFMT5, 4);
  GXPosition3f32(x0, y0, 0.0f);
  GXTexCoord2f32(0.0f, 0.0f);
  GXPosition3f32(x1, y0, 0.0f);
  GXTexCoord2f32(1.0f, 0.0f);
  GXPosition3f32(x1, y1, 0.0f);
  GXTexCoord2f32(1.0f, 1.0f);
  GXPosition3f32(x0, y1, 0.0f);
  GXTexCoord2f32(0.0f, 1.0f);
  GXEnd();
  // The planes are read by the GPU: wait before their memory goes.
  GXDrawDone();
}

void ENgcRenderer::EndYCbCrFrame() {
  // The frame went through the render state cache, so its copy of the GPU's state is true: what
  // the frame changed goes back at the next draw, nothing else is sent again. The stages and
  // lighting are built again at that draw.
  ENgcRenderStateCache& cache = m_stateCache;
  cache.SetNumTexGens(1);
  cache.RestoreViewportState();
  cache.RestoreState();
  cache.SetProjectionMode(ENgcRenderStateCache::kProjPerspective);
  cache.SetCurrentMtx(GX_PNMTX4);
  m_tevDirty = true;
  m_lightingDirty = true;
  GXSetAlphaUpdate(GX_TRUE);
  GXSetNumChans(1);
  // The stage textures go back at their first maps, console textures through their own selection
  // (a split palette takes two maps).
  for (int stage = 0; stage < 2; ++stage) SelectStageTexture(stage);
  SetOrthoProjectionMode(false);
}

void ENgcRenderer::DrawYCbCrFrame(const uint8_t* planeY, const uint8_t* planeCb,
                                  const uint8_t* planeCr, int width, int height, int x, int y) {
  if (planeY == nullptr || planeCb == nullptr || planeCr == nullptr || width <= 0 || height <= 0)
    return;
  BeginYCbCrFrame();
  DrawYCbCrQuad(planeY, planeCb, planeCr, width, height, x, y);
  EndYCbCrFrame();
}

// MovieFrame entry: word 1 the movie. The player follows the drive first, so that its playback
// stops with the disc even while this entry draws nothing; the movie then draws its frame due
// between the set-up and the put-back.
void ENgcRenderer::HMovieFrame(EDLEntry* e) {
  auto* movie = EDLEntry::GetPtr<ENgcMovie>(e, 1);
  if (movie != nullptr) movie->FollowDriveStatus();
  if (UpdateMovieFramePause() || movie == nullptr) return;
  BeginYCbCrFrame();
  movie->GetNextFrame();
  EndYCbCrFrame();
}
