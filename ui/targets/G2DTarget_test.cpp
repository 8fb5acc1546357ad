// The generic dialog frame by frame, with the dialog screen's movie side played from what the
// dialog sends to the root movie: browsing and accepting, the pointer leaving the options, a dialog
// without options, the time-out, updates in place, a dialog following one that closes, the box
// layout, and the simulator pause.
#include "ui/targets/G2DTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UIDialog.h"
#include "ui/host/KelParagraph.h"
#include "ui/targets/DialogScreensTestBits.h"

namespace {

// A dialog record that keeps what its callbacks received.
class TukDialog : public UIDialog {
 public:
  TukDialog() {
    selectionCallback = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                    &TukDialog::SelectionCallback);
    zeroInputCallback =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &TukDialog::ZeroInputCallback);
    dialogClosedCallback =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &TukDialog::DialogClosedCallback);
  }
  void SelectionCallback(int result) override { results.push_back(result); }
  void ZeroInputCallback() override { ++zeroInputs; }
  void DialogClosedCallback() override { ++closed; }

  static BString2 Text(const char16_t* text) {
    return BString2(reinterpret_cast<const unsigned short*>(text));
  }
  std::vector<int> results;
  int zeroInputs = 0;
  int closed = 0;
};

class G2DDialogController : public EController {};

class G2DTargetTest : public DialogScreensTest {
 protected:
  void SetUp() override {
    UIAUDIO::Shutdown();
    DialogScreensTest::SetUp();
    _globals.GetCheatRecord().enable_sound = true;
    for (const char* sound : {"UI_WARNING_DIALOG", "UI_ACCEPT", "UI_CANCEL", "UI_BROWSE"}) {
      m_samples.Add(EResourceManager::CalcId(sound, true));
    }
    for (int i = 0; i < 4; ++i) {
      m_savedPads[i] = EControllerManager::_ctrlPads[i];
      EControllerManager::_ctrlPads[i] = &m_controllers[i];
    }
    m_savedManager = _pCtrlMan;
    _pCtrlMan = &m_manager;
    m_manager.Init();
    m_manager.MapPlayerToController(0, 0);
    m_savedDt = _dt;
    _dt = 0.25f;
    m_dialog = new G2DTarget();
  }
  void TearDown() override {
    delete m_dialog;
    _dt = m_savedDt;
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    _globals.GetCheatRecord().enable_sound = false;
    CURTarget::Shutdown();
    _gd.SetInteractorBlock(false);
    DialogScreensTest::TearDown();
    UIAUDIO::Shutdown();
  }
  // The UI sounds played since the last call, by name.
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const UIRecordingAudio::Event& e : m_audio.m_events) {
      if (e.what != "bind") continue;
      for (const char* sound : {"UI_WARNING_DIALOG", "UI_ACCEPT", "UI_CANCEL", "UI_BROWSE"}) {
        if (e.sample == EResourceManager::CalcId(sound, true)) names.push_back(sound);
      }
    }
    m_audio.m_events.clear();
    return names;
  }
  // Frames until the dialog is shown (at most a few).
  void ShowDialog(TukDialog& dialog) {
    dialog.SpawnDialog();
    for (int i = 0; i < 3 && m_dialog->GetState() != G2DTarget::G2D_SHOWN; ++i) Frame();
    ASSERT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  }
  // Frames until the dialog has gone back to idle (at most `limit`).
  int FramesUntilIdle(int limit = 10) {
    int frames = 0;
    while (m_dialog->GetState() != G2DTarget::G2D_IDLE && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  static TukDialog* TwoOptions(TukDialog* d) {
    d->bodyText = TukDialog::Text(u"Sell the bed?");
    d->optionText0 = TukDialog::Text(u"Sell");
    d->optionText1 = TukDialog::Text(u"Keep");
    d->number_of_selections = 2;
    return d;
  }

  UIRecordingAudio m_audio;
  UITestSamples m_samples;
  EControllerManager m_manager;
  G2DDialogController m_controllers[4];
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  float m_savedDt = 0.0f;
  G2DTarget* m_dialog = nullptr;
};

TEST_F(G2DTargetTest, BrowsingDownFromTheSecondOptionAndAcceptingAnswersZeroAfterTheUnload) {
  TukDialog dialog;
  TwoOptions(&dialog)->preselected = 1;
  dialog.SpawnDialog();
  EXPECT_TRUE(m_dialog->IsG2DSpawned());
  EXPECT_TRUE(_gd.IsInteractorBlocked());
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"UI_WARNING_DIALOG"}));
  Frame();
  ASSERT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  EXPECT_TRUE(m_dialog->IsG2DActive());
  const std::vector<std::string> reflows = Sent("Reflow|");
  ASSERT_FALSE(reflows.empty());
  EXPECT_NE(reflows[0].find("<id>G2D_button1</id><ga>Select</ga>"), std::string::npos) << reflows[0];
  EXPECT_EQ(Text("G2D_sel1"), "Keep");
  EXPECT_EQ(Text("G2D_body_text"), "Sell the bed?");
  sent.clear();

  Set("G2D_DPAD_DOWN");
  EXPECT_EQ(m_dialog->GetSelection(), 0);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"UI_BROWSE"}));
  PlayMovieSide();
  EXPECT_EQ(Sent("Reflow|"),
            (std::vector<std::string>{"Reflow|<re><id>G2D_button0</id><ga>Select</ga><id>"
                                      "G2D_button1</id><ga>Unselect</ga></re>"}));
  Set("G2D_X_BUTTON");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"UI_ACCEPT"}));
  EXPECT_TRUE(dialog.results.empty());
  holdRemoval = {"G2D"};
  Frames(2);
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_UNLOADING);
  EXPECT_TRUE(dialog.results.empty()) << "the answer waits for the screen to go";
  holdRemoval.clear();
  Set("USM_screen_unloaded", "G2D");
  Frame();
  EXPECT_EQ(dialog.results, (std::vector<int>{0}));
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_IDLE);
  EXPECT_FALSE(m_dialog->IsG2DSpawned());
  EXPECT_FALSE(m_dialog->IsG2DActive());
  EXPECT_FALSE(_gd.IsInteractorBlocked());
  EXPECT_EQ(dialog.closed, 0) << "closed callbacks are off by default";
}

