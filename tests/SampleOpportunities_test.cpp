// Opportunities on the sample town: the save slot loads, a neighbour household (the Birches, one
// grown-up made from the person template) moves into the town carrying requests, the Larkspurs
// take them from the neighbour, the events count down, the completions pay their rewards, and an
// opportunity that runs out of time fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/RewardManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialActionCandidate.h"
#include "game/simulator/social/SocialCallbacks.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"
#include "game/simulator/social/SocialTests.h"
#include "game/simulator/vm/TreeTuk.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleTables.h"

namespace {

using namespace Simulation::Opportunities;

// A person object the spawner lists, answering with its record.
struct TownTuk : cXObject {
  explicit TownTuk(Neighbor* record) : record(record) {}
  Neighbor* GetNeighbor() override { return record; }
  bool IsPerson() const override { return true; }
  Neighbor* record;
};

// The offer dialog: the player's answer goes back at once.
struct OfferScreen : GameFlowService {
  bool HasInGameScreen() override { return true; }
  bool SpawnOpportunity(uint32_t, const unsigned short*, const unsigned short*,
                        void (*a)(void*, int), void* c) override {
    ++offers;
    answer = a;
    context = c;
    return true;
  }
  void PlaySting(const char* name) override { stings.push_back(name); }
  void Accept() {
    auto a = answer;
    answer = nullptr;
    if (a != nullptr) a(context, 0);
  }
  int offers = 0;
  std::vector<std::string> stings;
  void (*answer)(void*, int) = nullptr;
  void* context = nullptr;
};

Neighbor* s_selected = nullptr;
constexpr int kNeighbourFamily = 2;
constexpr int32_t kNeighbourGuid = 0x54554B03;

class SampleOpportunitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bTreeAssert = 0;
    std::string error;
    const std::vector<uint8_t> image = SampleHousehold::SaveSlotFile(&error);
    ASSERT_FALSE(image.empty()) << error;
    // Making the save used a house of its own: the test's world is the game's again.
    Globs::pSimulator = &world.simulator;
    Globs::pAlarmManager = &world.alarms;
    Globs::pObjectModule = &world.objects;
    SampleHousehold::WriteCatalogue(m_db);
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(m_db);
    const NghLayout& layout = NghResFile::s_nghLayout17;
    MemoryCardCache* cache = m_file.GetMemoryCardCache();
    for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next())
      ASSERT_TRUE(cache->CacheNghSection(&layout, image.data() + walk.GetCurrOffset(),
                                         walk.GetCurrOffset(), walk.GetCurrSubSectionSize(), true));
    m_file.SetSourceToCache();
    ASSERT_EQ(m_file.LoadFromMemoryCardCache(), 1);
    Globs::pNeighborhood = &town;
    Globs::pEventManager = &bus;
    Globs::pRewardManager = &rewards;
    // The game's tables come before the town, as the game's singletons make them.
    const ERQuickdata* database = m_catalogue->Folder()->GetObjectsDatabase();
    OpportunityManager::InitData(database);
    Simulation::Skills::SkillManager::CreateSkillTable(database);
    ASSERT_EQ(town.Load(&m_file), 0);
    Family* birches = town.BaseMakeNewFamily(true, kNeighbourFamily);
    Neighbor* birch =
        town.AddNewNeighbor(m_catalogue->Folder()->GetSelectorByGUID(SampleHousehold::kTukTemplateGuid));
    ASSERT_NE(birch, nullptr);
    birch->SetGUID(kNeighbourGuid);
    birch->InitDefaultValues();
    birch->InitializeManagers();
    birch->SetNeighborPersonData(PersistentData::kAgeInDays,
                                 short(Neighbor::GetStartingAge(uint32_t(
                                     Neighbor::GetAgeTypeFromTukType(Neighbor::kAdult)))));
    town.AddToFamily(birch, birches);
    birch->GetOpportunityManager()->AddOpportunityRequest(SampleTables::kFixTheFridge);
    birch->GetOpportunityManager()->AddOpportunityRequest(SampleTables::kMeetTheNeighbours);
    m_previousFlow = SetGameFlowService(&screen);
    m_savedServices = GetHouseholdServices();
    HouseholdServices services = m_savedServices;
    services.selectedNeighbor = [] { return s_selected; };
    m_services = services;
    SetHouseholdServices(&m_services);
    for (int32_t guid : {SampleHousehold::kTukGuid, SampleHousehold::kSecondTukGuid,
                         kNeighbourGuid}) {
      Neighbor* record = town.FindNeighborByGUID(guid);
      ASSERT_NE(record, nullptr) << guid;
      m_tuks.push_back(std::make_unique<TownTuk>(record));
      m_tuks.back()->SetObjectID(short(m_tuks.size()));
      spawner.SpawnInPlaceForTest(m_tuks.back().get());
    }
    first = town.FindNeighborByGUID(SampleHousehold::kTukGuid);
    second = town.FindNeighborByGUID(SampleHousehold::kSecondTukGuid);
    neighbour = town.FindNeighborByGUID(kNeighbourGuid);
    world.simulator.SetGameTime(2010, 1, 2, 9, 0, 0);
    world.simulator.ReleasePause();
    s_selected = first;
  }
  void TearDown() override {
    s_selected = nullptr;
    SetHouseholdServices(&m_savedServices);
    SetGameFlowService(m_previousFlow);
    town.GetNeighborList().DeleteAll();
    Simulation::Skills::SkillManager::DestroySkillTable();
    OpportunityManager::DestroyData();
    Globs::pNeighborhood = nullptr;
    Globs::pEventManager = nullptr;
    Globs::pRewardManager = nullptr;
  }
  static OpportunityManager& Of(Neighbor* person) { return *person->GetOpportunityManager(); }
  // The player's Tuk asks the neighbour about opportunities and accepts the offer.
  OpportunityNames TakeFromNeighbour(Neighbor* asker) {
    const OpportunityNames name = Of(neighbour).HasOpportunityRequest(asker);
    Of(asker).ShowOpportunityUI(neighbour, name);
    screen.Accept();
    return name;
  }
  int Funds() const { return first->GetFamily()->GetFunds(); }

  ObjectDatabaseWriter m_db;
  std::unique_ptr<InstalledObjectCatalogue> m_catalogue;
  SimulatorTestWorld world;
  NghResFile m_file;
  Neighborhood town;
  Simulation::Events::EventManager bus;
  Simulation::RewardManager rewards;
  SpawnerManager spawner;
  OfferScreen screen;
  std::vector<std::unique_ptr<TownTuk>> m_tuks;
  Neighbor* first = nullptr;
  Neighbor* second = nullptr;
  Neighbor* neighbour = nullptr;

 private:
  GameFlowService* m_previousFlow = nullptr;
  HouseholdServices m_savedServices;
  HouseholdServices m_services;
};

