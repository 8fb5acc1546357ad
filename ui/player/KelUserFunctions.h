// The host callback table of the movie player: 43 function-pointer slots that the host fills before
// the player starts. The player reaches memory, files, drawing, text, host commands, extern
// variables, the stage size and traces only through this table, in the global gKelFuncs. A slot
// left null is optional and tested before every call, except slots 0 to 2 (slot 2 the player fills
// with a pass-through to slot 1 when the host leaves it empty).
#pragma once

#include <cstdint>

class KelValue;
class KelFile;
template <class T>
class KelSharedPtr;
struct KelSavedInputRecord;
struct KelAllocateStringParameters;
struct KelMatrix;
struct KelCXForm;
struct KelSysClock;

// 0 draw, 1 add to the mask, -1 remove from the mask.
enum KelMaskRenderOperation : int {
  kKelMaskRemove = -1,
  kKelMaskDraw = 0,
  kKelMaskAdd = 1,
};

enum KelGetBytesEnum : int {
  kKelGetBytesMovie = 0,
};

struct KelUserFunctions {
  void* (*allocate)(unsigned long size);                                                   // 0
  void (*free)(void* block);                                                               // 1
  void (*freeWithSize)(void* block, unsigned long size);                                   // 2
  void (*assertionReport)(const char* text, const char* file, unsigned int line);          // 3
  void (*backgroundColour)(unsigned int colour);                                           // 4
  void (*trace)(const char* format, ...);                                                  // 5
  void (*recordSavedInput)(KelSavedInputRecord* record, int size);                         // 6
  void (*screenGrabPending)(const char* name);                                             // 7
  void (*loadAnimation)(const char* name, const KelSharedPtr<KelFile>& file);              // 8
  void (*freeAnimation)(void* hostHandle);                                                 // 9
  void (*freeConstantTable)(void* table);                                                  // 10
  bool (*texturesLoaded)(void* hostHandle);                                                // 11
  void (*movieAttached)(const char* fileName, const char* instanceName);                   // 12
  void (*command)(const char* command, const char* args);                                  // 13
  KelValue* (*loadVariables)(const char* url);                                             // 14
  KelValue* (*loadVariablesNoSource)();                                                    // 15
  void (*setExternVariable)(const char* name, const char* value);                          // 16
  KelValue* (*getExternVariable)(const char* name);                                        // 17
  void (*sendVariables)(const char*, const char*, const char*, const char*, int);          // 18
  void* (*allocateString)(KelAllocateStringParameters* parameters);                        // 19
  void (*deallocateString)(void* text, unsigned int flags);                                // 20
  void (*drawString)(void* text, KelMaskRenderOperation operation, int, int);              // 21
  int (*loadTexture)(void* hostHandle, int characterId);                                   // 22
  void (*freeTexture)(int textureHandle);                                                  // 23
  void (*bindTexture)(void* hostHandle, int characterId, int textureHandle);               // 24
  void* (*loadRenderingUnit)(void* hostHandle, int characterId);                           // 25
  void (*freeRenderingUnit)(void* unit);                                                   // 26
  void (*setVertexMatrix)(KelMatrix* matrix);                                              // 27
  void (*setColourTransform)(KelCXForm* transform);                                        // 28
  void (*drawRenderingUnit)(void* unit, KelMaskRenderOperation operation, int maskLevel);  // 29
  void (*customControlRender)(char* kind, char* path, void* unit, const char* parameters,
                              KelMaskRenderOperation operation, int maskLevel);  // 30
  int (*customRenderQuery)(int characterId);                                     // 31
  void (*instanceDestroyed)(KelValue* instance);                                 // 32
  bool (*pointHitTest)(float x, float y, void* unit);                            // 33
  void (*realTimeClock)(KelSysClock* clock, bool utc);                           // 34
  int (*bytesTotal)(const char* name, KelGetBytesEnum kind);                     // 35
  int (*bytesLoaded)(const char* name, KelGetBytesEnum kind);                    // 36
  void (*variableNotFound)(const char* name);                                    // 37
  float (*stageHeight)();                                                        // 38
  float (*stageWidth)();                                                         // 39
  void* unused40;                                                                // 40
  void* unused41;                                                                // 41
  void (*instanceNotice)(int kind, int value, const char* instanceName,
                         const char* fileName);  // 42
};

constexpr int kKelUserFunctionSlots = 43;
static_assert(sizeof(KelUserFunctions) == kKelUserFunctionSlots * sizeof(void*));

extern KelUserFunctions gKelFuncs;

// Slot n of the table as a plain pointer (for tests and checks of which slots are filled).
const void* KelUserFunctionSlot(const KelUserFunctions& table, int slot);
