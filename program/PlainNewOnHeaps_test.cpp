// In a program whose plain new goes to the game's heaps (as the game program's does), the platform
// still takes its memory from the host: starting the OS, threads, alarms, semaphores, a GX draw
// on several drawing threads, disc and NAND files leave MainHeap's free memory as it was. Were the
// OS's own records on the heaps, this program would not even start: the heaps' lock needs the OS.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/kpad.h"

bool QvPlainNewOnHeaps() { return true; }

namespace {

struct Scenario {
  bool plainNewOnHeap = false;
  int64_t freeBefore = 0;
  int64_t freeAfterOs = 0;
  int64_t freeAfterGx = 0;
  int64_t freeAfterFiles = 0;
  int alarms = 0;
  int received = 0;
  bool dvdOpened = false;
  int32_t nandResult = -1;
  uint32_t centre = 0;
};
Scenario g_run;

OSSemaphore g_ticks;
OSMutex g_mutex;

void OnAlarm(OSAlarm*, OSContext*) {
  ++g_run.alarms;
  OSSignalSemaphore(&g_ticks);
}

void* Worker(void*) {
  for (int i = 0; i < 3; ++i) {
    OSWaitSemaphore(&g_ticks);
    OSLockMutex(&g_mutex);
    ++g_run.received;
    OSUnlockMutex(&g_mutex);
  }
  return nullptr;
}

void DrawTriangle() {
  alignas(32) static uint8_t fifo[65536];
  GXInit(fifo, sizeof fifo);
  GXSetViewport(0, 0, 32, 32, 0, 1);
  GXSetScissor(0, 0, 32, 32);
  Mtx44 p;
  C_MTXOrtho(p, 0, 32, 0, 32, 0, 1);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  GXSetCullMode(GX_CULL_NONE);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3f32(0, 0, 0);
  GXColor4u8(0, 255, 0, 255);
  GXPosition3f32(32, 0, 0);
  GXColor4u8(0, 255, 0, 255);
  GXPosition3f32(0, 32, 0);
  GXColor4u8(0, 255, 0, 255);
  GXEnd();
  GXDrawDone();
  GXPeekARGB(4, 4, &g_run.centre);
}

int Entry(void*) {
  QvHeap* heap = MainHeap();
  // Plain new lands on the heaps (this also links the heaps' operators into the program).
  char* onHeap = new (heap) char[16];
  char* plain = new char[16];
  g_run.plainNewOnHeap = HeapLayoutHoldsAddress(plain) && HeapLayoutHoldsAddress(onHeap);
  delete[] plain;
  delete[] onHeap;
  g_run.freeBefore = heap->GetRuntimeFreeMem();

  // Threads, a mutex, a semaphore signalled by alarms at interrupt level, sleeping.
  OSInitMutex(&g_mutex);
  OSInitSemaphore(&g_ticks, 0);
  static OSThread thread;
  alignas(32) static uint8_t stack[64 * 1024];
  OSCreateThread(&thread, &Worker, nullptr, stack + sizeof stack, sizeof stack, 16, 0);
  OSResumeThread(&thread);
  static OSAlarm alarms[3];
  for (int i = 0; i < 3; ++i) {
    OSCreateAlarm(&alarms[i]);
    OSSetAlarm(&alarms[i], OSMillisecondsToTicks(1 + i), &OnAlarm);
  }
  OSJoinThread(&thread, nullptr);
  OSSleepMilliseconds(5);
  g_run.freeAfterOs = heap->GetRuntimeFreeMem();

  // A draw on several host drawing threads.
  GXHostSetRenderThreads(3);
  DrawTriangle();
  GXHostSetRenderThreads(1);
  g_run.freeAfterGx = heap->GetRuntimeFreeMem();

  // Files of the disc and of the NAND.
  DVDFileInfo file;
  g_run.dvdOpened = DVDOpen("/Data/File.bin", &file) != FALSE;
  if (g_run.dvdOpened) DVDClose(&file);
  g_run.nandResult = NANDInit();
  if (g_run.nandResult == NAND_RESULT_OK) g_run.nandResult = NANDCreate("/tmp/probe.dat", 0x30, 0);
  g_run.freeAfterFiles = heap->GetRuntimeFreeMem();
  return 0;
}

TEST(PlainNewOnHeaps, PlatformCallsTakeNoHeapMemory) {
  // The host folders are set up before the run; the host settings themselves may use plain new.
  char root[] = "/tmp/plainnewonheapsXXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  const std::string disc = std::string(root) + "/disc";
  const std::string data = disc + "/data";
  ASSERT_EQ(mkdir(disc.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
  if (FILE* f = std::fopen((data + "/file.bin").c_str(), "wb")) {
    std::fputs("payload", f);
    std::fclose(f);
  }
  DVDHostSetRoot(disc.c_str());
  NANDHostSetRoot((std::string(root) + "/nand").c_str());

  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  ASSERT_EQ(OSHostRun(config, &Entry, nullptr), 0);

  EXPECT_TRUE(g_run.plainNewOnHeap);
  EXPECT_EQ(g_run.alarms, 3);
  EXPECT_EQ(g_run.received, 3);
  EXPECT_NE(g_run.centre & 0x00FFFFFFu, 0u);  // the triangle was drawn
  EXPECT_TRUE(g_run.dvdOpened);
  EXPECT_EQ(g_run.nandResult, NAND_RESULT_OK);
  EXPECT_GT(g_run.freeBefore, 0);
  EXPECT_EQ(g_run.freeAfterOs, g_run.freeBefore);
  EXPECT_EQ(g_run.freeAfterGx, g_run.freeBefore);
  EXPECT_EQ(g_run.freeAfterFiles, g_run.freeBefore);

  const std::string cleanup = std::string("rm -rf ") + root;
  EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

// An input script of two megabytes (a long play session) is read and kept in host memory: loading
// it inside a run leaves MainHeap's free memory as it was, and its events still play.
std::string g_scriptPath;
struct ScriptRun {
  int64_t freeBefore = 0;
  int64_t freeAfter = 0;
  bool loaded = false;
  std::string error;
  uint32_t heldAtLastFrame = 0;
} g_script;

int LoadScriptEntry(void*) {
  QvHeap* heap = MainHeap();
  char* plain = new char[16];  // the heaps exist and plain new lands there
  delete[] plain;
  g_script.freeBefore = heap->GetRuntimeFreeMem();
  g_script.loaded = WPADHostLoadScriptFile(g_scriptPath.c_str(), &g_script.error);
  g_script.freeAfter = heap->GetRuntimeFreeMem();
  WPADHostAdvance(0xFFFFFFFFu);
  KPADStatus sample[1];
  if (KPADRead(0, sample, 1) == 1) g_script.heldAtLastFrame = sample[0].hold;
  return 0;
}

TEST(PlainNewOnHeaps, InputScriptOfTwoMegabytesTakesNoHeapMemory) {
  char root[] = "/tmp/plainnewscriptXXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  g_scriptPath = std::string(root) + "/input.txt";
  {
    FILE* f = std::fopen(g_scriptPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    uint32_t frame = 0;
    for (long written = 0; written < 2l * 1024 * 1024; ++frame) {
      written += std::fprintf(f, "%u remote0 down A\n%u remote0 up A\n", frame, frame + 1);
    }
    std::fprintf(f, "%u remote0 down B\n", frame + 1);
    std::fclose(f);
  }
  WPADHostReset();
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  ASSERT_EQ(OSHostRun(config, &LoadScriptEntry, nullptr), 0);
  EXPECT_TRUE(g_script.loaded) << g_script.error;
  EXPECT_GT(g_script.freeBefore, 0);
  EXPECT_EQ(g_script.freeAfter, g_script.freeBefore);
  EXPECT_EQ(g_script.heldAtLastFrame, uint32_t(WPAD_BUTTON_B));
  WPADHostReset();
  const std::string cleanup = std::string("rm -rf ") + root;
  EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

}  // namespace
