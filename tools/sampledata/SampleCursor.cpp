/*
 * Supplies the root movie's mouse cursor as pieces of movie source and matching triangles. The
 * root movie loads itself a second time on a higher level, and a flag on level 0 tells the two
 * copies apart. The game's calls set the cursor's state on level 0, while the tracker in the
 * second copy reads that state and moves, shows and fades the arrow there. The level check has to
 * run before the code that loads the second copy, or that copy would load itself again.
 */
#include "tools/sampledata/SampleCursor.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// The looks, one arrow shape each.
enum CursorLook { kCursorPlain, kCursorLit, kCursorGround, kCursorHeld, kCursorRefused, kCursorLooks };
// Indexed by CursorLook, so the colours stand in the order of the enum.
constexpr uint32_t kCursorLookColour[kCursorLooks] = {0xFFF8F8F8u, 0xFFFFD030u, 0xFF80C8FFu,
                                                      0xFF60E060u, 0xFF909090u};
constexpr int kCursorArrowChar = kSampleCursorFirstChar + kCursorLooks;
constexpr int kCursorTrackerChar = kCursorArrowChar + 1;
// The five looks take the first five characters, then come the arrow and the tracker. Adding a
// look shifts both, and this stops the build until the reserved range is changed to fit.
static_assert(kCursorTrackerChar == kSampleCursorLastChar);

// The look of the frame with the text `frame`.
int CursorLookOfFrame(int frame) {
  // The three special frames are tested before the even and odd rule, which would make 2 and 22
  // lit and 21 plain. For the rest, 3 is plain and 4 is lit.
  if (frame == 2) return kCursorGround;
  if (frame == 21) return kCursorHeld;
  if (frame == 22) return kCursorRefused;
  if (frame <= 1) return frame == 1 ? kCursorLit : kCursorPlain;
  return frame % 2 == 0 ? kCursorLit : kCursorPlain;
}

// The arrow's outline (tip at the origin, pointing up and left) as triangles, moved by (dx, dy).
std::vector<float> CursorArrowTriangles(float dx, float dy) {
  // Tip, left edge's foot, the notch, the tail's two corners, the right wing.
  const float p[][2] = {{0, 0}, {0, 18}, {5, 13}, {9, 21}, {12, 20}, {8, 12}, {14, 12}};
  // Indices into the outline: three triangles for the head and two for the tail. The result holds
  // 5 * 3 points, or 30 floats, as x and y in turn.
  const int triangles[][3] = {{0, 1, 2}, {0, 2, 5}, {0, 5, 6}, {2, 3, 4}, {2, 4, 5}};
  std::vector<float> out;
  for (const auto& t : triangles) {
    for (int i : t) {
      out.push_back(p[i][0] + dx);
      out.push_back(p[i][1] + dy);
    }
  }
  return out;
}

std::string CursorVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }

// Pushes the root movie's variable `name` (level 0's).
std::string CursorRootVar(const std::string& name) {
  // Names level 0 outright, because the code may run in the copy on the cursor's level, where a
  // plain name would find that copy's own variable.
  return "PushStringGetVar \"_level0\"\nPush str:\"" + name + "\"\nGetMember\n";
}

}  // namespace

std::string SampleRootCursorLevelCheck() {
  // In the first copy the flag is not yet 1, so it is set and the code runs on. The second copy
  // finds it, marks itself with isCursorLevel, stops and jumps to the end label, which the
  // enclosing action has to define.
  return CursorRootVar("cursorLevel") + "Push int:1\nEquals2\nBranchIfFalse root_level\n" +
         SampleSet("isCursorLevel", "Push int:1\n") + "Stop\nBranchAlways " + std::string(kSampleCursorActionEnd) + "\nroot_level:\n" +
         SampleSet("cursorLevel", "Push int:1\n");
}

std::string SampleRootCursorSource() {
  std::string s;
  // Hidden, plain and opaque until the game says otherwise.
  s += SampleSet("cursorShown", "Push str:\"0\"\n");
  s += SampleSet("cursorFrame", "Push str:\"0\"\n");
  s += SampleSet("cursorAlpha", "Push str:\"100\"\n");
  s += "DefineFunction \"cursorVisible\" shown\n" + SampleSet("cursorShown", CursorVar("shown")) +
       "EndFunction\n";
  s += "DefineFunction \"cursorHilite\" frame\n" + SampleSet("cursorFrame", CursorVar("frame")) +
       "EndFunction\n";
  s += "DefineFunction \"cursorSetAlpha\" alpha\n" +
       SampleSet("cursorAlpha", CursorVar("alpha")) + "EndFunction\n";
  // GetUrl2 takes the address and then the target from the stack, and loads the movie into the
  // level named there.
  s += "Push str:\"pvn7_root.swf\" str:\"_level" + std::to_string(kSampleCursorLevel) +
       "\"\nGetUrl2\n";
  return s;
}

