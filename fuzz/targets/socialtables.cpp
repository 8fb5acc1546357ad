// The social tuning in one loaded quick-data image: the long-term and short-term tables, the six
// social data tables and the rules' two sides are indexed, and the look-ups and a rule search
// between two persons give only rows, lists and texts that lie inside the image.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"

namespace {

using namespace Simulation::Socializing;

// A null row passes, since a look-up may find nothing. Only the row's own bytes are checked here;
// lists and texts it refers to need the two helpers below.
void SocialInside(const ERQuickdata& image, const void* at, uint64_t bytes, const char* what) {
  if (at != nullptr && !Simulation::SpanInImage(image, at, bytes)) FuzzFail(what);
}

// The list's header is part of a row, so the row itself has to be checked first.
template <typename T>
void SocialVectorInside(const ERQuickdata& image, const VECTOR<T>& list, const char* what) {
  if (!Simulation::VectorInImage(image, list)) FuzzFail(what);
}

// An empty text passes; otherwise a null from TextInImage means that the text does not lie inside
// the image.
void SocialTextInside(const ERQuickdata& image, const RelPtr<const char>& text, const char* what) {
  if (text && Simulation::TextInImage(image, text.get()) == nullptr) FuzzFail(what);
}

// Two grown-ups of a town, in a simulator world, kept for the whole run.
struct SocialWorld {
  // The order of the ids fixes the order of the slots: Person(0) has GUID 100 and Person(1) has
  // 200.
  SocialWorld() {
    for (int32_t guid : {100, 200}) {
      auto* person = new Neighbor(Neighbor::kAdult);
      person->SetGUID(guid);
      town.GetNeighborList().Slots().push_back(person);
    }
  }
  Neighbor* Person(int i) { return town.GetNeighborList().Slots()[size_t(i)]; }
  // Declared before the town, so the world is constructed first and destroyed last.
  SimulatorTestWorld world;
  Neighborhood town;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built at the first input and shared by every later one, so relationships made for these
  // persons are deleted again before an input ends.
  static SocialWorld s_world;
  FuzzFile file(std::vector<uint8_t>(data, data + size));
  ERQuickdata image;
  // Leaves before any global or static table is set, so there is nothing to tear down.
  if (!image.Load(&file, 0, uint32_t(size))) return 0;
  auto tables = std::make_unique<SocialManagerData>(&image);
  // The global only borrows the tables; the unique_ptr owns them, so the global is cleared before
  // they go.
  Globs::pSocialManagerData = tables.get();
  auto relationships = std::make_unique<RelationshipManager>();
  relationships->CreateDataStructures(&image);
  SocialRuleManager::CreateDataStructures(&image);

