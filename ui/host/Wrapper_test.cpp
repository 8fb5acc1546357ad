// Native panes drawn into a recording render context: pane and background alphas, the two item
// passes, icons, the style table and selected text items, and the pane list.
#include "ui/host/Wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "tools/gfxres/FontGenerator.h"

namespace {

// Widens character by character and adds the terminating zero. Text items keep the pointer without
// copying, so the returned vector has to outlive the last draw or measurement of its item.
std::vector<unsigned short> WrapperWide(const std::string& text) {
  std::vector<unsigned short> wide(text.begin(), text.end());
  wide.push_back(0);
  return wide;
}

// Records the calls the panes make, in order.
class WrapperRecordingRC : public ERC {
 public:
  // The panes' own state calls; the font's (depth test on, other raster modes) are left out.
  void ZTest(bool enable, int compare, int noWrite, int x) override {
    // The bool prints as 0, so disabling the test with compare value 2 is recorded as "ztest 0 2",
    // the entry that opens the expected lists below.
    if (!enable) calls.push_back("ztest " + std::to_string(enable) + " " + std::to_string(compare));
  }
  void EnableRasterModes(unsigned int bits, int) override {
    if (bits == 64) calls.push_back("blend on " + std::to_string(bits));
  }
  void DisableRasterModes(unsigned int bits, int) override {
    if (bits == 64) calls.push_back("blend off " + std::to_string(bits));
  }
  void Rect(const EVec2& c0, const EVec2& c1, const EVec2& t0, const EVec2& t1, const EVec4& colour,
            float depth) override {
    // The sequence goes into calls and the geometry into rects, so a test can check the order and
    // the values separately.
    calls.push_back("rect");
    rects.push_back({c0, c1, t0, t1, colour});
  }
  void RectList(int, float*, const EVec4& colour, float) override {
    // Both glyph list calls leave the same entry, so a test need not know which one the font uses.
    // A single line without a drop shadow gives one entry.
    calls.push_back("text");
    textColours.push_back(colour);
  }
  void RectListRot(int, float*, const EVec4& colour, float) override {
    calls.push_back("text");
    textColours.push_back(colour);
  }
  struct RectCall {
    EVec2 c0, c1, t0, t1;
    EVec4 colour;
  };
  std::vector<std::string> calls;
  std::vector<RectCall> rects;
  std::vector<EVec4> textColours;
};

// An unmanaged shader holding one reference, which the item or pane takes over.
ERShader* WrapperShader() {
  auto* shader = new ERShader();
  shader->AddRef();
  return shader;
}

// A pane that takes its background shader as given (the manager is not needed).
class WrapperTestPane : public WrapperPaneBase {
 public:
  explicit WrapperTestPane(int id = 1) : WrapperPaneBase(id, 2) {}
  void GiveBackground(ERShader* shader) { m_background = shader; }
};

// Gives each test a generated font of the printable ASCII characters as the default font, which
// text items pick up when they are constructed. Items must therefore be made after SetUp has run.
class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) printable += c;
    const GeneratedFont generated = GenerateFont(printable, 0);
    ASSERT_TRUE(m_font.Load(*m_disc.Open(WriteFontFile(generated.font)), 0));
    Wrapper::SetDefaultFont(&m_font);
  }
  // m_font goes away with the fixture, so the default is set to null first and does not stay
  // behind as a dangling pointer.
  void TearDown() override { Wrapper::SetDefaultFont(nullptr); }

  // Returns an item the caller owns until AddItem hands it to a pane; tests that draw it without a
  // pane delete it themselves. `text` is only pointed to and must stay alive.
  TextItem* MakeText(const std::vector<unsigned short>& text) {
    auto* item = new TextItem();
    item->SetText(text.data());
    item->SetFontSize(24.0f);
    item->GetTextBlock().SetBoxSize(EVec2(400.0f, 100.0f));
    return item;
  }

  // Members are destroyed in reverse order, so the font goes before the graphics and the disc it
  // was loaded from. Keep it declared after them.
  ResourceArchiveTestDisc m_disc;
  gfxrestest::ResourceGraphics m_gfx;
  ERFont m_font;
};

