// Test fixture of the opportunity tests (used only by *_test.cpp files): the social town of the
// social tests with an event bus, a reward manager and a spawner that knows the town's persons
// through stand-in person objects; the opportunity definitions (and a skill table) loaded from an
// image that tools/quickdata writes; a language table for the texts; and the screens as a test
// sees them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/utility/Localization.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/RewardManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/stTNSParams.h"
#include "game/simulator/social/SocialTestBits.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/quickdata/OpportunityWriter.h"
#include "tools/resindex/ByteWriter.h"

namespace OpportunityTest {

using namespace Simulation::Opportunities;
using OpportunityImage::EventSpec;
using OpportunityImage::ObjectSpec;
using OpportunityImage::OpportunitySpec;
using OpportunityImage::RequirementSpec;
using OpportunityImage::RewardSpec;

// A person object the spawner lists: it answers with its record.
struct StandInTuk : cXObject {
  explicit StandInTuk(Neighbor* record) : record(record) {}
  Neighbor* GetNeighbor() override { return record; }
  bool IsPerson() const override { return true; }
  Neighbor* record;
};

// An inventory item of a GUID with attributes and semi-attributes (a recipe, a painting, a book).
struct StandInItem : InventoryItem {
  StandInItem(int guid, bool recipe, bool book = false) : guid(guid), recipe(recipe), book(book) {}
  int GetGuid() const override { return guid; }
  bool HasGuid(int g) const override { return g == guid; }
  int GetCategory() const override { return 0; }
  int GetNumAttributes() const override { return 40; }
  short GetAttribute(int i) const override { return i >= 0 && i < 40 ? attributes[i] : 0; }
  void SetAttribute(int i, short v) override {
    if (i >= 0 && i < 40) attributes[i] = v;
  }
  int GetNumSemiAttributes() const override { return 8; }
  short GetSemiAttribute(int i) const override { return i >= 0 && i < 8 ? semi[i] : 0; }
  bool IsRecipe() const override { return recipe; }
  bool IsBook() const override { return book; }
  void DoStream(ReconBuffer*, int) override {}
  int guid;
  bool recipe;
  bool book;
  short attributes[40] = {};
  short semi[8] = {};
};

// The screens: the offer dialog, the notices, the stings and the tutorials.
struct OpportunityFlow : GameFlowService {
  bool HasInGameScreen() override { return screen; }
  bool SpawnOpportunity(uint32_t icon, const unsigned short* name, const unsigned short*,
                        void (*a)(void*, int), void* c) override {
    offers.push_back(Text(name));
    offerIcon = icon;
    answer = a;
    context = c;
    return true;
  }
  void PlaySting(const char* name) override { stings.push_back(name); }
  void ShowTutorialText(const unsigned short* text) override { refusals.push_back(Text(text)); }
  bool IsTutorialPlayed(int tutorial) override { return tutorial != 31 && tutorial != 32; }
  void ShowTutorial(int tutorial, const char*) override { tutorials.push_back(tutorial); }
  void Answer(int button) {
    ASSERT_NE(answer, nullptr);
    auto a = answer;
    answer = nullptr;
    a(context, button);
  }
  static std::string Text(const unsigned short* text) {
    std::string out;
    for (int i = 0; text != nullptr && text[i] != 0; ++i) out += char(text[i]);
    return out;
  }
  bool screen = true;
  std::vector<std::string> offers, notices, stings, refusals;
  std::vector<int> tutorials;
  uint32_t offerIcon = 0;
  void (*answer)(void*, int) = nullptr;
  void* context = nullptr;
};

// The notification screen: the texts it was given.
struct OpportunityNotices : LiveModeHUD {
  void NotifySimulatorSpeedChanged(uint32_t) override {}
  bool CanShowMoodlets() override { return false; }
  bool AddMoodlet(uint32_t, uint32_t, int, uint32_t, const unsigned short*, bool) override {
    return false;
  }
  void DeleteMoodlet(uint32_t) override {}
  void UpdateMoodlet(uint32_t, uint32_t) override {}
  void AddNotification(const UI::stTNSParams& params) override {
    if (params.kind == UI::kTNSOpportunity) texts->push_back(OpportunityFlow::Text(params.rawText));
  }
  std::vector<std::string>* texts = nullptr;
};

// A skill table of one skill (Charisma, code 1) whose levels take 10 points each.
inline QdRow CharismaRow() {
  ByteWriter w;
  w.U8(Simulation::Skills::kCharisma);
  for (int i = 0; i < 7; ++i) w.U8(0);
  for (int i = 0; i < 7; ++i) w.U8(i == 0 ? 1 : 0);
  w.U8(0).U8(10).U8(10).U8(0).U8(0);
  for (int i = 0; i < 10; ++i) w.U32(10);
  for (int i = 0; i < 5; ++i) w.U8(1);
  w.U8(0).U8(0).U8(0).U32(0).U32(0).U32(0);
  return {"s100", w.take(), {}};
}

// Text keys: the opportunity's id × 16 + the text's index; the language table below holds them.
inline uint32_t Key(int id, int index) { return uint32_t(0x40000 + id * 16 + index); }
// A definition of the id with texts "<id> name", ..., a progress text "{Number} of N" and texts
// that name the target person and rabbit hole.
inline OpportunitySpec Spec(int id) {
  OpportunitySpec s;
  s.id = id;
  for (int i = 0; i < 7; ++i) s.textKeys[i] = Key(id, i);
  s.targetInteractionNameKey = Key(id, 7);
  s.icon = 0x1C000 + uint32_t(id);
  return s;
}

class OpportunityTestBase : public SocialTestBase {
 protected:
  OpportunityTestBase() {
    Globs::pEventManager = &bus;
    Globs::pRewardManager = &rewards;
    m_previousFlow = SetGameFlowService(&flow);
    m_notices.texts = &flow.notices;
    m_previousHUD = GetLiveModeHUD();
    SetLiveModeHUD(&m_notices);
    m_savedServices = GetHouseholdServices();
    m_services = m_savedServices;
    m_services.selectedNeighbor = [] { return sSelected; };
    SetHouseholdServices(&m_services);
    world.simulator.SetGameTime(2010, 1, 2, 8, 0, 0);
    world.simulator.ReleasePause();
    OpportunityManager::smAddOpportunity = 0;
  }
  ~OpportunityTestBase() override {
    for (auto& tuk : m_tuks) tuk->record->SetPerson(nullptr);
    town.GetNeighborList().DeleteAll();
    OpportunityManager::DestroyData();
    Simulation::Skills::SkillManager::DestroySkillTable();
    if (m_file != nullptr) m_file->Destroy();
    localization::UnloadLanguageStrings();
    SetHouseholdServices(&m_savedServices);
    SetGameFlowService(m_previousFlow);
    SetLiveModeHUD(m_previousHUD);
    Globs::pEventManager = nullptr;
    Globs::pRewardManager = nullptr;
    sSelected = nullptr;
    OpportunityManager::smAddOpportunity = 0;
  }

