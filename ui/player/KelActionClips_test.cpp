/*
 * Runs short byte-code listings with a recorder installed as the clip actions, then checks what
 * the interpreter asked of it. A listing can be judged by the trace lines that Run returns and by
 * the recorder's log, where the order of calls counts as much as their text. The fixture installs
 * the recorder before the test body and takes it out again afterwards, so the log holds only what
 * the body's listings caused.
 */
#include "ui/player/KelActionClips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"

namespace {

// Records each call as a line of text and answers paths and target paths with fixed values.
class ClipActionsRecorder : public KelClipActions {
 public:
  std::vector<std::string> calls;
  // What FindTarget answers, and the clip that GetTargetPath accepts.
  KelValue* found = nullptr;

  static std::string Name(KelValue* value) {
    // Null gets a word of its own, since toString needs an object to be called on.
    if (!value) return "null";
    QvStringC text;
    value->toString(text);
    return text.GetBuffer();
  }
  void NextFrame(KelValue*) override { calls.push_back("next"); }
  void PrevFrame(KelValue*) override { calls.push_back("prev"); }
  void Play(KelValue*, KelValue* target) override { calls.push_back("play " + Name(target)); }
  void Stop(KelValue*) override { calls.push_back("stop"); }
  void GotoFrame(KelValue*, KelValue*, int frame, bool play) override {
    calls.push_back("goto " + std::to_string(frame) + (play ? " play" : " stop"));
  }
  void GotoLabel(KelValue*, KelValue*, const char* label) override {
    calls.push_back(std::string("label ") + label);
  }
  void CallFrame(KelValue*, KelValue*, KelValue* frame) override {
    calls.push_back("call " + Name(frame));
  }
  void GotoFrame2(KelValue*, KelValue*, KelValue* frame, bool play) override {
    calls.push_back("goto2 " + Name(frame) + (play ? " play" : " stop"));
  }
  KelValue* FindTarget(KelValue*, const char* path) override {
    calls.push_back(std::string("find ") + path);
    return found;
  }
  bool GetTargetPath(KelValue* clip, QvStringC& out) override {
    // Adds nothing to the log, so TargetPath shows only in the trace.
    if (clip != found) return false;
    out = "_level0.tuk";
    return true;
  }
  void CloneSprite(KelValue*, KelValue*, KelValue* source, KelValue* name, int depth) override {
    calls.push_back("clone " + Name(source) + " " + Name(name) + " " + std::to_string(depth));
  }
  void RemoveSprite(KelValue*, KelValue*, KelValue* target) override {
    calls.push_back("remove " + Name(target));
  }
  void StartDrag(KelValue*, KelValue* target, bool keepOffset, const float* bounds) override {
    std::string line = "drag " + Name(target) + (keepOffset ? " offset" : " centre");
    // An unconstrained drag passes null and its line ends without numbers. The cast to int keeps
    // 1.0 from being written as 1.000000.
    if (bounds) {
      for (int i = 0; i < 4; ++i) line += " " + std::to_string(int(bounds[i]));
    }
    calls.push_back(line);
  }
  void StopDrag() override { calls.push_back("drop"); }
  void LoadMovie(KelValue*, const char* url, const char* target) override {
    calls.push_back(std::string("load ") + url + " " + target);
  }
};

class KelClipActionsTest : public KelActionTest {
 protected:
  void SetUp() override {
    KelActionTest::SetUp();
    KelSetClipActions(&m_clips);
  }
  void TearDown() override {
    // The global does not own the recorder, so it is cleared before the fixture, and m_clips with
    // it, is destroyed.
    KelSetClipActions(nullptr);
    KelActionTest::TearDown();
  }
  ClipActionsRecorder m_clips;
};

TEST_F(KelClipActionsTest, ClipOpcodesReachTheDisplayObjectsWithTheirOperands) {
  // The context clip doubles as the found target, so the path searches succeed and TargetPath on
  // "this" gets the fixed path.
  m_clips.found = m_context;
  // StartDragMovie takes the target from the top, then the keep-offset flag, then the constraint
  // flag, with the bounds beneath in the order left, top, right, bottom. The first drag is
  // therefore centred within 1 2 3 4, and the second keeps its offset and has no bounds. The
  // closing Trace of 1 shows that the stream runs on after the movie load.
  EXPECT_EQ(Run(R"(
    NextFrame
    PrevFrame
    Stop
    SetTarget "/a/../b/"
    Play
    SetTarget ""
    GotoFrame 4
    GotoLabel "walk"
    Push str:"tuk:idle"
    GotoFrame2 1
    Push int:7
    CallFrame
    Push str:"src" str:"copy" int:3
    CloneSprite
    Push str:"copy"
    RemoveSprite
    Push int:1 int:2 int:3 int:4 int:1 int:0 str:"src"
    StartDragMovie
    Push undef str:"no" str:"src"
    StartDragMovie
    StopDragMovie
    PushString "t"
    SetTarget2
    Push str:"this"
    TargetPath
    Trace
    Push str:"tuk.swf" str:"holder"
    GetUrl2
    PushByte 1
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: _level0.tuk", "KelTrace: 1"}));
  // The empty SetTarget leaves no find line, as it needs no path search.
  EXPECT_EQ(m_clips.calls, (std::vector<std::string>{
                               "next", "prev", "stop", "find /a/../b/", "play [object Object]",
                               "goto 4 stop", "label walk", "goto2 tuk:idle play", "call 7",
                               "clone src copy 3", "remove copy", "drag src centre 1 2 3 4",
                               "drag src offset", "drop", "find t", "load tuk holder"}));
}

// Only an empty URL or one ending ".swf" (any case) reaches the movie load; other URLs of GetUrl
// do nothing, and those of GetUrl2 load variables instead.
TEST_F(KelClipActionsTest, OnlyEmptyOrMovieUrlsLoad) {
  // GetUrl hands the URL on unchanged, while GetUrl2 drops the ending, so "tuk.SWF" arrives as
  // "tuk". An empty URL leaves two spaces in a row in the expected line.
  const struct {
    const char* listing;
    const char* load;  // the expected load, or "" for none
  } cases[] = {
      {"GetUrl \"tuk_part.swf\" \"_level1\"", "load tuk_part.swf _level1"},
      {"GetUrl \"tuk_part.SwF\" \"_level1\"", "load tuk_part.SwF _level1"},
      {"GetUrl \"\" \"_level2\"", "load  _level2"},
      {"GetUrl \"notes.txt\" \"_level3\"", ""},
      {"GetUrl \"swf\" \"_level3\"", ""},
      {"GetUrl \"tuk.swf.txt\" \"_level3\"", ""},
      {"Push str:\"tuk.SWF\" str:\"holder\"\nGetUrl2", "load tuk holder"},
      {"Push str:\"\" str:\"holder\"\nGetUrl2", "load  holder"},
      {"Push str:\"notes.txt\" str:\"holder\"\nGetUrl2", ""},
  };
  for (const auto& c : cases) {
    // One recorder serves the whole table, so without this the lines of earlier rows would pile
    // up.
    m_clips.calls.clear();
    Run(c.listing);
    // No load means an empty list, not a list holding one empty line.
    const std::vector<std::string> expected =
        *c.load ? std::vector<std::string>{c.load} : std::vector<std::string>{};
    EXPECT_EQ(m_clips.calls, expected) << c.listing;
  }
}

}  // namespace