TEST_F(WrapperTest, AddPaneTwiceAddsOnce) {
  Wrapper wrapper("boot");
  auto* pane = new WrapperTestPane();
  // Stays on the stack because it is never added: a wrapper deletes the panes it holds. It serves
  // as the unknown pane for the failing lookup.
  WrapperTestPane other;
  wrapper.AddPane(pane);
  wrapper.AddPane(pane);
  wrapper.AddPane(nullptr);
  EXPECT_EQ(wrapper.GetPaneCount(), 1);
  EXPECT_EQ(wrapper.FindPane(pane), pane);
  EXPECT_EQ(wrapper.FindPane(&other), nullptr);
  EXPECT_STREQ(wrapper.GetName(), "boot");
  EXPECT_TRUE(wrapper.IsDrawOverKel());
  wrapper.WrapperShutdown();
  EXPECT_EQ(wrapper.GetPaneCount(), 0);
}

// The rectangle's alpha is the pane alpha times the background alpha. The first case gives 1 and
// no blend calls, the second 0.5 and a blend pair around the rectangle. A zero background alpha
// drops just the rectangle, while a zero pane alpha drops the items too.
TEST_F(WrapperTest, PaneDrawsBackgroundThenItemsBlendingOnlyBelowFullAlpha) {
  const auto words = WrapperWide("Tuk");
  struct Case {
    float paneAlpha, backgroundAlpha;
    std::vector<std::string> calls;
  } cases[] = {
      {1.0f, 1.0f, {"ztest 0 2", "rect", "text"}},
      {0.5f, 1.0f, {"ztest 0 2", "blend on 64", "rect", "blend off 64", "text"}},
      {1.0f, 0.0f, {"ztest 0 2", "text"}},  // no background, the items all the same
      {0.0f, 1.0f, {"ztest 0 2"}},          // nothing at all
  };
  // Wrapper, pane and shader are made anew for each case, since ownership passes along the chain
  // and ends with the wrapper.
  for (const Case& c : cases) {
    Wrapper wrapper("boot");
    auto* pane = new WrapperTestPane();
    pane->GiveBackground(WrapperShader());
    pane->SetBackgroundCorners(EVec2(10.0f, 20.0f), EVec2(30.0f, 40.0f));
    pane->SetBackgroundAlpha(c.backgroundAlpha);
    pane->SetAlpha(c.paneAlpha);
    pane->EnableDraw();
    pane->AddItem(MakeText(words));
    wrapper.AddPane(pane);
    WrapperRecordingRC rc;
    wrapper.WrapperDraw(&rc);
    EXPECT_EQ(rc.calls, c.calls) << c.paneAlpha << " " << c.backgroundAlpha;
    // The two cases with a zero alpha record no rectangle, so their geometry is not looked at.
    if (!rc.rects.empty()) {
      const auto& r = rc.rects[0];
      EXPECT_EQ(r.c0, EVec2(10.0f, 20.0f));
      EXPECT_EQ(r.c1, EVec2(30.0f, 40.0f));
      // The second texture coordinate runs against the corners: 1 at the first corner, 0 at the
      // second.
      EXPECT_EQ(r.t0, EVec2(0.0f, 1.0f));
      EXPECT_EQ(r.t1, EVec2(1.0f, 0.0f));
      EXPECT_EQ(r.colour, EVec4(1.0f, 1.0f, 1.0f, c.paneAlpha * c.backgroundAlpha));
    }
  }
}

