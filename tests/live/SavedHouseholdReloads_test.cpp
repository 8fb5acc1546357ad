// The sample household, after living a few game hours on its lot, is saved the way the pause
// menu's save screen saves a living lot (the house with its objects and persons, the
// neighbourhood, the options block, into the memory-card cache and from it into the console's
// internal memory), the game quits to the main menu, and the main menu loads that save back. What
// comes back must equal what went: each Tuk's motives, queued interactions, place and facing,
// moodlets and skills, the family's funds and inventory, the game's date and time, and every
// object with its data. A second save of the reloaded game writes the same sections as the first.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "engine/ngc/EMemoryCard.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/OptionsRecon.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/vm/TreeStack.h"
#include "platform/nand/NANDHost.h"
#include "tests/live/LiveHousehold.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleTables.h"

namespace {

constexpr MemorySaveNum_t kFirstSaveSlot = 1;
constexpr MemorySaveNum_t kSecondSaveSlot = 2;
// Moodlets of the sample's table that nothing on the lot or in a load takes away: a week indoors
// (timed) and a crowd (until the room is no longer crowded). (A load puts each Tuk on its lot
// again, which gives or takes away the lot's view moodlet by the lot's kind.)
constexpr auto kStirCrazyMoodlet = Simulation::Moodlets::MoodletNames(172);
constexpr auto kCrowdMoodlet = Simulation::Moodlets::MoodletNames(190);
constexpr auto kCookingSkill = Simulation::Skills::kCooking;
constexpr auto kLogicSkill = Simulation::Skills::kLogic;

class SavedHouseholdReloadsTest : public LiveHouseholdTest {
 protected:
  // The careers table is on, so a Tuk of the household holds a job and is away at work at the save.
  bool WithCareers() const override { return true; }
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "savedhousehold_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    m_savedCard = _pMemoryCard;
    _pMemoryCard = &_wiiMemCard;
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
    _globals.LoadIntroRequirements();  // the boot's options record, which a save writes out
    LiveHouseholdTest::SetUp();
  }
  void TearDown() override {
    LiveHouseholdTest::TearDown();
    _pMemoryCard = m_savedCard;
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }

  // The save screen's save of a living lot: the simulator paused, the lot's data stored, the house
  // and the neighbourhood into the save file, then the save file, the options block and the
  // options file onto the device.
  static int SaveLikeTheSaveScreen(MemorySaveNum_t slot) {
    cSimulator* simulator = GetSimulator();
    simulator->IncPause();
    if (House* house = GetHouse()) house->ComputeAndStoreLotData();
    const int house = GetNeighborhood()->SaveHouse(GetNghResFile());
    const int status = TuksMemCardWrap::SaveGame({2, slot}, false);
    simulator->ReleasePause();
    return house == 0 ? status : -1000 + house;
  }

