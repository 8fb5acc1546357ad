// An opportunity offered in the game: story progression makes a household of newcomers, who wait
// in the spawner's limbo, each given its requests as it comes into the game (here the debug option
// "add_opportunity" makes that Meet the Neighbours, the sample's opportunities being 3 of 296 a random
// draw picks from); the spawner brings one of them next to the selected Tuk. The selected Tuk's pie
// menu on it introduces the Tuk first; once they have talked, its Opportunity sub-menu asks about
// opportunities, and the social's answer opens the in-game screen's offer with the request, which
// the player accepts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/StoryAction.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/persons/ActionQueue.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "tests/live/LiveHousehold.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleTables.h"
#include "tools/sampledata/SampleTexts.h"

namespace {

// The in-game screen's offer, as the screens install it: what it was asked to show, and the
// answer it holds for the player's button.
struct OfferSeen {
  int offers = 0;
  void (*answer)(void*, int) = nullptr;
  void* context = nullptr;
};
OfferSeen g_offer;

bool RecordOffer(uint32_t, const unsigned short*, const unsigned short*, void (*answer)(void*, int),
                 void* context) {
  ++g_offer.offers;
  g_offer.answer = answer;
  g_offer.context = context;
  return true;
}

class OpportunityOfferTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    g_offer = {};
    m_savedUi = GetGameUi();
    GameUi ui = m_savedUi;
    ui.spawnOpportunity = &RecordOffer;
    SetGameUi(ui);
  }
  void TearDown() override {
    _globals.GetCheatRecord().add_opportunity = 0;
    localization::UnloadLanguageStrings();
    SetGameUi(m_savedUi);
    LiveHouseholdTest::TearDown();
  }
  // The selected Tuk's talk entry on `other` whose social is `action`; false when the menu has
  // none.
  bool TalkEntry(cXPerson* selected, cXPerson* other, int action, Interaction* out) {
    InteractionList menu;
    ObjTestTuk(selected, other).AppendInteractionsForMenu(menu, 20, false);
    for (auto it = menu.begin(); it != menu.end(); it++)
      if (it->GetTreeTabEntryIndex() == SampleHousehold::kTukTalkEntry &&
          it->GetStackVars()[0] == action) {
        *out = *it;
        return true;
      }
    return false;
  }
  // Ticks until `done` holds, at most `limit` ticks.
  bool TicksUntil(const std::function<bool()>& done, int limit) {
    for (int t = 0; t < limit; ++t) {
      if (done()) return true;
      m_home.TickAndAnimate();
    }
    return done();
  }

  GameUi m_savedUi;
};

TEST_F(OpportunityOfferTest, ANewcomerTheSpawnerBringsIsAskedThroughThePieMenu) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400));
    for (int i = 0; i < 120; ++i) Frame();
    cXPerson* selected = _globals.GetSelectedPerson();
    ASSERT_NE(selected, nullptr);
    Neighbor* asker = selected->GetNeighbor();
    SpawnerManager* spawner = GetSpawnerManager();
    ASSERT_NE(spawner, nullptr);

    // The newcomers, each with the request as it comes into the game.
    _globals.GetCheatRecord().add_opportunity = SampleTables::kMeetTheNeighbours;
    auto* story = Simulation::StoryProgression::StoryProgressionManager::Instance();
    ASSERT_NE(story, nullptr);
    std::unique_ptr<Simulation::StoryProgression::StoryAction> create(
        story->CreateAction("Create Household"));
    ASSERT_NE(create, nullptr);
    create->Execute();
    cXPerson* neighbour = nullptr;
    for (cXPerson* tuk : LiveTuks()) {
      Neighbor* record = tuk->GetNeighbor();
      if (record == nullptr || record->GetFamily() == asker->GetFamily()) continue;
      EXPECT_TRUE(spawner->IsLimboTuk(uint32_t(tuk->GetID()))) << tuk->GetID();
      if (neighbour == nullptr &&
          record->GetOpportunityManager()->HasOpportunityRequest(asker) != 0)
        neighbour = tuk;
    }
    ASSERT_NE(neighbour, nullptr) << "no newcomer with a request";
    Neighbor* giver = neighbour->GetNeighbor();
    ASSERT_EQ(giver->GetOpportunityManager()->HasOpportunityRequest(asker),
              SampleTables::kMeetTheNeighbours);

    // The spawner brings it two tiles from the selected Tuk.
    const uint32_t id = uint32_t(neighbour->GetID());
    EVec3 spot = selected->GetObjectPosition();
    spot.x += 2.0f;
    spawner->AssignTuk(id, spot, true, 1, 0, 0, uint32_t(GameTime::Now().GetSecondsSinceEpoch()));
    spawner->SpawnTuk(id, spot, true);
    ASSERT_TRUE(spawner->IsTukSpawned(id));
    for (int i = 0; i < 10; ++i) m_home.TickAndAnimate();

    // The game loads the sample's language tables; here the social texts are put in alone.
    LanguageFileWriter texts;
    for (const SampleNumberedText& t : SampleSocialTexts()) texts.Add(t.key, t.english);
    const auto body = texts.TextBody();
    const auto keys = texts.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));

    // Strangers: the pie menu introduces the selected Tuk, and asks nothing yet.
    Interaction entry;
    EXPECT_FALSE(
        TalkEntry(selected, neighbour, SocialTables::kSampleAskAboutOpportunities, &entry));
    ASSERT_TRUE(TalkEntry(selected, neighbour, SocialTables::kSampleIntroduce, &entry));
    Simulation::Socializing::SocialManager& mine = *asker->GetSocialManager();
    ASSERT_TRUE(selected->GetActionQueue().Insert(entry, 0));
    auto met = [&] {
      const auto* r = GetRelationshipManager()->GetRelationship(asker, giver, false);
      return r != nullptr && !r->GetLTR()->AreStrangers() && mine.GetConversation() != nullptr &&
             !mine.GetConversation()->IsInProgress();
    };
    ASSERT_TRUE(TicksUntil(met, 2000)) << "no introduction";

    // Now the Opportunity sub-menu asks (the entry's parameter 1); the social tree looks the
    // request up, and the social's answer opens the offer, which the player accepts.
    ASSERT_TRUE(
        TalkEntry(selected, neighbour, SocialTables::kSampleAskAboutOpportunities, &entry));
    EXPECT_EQ(entry.GetStackVars()[3], 1);
    ASSERT_TRUE(selected->GetActionQueue().Insert(entry, 0));
    ASSERT_TRUE(TicksUntil([&] { return g_offer.offers > 0; }, 2000)) << "no offer";
    EXPECT_EQ(g_offer.offers, 1);
    EXPECT_EQ(mine.GetOpportunityID(), SampleTables::kMeetTheNeighbours);
    ASSERT_NE(g_offer.answer, nullptr);
    g_offer.answer(g_offer.context, 0);
    EXPECT_NE(asker->GetOpportunityManager()->GetActiveStatus(SampleTables::kMeetTheNeighbours),
              nullptr);
    EXPECT_EQ(giver->GetOpportunityManager()
                  ->GetRequestStatus(SampleTables::kMeetTheNeighbours)
                  ->GetStatus(),
              Simulation::Opportunities::kActive);
  });
}

}  // namespace