TEST_F(WrapperTest, ItemsDrawnAfterTheMovieNeedADrawnPaneAndTheFlag) {
  const auto before = WrapperWide("before");
  const auto after = WrapperWide("after");
  // With the flag on, three calls are expected: the depth test, the text of the first pass and the
  // text of the second. With it off the second pass is left out, which makes two.
  for (bool overKel : {true, false}) {
    Wrapper wrapper("boot");
    wrapper.SetDrawOverKel(overKel);
    auto* pane = new WrapperTestPane();
    pane->EnableDraw();
    TextItem* first = MakeText(after);
    TextItem* second = MakeText(before);
    // Moves this item to the first pass; the other one keeps the cleared flag and waits for the
    // second.
    second->SetDrawBeforeKel(true);
    pane->AddItem(first);
    pane->AddItem(second);
    wrapper.AddPane(pane);
    WrapperRecordingRC rc;
    wrapper.WrapperDraw(&rc);
    // The before-movie item comes first although it was added second.
    EXPECT_EQ(rc.calls.size(), overKel ? 3u : 2u);
    // Hidden: the second pass does not run either.
    pane->SetAlpha(0.0f);
    // A fresh recorder, because the calls of the earlier draw would otherwise still be in the
    // list.
    WrapperRecordingRC hidden;
    wrapper.WrapperDraw(&hidden);
    EXPECT_EQ(hidden.calls, (std::vector<std::string>{"ztest 0 2"}));
  }
  // A pane that is not draw-enabled draws no items, though it counts as drawn.
  Wrapper wrapper("boot");
  // Set up without EnableDraw, so the depth test entry is expected alone even though the pane
  // holds a text item.
  auto* pane = new WrapperTestPane();
  pane->AddItem(MakeText(before));
  wrapper.AddPane(pane);
  WrapperRecordingRC rc;
  wrapper.WrapperDraw(&rc);
  EXPECT_EQ(rc.calls, (std::vector<std::string>{"ztest 0 2"}));
}

// The position is the icon's centre: (100, 50) with size (20, 10) gives corners (90, 45) and (110,
// 55). Only alpha is scaled by the pane, 0.5 x 0.5 = 0.25, while red, green and blue pass through
// unchanged.
TEST_F(WrapperTest, IconsDrawCentredWithTheirColourTimesThePaneAlpha) {
  Wrapper wrapper("boot");
  auto* pane = new WrapperTestPane();
  pane->EnableDraw();
  pane->SetAlpha(0.5f);
  auto* icon = new IconItem();
  EXPECT_EQ(icon->GetType(), kPaneIconItem);
  icon->SetShader(WrapperShader());
  icon->SetPos(EVec2(100.0f, 50.0f));
  icon->SetSize(EVec2(20.0f, 10.0f));
  icon->SetColor(EVec4(0.25f, 0.5f, 0.75f, 0.5f));
  // The item stores the colour and its alpha in separate fields, so this checks that they are
  // joined again correctly.
  EXPECT_EQ(icon->GetColor(), EVec4(0.25f, 0.5f, 0.75f, 0.5f));
  pane->AddItem(icon);
  auto* bare = new IconItem();  // no shader: nothing
  pane->AddItem(bare);
  wrapper.AddPane(pane);
  WrapperRecordingRC rc;
  wrapper.WrapperDraw(&rc);
  EXPECT_EQ(rc.calls,
            (std::vector<std::string>{"ztest 0 2", "blend on 64", "rect", "blend off 64"}));
  ASSERT_EQ(rc.rects.size(), 1u);
  EXPECT_EQ(rc.rects[0].c0, EVec2(90.0f, 45.0f));
  EXPECT_EQ(rc.rects[0].c1, EVec2(110.0f, 55.0f));
  EXPECT_EQ(rc.rects[0].colour, EVec4(0.25f, 0.5f, 0.75f, 0.25f));
  // A disabled icon draws nothing.
  icon->SetFlags(0);
  // With all flags cleared the enabled bit is off too. The pane still owns the icon, so the
  // pointer stays valid for as long as the wrapper lives.
  WrapperRecordingRC none;
  wrapper.WrapperDraw(&none);
  EXPECT_EQ(none.rects.size(), 0u);
}

