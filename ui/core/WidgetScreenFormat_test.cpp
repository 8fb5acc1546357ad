/*
 * Checks the layout walker through the markup, length and status it leaves, using the calls
 * recorded by the base fixture. Launch sends a layout and strips the verb and argument from the
 * one recorded call, so the tests compare plain markup. The program's own layouts are checked
 * against their entries joined, against chosen fragments and, for one of them, against another
 * layout transformed by text replacement. Small layouts made in the tests cover the error paths.
 * Launches within one test share a walker, so a launch must not disturb the next.
 */
#include "ui/core/WidgetScreenFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/core/UIRootMovieTestBits.h"

namespace {

using Calls = std::vector<std::string>;

// The layout's entries up to and including "</scr>".
std::vector<std::string> LayoutEntries(const char** layout) {
  // A layout carries no count, so the loop stops only at "</scr>" and the array passed in must
  // contain it. The entries are collected without the walker, which makes them an independent
  // reference for what it sends.
  std::vector<std::string> entries;
  for (const char** entry = layout;; ++entry) {
    entries.push_back(*entry);
    if (std::strcmp(*entry, "</scr>") == 0) return entries;
  }
}

std::string Joined(const std::vector<std::string>& entries) {
  std::string out;
  for (const std::string& entry : entries) out += entry;
  return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text. One caller replaces the container's opening with a
  // string that ends in that same opening, and resuming at the match itself would find it again
  // without end. `from` must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

class WidgetScreenFormatTest : public UIRootMovieTest {
 protected:
  // What the movie receives for the layout.
  std::string Launch(const char** layout) {
    m_walker.LaunchWidgetScreenLayout(layout, "0");
    const Calls calls = TakeCalls();
    EXPECT_EQ(calls.size(), 1u);
    const std::string prefix = "LoadWidget|";
    // EXPECT_EQ does not stop the function, so the count is tested again before calls[0] is read.
    // The text "(none)" equals none of the markups the tests expect, not even the empty one.
    if (calls.size() != 1 || calls[0].compare(0, prefix.size(), prefix) != 0) return "(none)";
    const std::string rest = calls[0].substr(prefix.size());
    EXPECT_EQ(rest.substr(rest.size() - 2), "|0") << "the caller's argument comes last";
    return rest.substr(0, rest.size() - 2);
  }

  WidgetScreenFormat m_walker;
};

TEST_F(WidgetScreenFormatTest, TheHudBindingFlattensToItsEntriesJoined) {
  EXPECT_EQ(Launch(Widget_H2D),
            "<scr><scid>H2D</scid><b><bn>CANCEL</bn><sv>H2D_CANCEL</sv></b></scr>");
  EXPECT_EQ(m_walker.GetStatus(), WidgetScreenFormat::kStatusFinished);
}

TEST_F(WidgetScreenFormatTest, EveryLayoutIsWellFormedAndSentWhole) {
  struct Case {
    const char* name;
    const char** layout;
    size_t entries;
  };
  // G2D and TRC have equal counts because TRC gains a background of 26 entries (an opening and
  // closing tag around eight elements of three entries) and loses a second body of the same size.
  const Case cases[] = {{"G2D", Widget_G2D, 315},
                        {"TRC", Widget_TRC, 315},
                        {"M2M", Widget_M2M, 356},
                        {"H2D", Widget_H2D, 13}};
  for (const Case& c : cases) {
    const std::vector<std::string> entries = LayoutEntries(c.layout);
    EXPECT_EQ(entries.size(), c.entries) << c.name;
    const std::string markup = Launch(c.layout);
    EXPECT_EQ(m_walker.GetStatus(), WidgetScreenFormat::kStatusFinished) << c.name;
    EXPECT_EQ(markup, Joined(entries)) << c.name;
    EXPECT_EQ(size_t(m_walker.GetTotalLength()), markup.size()) << c.name;
    EXPECT_EQ(markup.rfind("<scr><scid>", 0), 0u) << c.name;
    // The name starts at 11 because "<scr>" takes 5 characters and "<scid>" takes 6.
    EXPECT_EQ(markup.substr(11, 3), c.name) << "the screen's movie name follows <scid>";
  }
}

TEST_F(WidgetScreenFormatTest, TheDialogsWidgetsCarryTheirPlacesAndSources) {
  const std::string g2d = Launch(Widget_G2D);
  // Some parts span the seam between neighbouring widgets, so they pin the order as well as the
  // values. Adjacent literals join into one part; only a comma starts the next.
  const std::string expectedParts[] = {
      "<scr><scid>G2D</scid><x>0</x><y>0</y><w>640</w><h>448</h><c><cid>G2D_swf_container</cid>",
      "<c><cid>G2D_swf_container</cid><x>0</x><y>0</y><sw><swid>G2D_swf</swid><x>0</x><y>0</y>"
      "<sf>pvn5_comp_dialogbox.swf</sf></sw></c><s><sid>G2D_icon_background</sid>",
      "<s><sid>G2D_picture</sid><ty>2D</ty><x>128</x><y>128</y><w>32</w><h>32</h></s>",
      "<t><tid>G2D_title</tid><stv>getloc:G2D_title_text</stv><fo>14</fo><co>0x45479e</co>"
      "<x>240</x><y>120</y><w>310</w><h>32</h></t>",
      "<c><cid>G2D_options</cid><x>0</x><y>0</y><w>230</w><h>12</h><gad><gid>G2D_button0</gid>",
      "<gad><gid>G2D_button2</gid><gt>TEXT_BUTTON</gt><x>160</x><y>72</y><w>128</w><h>36</h>"
      "<gi>getloc:G2D_sel2</gi><v>1</v></gad></c><b><bn>SELECT</bn><sv>G2D_X_BUTTON</sv></b>",
      "<b><bn>HELP</bn><sv>G2D_SELECT_BUTTON</sv></b><b><bn>CANCEL</bn>"
      "<sv>G2D_CANCEL_BUTTON</sv></b></scr>"};
  for (const std::string& part : expectedParts) {
    EXPECT_NE(g2d.find(part), std::string::npos) << part;
  }

  // The controller messages are the dialog renamed, with a dimming background first, the title
  // in the body's colour and no second body.
  std::string expected = g2d;
  ReplaceAll(expected, "G2D", "TRC");
  ReplaceAll(expected, "<c><cid>TRC_swf_container</cid>",
             "<s><sid>TRC_background</sid><ty>2D</ty><co>0x000000</co><a>128</a><x>0</x>"
             "<y>0</y><w>1920</w><h>1820</h></s><c><cid>TRC_swf_container</cid>");
  ReplaceAll(expected, "<co>0x45479e</co>", "<co>0x424242</co>");
  const std::string body2 =
      "<t><tid>TRC_body2</tid><stv>getloc:TRC_body2_text</stv><fo>12</fo><co>0x424242</co>"
      "<x>170</x><y>265</y><w>310</w><h>32</h></t>";
  // ReplaceAll is silent when it finds nothing, so a changed second body stops the test here
  // instead of showing up as a long markup mismatch.
  ASSERT_NE(expected.find(body2), std::string::npos);
  ReplaceAll(expected, body2, "");
  EXPECT_EQ(Launch(Widget_TRC), expected);
}

TEST_F(WidgetScreenFormatTest, TheMemoryMenuStartsHiddenWithEightItemsAStepApart) {
  const std::string m2m = Launch(Widget_M2M);
  EXPECT_EQ(m2m.rfind("<scr><scid>M2M</scid><x>0</x><y>0</y><w>640</w><h>448</h><v>0</v><c>", 0),
            0u);
  // Items are 28 high and 34 apart, leaving 6 between them; the last, item 7, sits at y 238.
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    const std::string item = "<gad><gid>M2M_button" + n + "</gid><gt>TEXT_BUTTON</gt><x>32</x><y>" +
                             std::to_string(34 * i) +
                             "</y><w>360</w><h>28</h><gi>getloc:M2M_item_text" + n +
                             "</gi><v>1</v></gad>";
    EXPECT_NE(m2m.find(item), std::string::npos) << item;
  }
  EXPECT_EQ(m2m.find("M2M_button8"), std::string::npos);
  EXPECT_NE(m2m.find("<b><bn>DPAD_DOWN</bn><sv>M2M_DPAD_DOWN</sv></b>"), std::string::npos);
}

TEST_F(WidgetScreenFormatTest, AMalformedLayoutSendsWhatCameBeforeTheFault) {
  const char* emptyElement[] = {"<scr>", "<scid>", "tuk", "</scid>", "<b>", "</b>", "</scr>"};
  const char* unknownTag[] = {"<scr>", "<scid>", "tuk",    "</scid>",
                              "<tuk>", "x",      "</tuk>", "</scr>"};
  const char* twoTexts[] = {"<scr>", "<scid>", "tuk", "kel", "</scid>", "<b>", "</scr>"};
  const char* textAfterClose[] = {"<scr>", "<scid>", "tuk", "</scid>", "stray", "</scr>"};
  const char* strayClose[] = {"<scr>", "<c>", "<x>", "1", "</y>", "</c>", "</scr>"};
  struct Case {
    const char* name;
    const char** layout;
    const char* markup;
  };
  // An unknown opening tag or a wrong closing tag is left out of the markup, while the second of
  // two adjacent texts is still written, which gives the third case its 17 characters.
  const Case cases[] = {
      {"an element without text or child", emptyElement, "<scr><scid>tuk</scid><b>"},
      {"an unknown opening tag", unknownTag, "<scr><scid>tuk</scid>"},
      {"two texts in a row", twoTexts, "<scr><scid>tukkel"},
      {"a text after a closing tag", textAfterClose, "<scr><scid>tuk</scid>"},
      {"a closing tag that closes another element", strayClose, "<scr><c><x>1"},
  };
  for (const Case& c : cases) {
    // The measuring pass runs alone first, so the status and length checked below come from it and
    // not from the launch that follows.
    EXPECT_FALSE(m_walker.IterateScreenLayout(c.layout, WidgetScreenFormat::kIterationMeasure))
        << c.name;
    EXPECT_EQ(m_walker.GetStatus(), WidgetScreenFormat::kStatusError) << c.name;
    EXPECT_EQ(m_walker.GetTotalLength(), int(std::strlen(c.markup))) << c.name;
    EXPECT_EQ(Launch(c.layout), c.markup) << c.name;
  }
}

TEST_F(WidgetScreenFormatTest, ALayoutNotOpeningWithTheScreenSendsAnEmptyMarkup) {
  // The walker's earlier launch must leave neither its length nor its text behind.
  EXPECT_NE(Launch(Widget_G2D), "");
  const char* noScreen[] = {"<c>", "<cid>", "tuk", "</cid>", "</c>", "</scr>"};
  EXPECT_FALSE(m_walker.IterateScreenLayout(noScreen, WidgetScreenFormat::kIterationMeasure));
  EXPECT_EQ(Launch(noScreen), "");
  EXPECT_EQ(m_walker.GetTotalLength(), 0);
  // The same walker launches again afterwards.
  EXPECT_EQ(Launch(Widget_H2D), Joined(LayoutEntries(Widget_H2D)));
}

TEST_F(WidgetScreenFormatTest, OnlyTheTableTagsAreRecognised) {
  for (const char* tag : {"<x>", "<scr>", "<lbnbgv>", "<gad>", "<ga>", "<scid>"}) {
    EXPECT_TRUE(m_walker.IsValidTag(tag)) << tag;
  }
  // The end row's own text must not pass as a tag, case counts, and the whole string has to match:
  // "<gad" is refused although "<gad>" is accepted.
  for (const char* tag : {"endmarker", "</x>", "<X>", "<tuk>", "x", "", "<gad"}) {
    EXPECT_FALSE(m_walker.IsValidTag(tag)) << tag;
  }
}

}  // namespace
