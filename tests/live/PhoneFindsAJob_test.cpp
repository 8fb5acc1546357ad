// The phone's "Find a Job" in the loaded household: the selected Tuk (without a job) walks to the
// phone and its career asks for the career selection with every career the Tuk may join. The
// selection screen, made as the in-game screens make it, shows the sample career's name, its first
// job and the job's pay; its "yes" gives the Tuk the job (career, level, full time, on the career's
// worker list) and the interaction ends; its "no" leaves the Tuk without a job. The offer is asked
// once, and the Tuk waits at the phone while the screen is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/ActionQueue.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cXPerson.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleTexts.h"
#include "ui/targets/livemode/CareerSelectionTarget.h"

namespace {

using Simulation::Careers::CareerDataManager;
using Simulation::Careers::CareerManager;

constexpr int kFindAJobEntry = 1;  // the phone's second pie-menu entry

// What the career asked the in-game screens for, and the screen made for it.
struct JobOfferSeen {
  int asked = 0;
  CareerManager* manager = nullptr;
  CareerManager::CareerLevels fullTime, partTime;
};
JobOfferSeen g_jobOffer;

bool RecordJobOffer(CareerManager* manager, const CareerManager::CareerLevels& fullTime,
                 const CareerManager::CareerLevels& partTime) {
  ++g_jobOffer.asked;
  g_jobOffer.manager = manager;
  g_jobOffer.fullTime = fullTime;
  g_jobOffer.partTime = partTime;
  return true;
}

std::string NarrowJobText(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += *text < 128 ? char(*text) : '?';
  return out;
}

// The screen's answer ("PPC_Choice": 0 takes the job shown, -1 cancels) and the Tuk's full-time
// career afterwards.
struct JobAnswer {
  const char* choice;
  short career;
};

class PhoneFindsAJobTest : public LiveHouseholdTest, public ::testing::WithParamInterface<JobAnswer> {
 protected:
  bool WithCareers() const override { return true; }
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    g_jobOffer = {};
    m_savedSpawn = CareerManager::sSpawnCareerSelection;
    CareerManager::sSpawnCareerSelection = &RecordJobOffer;
    // The game loads the sample's language tables; here they are put in from the same texts.
    LanguageFileWriter texts;
    for (const SampleText& t : SampleTexts()) {
      if (t.ui)
        texts.AddUIKey(t.key, t.english);
      else
        texts.AddKey(t.key, t.english);
    }
    const auto body = texts.TextBody();
    const auto keys = texts.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
  }
  void TearDown() override {
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
    CareerManager::sSpawnCareerSelection = m_savedSpawn;
    localization::UnloadLanguageStrings();
    LiveHouseholdTest::TearDown();
  }
  bool TicksUntil(const std::function<bool()>& done, int limit) {
    for (int t = 0; t < limit; ++t) {
      if (done()) return true;
      m_home.TickAndAnimate();
    }
    return done();
  }
  // Loads the household and queues the selected Tuk's "Find a Job" on the phone.
  cXPerson* QueueFindAJob() {
    LoadSlotFromTheMainMenu();
    if (!FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400)) return nullptr;
    for (int i = 0; i < 30; ++i) Frame();
    cXPerson* selected = _globals.GetSelectedPerson();
    cXObject* phone = nullptr;
    for (cXObject* o : GetObjectModule()->GetObjects())
      if (int32_t(o->GetDefinitionGUID()) == SampleHousehold::kPhoneGuid) phone = o;
    if (selected == nullptr || phone == nullptr) return nullptr;
    InteractionList menu;
    ObjTestTuk(selected, phone).AppendInteractionsForMenu(menu, 20, false);
    for (auto it = menu.begin(); it != menu.end(); it++)
      if (it->GetTreeTabEntryIndex() == kFindAJobEntry)
        return selected->GetActionQueue().Insert(*it, 0) ? selected : nullptr;
    return nullptr;
  }
  static bool RunsFindAJob(cXPerson* tuk) {
    ActionQueue& queue = tuk->GetActionQueue();
    for (unsigned i = 0; i < unsigned(queue.Count()); ++i)
      if (queue.PeekNC(i).GetTreeTabEntryIndex() == kFindAJobEntry) return true;
    return false;
  }

  bool (*m_savedSpawn)(CareerManager*, const CareerManager::CareerLevels&,
                       const CareerManager::CareerLevels&) = nullptr;
};