  // The pause menu's quit: the flow leaves the level and goes through the main menu's entry.
  void QuitToTheMainMenu() {
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAIN_MENU);
    ASSERT_TRUE(FramesUntil(
        [this] { return m_home.Flow().GetCurStateId() == TheTuksStateMachine::kEnterMainMenu; },
        400))
        << "flow state " << m_home.Flow().GetCurStateId();
    m_home.Loading().LoadFinishedNow();
    m_home.Flow().SetNextState(TheTuksStateMachine::kMainMenu, 0.0f);
    ASSERT_TRUE(FramesUntil(
        [this] { return m_home.Flow().GetCurStateId() == TheTuksStateMachine::kMainMenu; }, 20));
  }

  // The main menu's load of a slot: the game singletons, the slot through the memory-card cache
  // into the save file, the town built from it; then the saved game launched.
  void LoadFromTheMainMenu(MemorySaveNum_t slot) {
    Globs::InitGameSingletons();
    NghResFile::ResetChecksums();
    ASSERT_EQ(TuksMemCardWrap::LoadGame({2, slot}), 1);
    ASSERT_TRUE(_gd.LoadSavedNeighborhood());
    LaunchTheLoadedGame();
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400))
        << "flow state " << m_home.Flow().GetCurStateId();
  }

  std::vector<uint8_t> SlotBytes(MemorySaveNum_t slot) const {
    std::ifstream in(m_base + "/home/SaveGame-" + std::to_string(slot), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  void LaunchTheLoadedGame() { m_home.LaunchTheLoadedGame(); }
  // The needs the sample furniture serves, each set low and a little apart for each Tuk, with
  // autonomy and routing allowed: from here the Tuks look after themselves.
  void LetThemLookAfterThemselves(const std::vector<cXPerson*>& tuks) {
    float start = -60.0f;
    for (cXPerson* tuk : tuks) {
      Simulation::CommodityManager* commodities = tuk->GetCommodityManager();
      for (uint32_t m :
           {SampleHousehold::kBladder, SampleHousehold::kHunger, SampleHousehold::kEnergy,
            SampleHousehold::kHygiene, SampleHousehold::kFun}) {
        const auto k = static_cast<Simulation::CommodityKind>(m);
        if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
        commodities->SetCommodity(k, start);
        start += 9.0f;
      }
    }
    m_home.AllowAutonomy();
  }

  std::string m_base;
  std::string m_savedRoot;
  EMemoryCard* m_savedCard = nullptr;
};

// The game's state as lines of text, one field a line, in a fixed order: a difference names the
// field.
std::vector<std::string> GameState() {
  std::vector<std::string> lines;
  auto line = [&lines](const std::ostringstream& text) { lines.push_back(text.str()); };
  cSimulator* simulator = GetSimulator();
  {
    std::ostringstream s;
    s << "time " << simulator->GetGlobal(cSimulator::kYear) << "-"
      << simulator->GetGlobal(cSimulator::kMonth) << "-" << simulator->GetGlobal(cSimulator::kDay)
      << " " << simulator->GetGlobal(cSimulator::kHour) << ":"
      << simulator->GetGlobal(cSimulator::kMinute) << ":"
      << simulator->GetGlobal(cSimulator::kSecond);
    line(s);
  }
  {
    std::ostringstream s;
    s << "funds " << GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber)->GetFunds();
    line(s);
  }
  InventoryItems* inventory =
      GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber)->GetInventory();
  for (int i = 0; i < inventory->CountItems(); ++i) {
    const InventoryItem* item = inventory->GetItem(i);
    std::ostringstream s;
    s << "inventory " << i << ": kind " << item->GetCategory() << " id " << item->GetID()
      << " count " << item->GetCount() << " quality " << item->GetQuality() << " described "
      << (item->GetToken() != nullptr);
    line(s);
  }
  std::vector<cXObject*> objects = GetObjectModule()->GetObjects();
  std::sort(objects.begin(), objects.end(),
            [](const cXObject* a, const cXObject* b) { return a->GetID() < b->GetID(); });
  for (cXObject* o : objects) {
    const std::string who = "object " + std::to_string(o->GetID()) + " ";
    {
      std::ostringstream s;
      s << who << "guid " << std::hex << o->GetSelector()->GetGUID() << std::dec << " at "
        << o->GetLocation().x.Raw() << "," << o->GetLocation().y.Raw() << " level " << o->GetLevel()
        << " facing " << o->GetDirection();
      line(s);
    }
    for (int i = 0; i < cXObject::kNumDataSlots; ++i) {
      std::ostringstream s;
      s << who << "data " << i << " = " << o->GetData(i);
      line(s);
    }
    TreeStack& stack = o->GetStack();
    for (int f = 0; f < stack.GetStackSize(); ++f) {
      const StackElem* frame = stack.GetNthFrame(f);
      std::ostringstream s;
      s << who << "frame " << f << ": tree " << frame->GetTreeWord() << " node "
        << frame->GetCurNode() << " object " << frame->GetStackObject() << " state "
        << frame->GetPrimState() << " locals";
      for (int i = 0; i < frame->GetNumLocals(); ++i) s << " " << frame->GetLocal(i);
      s << " params";
      for (int i = 0; i < frame->GetNumParams(); ++i) s << " " << frame->GetParam(i);
      line(s);
    }
    if (!o->IsPerson()) continue;
    cXPerson* tuk = static_cast<cXPerson*>(o);
    for (int i = 0; i < cXPerson::kNumSavedPersonData; ++i) {
      std::ostringstream s;
      s << who << "person data " << i << " = " << tuk->GetPersonData(i);
      line(s);
    }
    std::vector<std::pair<uint32_t, float>> motives;
    for (const auto& [kind, commodity] : tuk->GetCommodityManager()->GetCommodities())
      motives.emplace_back(kind, commodity.GetValue());
    std::sort(motives.begin(), motives.end());
    for (const auto& [kind, value] : motives) {
      std::ostringstream s;
      s << who << "motive " << std::hex << kind << std::dec << " = " << value;
      line(s);
    }
    ActionQueue& queue = tuk->GetActionQueue();
    {
      std::ostringstream s;
      s << who << "queue length " << queue.Count();
      line(s);
    }
    for (unsigned i = 0; i < queue.Count(); ++i) {
      const Interaction& action = queue.PeekNC(i);
      std::ostringstream s;
      s << who << "queue " << i << ": id " << action.GetID() << " tree " << action.GetTreeID()
        << " entry " << action.GetTreeTabEntryIndex() << " priority " << action.GetPriority()
        << " object " << (action.GetStackObject() ? action.GetStackObject()->GetID() : 0)
        << " icon " << (action.GetIconObject() ? action.GetIconObject()->GetID() : 0) << " flags "
        << std::hex << action.GetFlags() << std::dec << " attenuation " << action.GetAttenuation();
      line(s);
    }
    Neighbor* record = tuk->GetNeighbor();
    if (record == nullptr) continue;
    if (const auto* moodlets = record->GetMoodletManager()) {
      for (const auto* moodlet : moodlets->GetCurrentMoodlets()) {
        std::ostringstream s;
        s << who << "moodlet " << std::hex << unsigned(moodlet->MoodletGuid()) << std::dec
          << " effect " << moodlet->EffectValue() << " time left " << moodlet->TimeoutCount()
          << " paused " << moodlet->IsPaused();
        line(s);
      }
    }
    if (const auto* skills = record->GetSkillManager()) {
      for (int i = 0; i < Simulation::Skills::kSkillCount; ++i) {
        const auto* skill = skills->GetSkill(static_cast<Simulation::Skills::SkillNames>(i));
        if (skill == nullptr) continue;
        std::ostringstream s;
        s << who << "skill " << i << " points " << skill->GetCurrentPoints();
        line(s);
      }
    }
  }
  return lines;
}