TEST_F(G2DTargetTest, ThePointerOffTheOptionsSelectsNoneAndUpThenSelectsTheLast) {
  TukDialog dialog;
  TwoOptions(&dialog);
  dialog.optionText2 = TukDialog::Text(u"Give away");
  dialog.number_of_selections = 3;
  ShowDialog(dialog);
  Sounds();
  m_controllers[0].UpdateCursorData(0.95f, 0.95f);
  m_controllers[0].Update();
  Frame();
  EXPECT_EQ(m_dialog->GetSelection(), 3);
  Set("G2D_X_BUTTON");
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN) << "accept without an option does nothing";
  EXPECT_TRUE(Sounds().empty());
  Set("G2D_DPAD_UP");
  EXPECT_EQ(m_dialog->GetSelection(), 2);
  // Up again from the first option wraps to the last.
  Set("G2D_DPAD_UP");
  Set("G2D_DPAD_UP");
  EXPECT_EQ(m_dialog->GetSelection(), 0);
  Set("G2D_DPAD_UP");
  EXPECT_EQ(m_dialog->GetSelection(), 2);
}

TEST_F(G2DTargetTest, ADialogWithoutOptionsIgnoresButtonsAndItsHideWaitsForTheLifeLongCount) {
  TukDialog wait;
  wait.bodyText = TukDialog::Text(u"Saving...");
  ShowDialog(wait);
  EXPECT_EQ(wait.zeroInputs, 1);
  for (const char* button : {"G2D_X_BUTTON", "G2D_DPAD_DOWN", "G2D_CANCEL_BUTTON"}) Set(button);
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  Frames(5);  // five shown updates
  wait.HideDialog();
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_HIDE_REQUESTED);
  // The count reaches 45 after 40 more updates; the next one starts the fade-out.
  Frames(40);
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_HIDE_REQUESTED);
  Frame();
  EXPECT_NE(m_dialog->GetState(), G2DTarget::G2D_HIDE_REQUESTED);
  FramesUntilIdle();
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_IDLE);
  EXPECT_TRUE(wait.results.empty());

  // The count lives as long as the target: a second message hides at once.
  TukDialog again;
  again.bodyText = TukDialog::Text(u"Saving again...");
  ShowDialog(again);
  Frame();
  again.HideDialog();
  Frame();
  EXPECT_NE(m_dialog->GetState(), G2DTarget::G2D_HIDE_REQUESTED);
}

