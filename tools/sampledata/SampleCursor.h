// The sample pointer cursor, drawn by the root movie "pvn7_root". Levels are drawn in their order,
// so a cursor on level 0 would lie under every screen: the root movie therefore loads itself a
// second time into the top level (31), which no screen takes, and that copy only draws the cursor.
// Both copies hold an arrow clip "arrow" whose frames are labelled "0" to "22", the frame texts the
// game's cursor target sends:
// - "0" plain and "1" highlighted (over something with interactions);
// - "2" pointing at the ground;
// - "3" to "20": odd texts plain, even texts highlighted;
// - "21" while select is held, "22" the refused look.
// Every frame a small clip "tracker" hides the arrow on level 0; on the cursor's level it puts the
// arrow's tip at the pointer (the level's "_xmouse" and "_ymouse") and copies the cursor's look
// from what level 0's cursor functions keep: "cursorShown" ("1" shows it), "cursorFrame" (the
// frame text) and "cursorAlpha" (percent).
#pragma once

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"

// The level the root movie loads its cursor copy into: above every level a screen takes.
constexpr int kSampleCursorLevel = 31;
// The frames of the arrow clip.
constexpr int kSampleCursorFrames = 23;
// The cursor's characters in the root movie: the looks, the arrow, the tracker.
constexpr int kSampleCursorFirstChar = 2;
constexpr int kSampleCursorLastChar = kSampleCursorFirstChar + 6;

// The start of the root movie's first frame action: the copy on the cursor's level marks itself
// ("isCursorLevel") and branches to the label kSampleCursorActionEnd, the action's last line.
std::string SampleRootCursorLevelCheck();
constexpr const char* kSampleCursorActionEnd = "root_action_end";
// The root movie's three cursor functions ("cursorVisible", "cursorHilite", "cursorSetAlpha"),
// their start values and the load of the cursor's copy.
std::string SampleRootCursorSource();
// The cursor's characters (looks and arrow), before the root movie's timeline.
std::string SampleRootCursorCharacters();
// The placement of the arrow and its tracker in the root movie's first frame, at depths 2 and 3.
std::string SampleRootCursorPlacement();
// The arrow in its looks: a dark shadow under a coloured arrow whose tip is at (0, 0).
std::vector<KelGeoEntry> SampleCursorGeometry();