// Every resource of the save file as the last save left it, by type and ID: what its sections
// are packed from.
std::map<std::string, std::vector<uint8_t>> SaveFileResources() {
  std::map<std::string, std::vector<uint8_t>> out;
  NghResFile* file = GetNghResFile();
  for (const char* type : {"NGBH", "NBRS", "TATT", "FAMI", "TUKI", "HOUS", "Arry", "objt", "ObjM",
                           "DUMP", "User", "thmb"}) {
    const uint32_t tag = MakeReconTag(type[0], type[1], type[2], type[3]);
    for (short i = 1; i <= file->Count(tag); ++i) {
      Memory::HandleNode* handle = file->GetByIndex(tag, i, nullptr);
      if (handle == nullptr) continue;
      short id = -1;
      file->GetID(handle, &id);
      const auto* data = static_cast<const uint8_t*>(Memory::HLock(handle));
      out[std::string(type) + " " + std::to_string(id)].assign(data,
                                                               data + Memory::HGetSize(handle));
    }
  }
  return out;
}

// The catalogue's iteration order follows the lookups by GUID made so far (a selector looked up
// goes to the head of its bucket), and the save numbers of 'objt' and 'ObjM' follow that order:
// the same lookups, in GUID order, give every save the same numbering.
void LookUpEverySelector() {
  ObjectFolder* folder = GetObjectFolder();
  std::vector<int> guids;
  for (ObjSelector* s = folder->GetNextSelector(nullptr); s != nullptr;
       s = folder->GetNextSelector(s))
    guids.push_back(s->GetGUID());
  std::sort(guids.begin(), guids.end());
  for (int guid : guids) folder->GetSelectorByGUID(guid);
}

std::vector<uint8_t> LittleEndian32(int32_t value) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
  return bytes;
}

// The lines of the first state that the second lacks or changes, for the failure message.
// Where a resource of the second save first leaves the first save's bytes.
std::string FirstDifferingByte(const std::vector<uint8_t>& first,
                               const std::map<std::string, std::vector<uint8_t>>& second,
                               const std::string& name) {
  const auto it = second.find(name);
  if (it == second.end()) return ": not written";
  const std::vector<uint8_t>& again = it->second;
  size_t at = 0;
  while (at < first.size() && at < again.size() && first[at] == again[at]) ++at;
  std::ostringstream out;
  out << ": " << first.size() << " then " << again.size() << " bytes, first difference at byte "
      << at;
  if (at < first.size() && at < again.size())
    out << " (" << int(first[at]) << " then " << int(again[at]) << ")";
  return out.str();
}

