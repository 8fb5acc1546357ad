// Test fixture of the social manager and conversation tests (used only by *_test.cpp files): the
// social town of SocialTestBits with a conversation manager, a spawner that lists the persons
// present, live person objects placed on tiles, the game clock, and a set of social tables with a
// few Friendly, Funny, Insulting and Amorous actions and a rule for each.
#pragma once

#include <memory>
#include <vector>

#include "game/animation/IBaseETuk.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialTestBits.h"

class SocialSessionTestBase : public SocialTestBase {
 protected:
  // Actions: 10 Friendly (2 chances, 1 recharge, 2 to 5 loops), 20 Insulting, 30 Funny, 40
  // Amorous with jealousy level 2, 50 Friendly with a one-day cool-down, 60 Friendly for a liking
  // of -10 to 20, 70 Insulting with jealousy level 1.
  static constexpr int kFriendly = 10, kInsult = 20, kJoke = 30, kKiss = 40, kCoolDown = 50,
                       kLikingBand = 60, kJealousInsult = 70;

  static std::vector<SocialTables::ActionRow> Actions() {
    std::vector<SocialTables::ActionRow> rows(7);
    rows[0].action = kFriendly, rows[0].commodity = 5, rows[0].maxChances = 2;
    rows[0].recharges = 1, rows[0].minLoops = 2, rows[0].maxLoops = 5, rows[0].repeatable = 1;
    rows[1].action = kInsult, rows[1].commodity = 4, rows[1].maxChances = 3;
    rows[2].action = kJoke, rows[2].commodity = 6, rows[2].maxChances = 3;
    rows[3].action = kKiss, rows[3].commodity = 7, rows[3].jealousyLevel = 2;
    rows[4].action = kCoolDown, rows[4].commodity = 5, rows[4].coolDownDays = 1;
    rows[5].action = kLikingBand, rows[5].commodity = 5;
    rows[5].minLiking = -10, rows[5].maxLiking = 20;
    rows[6].action = kJealousInsult, rows[6].commodity = 4, rows[6].jealousyLevel = 1;
    return rows;
  }
  // A rule for the action with that response and liking change.
  static SocialTables::LHSRow Rule(uint16_t action, uint8_t response, int8_t likingChange = 0) {
    SocialTables::LHSRow row;
    row.action = action;
    row.responseCommodity = response;
    row.likingChange = likingChange;
    return row;
  }
  // The reaction row of the action for a response.
  static SocialTables::RHSRow Reaction(uint16_t action, uint8_t commodity, uint16_t stc = 10,
                                       size_t loops = 1) {
    SocialTables::RHSRow row;
    row.action = action;
    row.commodity = commodity;
    row.stcChange = stc;
    for (size_t i = 0; i < loops; ++i) {
      row.actorLoopAnims.push_back("a2a_loop" + std::to_string(i));
      row.targetLoopAnims.push_back("a2a_tloop" + std::to_string(i));
    }
    return row;
  }
  // Every action accepted (Insulting answered with Insulting, a rejection), each with a reaction
  // of its own commodity.
  Set SessionSet() {
    Set set;
    set.ltr = SocialTables::SampleLTRRows();
    set.commodityDefs = CommodityDefs();
    set.stc = STCRows();
    set.actions = Actions();
    set.lhs = {Rule(kFriendly, 5), Rule(kInsult, 4),     Rule(kJoke, 6),
               Rule(kKiss, 7),     Rule(kCoolDown, 5),   Rule(kLikingBand, 5),
               Rule(kJealousInsult, 4)};
    set.rhs = {Reaction(kFriendly, 5, 10, 3), Reaction(kInsult, 4), Reaction(kJoke, 6),
               Reaction(kKiss, 7),           Reaction(kCoolDown, 5), Reaction(kLikingBand, 5),
               Reaction(kJealousInsult, 4)};
    return set;
  }

  // A live person object for the record at tile (x, 10), present on the lot and drawn (a render
  // instance stand-in, not hidden).
  cXPerson* Live(Neighbor* record, int x) {
    auto person = std::make_unique<cXPerson>(&m_selector);
    m_instances.push_back(std::make_unique<IBaseETuk>());
    person->SetTukInstance(m_instances.back().get());
    person->SetObjectID(short(record->GetGUID() & 0x7FFF));
    person->SetNeighbor(record);
    person->SetLocation(FTilePt(FInt(x * 16), FInt(10 * 16)), 1);
    record->SetPerson(person.get());
    spawner.SpawnInPlaceForTest(person.get());
    m_people.push_back(std::move(person));
    return m_people.back().get();
  }
  void At(int32_t seconds) { world.simulator.SetGameTime(GameTime(seconds)); }
  int32_t Now() const { return GameTime::Now().GetSecondsSinceEpoch(); }
  static Simulation::Socializing::SocialManager& Of(Neighbor* person) {
    return *person->GetSocialManager();
  }
  Simulation::Socializing::Relationship* Rel(Neighbor* a, Neighbor* b) {
    return relationships.GetRelationship(a, b, true);
  }
  // One whole session of the action: start, before, after, done (return code 0).
  bool Session(Neighbor* actor, Neighbor* audience, int action) {
    auto& social = Of(actor);
    if (!social.StartSocializingWith(audience, action, 0, 0, 0)) return false;
    const bool ran = social.PreActionUpdate(audience) && social.PostActionUpdate(audience);
    social.SocialActionDone(audience, 0);
    return ran;
  }

  ~SocialSessionTestBase() override {
    conversations.Clear();
    for (auto& person : m_people) {
      if (Neighbor* record = person->GetNeighbor()) record->SetPerson(nullptr);
      spawner.UnregisterTuk(person.get());
      person->SetTukInstance(nullptr);
    }
    m_people.clear();
  }

  Simulation::Socializing::ConversationManager conversations;
  SpawnerManager spawner;
  ObjSelector m_selector;
  std::vector<std::unique_ptr<cXPerson>> m_people;
  std::vector<std::unique_ptr<IBaseETuk>> m_instances;
};
