// The host's drawing of text objects and custom controls. Text objects are the laid-out texts of a
// movie's dynamic text fields: 250 records and one fallback record, which a 251st text takes over
// (the text it held disappears). Custom controls place native content in a movie: 2D images of
// the 2D registry ("CCR2D", and "CCRMA" / "CCRMS", which add to and subtract from the controls'
// mask), 3D display objects ("CCR3D") and game-drawn callbacks ("CCRCB").
#pragma once

#include <cstdint>

#include "ui/player/KelUserFunctions.h"

class ERC;
class EVec2;
class KelParagraph;

struct KelAuxTextObject {
  int32_t inUse = 0;
  uint32_t colour = 0;  // 0x00RRGGBB as the player passes it
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  int32_t alignment = 0;
  float fontSize = 0.0f;
  char* text = nullptr;  // allocated through host slot 0
  KelParagraph* paragraph = nullptr;
};
constexpr int kKelAuxTextObjects = 250;
// The records, then the fallback record.
extern KelAuxTextObject gKelAuxTextObjects[kKelAuxTextObjects + 1];

// Host slots 19 to 21 and 30.
void* allocateString(KelAllocateStringParameters* params);
void deallocateString(void* record, unsigned int flags);
void drawStringZem(void* record, KelMaskRenderOperation op, int level, int scroll);
void customControlRender(char* kind, char* path, void* unitEntry, const char* parameters,
                         KelMaskRenderOperation op, int level);

// The wide text a text object shows for a field's content, at most kKelAuxTextWideUnits units
// with the terminator: a "getloc:" name is the answer of the screen that registered it, a "qd:"
// name a quick-data text, a "uidb:s:" name a UI-database string, any other content the language
// table's text of that key or, without one, the content itself; texts other than the screens' and
// the database's get the substitution tokens replaced. A name or key that finds no text shows as
// itself, so a missing text reads as its key.
constexpr int kKelAuxTextWideUnits = 4096;
void KelAuxTextObjectText(const char* content, unsigned short* wide);

// Releases every text object (host start-up and shut-down).
void KelAuxResetTextObjects();

// A translucent box between two corners in screen fractions (each clamped to 0..1), its colour
// chosen by the seed modulo 8.
void Debug_DrawTextBox(ERC* rc, EVec2& corner0, EVec2& corner1, int colourSeed);

// Outlines every text object; the game's debug option "enable_flash_bounding_boxes" does too.
extern bool gbKelAuxTextBoundingBoxes;