TEST_F(SampleOpportunitiesTest, TheLarkspursTakeTheNeighboursRequestsAndCompleteThem) {
  ASSERT_NE(OpportunityManager::GetOpportunityDefinition(SampleTables::kFixTheFridge), nullptr);
  ASSERT_NE(neighbour->GetFamily(), nullptr);
  EXPECT_NE(neighbour->GetFamily(), first->GetFamily());
  EXPECT_EQ(Of(neighbour).RequestMap().size(), 2u);

  // Fix the Fridge: two uses of the fridge, then reporting back pays $150.
  ASSERT_EQ(TakeFromNeighbour(first), SampleTables::kFixTheFridge);
  EXPECT_EQ(screen.offers, 1);
  ASSERT_NE(Of(first).GetActiveStatus(SampleTables::kFixTheFridge), nullptr);
  EXPECT_EQ(Of(neighbour).GetRequestStatus(SampleTables::kFixTheFridge)->GetStatus(), kActive);
  const int funds = Funds();
  for (int i = 0; i < 2; ++i)
    bus.Notify(SampleTables::kFridgeUsedEvent, uint32_t(SampleHousehold::kFridgeGuid), nullptr);
  bus.Notify(SampleTables::kReportBackEvent, 0, nullptr);
  EXPECT_EQ(Of(first).GetActiveStatus(SampleTables::kFixTheFridge), nullptr);
  EXPECT_EQ(Of(first).GetNumberOfCompletedOpportunities(), 1);
  EXPECT_EQ(Funds(), funds + 150);
  EXPECT_EQ(Of(neighbour).GetRequestStatus(SampleTables::kFixTheFridge)->GetStatus(),
            kRequestUsedUp);

  // Meet the Neighbours: its target is a grown-up of another household, the neighbour; three
  // chats bring Charisma points and $50.
  ASSERT_EQ(TakeFromNeighbour(first), SampleTables::kMeetTheNeighbours);
  const OpportunityStatus* meet = Of(first).GetActiveStatus(SampleTables::kMeetTheNeighbours);
  ASSERT_NE(meet, nullptr);
  EXPECT_EQ(meet->GetTargetedGUID(), kNeighbourGuid);
  for (int i = 0; i < 2; ++i) bus.Notify(SampleTables::kChatEvent, 1, nullptr);
  // The chat with the neighbour is the target interaction, which the behaviour's opportunity
  // primitive marks done.
  Of(first).SetTargetInteractionDone(SampleTables::kMeetTheNeighbours, true);
  bus.Notify(SampleTables::kChatEvent, 1, nullptr);
  EXPECT_EQ(Of(first).GetNumberOfCompletedOpportunities(), 2);
  EXPECT_EQ(Funds(), funds + 200);
  const Simulation::Skills::Skill* charisma =
      first->GetSkillManager()->GetSkill(Simulation::Skills::kCharisma);
  ASSERT_NE(charisma, nullptr);
  EXPECT_GT(charisma->GetCurrentPoints(), 0.0f);
  EXPECT_EQ(first->GetFamily()->GetCompletedOpportunityTotalCount(), 2);
  EXPECT_EQ(bus.GetRegistrationCount(), 0u);
}

