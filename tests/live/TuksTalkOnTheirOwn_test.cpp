// The Larkspur adults on their lot, loaded from slot 1: left to themselves they talk to each other
// (the action finder picks the other adult and a social, and their liking rises), and the pie menu
// of the selected Tuk on the other lists the social actions in their sub-menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "tests/live/LiveHousehold.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleTexts.h"

namespace {

using namespace Simulation::Socializing;

constexpr int kTalkTicksPerDay = 43200;  // two game seconds a tick

std::string Narrow(const BString2& text) {
  std::string out;
  for (uint32_t i = 0; i < text.length(); ++i) out += char(text[i]);
  return out;
}

class TuksTalkOnTheirOwnTest : public LiveHouseholdTest {};

TEST_F(TuksTalkOnTheirOwnTest, TheAdultsTalkOnTheirOwnAndThePieMenuListsSocials) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400));
    for (int i = 0; i < 120; ++i) Frame();
    std::vector<cXPerson*> tuks = LiveTuks();
    ASSERT_EQ(tuks.size(), 2u);
    Neighbor* first = tuks[0]->GetNeighbor();
    Neighbor* second = tuks[1]->GetNeighbor();
    Relationship* r = GetRelationshipManager()->GetRelationship(first, second, false);
    ASSERT_NE(r, nullptr);
    const float likingBefore = r->GetLTR()->GetLiking();

    // The pie menu of one on the other: the talk entry's check tree lists the sample's chat and
    // joke under "Friendly" and "Funny", each entry naming its action as the first parameter. (The
    // game loads the sample's language tables; here the social texts are put in alone.)
    LanguageFileWriter texts;
    for (const SampleNumberedText& t : SampleSocialTexts()) texts.Add(t.key, t.english);
    const auto body = texts.TextBody();
    const auto keys = texts.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    InteractionList menu;
    ObjTestTuk(tuks[0], tuks[1]).AppendInteractionsForMenu(menu, 20, false);
    std::vector<std::string> names;
    for (auto it = menu.begin(); it != menu.end(); it++) {
      if (it->GetTreeTabEntryIndex() != SampleHousehold::kTukTalkEntry) continue;
      names.push_back(Narrow(it->GetName(false)));
      const short action = it->GetStackVars()[0];
      if (names.back() == "Friendly/Chat") {
        EXPECT_EQ(action, SocialTables::kSampleChat);
      }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "Friendly/Chat"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Funny/Tell a Joke"), names.end());
    localization::UnloadLanguageStrings();

    // Left alone, the two talk within a game day (live mode's frames at the fastest speed).
    const int performedBefore = first->GetSocialManager()->GetNbActionsPerformed() +
                                second->GetSocialManager()->GetNbActionsPerformed();
    bool talked = false;
    m_home.AllowAutonomy();
    cSimulator* simulator = GetSimulator();
    const int goal = simulator->GetTicks() + kTalkTicksPerDay;
    for (int frame = 0; simulator->GetTicks() < goal && frame < kTalkTicksPerDay && !talked; ++frame) {
      m_home.Frame(1.0f / 30.0f);
      talked = first->GetSocialManager()->GetNbActionsPerformed() +
                   second->GetSocialManager()->GetNbActionsPerformed() >
               performedBefore + 1;
    }
    ASSERT_TRUE(talked) << "no social on their own";
    EXPECT_GT(r->GetLTR()->GetLiking(), likingBefore);
  });
}

}  // namespace
