// The player's public start-up, shut-down and per-frame entry points: the pools, the value system,
// the target with its movie loader and linker, the action interpreter and the collector, and the
// host's input.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

class KelCIH;
struct KelInitParmsT;

// Builds the two pool managers through the host's allocation callback: the collected pool with
// (gcInitial, gcGrow) and the non-collected pool with (nonGcInitial, nonGcGrow).
void KelAllocatorInitialize(uint32_t gcInitial, uint32_t gcGrow, uint32_t nonGcInitial,
                            uint32_t nonGcGrow);
// Destroys the non-collected manager, then the collected one.
void KelAllocatorShutdown();

// Starts the player: a null params pointer means the defaults. With createTarget the player
// instance is built and made the default, update-side and render-side target.
void KelInitialize(const KelInitParmsT* params, bool createTarget);
void KelShutdown(int);
// One player frame, with every loaded file held while it runs: the ticks, the deferred releases,
// then the requested collection.
void KelUpdate(unsigned int milliseconds, int level);

// Calls the script function `function` with `count` text arguments. The function is looked up
// from the clip `targetPath` names (from level 0's root; undefined when it names nothing), or from
// level 0's root (made empty when missing) without a path, and called with that clip as "this".
// With a result buffer, the result's text is written there, cut to fit `resultSize` bytes with
// its terminator. At most 35 arguments are passed.
void KelCallFunction(const char* function, char* result, size_t resultSize, const char* targetPath,
                     int count, ...);
void KelCallFunctionV(const char* function, char* result, size_t resultSize, const char* targetPath,
                      int count, va_list arguments);

// The stage width and height of the movie at the root of the display list; 0 and 0 when there is
// none. Either pointer may be null.
void KelGetAnimationSize(int* width, int* height);

// Input (the stage's input side). Queued events are processed in the next frame step; they are
// ignored before start-up, while saved inputs play back, and without a stage.
void KelAddToInputQueue(int type, int state, int controllerClass, int player);
void KelSetMousePosition(int x, int y, int player);
// Empties the input queue, unless saved inputs play back.
void KelFlushInputQueue();
// The player whose input is being processed.
int KelGetCurrentPlayer();
// The pointer position the stage holds for the player.
int KelGetXMousePos(int player);
int KelGetYMousePos(int player);
// Writes the instance name of the clip on top under the player's pointer into the buffer, cut to
// fit `size` bytes with its terminator; "" when there is none, it is no clip or it is unnamed.
void KelGetMouseOverSpriteName(char* buffer, size_t size, int player);

// Asks for a collection at the end of the next update.
void KelPartialGarbageCollection();
// Reports the references held outside values: each target's animation target, then the class
// registration table.
void KelRegisterGlobalReferences();
// The zombie vector (capacity: start-up word 14; none when 0): loaded movies removed while script
// functions still hold them, each kept with a reference. False when there is no vector or it is
// full.
bool KelAddZombie(KelCIH* cih);
int KelZombieVectorSize();
// Lets go of the zombies (state 1) nothing holds any more (zombie count 0), or of every zombie
// when forced: each leaves the vector, returns to state 0 with its movie file ready, stops being a
// collection root, drops its references to collected values and is released; each asks for a
// collection.
void KelUpdateZombieVector(bool force);

// The sized-free pass-through the player installs when the host leaves slot 2 empty.
void _passthruToMemFree(void* block, unsigned long size);

extern bool gbGarbageCollectThisFrame;
// Set while the player shuts down (clearing an instance then skips the work only a running movie
// needs).
extern bool gbKelShuttingDown;
extern bool gbKelUpdateInitialized;
extern bool gbKelRenderInitialized;
extern bool gbKelCommonInitialized;
extern uint32_t gnCurTick;