TEST_F(G2DTargetTest, TheTimeOutAnswersThreeAfterItsTimeAndADirectionRestartsIt) {
  TukDialog dialog;
  TwoOptions(&dialog)->timeoutMs = 2000;
  ShowDialog(dialog);
  // 0.25 s a frame: the shown frame counted none; seven updates leave 0.25 s.
  Frames(6);
  Set("G2D_DPAD_DOWN");
  EXPECT_FLOAT_EQ(m_dialog->GetRemainingTimeout(), 2.0f);
  Frames(7);
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  EXPECT_FLOAT_EQ(m_dialog->GetRemainingTimeout(), 0.25f);
  Frame();
  EXPECT_NE(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  FramesUntilIdle();
  EXPECT_EQ(dialog.results, (std::vector<int>{3}));

  // Without timesOut the dialog waits.
  TukDialog patient;
  TwoOptions(&patient)->timeoutMs = 500;
  patient.timesOut = 0;
  ShowDialog(patient);
  Frames(10);
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
}

TEST_F(G2DTargetTest, AChangedBodyUpdatesInPlaceAndAnUnchangedSpawnChangesNothing) {
  TukDialog dialog;
  TwoOptions(&dialog);
  ShowDialog(dialog);
  sent.clear();
  dialog.SpawnDialog();
  EXPECT_EQ(m_dialog->GetPending(), nullptr);
  dialog.titleText = TukDialog::Text(u"A title");
  dialog.SpawnDialog();
  EXPECT_EQ(m_dialog->GetPending(), nullptr) << "the title is not compared";
  dialog.bodyText = TukDialog::Text(u"Sell the sofa?");
  dialog.SpawnDialog();
  EXPECT_EQ(m_dialog->GetPending(), &dialog);
  Frame();
  EXPECT_EQ(m_dialog->GetPending(), nullptr);
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  EXPECT_EQ(Text("G2D_body_text"), "Sell the sofa?");
  EXPECT_TRUE(Sent("Tween|").empty()) << "no new fade";
  EXPECT_TRUE(Sent("LoadWidget|").empty());
  // An erased body makes the shown dialog hide.
  dialog.bodyText.erase();
  dialog.SpawnDialog();
  EXPECT_EQ(m_dialog->GetPending(), nullptr) << "an empty body is ignored";
}

TEST_F(G2DTargetTest, ARecordSpawnedWhileTheFirstClosesFollowsItWithoutItsClosedCallback) {
  TukDialog first;
  TwoOptions(&first)->closedCallbackEnabled = 1;
  ShowDialog(first);
  Set("G2D_X_BUTTON");
  holdRemoval = {"G2D"};
  Frames(2);
  ASSERT_EQ(m_dialog->GetState(), G2DTarget::G2D_UNLOADING);
  TukDialog second;
  TwoOptions(&second)->bodyText = TukDialog::Text(u"Buy a lamp?");
  second.SpawnDialog();
  EXPECT_EQ(m_dialog->GetPending(), &second);
  holdRemoval.clear();
  Set("USM_screen_unloaded", "G2D");
  Frames(2);
  EXPECT_EQ(first.results, (std::vector<int>{0}));
  EXPECT_EQ(first.closed, 0) << "another dialog follows";
  ASSERT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  EXPECT_EQ(Text("G2D_body_text"), "Buy a lamp?");
  // Closing the second runs its closed callback when it is enabled.
  second.closedCallbackEnabled = 1;
  m_dialog->HideDialogRunCallbacks();
  FramesUntilIdle();
  EXPECT_EQ(second.results, (std::vector<int>{0}));
  EXPECT_EQ(second.closed, 0) << "its flag was copied when it was shown";
}

TEST_F(G2DTargetTest, ABoxOfHeight100IsSent140HighAndPlacedAt154) {
  ERShader picture;
  TukDialog dialog;
  dialog.bodyText = TukDialog::Text(u"A Tuk");
  dialog.pictureShader = &picture;
  dialog.pictureWidth = 40;
  dialog.pictureHeight = 76;  // at least as tall as the text: the content height
  dialog.SpawnDialog();
  EXPECT_EQ(m_dialog->GetBoxHeight(), 100);
  Frame();
  EXPECT_EQ(Ask("G2D_swf_boxHeight1"), "140");
  EXPECT_EQ(Ask("G2D_swf_boxHeight3"), "100");
  EXPECT_EQ(Ask("G2D_swf_boxHeight2"), "0");
  EXPECT_EQ(Ask("G2D_swf_Type"), "2");
  EXPECT_EQ(Ask("G2D_swf_boxWidth"), "360");
  EXPECT_EQ(Text("G2D_body2_text"), "") << "the body stays whole";
  const std::vector<std::string> reflows = Sent("Reflow|");
  ASSERT_FALSE(reflows.empty());
  EXPECT_EQ(reflows[0].rfind("Reflow|<re><id>G2D_swf_container</id><x>140</x><y>154</y>", 0), 0u)
      << reflows[0];
  // The body moves right of the picture: x = 180 + 40 + 8; the picture is centred on its box.
  EXPECT_NE(reflows[0].find("<id>G2D_body</id><x>228</x>"), std::string::npos) << reflows[0];
  EXPECT_NE(reflows[0].find("<id>G2D_picture</id><x>200</x><y>"), std::string::npos);
  m_dialog->HideDialog();
  FramesUntilIdle(60);
}

// A spawn where no simulator runs (the load screen at the main menu) pauses nothing, and the
// tear-down does not release the pause of a simulator that appeared meanwhile.
TEST_F(G2DTargetTest, ASpawnWithoutASimulatorLeavesNoPauseBehind) {
  Globs::pSimulator = nullptr;
  TukDialog dialog;
  TwoOptions(&dialog);
  ShowDialog(dialog);
  Globs::pSimulator = &m_simulator;
  m_simulator.IncPause();  // someone else's pause
  Set("G2D_X_BUTTON");
  FramesUntilIdle();
  ASSERT_EQ(dialog.results, (std::vector<int>{0}));
  EXPECT_EQ(m_simulator.GetPauseCount(), 1u);
  m_simulator.ReleasePause();

  // With a simulator the dialog holds one pause while it is up.
  TukDialog paused;
  TwoOptions(&paused);
  ShowDialog(paused);
  EXPECT_EQ(m_simulator.GetPauseCount(), 1u);
  Set("G2D_CANCEL_BUTTON");
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN) << "cancel is not allowed";
  m_dialog->ServiceG2DShutdown();
  FramesUntilIdle();
  EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
  EXPECT_FALSE(m_dialog->ServiceG2DShutdown());
}

