// The person-creation event bus: registration, the order in which listeners hear an event, replies
// posted while a post runs, the dispatch of the eleven kinds and the body part of each change.
#include "game/ruq/RuqMediator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqListener.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/WishesManager.h"

namespace {

// Writes "<name>:<category>[:<type>]" for every event it hears into a shared log; the state-like
// listener answers a next-type change with a set-type one, as the edited person's state does.
class LogListener : public RuqListener {
 public:
  // The log is borrowed and shared between listeners, so the order of its entries shows the order
  // of delivery across all of them. It must outlive the listener.
  LogListener(std::string name, std::vector<std::string>* log, bool repliesToNext = false)
      : m_name(std::move(name)), m_log(log), m_replies(repliesToNext) {}
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& e) override {
    // Logged before the reply is posted, so a listener's entry for the outer event precedes
    // everything the nested post adds.
    m_log->push_back(m_name + ":4:" + std::to_string(e.GetChangeType()));
    // The reply is itself a change event and comes back to this handler. Answering kNext alone
    // ends the recursion, because the reply is a kSet.
    if (m_replies && e.GetChangeType() == RuqEventChangeCharacter::kNext) {
      GetMediator()->PostEvent(
          RuqEventChangeCharacter(e.GetPart(), RuqEventChangeCharacter::kSet, 3, 2, false));
    }
  }
  void HandleEventInitCharacter(const RuqEventInitCharacter& e) override {
    m_log->push_back(m_name + ":0:" + std::to_string(e.getId()));
  }
  void HandleEventResetCharacter(const RuqEventResetCharacter&) override { Add(1); }
  void HandleEventChangeFocus(const RuqEventChangeFocus&) override { Add(2); }
  void HandleEventStoreCharacter(const RuqEventStoreCharacter&) override { Add(3); }
  void HandleEventMorphCharacter(const RuqEventMorphCharacter&) override { Add(5); }
  void HandleEventResetCharacterDraw(const RuqEventResetCharacterDraw&) override { Add(6); }
  void HandleEventSetMorphRegion(const RuqEventSetMorphRegion&) override { Add(7); }
  void HandleEventSetTraits(const RuqEventSetTraits& e) override {
    Add(8);
    // Copied into the listener because the event is a temporary that is gone by the time the test
    // compares the traits.
    m_traits = e.GetTraitManager().GetTraits();
  }
  void HandleEventSetWishes(const RuqEventSetWishes&) override { Add(9); }
  void HandleEventPlayAnim(const RuqEventPlayAnim&) override { Add(10); }
  std::vector<uint32_t> m_traits;

 private:
  void Add(int category) { m_log->push_back(m_name + ":" + std::to_string(category)); }
  std::string m_name;
  std::vector<std::string>* m_log;
  bool m_replies;
};

// Covers the ignored cases (a second add, null, removal of a listener that was never added) and
// both ways a listener loses its mediator. The inner block ends the mediator's life while a and b
// still exist, so b's pointer can be checked afterwards.
TEST(RuqMediatorTest, RegistrationKeepsOneEntryAndRemovalDetaches) {
  std::vector<std::string> log;
  LogListener a("a", &log), b("b", &log);
  {
    RuqMediator mediator;
    mediator.AddListener(&a);
    mediator.AddListener(&a);
    mediator.AddListener(nullptr);
    mediator.AddListener(&b);
    EXPECT_EQ(mediator.GetListeners().size(), 2u);
    EXPECT_EQ(a.GetMediator(), &mediator);
    LogListener stranger("c", &log);
    mediator.RemoveListener(&stranger);
    EXPECT_EQ(mediator.GetListeners().size(), 2u);
    mediator.RemoveListener(&a);
    EXPECT_EQ(a.GetMediator(), nullptr);
    EXPECT_EQ(mediator.GetListeners().size(), 1u);
    // Controllers 0 and 1 have a stored id, which starts at 0; number 2 is out of range and takes
    // the fallback.
    EXPECT_EQ(mediator.GetControllerFilterId(0), 0u);
    EXPECT_EQ(mediator.GetControllerFilterId(2), 0u);
    EXPECT_EQ(mediator.GetPlayerNumber(), 0);
    // Posted after a was removed, so b alone may log it, as category 3.
    mediator.PostEvent(RuqEventStoreCharacter());
  }
  // The mediator's end detaches what is still registered.
  EXPECT_EQ(b.GetMediator(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"b:3"}));
}

