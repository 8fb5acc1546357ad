/*
 * Builds three movies as assembler text, together with the geometry of their shapes: the live-mode
 * panel "HLM", the action and relationship display "LAR" and the notification boxes "TNS". Each
 * source declares shapes, text fields and clips, places them in one frame, then runs an action
 * that defines functions, sets the starting state, draws once and opens. The "Engine_..._Flash"
 * functions are the movie's entry points; many of them store a flag in a movie variable and redraw
 * from it. Answers are not sent inside the call: a function leaves the extern's name in a
 * "...Send" variable, and a ticker clip sends it on a later frame. Character ids tie shapes,
 * clips, placements and geometry together, so they have to agree everywhere.
 */
#include "tools/sampledata/SampleLiveMode.h"

#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleMovieBits.h"

namespace {

// These three return one push each, ending in a newline, so that calls can be joined with + in the
// order the operands must go on the stack.
std::string LmVar(const std::string& name) { return "PushStringGetVar \"" + name + "\"\n"; }
std::string LmInt(int value) { return "Push int:" + std::to_string(value) + "\n"; }
// The text is put between the quotes unescaped, so it must not contain a quote or a line break
// itself.
std::string LmText(const std::string& text) { return "Push str:\"" + text + "\"\n"; }

// Sets the variable named `prefix` followed by the value of `index` to what `value` pushes.
std::string LmSetIndexed(const std::string& prefix, const std::string& index,
                         const std::string& value) {
  // The variable's name is put together while the movie runs, because the index is a function
  // argument there: with prefix "mv", slot 2 and the value "1", this sets "mv2" to "1".
  return LmText(prefix) + LmVar(index) + "StringAdd\n" + value + "SetVariable\n";
}

// The matrix is the identity plus a shift, so the character keeps its size and its origin lands on
// x, y. An empty name leaves the name out, and scripts then cannot address the instance.
std::string LmPlace(int depth, int character, const std::string& name, int x, int y) {
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         (name.empty() ? std::string() : " name:\"" + name + "\"") + " matrix:1,0,0,1," +
         std::to_string(x) + "," + std::to_string(y) + "\n";
}

// An empty clip whose clip event calls the movie's function every frame.
std::string LmTicker(int depth, int character, const std::string& function) {
  // The function is looked up on "_parent" because the event runs inside the ticker clip, while
  // the movie's functions live on the timeline around it. The int:0 is the argument count, and Pop
  // drops the result so that the stack stays level. The "end" closes the clip event.
  return "place depth:" + std::to_string(depth) + " char:" + std::to_string(character) +
         " name:\"ticker\"\nonclip events:0x2 key:0\n" +
         SampleHideUnderBuildBuy() +
         "Push int:0 str:\"_parent\"\nGetVariable\nPush str:\"" +
         function + "\"\nCallMethod\nPop\nend\n";
}

// Makes the clip "_root.<code>", asks "<code>_exists" and reports `ready` when answered.
std::string LmOpen(const std::string& code, const std::string& ready) {
  // This must be the last piece of a movie's source: its two "end" lines close the action and the
  // timeline. The clip registers itself on "_level0" before asking, and "opened" stays 0 if the
  // answer is anything but "loaded". The label is fixed, so one action can hold this piece only
  // once.
  return "PushStringGetVar \"_level0\"\nPush str:\"" + code +
         "\"\nPushStringGetVar \"this\"\nSetMember\n" + SampleGetExtern(code + "_exists") +
         "Push str:\"loaded\"\nEquals2\nBranchIfFalse lmNotReady\n" + SampleSet("opened", LmInt(1)) +
         SampleSetExtern(ready, LmText("1")) + "lmNotReady:\nStop\nend\nend\n";
}

// The frame's deferred answer: the extern named by `variable` is set to "1", once.
std::string LmSendDeferred(const std::string& variable, const std::string& label) {
  // The variable holds the name of the extern to set, and empty means nothing is waiting. It is
  // copied to "toSend" and cleared before the extern is set, so a name stored in the course of
  // that send is kept for the next tick. There is room for one name: a second one stored before
  // the tick replaces the first.
  return LmVar(variable) + "Push str:\"\"\nEquals2\nBranchIfTrue " + label + "\n" +
         SampleSet("toSend", LmVar(variable)) + SampleSet(variable, LmText("")) +
         "PushStringGetVar \"extern\"\n" + LmVar("toSend") + LmText("1") + "SetMember\n" +
         label + ":\n";
}

// ---- "HLM" ----
constexpr int kHlmTop = 412;
// The "+ 4" steps in the ids below reserve room for this many slots and must change along with it.
// With 4 slots the names take 19 to 22, the mood points 23 to 26, and the wish gets 27.
constexpr int kHlmSlots = 4;
// Characters: shapes 1 to 5, their clips 6 to 10, the empty clip 11, texts from 12.
constexpr int kHlmTextMoney = 12, kHlmTextPoints = 13, kHlmTextDay = 14, kHlmTextTime = 15,
              kHlmTextSpeed = 16, kHlmTextMood = 17, kHlmTextHappiness = 18, kHlmTextName = 19,
              kHlmTextMoodPoints = kHlmTextName + 4, kHlmTextWish = kHlmTextMoodPoints + 4;
// The selected Tuk's portrait above the panel's left end: a backdrop and, over it, the box the game
// draws the Tuk's head into (the custom control "tukHud").
constexpr int kHlmPortraitBackShape = kHlmTextWish + 1, kHlmPortraitShape = kHlmTextWish + 2,
              kHlmPortraitBackClip = kHlmTextWish + 3, kHlmPortraitClip = kHlmTextWish + 4;
// The backdrop is 4 units larger than the box and placed 2 higher, so it spans y 344 to 408 and
// ends 4 units above the panel's top at 412.
constexpr int kHlmPortraitX = 24, kHlmPortraitY = 346, kHlmPortraitSize = 60;

// Writes "hlmMoodlets", which redraws every slot from two variables: "mv" plus the slot is "1"
// while the slot is shown, and "ms" plus the slot picks the icon, "0" for "pos" and "1" for "neg".
std::string HlmDrawMoodlets() {
  std::string s = "DefineFunction \"hlmMoodlets\"\n";
  for (int i = 0; i < kHlmSlots; ++i) {
    const std::string n = std::to_string(i);
    const std::string on = LmVar("mv" + n) + "Push str:\"1\"\nEquals2\n";
    // Both icons depend on the slot being shown, so a hidden slot shows neither, whatever its
    // state says. With mv1 "1" and ms1 "1", "neg1" appears and "pos1" does not.
    s += SampleSetMember("pos" + n, "_visible", on + LmVar("ms" + n) + "Push str:\"0\"\nEquals2\nAnd\n");
    s += SampleSetMember("neg" + n, "_visible", on + LmVar("ms" + n) + "Push str:\"1\"\nEquals2\nAnd\n");
    // A shown slot asks for its name and points again at each redraw, and a hidden one has both
    // texts emptied. The labels carry the slot number because all the copies of this code sit in
    // one function.
    s += on + "BranchIfFalse hlmNoName" + n + "\n" +
         SampleShowText("name" + n, LmText("getloc:HLM_moodName_" + n)) +
         SampleShowText("moodPoints" + n, LmText("getloc:HLM_moodPoints_" + n)) +
         "BranchAlways hlmName" + n + "\nhlmNoName" + n + ":\n" +
         SampleSetMember("name" + n, "text", LmText("")) +
         SampleSetMember("moodPoints" + n, "text", LmText("")) + "hlmName" + n + ":\n";
  }
  return s + "EndFunction\n";
}

std::string HlmFunctions() {
  std::string s = HlmDrawMoodlets();
  // The value is a fraction and the scale a percentage: 0.5 gives 50, which draws the 160-unit
  // fill 80 units wide. The shape starts at x 0 of its clip, so it grows from its left end.
  // ToNumber lets the value arrive as text.
  s += "DefineFunction \"Engine_setMoodBar_Flash\" value\n" +
       SampleSetMember("moodFill", "_xscale", LmVar("value") + "ToNumber\n" + LmInt(100) + "Multiply\n") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_setMoodletsVisibility_Flash\" slot shown\n" +
       LmSetIndexed("mv", "slot", LmVar("shown")) + SampleCall("hlmMoodlets") + "EndFunction\n";
  // This only records the state and does not redraw. The icon follows at the next
  // "Engine_setMoodletsVisibility_Flash", so a caller sets the state first and the visibility
  // after it.
  s += "DefineFunction \"Engine_setMoodletsState_Flash\" slot state\n" +
       LmSetIndexed("ms", "slot", LmVar("state")) + "EndFunction\n";
  s += "DefineFunction \"Engine_setMoney_Flash\" text\n" + SampleShowText("money", LmVar("text")) +
       "EndFunction\n";
  s += "DefineFunction \"Engine_setPoints_Flash\" text\n" + SampleShowText("points", LmVar("text")) +
       "EndFunction\n";
  // The day is not passed in but read from the UI database at the moment of the call, so the
  // database has to hold the new day before this is called.
  s += "DefineFunction \"Engine_setDay_Flash\"\n" +
       SampleShowText("day", SampleGetExtern("uidb:s:dayofweek")) + "EndFunction\n";
  s += "DefineFunction \"Engine_setTime_Flash\" text\n" + SampleShowText("time", LmVar("text")) +
       "EndFunction\n";
  // The text starts as normal and is replaced for state "1" (fast) or "2" (paused), so any other
  // state shows normal speed. The text is written once, after both tests.
  s += "DefineFunction \"Engine_setSpeed_Flash\" state\n" +
       SampleSet("speedText", LmText("HLM_speed_normal")) + LmVar("state") +
       "Push str:\"1\"\nEquals2\nBranchIfFalse hlmNotFast\n" + SampleSet("speedText", LmText("HLM_speed_fast")) +
       "hlmNotFast:\n" + LmVar("state") + "Push str:\"2\"\nEquals2\nBranchIfFalse hlmNotPaused\n" +
       SampleSet("speedText", LmText("HLM_speed_paused")) + "hlmNotPaused:\n" +
       SampleShowText("speed", LmVar("speedText")) + "EndFunction\n";
  // The wish on offer: its name while the panel shows one.
  s += "DefineFunction \"Engine_setPendingWishVisibility_Flash\" shown\n" + LmVar("shown") +
       "Push str:\"1\"\nEquals2\nBranchIfFalse hlmNoWish\n" +
       SampleShowText("wishName", LmText("getloc:HLM_pendingWishName")) +
       "BranchAlways hlmWish\nhlmNoWish:\n" + SampleSetMember("wishName", "text", LmText("")) +
       "hlmWish:\nEndFunction\n";
  // The slide-out and slide-in clips: the panel hides or shows and answers the next frame.
  s += "DefineFunction \"Engine_outroClip_Flash\"\n" + SampleSetMember("this", "_visible", LmInt(0)) +
       SampleSet("hlmSend", LmText("HLM_outroFinished")) + "EndFunction\n";
  // Shares "hlmSend" with the slide-out, so if both are called between two ticks only the later
  // one is answered.
  s += "DefineFunction \"Engine_introClip_Flash\"\n" + SampleSetMember("this", "_visible", LmInt(1)) +
       SampleSet("hlmSend", LmText("HLM_introFinished")) + "EndFunction\n";
  // The ticker clip calls this by name, so the name must match the one given to LmTicker.
  s += "DefineFunction \"hlmTick\"\n" + LmSendDeferred("hlmSend", "hlmTickDone") + "EndFunction\n";
  return s;
}

// Each entry's id and size repeat a "shape" line in the movie source, so a change to one needs the
// same change in the other. Shapes 1 to 5 are the panel, the mood bar's back and fill, and the
// "pos" and "neg" icons.
std::vector<KelGeoEntry> HlmGeometry() {
  return {{1, {KelGeoRectangle(0, 0, 600, 60, 0xD0182838u)}},
          {2, {KelGeoRectangle(0, 0, 160, 14, 0xFF404850u)}},
          {3, {KelGeoRectangle(0, 0, 160, 14, 0xFF48C050u)}},
          {4, {KelGeoRectangle(0, 0, 12, 12, 0xFF50D060u)}},
          {5, {KelGeoRectangle(0, 0, 12, 12, 0xFFE04838u)}},
          {kHlmPortraitBackShape,
           {KelGeoRectangle(0, 0, kHlmPortraitSize + 4, kHlmPortraitSize + 4, 0xD0182838u)}},
          {kHlmPortraitShape, {KelGeoRectangle(0, 0, kHlmPortraitSize, kHlmPortraitSize, 0xFF304858u)}}};
}

// ---- "LAR" ----
constexpr int kLarTextAction = 12, kLarTextName = 13, kLarTextType = 14;
// The action's icon: a clip the game fills with the action's image (a custom control).
constexpr int kLarIconShape = 15, kLarIconClip = 16;

// "larDraw" works out everything visible from four flags. "long" or "short" shows the action's
// box, icon and text, but only "long" shows the progress meter. "rel" shows the relationship's box
// and texts, and "rel" with "meter" shows both fills; which of them is seen then depends on their
// scales, which the two side functions below set.
std::string LarFunctions() {
  std::string s;
  s += "DefineFunction \"larDraw\"\n" +
       SampleSetMember("actionBox", "_visible",
                       LmVar("long") + "Push str:\"1\"\nEquals2\n" + LmVar("short") +
                           "Push str:\"1\"\nEquals2\nOr\n") +
       SampleSetMember("texture", "_visible",
                       LmVar("long") + "Push str:\"1\"\nEquals2\n" + LmVar("short") +
                           "Push str:\"1\"\nEquals2\nOr\n") +
       SampleSetMember("meterBack", "_visible", LmVar("long") + "Push str:\"1\"\nEquals2\n") +
       SampleSetMember("meterFill", "_visible", LmVar("long") + "Push str:\"1\"\nEquals2\n") +
       LmVar("long") + "Push str:\"1\"\nEquals2\n" + LmVar("short") +
       "Push str:\"1\"\nEquals2\nOr\nBranchIfFalse larNoAction\n" +
       SampleShowText("actionText", LmText("LAR_action")) + "BranchAlways larAction\nlarNoAction:\n" +
       SampleSetMember("actionText", "text", LmText("")) + "larAction:\n" +
       SampleSetMember("relBox", "_visible", LmVar("rel") + "Push str:\"1\"\nEquals2\n") +
       SampleSetMember("posFill", "_visible",
                       LmVar("rel") + "Push str:\"1\"\nEquals2\n" + LmVar("meter") +
                           "Push str:\"1\"\nEquals2\nAnd\n") +
       SampleSetMember("negFill", "_visible",
                       LmVar("rel") + "Push str:\"1\"\nEquals2\n" + LmVar("meter") +
                           "Push str:\"1\"\nEquals2\nAnd\n") +
       LmVar("rel") + "Push str:\"1\"\nEquals2\nBranchIfFalse larNoRel\n" +
       SampleShowText("relName", LmText("getloc:LAR_tukName")) +
       SampleShowText("relType", LmText("getloc:LAR_relationType")) +
       "BranchAlways larRel\nlarNoRel:\n" + SampleSetMember("relName", "text", LmText("")) +
       SampleSetMember("relType", "text", LmText("")) + "larRel:\nEndFunction\n";
  s += "DefineFunction \"Engine_setLongActionVisibility_Flash\" shown\n" +
       SampleSet("long", LmVar("shown")) + SampleCall("larDraw") + "EndFunction\n";
  s += "DefineFunction \"Engine_setShortActionVisibility_Flash\" shown\n" +
       SampleSet("short", LmVar("shown")) + SampleCall("larDraw") + "EndFunction\n";
  // The value is a fraction again: 0.25 gives a scale of 25, which is 45 of the fill's 180 units.
  // No redraw is needed, since the scale does not depend on the flags.
  s += "DefineFunction \"Engine_setMeter_Flash\" value\n" +
       SampleSetMember("meterFill", "_xscale", LmVar("value") + "ToNumber\n" + LmInt(100) + "Multiply\n") +
       "EndFunction\n";
  s += "DefineFunction \"Engine_setRelationshipVisibility_Flash\" shown\n" +
       SampleSet("rel", LmVar("shown")) + SampleCall("larDraw") + "EndFunction\n";
  // Takes no values: the redraw fetches the name and the relation type again, and does so only
  // while "rel" is "1".
  s += "DefineFunction \"Engine_setRelationshipInfo_Flash\"\n" + SampleCall("larDraw") + "EndFunction\n";
  // Only showing the meter is answered, with "LAR_meterReady"; hiding it just redraws.
  s += "DefineFunction \"Engine_setRelationshipMeterVisibility_Flash\" shown\n" +
       SampleSet("meter", LmVar("shown")) + LmVar("shown") +
       "Push str:\"1\"\nEquals2\nBranchIfFalse larMeterHidden\n" +
       SampleSet("larSend", LmText("LAR_meterReady")) + "larMeterHidden:\n" + SampleCall("larDraw") +
       "EndFunction\n";
  // Writes two mirrored functions, one for each side. "Engine_setPositiveMeter_Flash" with 0.5
  // scales "posFill" to 50 and "negFill" to 0, so one side at a time has any width. The bar jumps
  // straight to its value, and when "animate" is "1" the end of the animation is reported on a
  // later tick as "LAR_positiveMeterEnd".
  for (const char* side : {"Positive", "Negative"}) {
    const std::string clip = std::string(side) == "Positive" ? "posFill" : "negFill";
    const std::string other = clip == "posFill" ? "negFill" : "posFill";
    s += std::string("DefineFunction \"Engine_set") + side + "Meter_Flash\" value animate\n" +
         SampleSetMember(clip, "_xscale", LmVar("value") + "ToNumber\n" + LmInt(100) + "Multiply\n") +
         SampleSetMember(other, "_xscale", LmInt(0)) + LmVar("animate") +
         "Push str:\"1\"\nEquals2\nBranchIfFalse larNoEnd" + side + "\n" +
         SampleSet("larSend", LmText(std::string("LAR_") + (clip == "posFill" ? "positive" : "negative") +
                                      "MeterEnd")) +
         "larNoEnd" + side + ":\nEndFunction\n";
  }
  s += "DefineFunction \"larTick\"\n" + LmSendDeferred("larSend", "larTickDone") + "EndFunction\n";
  return s;
}

// Ids and sizes repeat the "shape" lines of the "LAR" movie and must stay equal to them. Shape 1
// serves both boxes, 2 and 3 are the action meter's back and fill, and 4 and 5 the positive and
// negative fills.
std::vector<KelGeoEntry> LarGeometry() {
  return {{1, {KelGeoRectangle(0, 0, 200, 44, 0xD0182838u)}},
          {2, {KelGeoRectangle(0, 0, 180, 8, 0xFF404850u)}},
          {3, {KelGeoRectangle(0, 0, 180, 8, 0xFFF0B830u)}},
          {4, {KelGeoRectangle(0, 0, 90, 8, 0xFF48C050u)}},
          {5, {KelGeoRectangle(0, 0, 90, 8, 0xFFE04838u)}},
          {kLarIconShape, {KelGeoRectangle(0, 0, 24, 24, 0xFFFFFFFFu)}}};
}

// ---- "TNS" ----
constexpr int kTnsBoxes = 2;
// Title and content ids alternate from box to box, so box i uses 12 + 2 * i and 13 + 2 * i: 12 and
// 13 for the first, 14 and 15 for the second.
constexpr int kTnsTextTitle = 12, kTnsTextContent = 13;

// "tnsDraw" derives all the boxes from "count": box i is shown while i is less than the count, and
// the title goes to the box with i + 1 equal to it. With a count of 1 the first box has text and
// title and the second is empty; with 2 the title moves to the second.
std::string TnsFunctions() {
  std::string s = "DefineFunction \"tnsDraw\"\n";
  for (int i = 0; i < kTnsBoxes; ++i) {
    const std::string n = std::to_string(i);
    s += SampleSetMember("box" + n, "_visible", LmInt(i) + LmVar("count") + "LessThan2\n");
    s += LmInt(i) + LmVar("count") + "LessThan2\nBranchIfFalse tnsEmpty" + n + "\n" +
         SampleShowText("text" + n, LmText("getloc:TNS_contentText_" + n)) +
         // The newest message carries the title.
         LmInt(i + 1) + LmVar("count") + "Equals2\nBranchIfFalse tnsNoTitle" + n + "\n" +
         SampleShowText("title" + n, LmText("getloc:TNS_title")) + "BranchAlways tnsBox" + n +
         "\ntnsNoTitle" + n + ":\n" + SampleSetMember("title" + n, "text", LmText("")) +
         "BranchAlways tnsBox" + n + "\ntnsEmpty" + n + ":\n" +
         SampleSetMember("text" + n, "text", LmText("")) +
         SampleSetMember("title" + n, "text", LmText("")) + "tnsBox" + n + ":\n";
  }
  s += "EndFunction\n";
  // Empties the boxes without queueing an answer, unlike adding and deleting.
  s += "DefineFunction \"Engine_Init_Flash\"\n" + SampleSet("count", LmInt(0)) + SampleCall("tnsDraw") +
       "EndFunction\n";
  // The count stops at the number of boxes, but a call on full boxes still redraws, which fetches
  // their texts again, and still queues "TNS_messageAdded".
  s += "DefineFunction \"Engine_addMessage_Flash\" kind\n" + LmVar("count") + LmInt(kTnsBoxes) +
       "LessThan2\nBranchIfFalse tnsFull\n" + SampleSet("count", LmVar("count") + "Increment\n") +
       "tnsFull:\n" + SampleSet("tnsSend", LmText("TNS_messageAdded")) + SampleCall("tnsDraw") +
       "EndFunction\n";
  // The count never drops below 0, and the answer is queued even when nothing was shown. Texts are
  // not moved between boxes here: the redraw asks again for the text of each box still in use.
  s += "DefineFunction \"Engine_deleteMessage_Flash\" index\n" + LmVar("count") + LmInt(0) +
       "Greater\nBranchIfFalse tnsNone\n" + SampleSet("count", LmVar("count") + "Decrement\n") +
       "tnsNone:\n" + SampleSet("tnsSend", LmText("TNS_messageDeleted")) + SampleCall("tnsDraw") +
       "EndFunction\n";
  s += "DefineFunction \"tnsTick\"\n" + LmSendDeferred("tnsSend", "tnsTickDone") + "EndFunction\n";
  return s;
}

std::vector<KelGeoEntry> TnsGeometry() {
  return {{1, {KelGeoRectangle(0, 0, 220, 52, 0xE0302818u)}}};
}

}  // namespace