TEST_F(G2DTargetTest, CancelAnswersThreeWhenAllowed) {
  TukDialog dialog;
  TwoOptions(&dialog)->cancelAllowed = 1;
  ShowDialog(dialog);
  Sounds();
  Set("G2D_CANCEL_BUTTON");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"UI_CANCEL"}));
  FramesUntilIdle();
  EXPECT_EQ(dialog.results, (std::vector<int>{3}));
}

TEST_F(G2DTargetTest, SelectAcceptsOnlyWhenAskedAndTheTestTimeOutClosesEveryDialog) {
  TukDialog dialog;
  TwoOptions(&dialog)->timesOut = 0;
  ShowDialog(dialog);
  Set("G2D_SELECT_BUTTON");
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  m_dialog->HideDialog();
  FramesUntilIdle();
  EXPECT_TRUE(dialog.results.empty()) << "HideDialog drops the selection callback";

  TukDialog selecting;
  TwoOptions(&selecting)->selectAccepts = 1;
  ShowDialog(selecting);
  Set("G2D_SELECT_BUTTON");
  FramesUntilIdle();
  EXPECT_EQ(selecting.results, (std::vector<int>{0}));

  // With the debug option every dialog with options times out after 0.5 s: two updates.
  _globals.GetCheatRecord().enable_modal_dialog_timeout = true;
  TukDialog quick;
  TwoOptions(&quick)->timesOut = 0;
  ShowDialog(quick);
  Frame();
  EXPECT_EQ(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  Frame();
  EXPECT_NE(m_dialog->GetState(), G2DTarget::G2D_SHOWN);
  FramesUntilIdle();
  _globals.GetCheatRecord().enable_modal_dialog_timeout = false;
  EXPECT_EQ(quick.results, (std::vector<int>{3}));
}

// With a real font: a body taller than the picture beside it is split after the last whole word
// that keeps it as many lines as the picture is tall; the rest flows below the picture at full
// width.
class G2DTargetFontTest : public G2DTargetTest {
 protected:
  void SetUp() override {
    G2DTargetTest::SetUp();
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) printable += c;
    const GeneratedFont generated = GenerateFont(printable, 0);
    ASSERT_TRUE(m_font.Load(*m_disc.Open(WriteFontFile(generated.font)), 0));
    gpFont = &m_font;
  }
  void TearDown() override {
    gpFont = nullptr;
    G2DTargetTest::TearDown();
  }
  // Lines and height of the text laid out at size 12 in a box of the width.
  static int LinesOf(const std::string& text, float width, float* height = nullptr) {
    const std::u16string wide = Wide(text);
    KelParagraph paragraph;
    EVec2 topLeft(0.0f, 0.0f);
    EVec2 bottomRight(width, 200.0f);
    EVec4 colour(1.0f, 1.0f, 1.0f, 1.0f);
    paragraph.Build(topLeft, bottomRight, 12.0f, colour, kKelAlignLeft, Units(wide));
    if (height) *height = paragraph.GetParagraphHeight();
    return paragraph.GetLineCount();
  }

  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
  ERFont m_font;
};

