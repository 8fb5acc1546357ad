// The console's HOME-button menu library as the game calls it: a menu drawn over the game's last
// picture, with buttons the player points at and chooses with A (HOME or B closes it as "back to
// the game"). Our own declarations of the calls the game makes; the menu is our own: its layout
// archive (tools/homebutton writes it) lists the buttons as rectangles with their numbers, and
// HBMDraw draws a dimmed screen with one box per button through the GX stand-in.
//
//   HBMCreate(&info);  HBMCreateSound(archive, buffer, size);  HBMInit();
//   while ((result = HBMCalc(&controllers)) < 0) { HBMUpdateSound(); HBMDraw(); }
//   int chosen = HBMGetSelectBtnNum();   // 1 console menu, 2 reset, other: back to the game
//   HBMDeleteSound();  HBMDelete();
#pragma once

#include <cstdint>

struct KPADStatus;

// What HBMCreate is given, in the library's field order.
struct HBMDataInfo {
  void* layoutBuf;          // the layout archive
  void* spkSeBuf;           // the remote speaker's sounds
  void* msgBuf;             // the message table
  void* configBuf;          // the configuration text
  void* mem;                // work memory
  int (*sound_callback)(int event, int num);
  int backFlag;
  int region;               // the language the layout follows
  int cursor;
  int messageFlag;
  uint32_t configBufSize;
  uint32_t memSize;
  float frameDelta;
  float adjustX;            // the ratio of the wide to the normal picture width
  float adjustY;
  void* pAllocator;
};

// One remote channel's data for HBMCalc.
struct HBMKPadData {
  KPADStatus* kpad;  // the channel's newest sample; null when none
  float posX, posY;  // the pointer
  uint32_t use_devtype;
};

struct HBMControllerData {
  HBMKPadData wiiCon[4];
};

// Results of HBMCalc.
enum { HBM_SELECT_NULL = -1 };
// The menu's buttons as the game reads them.
enum { HBM_SELECT_BTN_BACK = 0, HBM_SELECT_BTN_MENU = 1, HBM_SELECT_BTN_RESET = 2 };

// Takes the data; the layout's buttons are read from its archive (a bad archive gives a menu with
// no buttons, which only HOME or B closes).
void HBMCreate(const HBMDataInfo* info);
void HBMDelete();
// Opens the menu: nothing chosen, no button under the pointer.
void HBMInit();
void HBMSetAdjustFlag(int flag);
// One step of the open menu with the remotes' data: HBM_SELECT_NULL while it stays open, the
// chosen button (0 or more) when it closes.
int HBMCalc(const HBMControllerData* controllers);
// The button chosen when the menu last closed; HBM_SELECT_NULL before.
int HBMGetSelectBtnNum();
void HBMDraw();
void HBMCreateSound(void* soundData, void* memBuf, uint32_t memSize);
void HBMDeleteSound();
void HBMUpdateSound();