TEST(RuqMediatorTest, AReplyPostedDuringAPostReachesEveryListenerBeforeTheOuterPostGoesOn) {
  std::vector<std::string> log;
  LogListener state("state", &log, true), renderer("renderer", &log), scene("scene", &log),
      view("view", &log);
  // Declared after the listeners and so destroyed before them: its destructor still writes to each
  // one.
  RuqMediator mediator;
  for (LogListener* l : {&state, &renderer, &scene, &view}) mediator.AddListener(l);
  // In the log kNext prints as 0 and kSet as 2. The state listener hears kNext first and posts
  // kSet before it returns, so all four log "4:2"; then the outer loop goes on at index 1.
  // Renderer, scene and view therefore hear the answer before the question.
  mediator.PostEvent(RuqEventChangeCharacter(3, RuqEventChangeCharacter::kNext, 0, 0, false));
  EXPECT_EQ(log, (std::vector<std::string>{"state:4:0", "state:4:2", "renderer:4:2", "scene:4:2",
                                            "view:4:2", "renderer:4:0", "scene:4:0", "view:4:0"}));
}

TEST(RuqMediatorTest, EveryKindReachesItsHandlerAndTheModeGoesToTheUiDatabase) {
  RuqTestTables tables;
  // Static so that the lambda below can write it without a capture; a lambda with captures would
  // not convert to the plain function pointer in RuqServices.
  static int s_written = -1;
  // Starts from the installed services, so the quick-data function set by the tables fixture stays
  // in place and just the setter is replaced. The fixture's destructor restores the defaults at
  // the end of the test.
  RuqServices services = GetRuqServices();
  services.uidbSetInt = [](const char* name, int value) {
    if (std::string(name) == "RUQ_mode") s_written = value;
  };
  SetRuqServices(&services);
  std::vector<std::string> log;
  LogListener listener("l", &log);
  RuqMediator mediator;
  mediator.AddListener(&listener);
  RuqTukDescription description(Character::kAdultFemale);
  Simulation::TraitManager traits;
  traits.SetTraits({0x11000003u, 0x11000007u});
  Simulation::WishesManager wishes;
  // Each event is a temporary, which is enough because PostEvent returns after the last listener
  // has handled it. The posts go in ascending category order, so a handler wired to the wrong case
  // would show as a number out of sequence.
  mediator.PostEvent(RuqEventInitCharacter(description, true, 7, false));
  mediator.PostEvent(RuqEventResetCharacter(Character::kTeenMale));
  mediator.PostEvent(RuqEventChangeFocus(1, 2, 3, 4));
  mediator.PostEvent(RuqEventStoreCharacter());
  mediator.PostEvent(RuqEventChangeCharacter(0, RuqEventChangeCharacter::kSet, 1, 0, true));
  mediator.PostEvent(RuqEventMorphCharacter(1, 0.5f));
  mediator.PostEvent(RuqEventResetCharacterDraw(true, false, 2, true));
  mediator.PostEvent(RuqEventSetMorphRegion(4));
  mediator.PostEvent(RuqEventSetTraits(traits));
  mediator.PostEvent(RuqEventSetWishes(wishes));
  mediator.PostEvent(RuqEventPlayAnim(Simulation::CommodityKind(0x11000003u)));
  EXPECT_EQ(log, (std::vector<std::string>{"l:0:7", "l:1", "l:2", "l:3", "l:4:2", "l:5", "l:6",
                                            "l:7", "l:8", "l:9", "l:10"}));
  EXPECT_EQ(listener.m_traits, (std::vector<uint32_t>{0x11000003u, 0x11000007u}));
  RuqEventInitCharacter init(description, true, 7, false);
  EXPECT_EQ(init.GetTukDescription().GetSpecies(), Character::kAdultFemale);
  // Different addresses prove that the event holds its own copy of the description.
  EXPECT_NE(&init.GetTukDescription(), &description);
  mediator.SetRuqMode(2);
  EXPECT_EQ(mediator.GetRuqMode(), 2);
  // The variable started at -1, so the 2 can come from SetRuqMode's write alone.
  EXPECT_EQ(s_written, 2);
}

TEST(RuqMediatorTest, GetBodyPartFollowsTheChangeTable) {
  using E = RuqEventChangeCharacter;
  struct Case {
    int part;
    Character::eBodyPart expected;
  };
  // The cases take both ends of the two runs (1 and 23, 24 and 46), the single parts 48 to 56, and
  // numbers that belong to no range: 47, 57, 60 and -1. The part is printed on failure, since all
  // cases share one EXPECT line.
  for (const Case& c : {Case{0, Character::kHead}, Case{1, Character::kFacialFeature},
                        Case{24, Character::kFacialFeature}, Case{55, Character::kFacialFeature},
                        Case{56, Character::kFacialFeature}, Case{2, Character::kHair},
                        Case{25, Character::kHair}, Case{52, Character::kHair},
                        Case{53, Character::kHair}, Case{54, Character::kHair},
                        Case{23, Character::kStockings}, Case{46, Character::kStockings},
                        Case{48, Character::kTorso}, Case{49, Character::kLowerBody},
                        Case{50, Character::kLowerBody}, Case{51, Character::kShoes},
                        Case{47, Character::kBodyPartNone}, Case{57, Character::kBodyPartNone},
                        Case{60, Character::kBodyPartNone}, Case{-1, Character::kBodyPartNone}})
    EXPECT_EQ(E::GetBodyPart(c.part), c.expected) << c.part;
}

}  // namespace