  for (int state = 0; state <= 18; ++state)
    SocialInside(image,
                 relationships->GetLongTermRelationshipQuickData()->GetLTRData(LTR::Names(state)),
                 sizeof(SocialLTRData), "a long-term state's row lies outside the image");
  const ShortTermContextQuickData& stc = *relationships->GetShortTermContextQuickData();
  for (auto it = stc.STCDataMapBegin(); it != stc.STCDataMapEnd(); ++it)
    SocialInside(image, it->second.row, sizeof(SocialSTCData), "a context's row lies outside");
  // Each code is also scored against its mirror, such as 3 with 7 or 5 with itself. The score is
  // dropped, as the look-up is made only for its reads.
  for (int code = 0; code <= 10; ++code) {
    SocialInside(image, tables->GetCommodityDefQuickData().GetSocialCommodityDef(code),
                 sizeof(SocialCommodityDefData), "a commodity's row lies outside the image");
    (void)tables->GetCommodityTabQuickData().GetSocialScoreFromCommodityTab(code, 10 - code);
  }
  for (int action : {0, 1, 10, 20, 30, 362, 363}) {
    SocialInside(image, tables->GetActionQuickData().GetSocialAction(action),
                 sizeof(SocialActionData), "an action's row lies outside the image");
    SocialInside(image, tables->GetActiveTopicQuickData().GetActiveTopicData(action),
                 sizeof(SocialActiveTopicData), "a topic's row lies outside the image");
    for (int ltr = 0; ltr <= 18; ++ltr) {
      // The row is checked before its lists, because the list headers are read out of it.
      if (const SocialATActionData* row = tables->GetATActionQuickData().GetATAction(action, ltr)) {
        SocialInside(image, row, sizeof *row, "a topic's actions lie outside the image");
        SocialVectorInside(image, row->ownTopicActions, "a topic's action list lies outside");
        SocialVectorInside(image, row->otherTopicActions, "a topic's action list lies outside");
      }
      // The remainder keeps the context within 0 to 23: 30 becomes 6, 362 becomes 2 and 363
      // becomes 3.
      if (const SocialSTCActionData* row =
              tables->GetSTCActionQuickData().GetSTCAction(action % 24, ltr)) {
        SocialInside(image, row, sizeof *row, "a context's actions lie outside the image");
        SocialVectorInside(image, row->actorSideActions, "a context's action list lies outside");
      }
    }
  }
  // These static maps are walked directly, so rows that the search further down never picks are
  // checked too.
  for (const auto& [action, byCommodity] : SocialRuleManager::smLHSData)
    for (const auto& [commodity, rows] : byCommodity)
      for (const SocialLHSData* row : rows) {
        SocialInside(image, row, sizeof *row, "a rule's row lies outside the image");
        SocialVectorInside(image, row->actorTraits, "a rule's trait list lies outside");
        SocialTextInside(image, row->testName, "a rule's test name lies outside the image");
        SocialTextInside(image, row->actorAges, "a rule's ages lie outside the image");
      }
  for (const auto& [action, byCommodity] : SocialRuleManager::smRHSData)
    for (const auto& [commodity, row] : byCommodity) {
      SocialInside(image, row, sizeof *row, "a reaction's row lies outside the image");
      SocialVectorInside(image, row->actorLoopAnims, "a reaction's loops lie outside the image");
      // The list's storage was checked just above, so its entries can be read here; each entry
      // then refers to a text of its own.
      for (const RelPtr<const char>& loop : row->actorLoopAnims)
        SocialTextInside(image, loop, "a reaction's loop animation lies outside the image");
      SocialTextInside(image, row->afterCallback, "a reaction's callback lies outside the image");
    }

  // A relationship lives through a few interactions, and rules are searched for it.
  Neighbor* a = s_world.Person(0);
  Neighbor* b = s_world.Person(1);
  Relationship* r = relationships->GetRelationship(a, b, true);
  r->GetSTC()->Update(a, b, Commodity::kFriendly, 60.0f);
  r->GetLTR()->UpdateLiking(45.0f);
  r->GetLTR()->AddInteractionFlag(0x2002);
  r->TryForceChangeState(LTR::kSpouse);
  // The persons change places here: b comes first, unlike in the update above.
  r->GetSTC()->UpdateOnApologize(b, a);
  for (int action : {0, 1, 10, 20, 30, 362}) {
    const SocialRule rule = SocialRuleManager::FindMostSuitableRule(a, b, action, nullptr);
    // A search without a match may give a null row, which the helper lets through.
    SocialInside(image, rule.GetLHS(), sizeof(SocialLHSData), "a chosen rule lies outside");
    (void)rule.IsSocialAccepted();
  }
  // From here on r must not be used. The persons outlive this input, while the relationships and
  // the image do not.
  relationships->DeleteTukRelationships(a);
  // The rules and relationships go while the global still points at live tables. On return the
  // tables are destroyed before the image they were built on, as locals go in reverse order.
  SocialRuleManager::DestroyDataStructures();
  relationships.reset();
  Globs::pSocialManagerData = nullptr;
  return 0;
}