std::string SampleRootCursorCharacters() {
  std::string s;
  // The bounds of 15 by 22 hold the 14 by 21 arrow together with its shadow, moved by 1 each way.
  for (int look = 0; look < kCursorLooks; ++look)
    s += "shape " + std::to_string(kSampleCursorFirstChar + look) + " bounds:0,0,15,22\n";
  s += "sprite " + std::to_string(kCursorArrowChar) + "\n";
  for (int frame = 0; frame < kSampleCursorFrames; ++frame) {
    // Labels count from 0, so label "21" sits on the twenty-second frame. The tracker passes the
    // game's frame text to gotoAndStop, which looks for it here.
    s += "frame\nlabel \"" + std::to_string(frame) + "\"\n";
    // Depth 1 still holds the previous frame's look, which has to go before the new one is placed.
    if (frame > 0) s += "remove depth:1\n";
    s += "place depth:1 char:" + std::to_string(kSampleCursorFirstChar + CursorLookOfFrame(frame)) +
         " name:\"look\"\n";
    // Without this stop the arrow would play through its looks by itself.
    if (frame == 0) s += "action\nStop\nend\n";
  }
  s += "end\n";
  s += "sprite " + std::to_string(kCursorTrackerChar) + "\nframe\nend\n";
  return s;
}

// Both copies of the movie get the arrow and the tracker. Where isCursorLevel is not 1 the tracker
// just hides its arrow, so only the copy on the cursor's level draws one. It is visible only while
// level 0's cursorShown equals "1".
std::string SampleRootCursorPlacement() {
  // The tracker runs before the arrow is drawn each frame.
  return "place depth:2 char:" + std::to_string(kCursorArrowChar) + " name:\"arrow\"\n"
         "place depth:3 char:" + std::to_string(kCursorTrackerChar) + " name:\"tracker\"\n"
         "onclip events:0x2 key:0\n"
         "  PushStringGetVar \"_parent.isCursorLevel\"\n"
         "  Push int:1\n"
         "  Equals2\n"
         "  BranchIfTrue track\n" +
         SampleSetMember("_parent.arrow", "_visible", "PushFalse\n") +
         "  BranchAlways tracked\n"
         "track:\n" +
         SampleSetMember("_parent.arrow", "_x",
                         CursorVar("_parent") + "Push str:\"_xmouse\"\nGetMember\n") +
         SampleSetMember("_parent.arrow", "_y",
                         CursorVar("_parent") + "Push str:\"_ymouse\"\nGetMember\n") +
         SampleSetMember("_parent.arrow", "_visible",
                         CursorRootVar("cursorShown") + "Push str:\"1\"\nEquals2\n") +
         SampleSetMember("_parent.arrow", "_alpha", CursorRootVar("cursorAlpha") + "ToNumber\n") +
         // An unknown frame text leaves the arrow as it is.
         CursorRootVar("cursorFrame") + "Push int:1\n" + CursorVar("_parent.arrow") +
         "Push str:\"gotoAndStop\"\nCallMethod\nPop\n"
         "tracked:\n"
         "end\n";
}

std::vector<KelGeoEntry> SampleCursorGeometry() {
  std::vector<KelGeoEntry> out;
  for (int look = 0; look < kCursorLooks; ++look) {
    KelGeoUnit shadow;
    // The dark copy, one unit right and down, is listed ahead of the coloured arrow and gives it
    // an edge on light ground.
    shadow.vertices = CursorArrowTriangles(1, 1);
    shadow.colour = 0xFF101010u;
    KelGeoUnit arrow;
    arrow.vertices = CursorArrowTriangles(0, 0);
    arrow.colour = kCursorLookColour[look];
    // The numbers match the shapes declared in SampleRootCursorCharacters, one for each look.
    out.push_back({kSampleCursorFirstChar + look, {shadow, arrow}});
  }
  return out;
}
