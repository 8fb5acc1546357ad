// The layout request a dynamic text field hands to the host's allocateString (host slot 19): the
// field's font, bounds, flags, colours, size and text going in, the measured size, length and
// maximum scroll coming back, and the host text object it had before.
#pragma once

#include <cstdint>

struct KelAllocateStringParameters {
  const char* fontName = nullptr;
  float left = 0.0f;  // the bounds go in and may come back changed
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  int32_t alignment = 0;
  int32_t autoSize = 0;
  int32_t multiline = 0;
  int32_t wordWrap = 0;
  uint32_t textColour = 0;
  uint32_t backgroundColour = 0;
  uint32_t borderColour = 0;
  int32_t drawsBackground = 0;
  int32_t drawsBorder = 0;
  float fontSize = 0.0f;
  int32_t scroll = 0;
  int32_t spare = 0;
  const char* text = nullptr;
  uint32_t stateFlags = 0;
  int32_t style = 0;
  int32_t indent = -1;
  int32_t leftMargin = -1;
  int32_t rightMargin = -1;
  float textWidth = 0.0f;   // out
  float textHeight = 0.0f;  // out
  float length = 0.0f;      // out
  int32_t maxScroll = 0;    // out
  void* previous = nullptr;
};