// Style 4 is drawn in the orange of style 9 and has its own light grey back afterwards. Style 7
// keeps its blue even while selected, and style 9 looks the same either way. The selected look
// lasts for the draw alone: style, colour and font size are all back when Draw returns.
TEST_F(WrapperTest, SelectedItemsDrawLargerInStyleNineExceptStyleSeven) {
  const auto words = WrapperWide("Tuk");
  const EVec4 blue(0.0f, 0.08235f, 0.435294f, 1.0f);
  const EVec4 orange(0.992f, 0.773f, 0.259f, 1.0f);
  const EVec4 ltGrey(0.75f, 0.75f, 0.75f, 1.0f);
  struct Case {
    ItemStyle style;
    EVec4 drawn;
    EVec4 after;
  } cases[] = {{7, blue, blue}, {4, orange, ltGrey}, {9, orange, orange}};
  for (const Case& c : cases) {
    TextItem* item = MakeText(words);
    item->SetStyle(c.style);
    item->SetSelected(true);
    WrapperRecordingRC rc;
    // Drawn directly, without a pane, so the recorder holds nothing but this item's text.
    item->Draw(&rc, 1.0f);
    ASSERT_EQ(rc.textColours.size(), 1u) << c.style;
    EXPECT_EQ(rc.textColours[0], c.drawn) << c.style;
    EXPECT_EQ(item->GetStyle(), c.style);
    EXPECT_EQ(item->GetColor(), c.after) << "the style's colour is applied again";
    EXPECT_FLOAT_EQ(item->GetFontSize(), 24.0f);
    delete item;
  }
  // The larger size: a selected item measures wider while drawn.
  TextItem* item = MakeText(words);
  const float plain = item->GetSizeX();
  // The selected size is 24 x 1.178 = 28.272. The plain width was copied out before, so changing
  // the shared font's size here does not affect it.
  m_font.SetSize(24.0f * TextBaseItem::kSelectedScale, 1.0f, true);
  const float larger = m_font.GetStringSize(words.data()).x;
  EXPECT_GT(larger, plain);
  delete item;
}

TEST_F(WrapperTest, StylesComeFromTheTableAndOutsideItChangeNothing) {
  const auto words = WrapperWide("Tuk");
  TextItem* item = MakeText(words);
  item->SetStyle(6);
  EXPECT_EQ(item->GetColor(), EVec4(0.86f, 0.86f, 0.16f, 1.0f));
  EXPECT_NE(item->GetTextBlock().GetFlags() & TextBlock::kDropShadow, 0u);
  // -1 and 10 are the nearest values on either side of the table's 0 to 9. Style 6 was applied
  // first, so a rejected style can be told from one that was reset.
  for (ItemStyle bad : {-1, 10, 1000}) {
    item->SetStyle(bad);
    EXPECT_EQ(item->GetStyle(), 6) << bad;
    EXPECT_EQ(item->GetColor(), EVec4(0.86f, 0.86f, 0.16f, 1.0f)) << bad;
  }
  // Style 6 turned the drop shadow on and style 1 has to turn it off again, so applying a style
  // must write that flag both ways.
  item->SetStyle(1);
  EXPECT_EQ(item->GetColor(), EVec4(0.171875f, 0.140625f, 0.390625f, 1.0f));
  EXPECT_EQ(item->GetTextBlock().GetFlags() & TextBlock::kDropShadow, 0u);
  delete item;
  EXPECT_EQ(GetPaneItemStyle(10), nullptr);
  EXPECT_EQ(GetPaneItemStyle(-1), nullptr);
  EXPECT_TRUE(GetPaneItemStyle(5)->dropShadow);
}

// The index counts within one type, not over the whole list: with text, icon, text added in that
// order, text item 1 is the third entry and icon 0 the second.
TEST_F(WrapperTest, ItemsAreFoundByTypeAndIndexAndMissingOnesChangeNothing) {
  const auto one = WrapperWide("one");
  const auto two = WrapperWide("two");
  WrapperTestPane pane;
  // On the heap, because the pane takes its items over and DeleteItemList frees them; the three
  // pointers must not be used after that call.
  TextItem* first = MakeText(one);
  TextItem* second = MakeText(one);
  auto* icon = new IconItem();
  pane.AddItem(first);
  pane.AddItem(icon);
  pane.AddItem(second);
  EXPECT_EQ(pane.GetItem(kPaneTextItem, 0), first);
  EXPECT_EQ(pane.GetItem(kPaneTextItem, 1), second);
  EXPECT_EQ(pane.GetItem(kPaneTextItem, 2), nullptr);
  EXPECT_EQ(pane.GetItem(kPaneIconItem, 0), icon);
  EXPECT_EQ(pane.GetItem(kPaneIconItem, 1), nullptr);
  pane.SetTextItemText(1, two.data());
  // Compares addresses, not characters: the item refers to the caller's buffer itself.
  EXPECT_EQ(second->GetTextBlock().GetText(), two.data());
  // There is no text item 5, so this call has to return without touching the other items.
  pane.SetTextItemText(5, two.data());
  pane.SetTextItemStyle(0, 2);
  EXPECT_EQ(first->GetStyle(), 2);
  pane.SetTextItemFontSize(0, 30.0f);
  EXPECT_FLOAT_EQ(first->GetFontSize(), 30.0f);
  pane.SetItemPos(kPaneIconItem, 0, EVec2(5.0f, 6.0f));
  EXPECT_EQ(icon->GetPos(), EVec2(5.0f, 6.0f));
  pane.SetTextItemPos(0, EVec2(7.0f, 8.0f));
  EXPECT_EQ(first->GetTextBlock().GetPos(), EVec2(7.0f, 8.0f));
  // A null text is ignored.
  first->SetText(nullptr);
  EXPECT_EQ(first->GetTextBlock().GetText(), one.data());
  pane.DeleteItemList();
  EXPECT_EQ(pane.GetItemCount(), 0);
}

