/*
 * Ranks offered social actions, gives each its menu text and stack parameters, and groups
 * pre-candidates into maps by commodity and by trait. Both map builders and the text lookup read
 * the action rows of the shared social manager data, and do without them when that data is absent.
 * An entry's text runs from its own name or the localized one through token replacement, where a
 * person found by GUID supplies the full name.
 */
#include "game/simulator/social/SocialActionCandidate.h"

#include "engine/utility/Localization.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

namespace {

bool IsTraitCodeForCandidate(uint32_t trait) {
  return trait != 0 && Simulation::IsTrait(static_cast<CommodityKind>(trait));
}

BString2 WidenedForCandidate(const char* text) {
  BString2 out;
  out.assignDebug(text);
  return out;
}

const Neighbor* CandidatePersonByGUID(int32_t guid) {
  const Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}

}  // namespace

// Two different trait codes are a tie: the trait test gives false in both directions and the later
// tests are not reached. So false does not mean that the other one ranks higher.
bool SocialActionPreCandidate::HasHigherPriorityThan(const SocialActionPreCandidate& other) const {
  if (m_action != other.m_action) return m_action < other.m_action;
  if (m_trait != other.m_trait) return IsTraitCodeForCandidate(m_trait) && !IsTraitCodeForCandidate(other.m_trait);
  if (m_traitRequires != other.m_traitRequires) return m_traitRequires;
  return m_topic != nullptr && other.m_topic == nullptr;
}

void SocialActionCandidate::SetupActionParam(short params[4]) const {
  params[0] = short(m_action);
  params[1] = short(m_topic != nullptr ? m_topic->GetActiveTopicType() : 0);
  params[2] = short(m_topic != nullptr ? m_topic->GetParameterGUID() : 0);
  params[3] = short(m_parameter);
}

BString2 SocialActionCandidate::GetNameText(const Neighbor* target) const {
  BString2 text = m_name;
  if (text.empty()) {
    const SocialManagerData* data = GetSocialManagerData();
    const SocialActionData* row =
        data != nullptr ? data->GetActionQuickData().GetSocialAction(m_action) : nullptr;
    const unsigned short* name =
        row != nullptr ? localization::GetLocalizedString(int(uint32_t(row->nameKey))) : nullptr;
    // A missing row or missing string leaves the text empty, so the switch below still runs on an
    // empty text.
    if (name != nullptr) text = name;
  }
  switch (m_action) {
    case 37: case 38: case 126: case 131: case 289:
      // The replacement also gives false when the text holds no token, so these actions return an
      // empty text even with a known target if their wording lacks "$TukFullName".
      return ReplaceTukFullNameInText(target, text) ? text : BString2();
    case 40: {
      // The partner's name when there is a partner; otherwise the text stays as it is.
      const Neighbor* partner = target != nullptr ? CandidatePersonByGUID(target->GetPartnerGUID()) : nullptr;
      if (partner != nullptr && !ReplaceTukFullNameInText(partner, text)) return BString2();
      return text;
    }
    case 90: case 122: case 169: case 190: case 221: case 240: case 297: case 299: {
      // Here the name comes from the topic's subject, not from the target. Without a topic the
      // subject is null and the result is empty.
      const Neighbor* subject = m_topic != nullptr ? CandidatePersonByGUID(m_topic->GetParameterGUID())
                                                   : nullptr;
      return ReplaceTukFullNameInText(subject, text) ? text : BString2();
    }
    default:
      return text;
  }
}

void BuildCommodityActionMap(const PreCandidateSet& set, std::map<int, PreCandidateSet>& out) {
  const SocialManagerData* data = GetSocialManagerData();
  if (data == nullptr) return;
  // Entries are added to whatever the map already holds; it is not cleared first.
  for (const SocialActionPreCandidate& pre : set)
    if (!pre.GetTraitRequires())
      out[data->GetActionQuickData().GetActionCommodity(pre.GetAction())].insert(pre);
}

void BuildTraitActionMap(const PreCandidateSet& set, std::map<uint32_t, PreCandidateSet>& out) {
  const SocialManagerData* data = GetSocialManagerData();
  if (data == nullptr) return;
  for (const SocialActionPreCandidate& pre : set) {
    const SocialActionData* row = data->GetActionQuickData().GetSocialAction(pre.GetAction());
    if (row == nullptr) continue;
    // An action that requires two traits is entered under both. Zero slots are skipped, so no
    // group with key 0 arises here.
    for (uint32_t trait : row->requiredTraits)
      if (trait != 0) out[trait].insert(pre);
  }
}

bool ReplaceTokenInText(BString2& text, const BString2& token, const BString2& value) {
  // An empty token has no occurrence to replace, and searching for one could go on without end.
  if (token.empty()) return false;
  bool found = false;
  uint32_t at = text.find(token, 0);
  // With text "aXbX", token "X" and value "XX", the hit at 1 gives "aXXbX"; the search goes on at
  // 3, hits 4 and ends with "aXXbXX".
  while (at != BString2::npos) {
    found = true;
    text.replace(at, token.length(), value, 0, value.length());
    // On after the inserted value: a value that holds the token is not searched again.
    at = text.find(token, at + value.length());
  }
  return found;
}

bool ReplaceTukFullNameInText(const Neighbor* person, BString2& text) {
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  if (selector == nullptr) return false;
  BString2 name;
  selector->GetUserFullName(name);
  return ReplaceTokenInText(text, WidenedForCandidate("$TukFullName"), name);
}

}  // namespace Simulation::Socializing
