/*
 * Runs a menu over one shared state, s_hbmState, with its buttons decoded from the layout archive
 * into s_hbmButtons. HBMCreate decodes the layout, HBMInit opens the menu, and HBMCalc turns the
 * first remote's sample into a hovered button and perhaps a choice, which closes the menu. HBMDraw
 * reads the same state, so it shows the hover of the latest HBMCalc. The sound calls just record
 * that they were made and the buffer size.
 */
#include <cstring>

#include "platform/gx/gx.h"
#include "platform/home/HBMHost.h"
#include "platform/home/hbm.h"
#include "platform/wpad/kpad.h"

namespace {

struct HBMButton {
  int number;
  int16_t left, top, right, bottom;
};

HBMHostState s_hbmState;
// Valid up to s_hbmState.buttonCount. Resetting the state leaves old entries here, hidden by the
// zero count.
HBMButton s_hbmButtons[kHBMMaxButtons];

// Callers cast the result to int16_t for signed fields: bytes FF 79 read as 65401 and become -135.
uint16_t HBMReadBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The layout's buttons; no size is given with the archive, so the header's count is trusted only
// up to kHBMMaxButtons.
void HBMReadLayout(const void* archive) {
  // Cleared first, so a null or refused archive leaves no buttons from an earlier layout.
  s_hbmState.buttonCount = 0;
  if (archive == nullptr) return;
  const auto* bytes = static_cast<const uint8_t*>(archive);
  const uint32_t magic = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                         uint32_t(bytes[2]) << 8 | bytes[3];
  if (magic != kHBMLayoutMagic || HBMReadBE16(bytes + 4) != 1) return;
  int count = HBMReadBE16(bytes + 6);
  if (count > kHBMMaxButtons) count = kHBMMaxButtons;
  for (int i = 0; i < count; ++i) {
    // Button 2 starts at byte 8 + 2 * 10 = 28, so an archive with three buttons needs 38 bytes.
    const uint8_t* b = bytes + kHBMLayoutHeaderSize + i * kHBMLayoutButtonSize;
    s_hbmButtons[i] = {int16_t(HBMReadBE16(b)), int16_t(HBMReadBE16(b + 2)),
                       int16_t(HBMReadBE16(b + 4)), int16_t(HBMReadBE16(b + 6)),
                       int16_t(HBMReadBE16(b + 8))};
  }
  s_hbmState.buttonCount = count;
}

// Left and top edges are inside, right and bottom outside, so boxes sharing an edge don't both
// match. Where boxes overlap, the earlier one in the archive wins.
int HBMButtonAt(float x, float y) {
  for (int i = 0; i < s_hbmState.buttonCount; ++i) {
    const HBMButton& b = s_hbmButtons[i];
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return i;
  }
  return HBM_SELECT_NULL;
}

void HBMDrawBox(float x0, float y0, float x1, float y1, uint32_t rgba) {
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3f32(x0, y0, 0.0f);
  GXColor1u32(rgba);
  GXPosition3f32(x1, y0, 0.0f);
  GXColor1u32(rgba);
  GXPosition3f32(x1, y1, 0.0f);
  GXColor1u32(rgba);
  GXPosition3f32(x0, y1, 0.0f);
  GXColor1u32(rgba);
  GXEnd();
}

}  // namespace

const HBMHostState& HBMHostGetState() { return s_hbmState; }

void HBMHostReset() { s_hbmState = HBMHostState(); }

void HBMCreate(const HBMDataInfo* info) {
  s_hbmState.created = true;
  // The copy is shallow: the pointers still refer to the caller's buffers. The buttons are decoded
  // right away, so later steps don't read layoutBuf.
  s_hbmState.info = info != nullptr ? *info : HBMDataInfo{};
  HBMReadLayout(info != nullptr ? info->layoutBuf : nullptr);
}

void HBMDelete() {
  // The choice outlives the reset, so HBMGetSelectBtnNum still answers after HBMDelete. The adjust
  // flag does not and must be set again.
  const int selected = s_hbmState.selected;
  s_hbmState = HBMHostState();
  s_hbmState.selected = selected;
}

void HBMInit() {
  s_hbmState.open = true;
  s_hbmState.selected = HBM_SELECT_NULL;
  s_hbmState.hoveredButton = HBM_SELECT_NULL;
}

void HBMSetAdjustFlag(int flag) { s_hbmState.adjustFlag = flag; }

int HBMCalc(const HBMControllerData* controllers) {
  ++s_hbmState.calcCalls;
  // A closed menu ignores input and repeats its last choice until HBMInit opens it again.
  if (!s_hbmState.open) return s_hbmState.selected;
  const KPADStatus* sample = controllers != nullptr ? controllers->wiiCon[0].kpad : nullptr;
  if (sample == nullptr) return HBM_SELECT_NULL;
  // The pointer (-1..1 each way) in the menu's space; the wide picture is wider.
  const float halfWidth = s_hbmState.adjustFlag != 0 ? 416.0f : 304.0f;
  // With the normal width, pos.x -0.444 gives about -135; with the wide one, about -185.
  const float x = sample->pos.x * halfWidth;
  const float y = sample->pos.y * 228.0f;
  s_hbmState.hoveredButton = sample->dpd_valid_fg > 0 ? HBMButtonAt(x, y) : HBM_SELECT_NULL;
  int chosen = HBM_SELECT_NULL;
  // Tested before A, so B pressed together with A on a button still gives "back".
  if (sample->trig & (WPAD_BUTTON_HOME | WPAD_BUTTON_B))
    chosen = HBM_SELECT_BTN_BACK;
  else if ((sample->trig & WPAD_BUTTON_A) && s_hbmState.hoveredButton != HBM_SELECT_NULL)
    chosen = s_hbmButtons[s_hbmState.hoveredButton].number;
  if (chosen == HBM_SELECT_NULL) return HBM_SELECT_NULL;
  s_hbmState.selected = chosen;
  s_hbmState.open = false;
  return chosen;
}

int HBMGetSelectBtnNum() { return s_hbmState.selected; }

void HBMDraw() {
  ++s_hbmState.drawCalls;
  if (!s_hbmState.created) return;
  // HBMDrawBox sends a position and then a colour per vertex; this descriptor and format must
  // match that order and those types.
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  // The single stage passes the vertex colour through, with no texture.
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  // Must match the half width in HBMCalc, or the pointer would hit beside the drawn boxes.
  const float halfWidth = s_hbmState.adjustFlag != 0 ? 416.0f : 304.0f;
  HBMDrawBox(-halfWidth, -228.0f, halfWidth, 228.0f, 0x000000A0);
  for (int i = 0; i < s_hbmState.buttonCount; ++i) {
    const HBMButton& b = s_hbmButtons[i];
    HBMDrawBox(b.left, b.top, b.right, b.bottom,
               i == s_hbmState.hoveredButton ? 0x80C0FFFF : 0x4060A0FF);
  }
}

void HBMCreateSound(void* soundData, void* memBuf, uint32_t memSize) {
  s_hbmState.soundCreated = true;
  s_hbmState.soundBufferSize = memSize;
}

void HBMDeleteSound() { s_hbmState.soundCreated = false; }

void HBMUpdateSound() { ++s_hbmState.soundUpdates; }