std::string SampleLiveModePanelMovieSource() {
  const int top = kHlmTop;
  // The character count is the highest id in use, 31 for the portrait's clip, so a new character
  // must be added below that constant or the count raised with it.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kHlmPortraitClip) + "\n";
  s += "shape 1 bounds:0,0,600,60\nshape 2 bounds:0,0,160,14\nshape 3 bounds:0,0,160,14\n"
       "shape 4 bounds:0,0,12,12\nshape 5 bounds:0,0,12,12\n";
  const std::string portraitSide = std::to_string(kHlmPortraitSize);
  s += "shape " + std::to_string(kHlmPortraitBackShape) + " bounds:0,0," +
       std::to_string(kHlmPortraitSize + 4) + "," + std::to_string(kHlmPortraitSize + 4) + "\n";
  s += "shape " + std::to_string(kHlmPortraitShape) + " bounds:0,0," + portraitSide + "," +
       portraitSide + "\n";
  s += SampleTextField(kHlmTextMoney, 470, top + 20, 610, top + 38, 14, 0xF0E090, 1, "");
  s += SampleTextField(kHlmTextPoints, 540, top + 40, 610, top + 56, 12, 0xC0D0E0, 1, "");
  s += SampleTextField(kHlmTextHappiness, 440, top + 40, 540, top + 56, 12, 0xC0D0E0, 0,
                       "HLM_happiness");
  s += SampleTextField(kHlmTextDay, 300, top + 2, 470, top + 20, 14, 0xFFFFFF, 0, "");
  s += SampleTextField(kHlmTextTime, 470, top + 2, 610, top + 20, 14, 0xFFFFFF, 1, "");
  s += SampleTextField(kHlmTextSpeed, 300, top + 40, 440, top + 56, 12, 0xC0D0E0, 0, "");
  s += SampleTextField(kHlmTextMood, 36, top + 2, 196, top + 16, 12, 0xC0D0E0, 0, "HLM_mood");
  s += SampleTextField(kHlmTextWish, 300, top + 21, 470, top + 38, 11, 0xF0E090, 0, "");
  // Slots fill a grid of two columns, 130 units apart, and two rows, 13 apart. Slot 3 gets x 166
  // and y 459, so its icon ends at y 471, inside the panel's bottom edge at 472. Its name starts
  // 16 units to the right, clear of the 12-unit icon.
  for (int i = 0; i < kHlmSlots; ++i) {
    const int x = 36 + (i % 2) * 130, y = top + 34 + (i / 2) * 13;
    s += SampleTextField(kHlmTextName + i, x + 16, y - 3, x + 84, y + 13, 11, 0xFFFFFF, 0, "");
    s += SampleTextField(kHlmTextMoodPoints + i, x + 84, y - 3, x + 128, y + 13, 10, 0xC0D0E0, 0,
                         "");
  }
  // Each shape c is wrapped in a clip c + 5, because scripts can name, hide and scale a clip but
  // not a bare shape. That is why the placements below use characters 6 to 10.
  for (int c = 1; c <= 5; ++c)
    s += "sprite " + std::to_string(c + 5) + "\nframe\nplace depth:1 char:" + std::to_string(c) +
         "\nend\n";
  s += "sprite 11\nframe\nend\n";
  for (const auto& [clip, shape] : {std::pair{kHlmPortraitBackClip, kHlmPortraitBackShape},
                                    std::pair{kHlmPortraitClip, kHlmPortraitShape}})
    s += "sprite " + std::to_string(clip) + "\nframe\nplace depth:1 char:" + std::to_string(shape) +
         "\nend\n";
  s += "timeline\nframe\n";
  s += LmPlace(1, 6, "panel", 20, top);
  s += LmPlace(2, 7, "moodBack", 36, top + 17);
  s += LmPlace(3, 8, "moodFill", 36, top + 17);
  // Each instance needs a depth of its own, as a depth holds one object. The first three are
  // fixed, and the rest count up from 4.
  int depth = 4;
  for (int i = 0; i < kHlmSlots; ++i) {
    const std::string n = std::to_string(i);
    // The icons' positions must follow the same formula as the text fields above. The texts
    // themselves are placed at 0, 0 because their bounds already hold screen coordinates.
    const int x = 36 + (i % 2) * 130, y = top + 34 + (i / 2) * 13;
    s += LmPlace(depth++, 9, "pos" + n, x, y);
    s += LmPlace(depth++, 10, "neg" + n, x, y);
    s += LmPlace(depth++, kHlmTextName + i, "name" + n, 0, 0);
    s += LmPlace(depth++, kHlmTextMoodPoints + i, "moodPoints" + n, 0, 0);
  }
  const std::pair<int, const char*> texts[] = {{kHlmTextMoney, "money"}, {kHlmTextPoints, "points"},
                                               {kHlmTextDay, "day"},     {kHlmTextTime, "time"},
                                               {kHlmTextSpeed, "speed"}, {kHlmTextMood, "moodLabel"},
                                               {kHlmTextHappiness, "happinessLabel"},
                                               {kHlmTextWish, "wishName"}};
  for (const auto& [character, name] : texts) s += LmPlace(depth++, character, name, 0, 0);
  // The head's window sits 15 units right of its box (as the game places it without a wide screen).
  s += LmPlace(depth++, kHlmPortraitBackClip, "portraitBack", kHlmPortraitX + 15 - 2, kHlmPortraitY - 2);
  // Placed after its backdrop, so that its higher depth draws it on top.
  s += LmPlace(depth++, kHlmPortraitClip, "tukHud", kHlmPortraitX, kHlmPortraitY);
  s += LmTicker(depth++, 11, "hlmTick");
  // "hlmSend" has to start as an empty text, because the tick takes any other value, even an unset
  // one, for a name to send.
  s += "action\n" + HlmFunctions() + SampleSet("opened", LmInt(0)) + SampleSet("hlmSend", LmText("")) +
       SampleSet("tukHud._type", SamplePushText("CCRCB"));
  for (int i = 0; i < kHlmSlots; ++i)
    s += SampleSet("mv" + std::to_string(i), LmText("0")) + SampleSet("ms" + std::to_string(i), LmText("0"));
  // The bar is emptied and the slots are drawn hidden before the movie reports itself ready, so
  // nothing of the unset state is left on show when the calls start coming.
  s += SampleSetMember("moodFill", "_xscale", LmInt(0)) + SampleCall("hlmMoodlets") +
       LmOpen("HLM", "pvn7_hud_live_mode_ready");
  return s;
}