TEST_P(PhoneFindsAJobTest, TheOfferShowsTheJobAndItsAnswerDecidesTheTuksCareer) {
  const JobAnswer c = GetParam();
  Run([&] {
    cXPerson* tuk = QueueFindAJob();
    ASSERT_NE(tuk, nullptr);
    Neighbor* record = tuk->GetNeighbor();
    ASSERT_NE(record, nullptr);
    CareerManager* career = record->GetCareerManager();
    ASSERT_EQ(career->GetCareerID(false), 0) << "the Tuk has no job yet";

    // The walk, then the offer: the sample career (the Tuk's only one to join) at its first
    // level, full time; asked once while the Tuk waits at the phone.
    ASSERT_TRUE(TicksUntil([] { return g_jobOffer.asked > 0; }, 3000)) << "no job offered";
    EXPECT_EQ(g_jobOffer.manager, career);
    EXPECT_EQ(g_jobOffer.fullTime, (CareerManager::CareerLevels{{SampleHousehold::kCareerId, 0}}));
    EXPECT_TRUE(g_jobOffer.partTime.empty());
    for (int i = 0; i < 60; ++i) m_home.TickAndAnimate();
    EXPECT_EQ(g_jobOffer.asked, 1);
    EXPECT_TRUE(RunsFindAJob(tuk));

    // The selection screen, as the in-game screens open it with the offer: the career's name,
    // the job's title and its pay an hour (12 for the first job of the sample career).
    int chosen = 0, cancelled = 0;
    struct Answers {
      int* chosen;
      int* cancelled;
      void Chosen(short id, short level, bool partTime) {
        ++*chosen;
        g_jobOffer.manager->CareerSelectAccept(id, level, partTime);
      }
      void Cancel() {
        ++*cancelled;
        g_jobOffer.manager->CareerSelectCancel();
      }
    } answers{&chosen, &cancelled};
    CBFunctor3<short, short, bool> onChosen = makeFunctor(
        static_cast<CBFunctor3<short, short, bool>*>(nullptr), answers, &Answers::Chosen);
    CBFunctor0 onCancel =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), answers, &Answers::Cancel);
    auto screen = std::make_unique<UI::CareerSelectionTarget>(g_jobOffer.fullTime, g_jobOffer.partTime,
                                                              onChosen, onCancel, record);
    screen->SetVariable("pvn7_popup_career_ready", nullptr);
    EXPECT_EQ(NarrowJobText(screen->GetLocalizable("PPC_jobTitle")), "Business");
    EXPECT_EQ(NarrowJobText(screen->GetLocalizable("PPC_jobSubtitle")), "Mailroom Clerk");
    EXPECT_NE(NarrowJobText(screen->GetLocalizable("PPC_jobRate")).find("12"), std::string::npos)
        << NarrowJobText(screen->GetLocalizable("PPC_jobRate"));
    screen->SetVariable("PPC_Choice", c.choice);
    screen.reset();
    EXPECT_EQ(chosen + cancelled, 1);

    // The answer reaches the waiting Tuk: the interaction ends, the offer is not asked again.
    ASSERT_TRUE(TicksUntil([tuk] { return !RunsFindAJob(tuk); }, 200));
    EXPECT_EQ(g_jobOffer.asked, 1);
    EXPECT_EQ(career->GetCareerID(false), c.career);
    EXPECT_EQ(career->GetCareerID(true), 0) << "no part-time job";
    std::vector<int32_t> workers;
    GetCareerDataManager()->GetCareerWorkerList(SampleHousehold::kCareerId, workers);
    const bool listed =
        std::find(workers.begin(), workers.end(), record->GetGUID()) != workers.end();
    EXPECT_EQ(listed, c.career != 0);
    EXPECT_EQ(career->GetJobLevel(false), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Answers, PhoneFindsAJobTest,
                         ::testing::Values(JobAnswer{"0", SampleHousehold::kCareerId}, JobAnswer{"-1", 0}),
                         [](const ::testing::TestParamInfo<JobAnswer>& info) {
                           return std::string(info.param.career != 0 ? "Yes" : "No");
                         });

}  // namespace