std::string Differences(const std::vector<std::string>& before,
                        const std::vector<std::string>& after) {
  std::ostringstream out;
  std::vector<std::string> gone, came;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(came));
  for (const std::string& l : gone) out << "- " << l << "\n";
  for (const std::string& l : came) out << "+ " << l << "\n";
  return out.str();
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(SavedHouseholdReloadsTest, ALivingHouseholdSavedAndLoadedBackIsFieldEqual) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400))
        << "flow state " << m_home.Flow().GetCurStateId();
    for (int i = 0; i < 120; ++i) Frame();

    // A few game hours with free will, then on until a Tuk is on its way with an interaction
    // queued, so that the save catches the household in the middle of its life.
    clib::srand(2010);
    cSimulator* simulator = GetSimulator();
    simulator->SetGlobal(39, 1);
    std::vector<cXPerson*> tuks = LiveTuks();
    ASSERT_EQ(tuks.size(), 2u);
    LetThemLookAfterThemselves(tuks);
    const int startHour = simulator->GetGlobal(cSimulator::kHour);
    for (int t = 0; t < 200000 && simulator->GetGlobal(cSimulator::kHour) < startHour + 3; ++t)
      m_home.TickAndAnimate();
    // Moodlets running down, skills learnt, money spent: what the sample's trees do not give yet
    // is given by hand.
    for (size_t i = 0; i < tuks.size(); ++i) {
      Neighbor* record = tuks[i]->GetNeighbor();
      ASSERT_TRUE(record->GetMoodletManager()->AddElement(
          i == 0 ? kStirCrazyMoodlet : kCrowdMoodlet,
          Simulation::Moodlets::kOriginUnspecified));
      record->GetSkillManager()->AddSkillPoints(kCookingSkill, 130.0f + 40.0f * float(i), false,
                                                false);
      record->GetSkillManager()->AddSkillPoints(kLogicSkill, 55.0f, false, false);
    }
    Family* family = GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber);
    family->SetFunds(family->GetFunds() - 1234, nullptr);
    // A catch, planks and a dye in the household's inventory: tokens of the sample's kinds.
    InventoryItems* inventory = family->GetInventory();
    ASSERT_GE(inventory->AddTokenItem(SampleTables::kPerchToken, 1, kQuality_Great, 0), 0);
    ASSERT_GE(inventory->AddTokenItem(SampleTables::kPlankToken, 6, kQuality_Normal, 0), 0);
    ASSERT_GE(inventory->AddTokenItem(SampleTables::kBlueDyeToken, 2, kQuality_Normal, 0), 0);
    auto midLife = [&tuks] {
      for (cXPerson* tuk : tuks)
        if (tuk->IsRouting() && tuk->GetActionQueue().Count() > 0) return true;
      return false;
    };
    for (int t = 0; t < 20000 && !midLife(); ++t) m_home.TickAndAnimate();
    EXPECT_TRUE(midLife()) << "no Tuk on its way with its queue";
    for (size_t i = 0; i < tuks.size(); ++i)
      EXPECT_TRUE(tuks[i]->GetNeighbor()->GetMoodletManager()->HasElement(
          i == 0 ? kStirCrazyMoodlet : kCrowdMoodlet));

    LookUpEverySelector();
    ASSERT_EQ(SaveLikeTheSaveScreen(kFirstSaveSlot), 1);
    const int ticksAtTheSave = simulator->GetTicks();
    const std::vector<std::string> saved = Sorted(GameState());
    const auto firstResources = SaveFileResources();

    QuitToTheMainMenu();
    EXPECT_TRUE(GetObjectModule() == nullptr || GetObjectModule()->GetObjects().empty());
    LoadFromTheMainMenu(kFirstSaveSlot);
    const std::vector<std::string> loaded = Sorted(GameState());
    EXPECT_TRUE(saved == loaded) << Differences(saved, loaded);

    // The reloaded game saved again writes what the first save wrote, but for the field that a
    // load does not take from the save: the simulator's tick counter starts again at 1. Free
    // will's override (global 39) is set by hand again: a load keeps the running game's.
    simulator = GetSimulator();
    simulator->SetGlobal(39, 1);
    LookUpEverySelector();
    ASSERT_EQ(SaveLikeTheSaveScreen(kSecondSaveSlot), 1);
    const auto secondResources = SaveFileResources();
    ASSERT_EQ(simulator->GetTicks(), 1);
    auto expected = firstResources;
    std::vector<uint8_t>& tuki = expected["TUKI 1"];
    const std::vector<uint8_t> counter = LittleEndian32(ticksAtTheSave);
    const auto counterAt = std::search(tuki.begin(), tuki.end(), counter.begin(), counter.end());
    ASSERT_NE(counterAt, tuki.end());
    const std::vector<uint8_t> restarted = LittleEndian32(1);
    std::copy(restarted.begin(), restarted.end(), counterAt);
    for (const auto& [name, bytes] : expected)
      EXPECT_TRUE(secondResources.count(name) != 0 && secondResources.at(name) == bytes)
          << name << FirstDifferingByte(bytes, secondResources, name);
    EXPECT_EQ(secondResources.size(), expected.size());

    // On the device: the config block, the validation block, the thumbnails and the house's
    // contents are the same bytes; the host section (the simulator record) differs by the tick
    // counter.
    const std::vector<uint8_t> first = SlotBytes(kFirstSaveSlot);
    const std::vector<uint8_t> second = SlotBytes(kSecondSaveSlot);
    ASSERT_EQ(first.size(), second.size());
    const NghLayout& layout = NghResFile::s_nghLayout17;
    for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
      const auto from = first.begin() + walk.GetCurrOffset();
      const bool same = std::equal(from, from + walk.GetCurrSubSectionSize(),
                                   second.begin() + walk.GetCurrOffset());
      const bool expectedToDiffer = walk.GetCurrSection() == 2;
      EXPECT_EQ(same, !expectedToDiffer)
          << "section " << walk.GetCurrSection() << "." << walk.GetCurrSubSection();
    }

    // The reloaded household goes on: live mode runs it, and the interactions queued at the save
    // run and leave the queues within the next game hour (the spawner's data in the simulator
    // record brings the Tuks back spawned: without it they stood still). A Tuk away at work keeps
    // its workplace's interaction for its work day, which outlasts the hour.
    std::vector<std::pair<cXPerson*, int>> queued;
    int atWork = 0;
    for (cXPerson* tuk : LiveTuks()) {
      if (tuk->GetNeighbor() != nullptr && tuk->GetNeighbor()->IsAtWork()) {
        EXPECT_TRUE(tuk->IsAtWork()) << "Tuk " << tuk->GetID() << " is away at work";
        ++atWork;
        continue;
      }
      for (unsigned i = 0; i < tuk->GetActionQueue().Count(); ++i)
        queued.emplace_back(tuk, tuk->GetActionQueue().PeekNC(i).GetID());
    }
    EXPECT_EQ(atWork, 1);
    EXPECT_FALSE(queued.empty());
    for (int i = 0; i < 120; ++i) Frame();
    const int hour = simulator->GetGlobal(cSimulator::kHour);
    for (int t = 0; t < 20000 && simulator->GetGlobal(cSimulator::kHour) == hour; ++t)
      m_home.TickAndAnimate();
    EXPECT_NE(simulator->GetGlobal(cSimulator::kHour), hour);
    for (const auto& [tuk, id] : queued) {
      ActionQueue& queue = tuk->GetActionQueue();
      for (unsigned i = 0; i < queue.Count(); ++i)
        EXPECT_NE(queue.PeekNC(i).GetID(), id) << "Tuk " << tuk->GetID() << " still has " << id;
    }
    m_home.Loading().LoadFinishedNow();
  });
}