std::string SampleUpperLeftMovieSource() {
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kLarIconClip) + "\n";
  s += "shape 1 bounds:0,0,200,44\nshape 2 bounds:0,0,180,8\nshape 3 bounds:0,0,180,8\n"
       "shape 4 bounds:0,0,90,8\nshape 5 bounds:0,0,90,8\n";
  s += SampleTextField(kLarTextAction, 56, 26, 210, 42, 12, 0xFFFFFF, 0, "");
  s += SampleTextField(kLarTextName, 30, 72, 210, 88, 12, 0xFFFFFF, 0, "");
  s += SampleTextField(kLarTextType, 30, 88, 210, 104, 11, 0xC0D0E0, 0, "");
  for (int c = 1; c <= 5; ++c)
    s += "sprite " + std::to_string(c + 5) + "\nframe\nplace depth:1 char:" + std::to_string(c) +
         "\nend\n";
  s += "sprite 11\nframe\nend\n";
  // The icon's shape and clip come after the text ids, outside the c + 5 pattern, because ids 12
  // to 14 belong to the texts.
  s += "shape " + std::to_string(kLarIconShape) + " bounds:0,0,24,24\nsprite " +
       std::to_string(kLarIconClip) + "\nframe\nplace depth:1 char:" +
       std::to_string(kLarIconShape) + "\nend\n";
  s += "timeline\nframe\n";
  s += LmPlace(1, 6, "actionBox", 20, 20);
  // Depth decides what is drawn on top, not the order of these lines: at 11 the icon lies above
  // the action's box at depth 1. Depth 10 is the ticker's.
  s += LmPlace(11, kLarIconClip, "texture", 26, 22);
  s += LmPlace(2, 7, "meterBack", 30, 48);
  s += LmPlace(3, 8, "meterFill", 30, 48);
  s += LmPlace(4, kLarTextAction, "actionText", 0, 0);
  s += LmPlace(5, 6, "relBox", 20, 68);
  // Each fill is 90 units wide at full scale, so "negFill" covers x 30 to 120 and "posFill" 120 to
  // 210, and the two meet at 120.
  s += LmPlace(6, 9, "posFill", 120, 104);
  s += LmPlace(7, 10, "negFill", 30, 104);
  s += LmPlace(8, kLarTextName, "relName", 0, 0);
  s += LmPlace(9, kLarTextType, "relType", 0, 0);
  s += LmTicker(10, 11, "larTick");
  // The flags start as the text "0", which makes the first "larDraw" hide every box, icon and
  // meter before the movie opens.
  s += "action\n" + LarFunctions() + SampleSet("opened", LmInt(0)) +
       SampleSet("long", LmText("0")) + SampleSet("short", LmText("0")) +
       SampleSet("rel", LmText("0")) + SampleSet("meter", LmText("0")) +
       SampleSet("larSend", LmText("")) + SampleSetMember("meterFill", "_xscale", LmInt(0)) +
       SampleSet("texture._type", SamplePushText("CCR2D")) +
       SampleCall("larDraw") + LmOpen("LAR", "pvn7_long_action_ready");
  return s;
}

