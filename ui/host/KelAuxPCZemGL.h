// The game's side of the movie player's start-up: the host callback table (gKelFuncs) with the
// host's functions, the player's start-up sizes, start-up and shut-down, the player's memory on
// KelHeap, and the frame timer that feeds the player its elapsed time.
#pragma once

#include <cstdint>

class EClock;
class KelValue;
struct PSystem;
class UIObjectBase;
struct KelAuxFontList;

// Fills the table, starts the player's allocator once, resets the colour transform and the vertex
// matrix and makes the clock. The font list is not used.
void KelAuxPCZemGL_Initialize(int width, int height, KelAuxFontList* fonts);
void KelAuxPCZemGL_Shutdown();
// Starts the player once: table and allocator, player, timer.
void StartItAll();
// The player's shut-down, then the host's.
void closeFunc();
// One player frame: the frame time in milliseconds, kept within 0..66.
void updateFunc();

void KelAuxPCZemGL_TimerInit();
void KelAuxPCZemGL_TimerStartFrame();
int KelAuxPCZemGL_TimerGetTicks();

// The frame timer over a clock: a frame of more than half a second, or a negative one, counts as 0.
bool Timer_Init(EClock* clock);
void Timer_StartFrame();
int Timer_GetTicks();
float Timer_GetFrameSeconds();

// The one UI object that receives every extern variable the host does not answer (the router).
// Null gives null. Otherwise the object is first removed if registered; then an empty slot takes
// it (null is given), while another object in the slot keeps it and is given.
UIObjectBase* KelAuxPCZemGL_SetUiObject(UIObjectBase* object);
// Empties the slot when the object holds it; false otherwise.
bool KelAuxPCZemGL_RemoveUiObject(const UIObjectBase* object);
UIObjectBase* KelAuxPCZemGL_GetUiObject();

// Host slots 14 to 17: the load-variables query texts and the extern variables. Reserved names
// beginning "_" are answered here; every other name goes to the UI object. A read nobody answers
// gives the variable's own name.
KelValue* loadVariables(const char* source);
KelValue* loadVariablesNULL();
void setExternVariable(const char* name, const char* value);
// A short rumble (motor one of controller 0 at 1.0 for 0.05 s) when the player's options allow it:
// what a movie's "_vibrate" and the keyboard's rollover ask for.
void KelAuxVibrate();
KelValue* getExternVariable(const char* name);
// The player's input state as decimal texts from TuksKelMalloc (2, 8 and 8 bytes).
char* GetCurrentPlayer();
char* GetXMousePos(int controller);
char* GetYMousePos(int controller);
// The two letters of a quick-data language.
const char* KelAuxLanguageCode(int language);

// The player's memory, on KelHeap: slots 0 and 1. Requests of 4 GiB or more give null.
void* KelHostMalloc(unsigned long size);
void KelHostFreeFunc(void* block);

// The longest player step of one frame.
constexpr int kKelMaxFrameMilliseconds = 66;

// Host state: the colour transform and the vertex matrix the drawing callbacks keep.
extern float colourScale[4];
extern float colourTranslate[4];
extern float vertexMatrix[4][4];
// The text particle system "textpsys", made at start-up and destroyed at shut-down when the
// particle list layer can make one.
extern PSystem* g_pTextParticleSystem;
// The running total of player milliseconds.
// PENDING(GameGlobals): kept in the game globals once they exist.
extern uint32_t gnKelUITimeTotal;