// The Larkspur adults talk through their social tree: the first Tuk is given the sample's chat,
// joke and jab with the second (a social interaction, entry 25 of the second's tree table, at the
// head of its queue, as a forced social queues it), and the ticks play each action out through
// the conversation. Their conversation, with what it did to both, goes into save slot 2 and comes
// back with its load.
TEST_F(SavedHouseholdReloadsTest, TheAdultsTalkThroughTheirSocialTreeAndSlotTwoKeepsTheConversation) {
  using namespace Simulation::Socializing;
  Run([this] {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400))
        << "flow state " << m_home.Flow().GetCurStateId();
    for (int i = 0; i < 120; ++i) Frame();
    std::vector<cXPerson*> tuks = LiveTuks();
    ASSERT_EQ(tuks.size(), 2u);
    Neighbor* first = tuks[0]->GetNeighbor();
    Neighbor* second = tuks[1]->GetNeighbor();
    SocialManager& one = *first->GetSocialManager();
    SocialManager& two = *second->GetSocialManager();
    Relationship* r = GetRelationshipManager()->GetRelationship(first, second, false);
    ASSERT_NE(r, nullptr) << "the load makes them spouses";
    const float likingBefore = r->GetLTR()->GetLiking();
    bool animated = false;
    int performed = 0;
    for (int action : {int(SocialTables::kSampleChat), int(SocialTables::kSampleJoke),
                       int(SocialTables::kSampleJab)}) {
      ASSERT_TRUE(one.ForceSocialAction(action, second, false)) << action;
      EXPECT_EQ(tuks[0]->GetActionQueue().Peek(0).GetTreeTabEntryIndex(),
                SampleHousehold::kTukSocialEntry);
      int t = 0;
      int loops = 0;
      for (; t < 400 && one.GetNbActionsPerformed() == performed; ++t) {
        m_home.TickAndAnimate();
        if (const Conversation* talk = one.GetConversation(); talk != nullptr && talk->IsAnimating()) {
          animated = true;
          loops = talk->GetAnimLoopCount();
        }
      }
      auto why = [&] {
        std::ostringstream o;
        cXPerson* p = tuks[0];
        o << "queue " << p->GetActionQueue().Count();
        if (p->GetActionQueue().Count() > 0)
          o << " head " << p->GetActionQueue().Peek(0).GetTreeTabEntryIndex();
        o << " frames";
        for (int f = 0; f < p->GetStack().GetStackSize(); ++f)
          o << " " << p->GetStack().GetNthFrame(f)->GetTreeWord() << "@"
            << p->GetStack().GetNthFrame(f)->GetCurNode();
        o << " error " << p->GetTreeError() << " talk " << (one.GetConversation() != nullptr)
          << " reservation " << one.GetReservationContext() << " temps " << p->GetTemp(0) << ","
          << p->GetTemp(2) << " paused " << GetSimulator()->IsPausedAtAll() << " ticks "
          << GetSimulator()->GetTicks() << " priority " << p->GetPersonData(cXPerson::kPriority);
        return o.str();
      };
      ASSERT_EQ(one.GetNbActionsPerformed(), ++performed)
          << "action " << action << " after " << t << ": " << why();
      // The action's time runs between its steps before and after: a loop's ticks for each time
      // its loop repeats.
      EXPECT_GE(loops, 1) << action;
      EXPECT_GE(t, SampleHousehold::kTukSocialTicks * loops) << action;
      for (int k = 0; k < 5; ++k) m_home.TickAndAnimate();
      ASSERT_NE(one.GetConversation(), nullptr);
      EXPECT_FALSE(one.GetConversation()->IsInProgress()) << "the session ended with its action";
    }
    EXPECT_TRUE(animated);
    Conversation* talk = one.GetConversation();
    EXPECT_EQ(two.GetConversation(), talk);
    EXPECT_TRUE(talk->ContainTuk(second));
    ASSERT_EQ(GetConversationManager()->GetConversationCount(), 1u);
    // The three changed how the two like each other.
    EXPECT_NE(r->GetLTR()->GetLiking(), likingBefore);
    const int stc = r->GetSTC()->GetCurrentSTC();
    const float stcValue = r->GetSTC()->GetCurrentCommodityValue();
    const float liking = r->GetLTR()->GetLiking();
    const int chatChances = one.GetNumChancesLeft(SocialTables::kSampleChat);
    const int jabRecently = one.HowRecently(SocialTables::kSampleJab);
    EXPECT_EQ(jabRecently, -1) << "the jab was the last action";
    EXPECT_EQ(one.HowRecently(SocialTables::kSampleChat), 1);

    // Into slot 2, out to the main menu, and slot 2 back: the conversation finds both Tuks again,
    // and the relationship and the first Tuk's memory of its actions are as they were.
    const int32_t firstGuid = first->GetGUID(), secondGuid = second->GetGUID();
    LookUpEverySelector();
    ASSERT_EQ(SaveLikeTheSaveScreen(kSecondSaveSlot), 1);
    QuitToTheMainMenu();
    EXPECT_TRUE(GetConversationManager() == nullptr ||
                GetConversationManager()->GetConversationCount() == 0u);
    LoadFromTheMainMenu(kSecondSaveSlot);
    ASSERT_EQ(GetConversationManager()->GetConversationCount(), 1u);
    Conversation* loaded = GetConversationManager()->GetConversation(0);
    first = GetNeighborhood()->FindNeighborByGUID(firstGuid);
    second = GetNeighborhood()->FindNeighborByGUID(secondGuid);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetSocialManager()->GetConversation(), loaded);
    EXPECT_EQ(second->GetSocialManager()->GetConversation(), loaded);
    EXPECT_FALSE(loaded->IsInProgress());
    r = GetRelationshipManager()->GetRelationship(first, second, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetSTC()->GetCurrentSTC(), stc);
    EXPECT_EQ(r->GetSTC()->GetCurrentCommodityValue(), stcValue);
    EXPECT_EQ(r->GetLTR()->GetLiking(), liking);
    EXPECT_EQ(first->GetSocialManager()->GetNumChancesLeft(SocialTables::kSampleChat), chatChances);
    EXPECT_EQ(first->GetSocialManager()->HowRecently(SocialTables::kSampleJab), jabRecently);
    // The reloaded lot runs on, and its conversation ticks with it.
    for (int i = 0; i < 120; ++i) Frame();
    for (int t = 0; t < 100; ++t) m_home.TickAndAnimate();
    EXPECT_EQ(GetConversationManager()->GetConversationCount(), 1u);
    // The loaded slot's summary keeps its members' thumbnails until the next save; they are let go
    // here, while the resource managers stand (the process's exit would let them go after).
    _globals.GetOptions()->GetLoadGameData().Destroy();
    m_home.Loading().LoadFinishedNow();
  });
}