std::string SampleNotificationsMovieSource() {
  // With two boxes this gives 13 + 4 - 2 + 1 = 16, which covers the highest id in use, the second
  // content text's 15.
  std::string s = "movie version:7 width:640 height:480 period:33 characters:" +
                  std::to_string(kTnsTextContent + 2 * kTnsBoxes - 2 + 1) + "\n";
  s += "shape 1 bounds:0,0,220,52\n";
  for (int i = 0; i < kTnsBoxes; ++i) {
    // The boxes are 52 units tall and 60 apart, which leaves a gap of 8: the first starts at y
    // 130, the second at 190. The placement loop below repeats this formula and must match it.
    const int y = 130 + i * 60;
    s += SampleTextField(kTnsTextTitle + 2 * i, 406, y + 4, 614, y + 20, 12, 0xF0E090, 0, "");
    s += SampleTextField(kTnsTextContent + 2 * i, 406, y + 20, 614, y + 50, 11, 0xFFFFFF, 0, "");
  }
  // Here clip 2 wraps the box's shape and clip 3 is the empty one for the ticker, unlike the other
  // two movies, where the empty clip is 11.
  s += "sprite 2\nframe\nplace depth:1 char:1\nend\nsprite 3\nframe\nend\n";
  s += "timeline\nframe\n";
  int depth = 1;
  for (int i = 0; i < kTnsBoxes; ++i) {
    const std::string n = std::to_string(i);
    s += LmPlace(depth++, 2, "box" + n, 400, 130 + i * 60);
    s += LmPlace(depth++, kTnsTextTitle + 2 * i, "title" + n, 0, 0);
    s += LmPlace(depth++, kTnsTextContent + 2 * i, "text" + n, 0, 0);
  }
  // The boxes use three depths each, 1 to 6, so the ticker gets 7.
  s += LmTicker(depth, 3, "tnsTick");
  s += "action\n" + TnsFunctions() + SampleSet("opened", LmInt(0)) + SampleSet("count", LmInt(0)) +
       SampleSet("tnsSend", LmText("")) + SampleCall("tnsDraw") +
       LmOpen("TNS", "pvn7_text_notification_system_ready");
  return s;
}

// Each bundle's name is the same code its movie passes to LmOpen, and each movie goes with its own
// geometry, since shape ids start again at 1 in every movie.
void SampleAddLiveModeScreens(std::vector<SampleResource>* out) {
  SampleAddMovieBundle(out, "HLM", SampleLiveModePanelMovieSource(), HlmGeometry());
  SampleAddMovieBundle(out, "LAR", SampleUpperLeftMovieSource(), LarGeometry());
  SampleAddMovieBundle(out, "TNS", SampleNotificationsMovieSource(), TnsGeometry());
}
