/*
 * Runs the HOME menu library through one instance placed in memory from the caller's allocation
 * functions. Create stores those functions, Init loads the files and sets up the library and its
 * sound, and StartUpHomeMenu opens the menu or, while it is disabled, starts the ban icon. Update
 * then does one frame of whichever is active: the menu gets fresh remote samples, is calculated
 * and drawn, and closes once the library reports a result. The flags started and banState choose
 * between the two, and they are kept from being set together.
 */
#include "ui/targets/TRCHomeButton.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/file/ENgcFile.h"
#include "engine/ngc/FrameBufferPixels.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

TRCHomeButton* TRCHomeButton::m_pInstance = nullptr;
TRCWiiInit TRCHomeButton::msInitParams;

namespace {

constexpr uint32_t kTRCHomeNewlyPressedBlankOff = 0x0200;
constexpr int kTRCHomeBusyProbe = -2;
// Compared with a count that runs over channels and calls, so it is not a limit for each remote.
constexpr int kTRCHomeBusyLimit = 4;
constexpr float kTRCHomeFrameDelta = 2.4f;
// About 1.368. The widths 832 and 608 are twice the half widths 416 and 304 that PreRender uses
// for its projection.
constexpr float kTRCHomeWideRatio = 832.0f / 608.0f;

// A language above 6 falls back to the general layout with region 0. Otherwise the language is
// both the table index and the region: 2 gives the GER file and region 2.
const char* TRCHomeLayoutName(uint8_t language, int* region) {
  static const char* const kNames[] = {"/homeBtn.arc",     "/homeBtn_ENG.arc", "/homeBtn_GER.arc",
                                       "/homeBtn_FRA.arc", "/homeBtn_SPA.arc", "/homeBtn_ITA.arc",
                                       "/homeBtn_NED.arc"};
  if (language > 6) {
    *region = 0;
    return kNames[0];
  }
  *region = language;
  return kNames[language];
}

uint32_t TRCHomeMsSince(uint32_t startTick) {
  // The tick counter runs at a quarter of the bus clock, so a bus of 243 MHz gives 60750 ticks per
  // millisecond. The unsigned subtraction below stays right when the 32-bit counter wraps once
  // between the two readings.
  const uint32_t ticksPerMs = OS_BUS_CLOCK / 4 / 1000;
  return (uint32_t(OSGetTick()) - startTick) / ticksPerMs;
}

}  // namespace

// ---- Creation ----

TRCHomeButton* TRCHomeButton::Create(TRCWiiInit* init) {
  // An existing instance is handed back as it is, and the new parameters are then ignored.
  if (m_pInstance != nullptr) return m_pInstance;
  if (init == nullptr || init->allocFunc == nullptr) return nullptr;
  // Copied before the first allocation, because LoadFile, the destructor and Destroy all work from
  // this copy and not from the caller's structure.
  msInitParams = *init;
  void* block = msInitParams.allocFunc("TRC_HOMEBUTTON_NEW", int(sizeof(TRCHomeButton)));
  if (block == nullptr) return nullptr;
  // The constructor sets m_pInstance itself, so nothing has to be stored here.
  return new (block) TRCHomeButton();
}

void TRCHomeButton::Destroy(TRCHomeButton* driver) {
  if (driver == nullptr) return;
  // The object was built with placement new, so its destructor is called by hand and the block
  // goes back separately. The free function is still at hand afterwards because msInitParams is
  // static.
  driver->~TRCHomeButton();
  if (msInitParams.freeFunc != nullptr) msInitParams.freeFunc(driver);
}

TRCHomeButton::TRCHomeButton() { m_pInstance = this; }

TRCHomeButton::~TRCHomeButton() {
  // The library goes first, since it was created on dataInfo, whose buffers are freed below.
  if (libraryReady) HBMDelete();
  // The table holds the addresses of the members, so that the loop can free each block and also
  // clear the pointer to it.
  void** blocks[] = {&soundBuffer,       &soundArchive,       &dataInfo.layoutBuf,
                     &dataInfo.spkSeBuf, &dataInfo.msgBuf,    &dataInfo.configBuf,
                     &banIconPaletteFile, &banIconBitmap,     &dataInfo.mem};
  for (void** block : blocks) {
    if (*block != nullptr && msInitParams.freeFunc != nullptr) msInitParams.freeFunc(*block);
    *block = nullptr;
  }
  // The bound palette refers to the file block that was just freed, so it is reset as well.
  banIconPalette = TPLPalette();
  if (m_pInstance == this) m_pInstance = nullptr;
}