  // The definitions (with the skill table) and the texts of their keys, with further texts by
  // their string keys.
  void LoadOpportunities(const std::vector<OpportunitySpec>& specs,
                         const std::vector<std::pair<std::string, std::string>>& more = {}) {
    OpportunityManager::DestroyData();
    Simulation::Skills::SkillManager::DestroySkillTable();
    localization::UnloadLanguageStrings();
    if (m_file != nullptr) m_file->Destroy();
    m_file = nullptr;
    QuickdataImageBuilder b;
    OpportunityImage::AddOpportunityTable(b, specs);
    b.AddTable("SkillsData", 80, {CharismaRow()});
    m_oppDisc.Write("opportunities.bin", b.Build());
    m_file = ENgcFile::Creator(nullptr, "opportunities.bin", "r", EFile::kDeviceDisc,
                               EFile::kAccessAny, 0, 0);
    ASSERT_TRUE(m_file != nullptr && m_image.Load(m_file, 0));
    OpportunityManager::InitData(&m_image);
    Simulation::Skills::SkillManager::CreateSkillTable(&m_image);
    LanguageFileWriter texts;
    const char* names[8] = {"name", "description", "hint", "completion", "secondary",
                            "failure", "", "interaction"};
    for (const OpportunitySpec& s : specs) {
      for (int i = 0; i < 8; ++i) {
        std::string text = std::to_string(s.id) + " " + names[i];
        if (i == 6) text = "{Number} done";
        if (i == 1) text = "Visit {TukName} at {RabbitHoleName}";
        texts.Add(int32_t(Key(s.id, i)), text);
      }
    }
    for (const auto& [key, text] : more) texts.Add(LanguageFileWriter::KeyId(key.c_str()), text);
    const auto body = texts.TextBody();
    const auto keys = texts.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
  }

  // A person of the town that the spawner lists.
  Neighbor* Listed(int32_t guid, int tukType = Neighbor::kAdult) {
    Neighbor* record = Person(guid, tukType);
    record->SetNeighborPersonData(PersistentData::kAgeInDays,
                                  short(Neighbor::GetStartingAge(
                                      uint32_t(Neighbor::GetAgeTypeFromTukType(tukType)))));
    m_tuks.push_back(std::make_unique<StandInTuk>(record));
    m_tuks.back()->SetObjectID(short(guid));
    record->SetPerson(m_tuks.back().get());
    spawner.SpawnInPlaceForTest(m_tuks.back().get());
    return record;
  }
  Family* Household(std::initializer_list<Neighbor*> members, int funds = 1000) {
    Family* family = town.MakeNewFamily();
    for (Neighbor* member : members) {
      family->AddMember(member->GetGUID());
      member->SetFamily(family);
    }
    family->SetFunds(funds, nullptr);
    return family;
  }
  static OpportunityManager& Of(Neighbor* person) { return *person->GetOpportunityManager(); }
  void SetTime(int day, int hour, int minute = 0) {
    world.simulator.SetGameTime(2010, 1, short(day), short(hour), short(minute), 0);
  }
  // The event as a behaviour tree of the person raises it.
  void Raise(Neighbor* person, int32_t id, uint32_t key) { bus.Notify(id, key, person->GetPerson()); }

  static inline Neighbor* sSelected = nullptr;
  Simulation::Events::EventManager bus;
  Simulation::RewardManager rewards;
  SpawnerManager spawner;
  OpportunityFlow flow;

 private:
  GameFlowService* m_previousFlow = nullptr;
  OpportunityNotices m_notices;
  LiveModeHUD* m_previousHUD = nullptr;
  HouseholdServices m_savedServices;
  HouseholdServices m_services;
  DVDTestDisc m_oppDisc;
  EFile* m_file = nullptr;
  ERQuickdata m_image;
  std::vector<std::unique_ptr<StandInTuk>> m_tuks;
};

}  // namespace OpportunityTest