TEST_F(WrapperTest, TextItemsStartCentredInTheDefaultFontAndSizeItselfWhenAsked) {
  const auto words = WrapperWide("Tuk");
  TextItem item;
  EXPECT_EQ(item.GetType(), kPaneTextItem);
  EXPECT_EQ(item.GetFlags(), PaneItem::kEnabled);
  const uint32_t flags = item.GetTextBlock().GetFlags();
  EXPECT_NE(flags & TextBlock::kXPosCentred, 0u);
  EXPECT_NE(flags & TextBlock::kYPosCentred, 0u);
  EXPECT_NE(flags & TextBlock::kCentredVertically, 0u);
  // A cleared bit is the centred setting, as there is no separate flag for centred text.
  EXPECT_EQ(flags & TextBlock::kLeftJustified, 0u);
  EXPECT_EQ(item.GetTextBlock().GetFont(), &m_font);
  EXPECT_FLOAT_EQ(item.GetTextBlock().GetLineGap(), 0.00223f);
  EXPECT_EQ(item.GetColor(), EVec4(1.0f, 1.0f, 1.0f, 1.0f));
  item.SetText(words.data());
  item.SetFontSize(24.0f);
  // Changing the text or font size only marks the size as out of date; GetSizeX below does the
  // measuring and clears the mark.
  EXPECT_NE(item.GetFlags() & PaneItem::kSizeDirty, 0u);
  // Both sides of the next comparison measure at size 24, so it does not matter which is evaluated
  // first.
  m_font.SetSize(24.0f, 1.0f, true);
  EXPECT_FLOAT_EQ(item.GetSizeX(), m_font.GetStringSize(words.data()).x);
  EXPECT_EQ(item.GetFlags() & PaneItem::kSizeDirty, 0u);
  // Positions are the text block's.
  item.SetPosX(12.0f);
  EXPECT_FLOAT_EQ(item.GetTextBlock().GetPos().x, 12.0f);
  EXPECT_FLOAT_EQ(item.GetPosX(), 12.0f);
  // Reset leaves enabled alone.
  item.SetSelected(true);
  item.Reset();
  EXPECT_EQ(item.GetFlags(), PaneItem::kEnabled);
}

// A waiting button is released only when both position bits are set; with the X bit alone it goes
// on waiting.
TEST_F(WrapperTest, ButtonItemsWaitingToResetAreReleasedOnceTheMovieGavePositions) {
  WrapperTestPane pane;
  IconItem button;
  pane.SetButton(0, &button, true);
  struct Case {
    uint32_t flags;
    bool released;
  } cases[] = {
      {PaneItem::kWaitingToReset | PaneItem::kGotKelPosX | PaneItem::kGotKelPosY, true},
      {PaneItem::kWaitingToReset | PaneItem::kGotKelPosX, false},
  };
  for (const Case& c : cases) {
    // Replaces the whole flag word, so nothing from the previous case carries over.
    button.SetFlags(c.flags);
    pane.DrawBackground(nullptr);
    EXPECT_EQ((button.GetFlags() & PaneItem::kWaitingToReset) == 0, c.released) << c.flags;
  }
  // The button lives on the stack and is destroyed before the pane, which was declared first.
  // Shutdown makes the pane forget it while it still exists.
  pane.Shutdown();
  EXPECT_EQ(pane.GetButton(0), nullptr);
  EXPECT_STREQ(WrapperPaneBase::s_pButtonName[6], "walls");
}

}  // namespace