TEST_F(G2DTargetFontTest, ABodyTallerThanThePictureFlowsOnBelowIt) {
  std::string body;
  for (int i = 0; i < 40; ++i) body += i % 3 == 0 ? "Tuks " : "sleep ";
  body += "now";
  constexpr float kNarrow = 280.0f - (72.0f + 8.0f);  // beside the picture
  float lineHeight = 0.0f;
  ASSERT_EQ(LinesOf("Tuks", kNarrow, &lineHeight), 1);
  ASSERT_GT(lineHeight, 0.0f);
  ASSERT_GT(LinesOf(body, kNarrow), 2);

  ERShader picture;
  TukDialog dialog;
  dialog.bodyText = TukDialog::Text(Wide(body).c_str());
  dialog.pictureShader = &picture;
  dialog.pictureWidth = 72;
  dialog.pictureHeight = int16_t(lineHeight * 2.0f);  // two lines tall
  ShowDialog(dialog);
  const std::string first = Text("G2D_body_text");
  const std::string rest = Text("G2D_body2_text");
  EXPECT_EQ(first + rest, body) << "split between words, nothing lost";
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(first.back(), ' ');
  EXPECT_EQ(LinesOf(first, kNarrow), 2) << first;
  const std::string nextWord = rest.substr(0, rest.find(' ') + 1);
  EXPECT_EQ(LinesOf(first + nextWord, kNarrow), 3) << "the next word would start a third line";
  const std::vector<std::string> reflows = Sent("Reflow|");
  ASSERT_FALSE(reflows.empty());
  EXPECT_NE(reflows[0].find("<id>G2D_body2</id><x>180</x>"), std::string::npos) << reflows[0];
  EXPECT_NE(reflows[0].find("</y><w>280</w>"), std::string::npos) << reflows[0];

  // A picture as tall as the whole text keeps the body whole.
  float wholeHeight = 0.0f;
  LinesOf(body, kNarrow, &wholeHeight);
  m_dialog->HideDialog();
  FramesUntilIdle(60);
  TukDialog tall;
  tall.bodyText = TukDialog::Text(Wide(body).c_str());
  tall.pictureShader = &picture;
  tall.pictureWidth = 72;
  tall.pictureHeight = int16_t(wholeHeight + 1.0f);
  ShowDialog(tall);
  EXPECT_EQ(Text("G2D_body_text"), body);
  EXPECT_EQ(Text("G2D_body2_text"), "");
  m_dialog->HideDialog();
  FramesUntilIdle(60);
}

}  // namespace