// ---- Start-up ----

bool TRCHomeButton::Init(const char* directory, HomeInputType) {
  // The precision of 32 leaves room for the terminator in the 33-byte member; a longer directory
  // is cut. Null becomes an empty prefix.
  std::snprintf(dataDirectory, sizeof dataDirectory, "%.32s", directory != nullptr ? directory : "");
  // Each step runs only if the one before it succeeded. The order matters: InitInfo fills the
  // dataInfo that InitHBMLibrary passes to the library.
  libraryReady = InitInfo();
  if (libraryReady) libraryReady = InitHBMLibrary();
  if (libraryReady) libraryReady = InitSound();
  if (libraryReady) {
    for (HBMKPadData& channel : controllers.wiiCon) {
      channel.posX = channel.posY = 0.0f;
      channel.use_devtype = 0;
    }
    enabled = true;
  }
  return libraryReady;
}

// Gives a block aligned to 64 bytes that the caller owns, or null if the file or the memory cannot
// be had or the read comes up short. The length is written only on success, so callers set their
// variable to 0 beforehand.
void* TRCHomeButton::LoadFile(const char* name, const char* tag, uint32_t* length) {
  char path[96];
  std::snprintf(path, sizeof path, "%s%s", dataDirectory, name);
  EFile* file = ENgcFile::Creator(nullptr, path, "rb", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  if (file == nullptr) return nullptr;
  const uint32_t size = file->GetLength();
  void* block = msInitParams.allocAlignFunc != nullptr
                    ? msInitParams.allocAlignFunc(tag, int(size), 64)
                    : nullptr;
  // A block that cannot be had counts as a missing file: closed unread.
  if (block != nullptr && file->Read(block, size) != size) {
    msInitParams.freeFunc(block);
    block = nullptr;
  }
  file->Destroy();
  if (block != nullptr && length != nullptr) *length = size;
  return block;
}

bool TRCHomeButton::InitInfo() {
  int region = 0;
  const char* layout = TRCHomeLayoutName(SCGetLanguage(), &region);
  uint32_t configLength = 0;
  dataInfo.layoutBuf = LoadFile(layout, "HomeBtn_Layout", nullptr);
  dataInfo.spkSeBuf = LoadFile("/SpeakerSe.arc", "HomeBtn_Speaker", nullptr);
  dataInfo.msgBuf = LoadFile("/home.csv", "HomeBtn_MsgBuf", nullptr);
  dataInfo.configBuf = LoadFile("/config.txt", "HomeBtn_ConfigBuf", &configLength);
  dataInfo.sound_callback = &TRCHomeButton::SoundCallback;
  dataInfo.backFlag = 0;
  dataInfo.region = region;
  dataInfo.cursor = 0;
  dataInfo.messageFlag = 0;
  dataInfo.configBufSize = configLength;
  dataInfo.memSize = kWorkMemorySize;
  dataInfo.frameDelta = kTRCHomeFrameDelta;
  dataInfo.adjustX = kTRCHomeWideRatio;
  dataInfo.adjustY = 1.0f;
  dataInfo.pAllocator = nullptr;
  // An icon palette that is already held is kept, and the two icon files are then not read again.
  if (banIconPaletteFile == nullptr) {
    banIconPaletteFile = LoadFile("/homeBtnIcon.tpl", "HomeBtn_Icon", &banIconPaletteSize);
    // A file that does not bind is of no use as the icon: it counts as missing.
    if (banIconPaletteFile != nullptr &&
        !TPLBind(&banIconPalette, banIconPaletteFile, banIconPaletteSize)) {
      msInitParams.freeFunc(banIconPaletteFile);
      banIconPaletteFile = nullptr;
    }
    // The smallest accepted size is 54 + 56 * 56 * 3 = 9462 bytes; a file of 9461 is dropped.
    banIconBitmap = LoadFile("/homeBtnIcon.dat", "HomeBtn_BmpIcon", &banIconBitmapSize);
    // The pixels are read 56 x 56 x 3 bytes past the header: a shorter file counts as missing.
    if (banIconBitmap != nullptr &&
        banIconBitmapSize < uint32_t(kBanIconHeaderSize + kBanIconSide * kBanIconSide * 3)) {
      msInitParams.freeFunc(banIconBitmap);
      banIconBitmap = nullptr;
    }
  }
  // The bitmap is not among the conditions: without it Init can still succeed, and GetBanIconData
  // gives null.
  return dataInfo.layoutBuf != nullptr && dataInfo.spkSeBuf != nullptr &&
         dataInfo.msgBuf != nullptr && dataInfo.configBuf != nullptr &&
         banIconPaletteFile != nullptr;
}

bool TRCHomeButton::InitHBMLibrary() {
  // The work memory has to be in dataInfo before HBMCreate is given the structure.
  dataInfo.mem = msInitParams.allocAlignFunc("HomeBtnInfo_Mem", int(kWorkMemorySize), 64);
  if (dataInfo.mem == nullptr) return false;
  dataInfo.memSize = kWorkMemorySize;
  dataInfo.pAllocator = nullptr;
  dataInfo.messageFlag = 0;
  HBMCreate(&dataInfo);
  return true;
}

bool TRCHomeButton::InitSound() {
  soundArchive = LoadFile("/HomeButtonSe.arc", "HomeMenu_SoundFile", nullptr);
  soundBuffer = msInitParams.allocAlignFunc("HomeMenu_SoundBuff", int(kSoundBufferSize), 64);
  return soundBuffer != nullptr;
}

const uint8_t* TRCHomeButton::GetBanIconData() const {
  return banIconBitmap != nullptr ? static_cast<const uint8_t*>(banIconBitmap) + kBanIconHeaderSize
                                  : nullptr;
}

// ---- Enabling and opening ----

void TRCHomeButton::EnableHomeMenu() {
  enabled = true;
  // Ends a ban icon that is still running, at whatever point of its fade it is.
  banState = 0;
}

void TRCHomeButton::DisableHomeMenu(int x, int y) {
  // Only the place is stored here; the icon itself appears when StartUpHomeMenu or
  // TriggerHomeMenuBanIcon is called later.
  banX = x;
  banY = y;
  enabled = false;
  banState = 0;
}

void TRCHomeButton::StartUpHomeMenu(bool wide) {
  wideScreen = wide;
  adjustFlag = wide ? 1 : 0;
  if (!enabled) {
    TriggerHomeMenuBanIcon();
    return;
  }
  // A second call while the menu is open must not create the sound or initialise the library
  // again. The screen width above is taken over even then.
  if (started != 0) return;
  started = 1;
  menuState = 1;
  HBMCreateSound(soundArchive, soundBuffer, kSoundBufferSize);
  HBMInit();
  HBMSetAdjustFlag(adjustFlag);
  // Stops a rumble that the game left running, which would otherwise go on under the menu.
  for (int channel = 0; channel < kChannels; ++channel) WPADControlMotor(channel, 0);
}

void TRCHomeButton::ShutdownMenu() {
  // Keeps HBMDeleteSound paired with the HBMCreateSound of the opening.
  if (started == 0) return;
  started = 0;
  menuState = 0;
  HBMDeleteSound();
}

void TRCHomeButton::Update() {
  if (started == 1 && banState == 0) {
    UpdateControllersKPAD();
    // A negative result means that the menu is still open. From 0 upwards the player has finished,
    // and the selected button is kept for GetShutdownButton.
    if (HBMCalc(&controllers) >= 0) {
      shutdownButton = HBMGetSelectBtnNum();
      ShutdownMenu();
    }
    HBMUpdateSound();
    PreRender();
    HBMDraw();
    PostRender();
  }
  if (banState != 0) RenderBanIcon();
}

// ---- Remotes ----

void TRCHomeButton::UpdateControllersKPAD() {
  for (int c = 0; c < kChannels; ++c) {
    probeResults[c] = WPADProbe(c, &deviceTypes[c]);
    sampleCounts[c] = KPADRead(c, padSamples[c], kSamplesPerChannel);
    HBMKPadData& record = controllers.wiiCon[c];
    const int probe = probeResults[c];
    if (probe == kTRCHomeBusyProbe) {
      // The count is shared: a channel with another result sets it back to 0. With all four
      // channels busy it reaches 4 in the first call and 5 at channel 0 of the second, where the
      // wiping starts.
      ++busyCount;
      if (busyCount > kTRCHomeBusyLimit) {
        KPADStatus& first = padSamples[c][0];
        const uint8_t type = first.dev_type;
        const int8_t error = first.wpad_err;
        // Old buttons and pointer data must not act again while the remote is busy, but the device
        // type and error code are put back so that they can still be read.
        std::memset(&first, 0, sizeof first);
        first.dev_type = type;
        first.wpad_err = error;
      }
    }
    // Probe results -2, -3 and 0 hand over the channel's first sample. Any other result gives a
    // null pointer, which the second loop has to test for.
    if (probe == kTRCHomeBusyProbe || probe == -3 || probe == 0) {
      record.kpad = &padSamples[c][0];
      if (record.kpad->trig == kTRCHomeNewlyPressedBlankOff) {
        VISetBlack(false);
        // VISetBlack takes effect only once the video settings are flushed.
        VIFlush();
      }
    } else {
      record.kpad = nullptr;
    }
    if (probe != kTRCHomeBusyProbe) busyCount = 0;
  }
  for (int c = 0; c < kChannels; ++c) {
    HBMKPadData& record = controllers.wiiCon[c];
    // For device type 2 the extension part of the sample is cleared, so the library sees no input
    // from it.
    if (deviceTypes[c] == 2 && probeResults[c] == 0 && record.kpad != nullptr)
      std::memset(&record.kpad->ex_status, 0, sizeof record.kpad->ex_status);
    // A sample count above 0 is required because otherwise dev_type would be left from an earlier
    // read.
    if (probeResults[c] == 0 && sampleCounts[c] > 0 && record.kpad != nullptr &&
        record.use_devtype == 2 && record.kpad->dev_type != 2)
      record.use_devtype = 0;
  }
  // Only channel 0 stays connected. This comes last, after both loops have used the results of the
  // other channels.
  for (int c = 1; c < kChannels; ++c) WPADDisconnect(c);
}

// Polls the remotes itself, with all the effects of that: samples are taken from the queue and
// channels 1 to 3 are disconnected. Only the first sample of each channel is tested.
bool TRCHomeButton::WasHomeButtonPressedThisFrame() {
  UpdateControllersKPAD();
  for (int c = 0; c < kChannels; ++c)
    if (padSamples[c][0].trig & WPAD_BUTTON_HOME) return true;
  return false;
}

// ---- Ban icon ----

void TRCHomeButton::TriggerHomeMenuBanIcon() {
  // Further presses while the icon is up do not restart its fade, and an open menu keeps it away.
  if (banState != 0 || started != 0 || menuState != 0) return;
  banStartTick = uint32_t(OSGetTick());
  banAlpha = 0;
  banPhase = 0;
  banState = 1;
}

// Phase 0 fades in, 1 holds and 2 fades out, about 250 + 1000 + 250 = 1500 ms in all. The start
// tick is renewed at each change of phase, so t counts from the start of the current one. At 125
// ms of the fade-in the alpha is 255.9 * 125 / 250, cut to 127.
float TRCHomeButton::UpdateBanIconAlpha() {
  const uint32_t t = TRCHomeMsSince(banStartTick);
  switch (banPhase) {
    case 0:
      banAlpha = uint8_t(255.9f * float(t) / float(kBanFadeMs));
      if (t >= kBanFadeMs) {
        banPhase = 1;
        banStartTick = uint32_t(OSGetTick());
        banAlpha = 255;
      }
      break;
    case 1:
      if (t >= kBanHoldMs) {
        banPhase = 2;
        banStartTick = uint32_t(OSGetTick());
      }
      break;
    default:
      if (t >= kBanFadeMs) {
        // Clearing banState is what stops Update from drawing the icon; banPhase stays at 2 until
        // the next trigger.
        banAlpha = 0;
        banState = 0;
      } else {
        banAlpha = uint8_t(255.9f * float(kBanFadeMs - t) / float(kBanFadeMs));
      }
      break;
  }
  return float(banAlpha) / 255.0f;
}

void TRCHomeButton::PreRender() {
  Mtx identity;
  PSMTXIdentity(identity);
  // Loaded into matrix slot 3, which RenderBanIcon selects before it draws.
  GXLoadPosMtxImm(identity, GX_PNMTX3);
  Mtx44 projection;
  const float half = wideScreen ? 416.0f : 304.0f;
  // Puts the origin at the middle of the screen with y upwards: 456 units high and 832 or 608
  // wide.
  C_MTXOrtho(projection, 228.0f, -228.0f, -half, half, 0.0f, 500.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
  GXSetCullMode(GX_CULL_NONE);
  const GXColor white = {255, 255, 255, 255};
  GXSetChanAmbColor(GX_COLOR0A0, white);
  GXSetChanMatColor(GX_COLOR0A0, white);
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
}

void TRCHomeButton::PostRender() {
  // PENDING(GX state read-back): the stand-in cannot hand back the vertex descriptors, formats
  // and projection to save; the wrapper invalidates and re-applies the engine's render state
  // after the menu or the icon drew, which sets them again.
  GXSetNumChans(1);
  GXSetNumTexGens(1);
  // The material colour comes from the vertices again, after the icon took it from the register.
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}

void TRCHomeButton::RenderBanIcon() {
  PreRender();
  // Has to come before the TEV colour is set below, which reads the new banAlpha.
  UpdateBanIconAlpha();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  // With no fraction bits, positions are whole units and the texture coordinates 0 and 1 are the
  // edges of the picture.
  GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_POS, GX_POS_XY, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 255, banAlpha});
  // The colour is the texture's own. The alpha below is the texture's alpha times that of register
  // 0, so the picture's transparent parts stay so during the fade.
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetCurrentMtx(GX_PNMTX3);
  GXTexObj texture;
  if (TPLGetGXTexObjFromPalette(&banIconPalette, &texture, 0)) GXLoadTexObj(&texture, GX_TEXMAP0);
  // A square of 56 by 56 units. The y position is subtracted because the projection counts
  // upwards: banX 100 and banY 50 give 74 to 130 across and -43 to 13 in height.
  const int16_t left = int16_t(banX - 26), right = int16_t(banX + 30);
  const int16_t low = int16_t(7 - banY), high = int16_t(63 - banY);
  GXBegin(GX_QUADS, GX_VTXFMT5, 4);
  GXPosition2s16(left, low);
  GXTexCoord2s16(0, 1);
  GXPosition2s16(left, high);
  GXTexCoord2s16(0, 0);
  GXPosition2s16(right, high);
  GXTexCoord2s16(1, 0);
  GXPosition2s16(right, low);
  GXTexCoord2s16(1, 1);
  GXEnd();
  PostRender();
}

void DrawBanIconToFB(const unsigned char* pixels, int x, int y, int width, int height,
                     float alpha) {
  if (pixels == nullptr) return;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      // Rows are stored from the bottom up without padding. At 56 by 56, screen row 0 reads stored
      // row 55, which starts at byte 3 * 56 * 55 = 9240.
      const unsigned char* source = pixels + 3 * (width * (height - 1 - r) + c);
      // Stored blue, green, red; blended over a black background.
      const uint8_t rgb[3] = {uint8_t(0.0f * (1.0f - alpha) + float(source[2]) * alpha),
                              uint8_t(0.0f * (1.0f - alpha) + float(source[1]) * alpha),
                              uint8_t(0.0f * (1.0f - alpha) + float(source[0]) * alpha)};
      XFONTDrawRGBPixel(rgb, x, y, c, r);
    }
}