// A game loaded and saved again at once writes the bytes it was loaded from: the sample slot is
// loaded and, with the game still paused (no tick has run), saved into slot 1; slot 1 is loaded
// and saved the same way into slot 2. Every resource of the save file and the two files on the
// device are equal, byte for byte.
TEST_F(SavedHouseholdReloadsTest, ALoadedGameSavedAtOnceWritesTheBytesItWasLoadedFrom) {
  Run([this] {
    LoadSlotFromTheMainMenu();
    ASSERT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400))
        << "flow state " << m_home.Flow().GetCurStateId();
    ASSERT_EQ(GetSimulator()->GetTicks(), 1);
    LookUpEverySelector();
    ASSERT_EQ(SaveLikeTheSaveScreen(kFirstSaveSlot), 1);
    const auto firstResources = SaveFileResources();

    QuitToTheMainMenu();
    LoadFromTheMainMenu(kFirstSaveSlot);
    ASSERT_EQ(GetSimulator()->GetTicks(), 1);
    LookUpEverySelector();
    ASSERT_EQ(SaveLikeTheSaveScreen(kSecondSaveSlot), 1);
    const auto secondResources = SaveFileResources();

    for (const auto& [name, bytes] : firstResources) {
      const auto other = secondResources.find(name);
      ASSERT_NE(other, secondResources.end()) << name << " is not in the second save";
      if (other->second == bytes) continue;
      size_t at = 0;
      while (at < bytes.size() && at < other->second.size() && bytes[at] == other->second[at]) ++at;
      ADD_FAILURE() << name << " differs from byte " << at << " (sizes " << bytes.size() << " and "
                    << other->second.size() << ")";
    }
    EXPECT_EQ(secondResources.size(), firstResources.size());
    const std::vector<uint8_t> first = SlotBytes(kFirstSaveSlot);
    const std::vector<uint8_t> second = SlotBytes(kSecondSaveSlot);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    const NghLayout& layout = NghResFile::s_nghLayout17;
    for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
      const auto from = first.begin() + walk.GetCurrOffset();
      EXPECT_TRUE(std::equal(from, from + walk.GetCurrSubSectionSize(),
                             second.begin() + walk.GetCurrOffset()))
          << "section " << walk.GetCurrSection() << "." << walk.GetCurrSubSection();
    }
    EXPECT_TRUE(first == second);
    _globals.GetOptions()->GetLoadGameData().Destroy();
    m_home.Loading().LoadFinishedNow();
  });
}

}  // namespace