// The second Tuk takes Fix the Fridge and lets the deadline (the next day at 18:00) pass.
TEST_F(SampleOpportunitiesTest, AnOpportunityThatRunsOutOfTimeFails) {
  s_selected = second;
  ASSERT_EQ(TakeFromNeighbour(second), SampleTables::kFixTheFridge);
  const int funds = Funds();
  world.simulator.SetGameTime(2010, 1, 3, 17, 59, 0);
  world.alarms.UpdateAlarmManager();
  ASSERT_NE(Of(second).GetActiveStatus(SampleTables::kFixTheFridge), nullptr);
  world.simulator.SetGameTime(2010, 1, 3, 18, 0, 0);
  world.alarms.UpdateAlarmManager();
  EXPECT_EQ(Of(second).GetActiveStatus(SampleTables::kFixTheFridge), nullptr);
  EXPECT_EQ(Of(second).GetNumberOfCompletedOpportunities(), 0);
  EXPECT_EQ(Funds(), funds - 20);
  EXPECT_EQ(screen.stings.back(), "mu_sting_opp_fail01");
  // The request is used up but stays: the first Tuk may still take it from the neighbour.
  EXPECT_EQ(Of(neighbour).HasOpportunityRequest(first), SampleTables::kFixTheFridge);
}

// The offer through the social menu, over the sample's social tables: the selected Tuk has not
// met the neighbour, so its menu on the neighbour only introduces it; once they have talked the
// menu's Opportunity sub-menu asks about opportunities, and the answer opens the offer of the
// neighbour's first request, which the player accepts.
class SampleOpportunityOfferTest : public SampleOpportunitiesTest {
 protected:
  void SetUp() override {
    SampleOpportunitiesTest::SetUp();
    if (HasFatalFailure()) return;
    const ERQuickdata* objects = m_catalogue->Folder()->GetObjectsDatabase();
    m_data = std::make_unique<Simulation::Socializing::SocialManagerData>(objects);
    Globs::pSocialManagerData = m_data.get();
    relationships.CreateDataStructures(objects);
    Simulation::Socializing::SocialRuleManager::CreateDataStructures(objects);
    m_previousTests = Globs::pSocialTests;
    m_previousCallbacks = Globs::pSocialCallbacks;
    Globs::pSocialTests = &tests;
    Globs::pSocialCallbacks = &callbacks;
  }
  void TearDown() override {
    Globs::pSocialTests = m_previousTests;
    Globs::pSocialCallbacks = m_previousCallbacks;
    conversations.Clear();
    Simulation::Socializing::SocialRuleManager::DestroyDataStructures();
    Globs::pSocialManagerData = nullptr;
    m_data.reset();
    SampleOpportunitiesTest::TearDown();
  }
  // The selected Tuk's menu on the neighbour: each entry's action, parameter and sub-menu.
  struct Entry {
    int action;
    int parameter;
    BString2 path;
  };
  std::vector<Entry> MenuOnTheNeighbour() {
    std::vector<Simulation::Socializing::SocialActionCandidate> candidates;
    first->GetSocialManager()->GetAllInteractionsForPieMenu(neighbour, candidates);
    std::vector<Entry> out;
    for (const auto& c : candidates) out.push_back({c.GetAction(), c.GetParameter(), c.GetMenuPath()});
    return out;
  }
  static const Entry* Find(const std::vector<Entry>& menu, int action) {
    for (const Entry& e : menu)
      if (e.action == action) return &e;
    return nullptr;
  }
  // One social of the selected Tuk with the neighbour, played out whole.
  void Talk(int action, int opportunity) {
    Simulation::Socializing::SocialManager& mine = *first->GetSocialManager();
    ASSERT_TRUE(mine.StartSocializingWith(neighbour, action, 0, 0, opportunity)) << action;
    ASSERT_TRUE(mine.PreActionUpdate(neighbour)) << action;
    ASSERT_TRUE(mine.PostActionUpdate(neighbour)) << action;
    mine.SocialActionDone(neighbour, 0);
    neighbour->GetSocialManager()->SocialActionDone(first, 0);
  }

