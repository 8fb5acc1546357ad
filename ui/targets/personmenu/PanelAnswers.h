// What the person menu and its panels share when they answer the movie: the 32-byte get answers,
// the wide texts built in a buffer of kWideBufferSize characters (cut at one less) and copied to
// the movie player's heap, and the selected Tuk's record.
#pragma once

#include <cstdint>

class Neighbor;

namespace UI {

constexpr int kPanelAnswerSize = 32;

// A zeroed answer of kPanelAnswerSize bytes from the movie player's heap (null when it is full).
char* NewPanelAnswer();
// An answer holding the formatted text (cut to fit).
char* NewPanelAnswerf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A heap copy of the text, cut at kWideBufferSize - 1 characters.
unsigned short* CopyPanelText(const unsigned short* text);
// Appends the text to `out` (a buffer of kWideBufferSize characters), never past its end.
void AppendPanelText(unsigned short* out, const unsigned short* text);
// Appends 8-bit text.
void AppendPanelAscii(unsigned short* out, const char* text);
// Appends the UI text of the key (the key itself when the language has none).
void AppendPanelUIString(unsigned short* out, const char* key);
// The selected Tuk's record, or null.
Neighbor* PanelSelectedRecord();

}  // namespace UI