  Simulation::Socializing::RelationshipManager relationships;
  Simulation::Socializing::ConversationManager conversations;
  Simulation::Socializing::SocialTests tests;
  Simulation::Socializing::SocialCallbacks callbacks;
  std::unique_ptr<Simulation::Socializing::SocialManagerData> m_data;
  Simulation::Socializing::SocialTests* m_previousTests = nullptr;
  Simulation::Socializing::SocialCallbacks* m_previousCallbacks = nullptr;
};

TEST_F(SampleOpportunityOfferTest, ThePieMenuAsksTheNeighbourAndOpensTheOffer) {
  using SocialTables::kSampleAskAboutOpportunities, SocialTables::kSampleIntroduce;
  // Strangers: the menu introduces the Tuk, and asks nothing.
  std::vector<Entry> menu = MenuOnTheNeighbour();
  ASSERT_NE(Find(menu, kSampleIntroduce), nullptr);
  EXPECT_EQ(Find(menu, kSampleAskAboutOpportunities), nullptr);
  Talk(kSampleIntroduce, 0);
  EXPECT_EQ(screen.offers, 0);

  // Met and talked within the day: the Opportunity sub-menu asks, with parameter 1.
  menu = MenuOnTheNeighbour();
  const Entry* ask = Find(menu, kSampleAskAboutOpportunities);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->parameter, 1);
  EXPECT_TRUE(ask->path == m_data->GetTextOpportunity());

  // The social carries the request the neighbour has for the Tuk (what the social tree's
  // opportunity control looks up); its answer opens the offer, which the player takes.
  const OpportunityNames request = Of(neighbour).HasOpportunityRequest(first);
  ASSERT_EQ(request, SampleTables::kFixTheFridge);
  Talk(kSampleAskAboutOpportunities, request);
  ASSERT_EQ(screen.offers, 1);
  screen.Accept();
  ASSERT_NE(Of(first).GetActiveStatus(SampleTables::kFixTheFridge), nullptr);
  EXPECT_EQ(Of(neighbour).GetRequestStatus(SampleTables::kFixTheFridge)->GetStatus(), kActive);

  // Asked again, the neighbour offers its other request: the one the social carries.
  const OpportunityNames next = Of(neighbour).HasOpportunityRequest(first);
  ASSERT_EQ(next, SampleTables::kMeetTheNeighbours);
  ASSERT_NE(Find(MenuOnTheNeighbour(), kSampleAskAboutOpportunities), nullptr);
  Talk(kSampleAskAboutOpportunities, next);
  ASSERT_EQ(screen.offers, 2);
  screen.Accept();
  EXPECT_NE(Of(first).GetActiveStatus(SampleTables::kMeetTheNeighbours), nullptr);
  // Nothing is left to ask for: the menu no longer offers to ask.
  EXPECT_EQ(Of(neighbour).HasOpportunityRequest(first), 0);
  EXPECT_EQ(Find(MenuOnTheNeighbour(), kSampleAskAboutOpportunities), nullptr);
}

}  // namespace
