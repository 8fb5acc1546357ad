/*
 * Builds the moodlet kinds for relationships and conversations, and gives them their effects on
 * the person. The factory at the end picks a class for a name, SetTunables fills that kind's
 * multipliers, and CreateMoodletInstance makes the instances that carry per-person fields.
 * OnAddition and OnRemoval then act through the moodlet manager's person: they change social
 * desires, romantic contact, topics or the instance's own effect. DoStream extends the base record
 * with a short tail for the kinds that remember something, and the order of that tail is the save
 * format.
 */
#include "game/simulator/needs/MoodletSocialKinds.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/MoodletKindRules.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"

namespace Simulation::Moodlets {

namespace {

constexpr float kSocialKindsBetrayalDesire = 3000.0f;
constexpr int kSocialKindsBetrayalHours = 48;
constexpr uint32_t kSocialKindsTraitEnemyLover = 0x11000022,
                   kSocialKindsTraitWinnerTalker = 0x1100001E;
constexpr int kSocialKindsWinnerTopic = 47, kSocialKindsRudeAwakeningTopic = 228;
constexpr MoodletNames kSocialKindsEngagedFollow = MoodletNames(149);
constexpr int32_t kSocialKindsRomanceAmount = 200, kSocialKindsRomanceInterval = 60;
constexpr float kSocialKindsRomanceMultiplier = 2.0f;
constexpr float kSocialKindsConsoleMultiplier = 0.5f;
constexpr float kSocialKindsOffendedMultiplier = 1.5f;

// The other person of each of the person's relationships (in map order) in which the person was
// betrayed. While the betrayed moodlet is being removed it is no longer in the person's list, yet
// it still counts: a betrayal of fewer than 48 hours back holds then.
template <typename Visit>
void SocialKindsForEachBetrayer(Neighbor* person, bool leaving, Visit visit) {
  // No person, no relationship manager or no map for the person simply means that nobody is
  // visited, so callers need no checks of their own for these cases.
  const Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (person == nullptr || relationships == nullptr) return;
  const Socializing::TukRelationships* map = relationships->GetTukRelationships(person);
  if (map == nullptr) return;
  for (const auto& [guid, relationship] : *map) {
    if (relationship == nullptr) continue;
    const Socializing::LongTermRelationship* ltr = relationship->GetLTR();
    bool betrayed = ltr->WasTukBetrayed(person);
    if (!betrayed && leaving) {
      // Zero stands for no recorded betrayal; without that test, an early game clock would make
      // everyone look like a recent betrayer. The division drops part hours: 172799 seconds give
      // 47 and still count, 172800 give 48 and don't.
      const int32_t when = ltr->GetBetrayalTime(person);
      betrayed = when != 0 && (int64_t(GameTime::Now().GetSecondsSinceEpoch()) - when) /
                                      GameTime::SecondsInAnHour <
                                  kSocialKindsBetrayalHours;
    }
    if (betrayed) visit(relationship->GetOtherTuk(person));
  }
}

// Null when the manager has no person; callers test the result before they walk the relationships.
Socializing::SocialManager* SocialKindsSocialManager(const MoodletManager* manager) {
  Neighbor* person = KindRules::Person(manager);
  return person != nullptr ? person->GetSocialManager() : nullptr;
}

// Integer and flag tails of the instance records: each int32 as a 32-bit value, each flag as one
// byte.
void SocialKindsStreamInt(ReconBuffer* stream, int32_t* value) {
  // The local copy serves both directions: when writing it carries the value out, and when reading
  // it brings the streamed number back to be stored.
  int v = *value;
  stream->Recon32(&v);
  *value = v;
}

}  // namespace

// --- betrayed ---

MoodletInstance* MoodletBetrayed::MoodletInstanceBetrayed::Clone() const {
  // Passes on only the moodlet, name, effect and remaining timeout. The betrayer stays at its
  // default of 0 in the copy, so code that needs it there must set it again.
  return new MoodletInstanceBetrayed(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
void MoodletBetrayed::MoodletInstanceBetrayed::DoStream(ReconBuffer* stream, int version) {
  // The base part goes first and the tail after it. Reading and writing both run through here, so
  // a changed order or width would shift everything that follows in the record.
  MoodletInstance::DoStream(stream, version);
  SocialKindsStreamInt(stream, &m_betrayingTuk);
}
MoodletInstance* MoodletBetrayed::CreateMoodletInstance() {
  // A new instance starts from the kind's full timeout, whereas Clone takes the count the instance
  // has at that moment.
  return new MoodletInstanceBetrayed(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
void MoodletBetrayed::OnAddition(MoodletManager* manager, MoodletInstance*) {
  Socializing::SocialManager* social = SocialKindsSocialManager(manager);
  if (social == nullptr) return;
  // With leaving false, WasTukBetrayed alone decides who is a betrayer. The relationships are
  // walked afresh, and the GUID stored in the instance plays no part.
  SocialKindsForEachBetrayer(KindRules::Person(manager), false, [social](Neighbor* other) {
    social->AddShortTermDesireToSocializeWith(other, kSocialKindsBetrayalDesire);
  });
}
void MoodletBetrayed::OnRemoval(MoodletManager* manager, MoodletInstance*) {
  Socializing::SocialManager* social = SocialKindsSocialManager(manager);
  if (social == nullptr) return;
  // Leaving is true because WasTukBetrayed may no longer hold at this point; the 48-hour test then
  // still finds the betrayers whose desire has to be taken back.
  SocialKindsForEachBetrayer(KindRules::Person(manager), true, [social](Neighbor* other) {
    social->RemoveShortTermDesireToSocializeWith(other);
  });
}

// --- creeped out, enemy, my love ---

MoodletInstance* MoodletCreepedOut::MoodletInstanceCreepedOut::Clone() const {
  return new MoodletInstanceCreepedOut(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
void MoodletCreepedOut::MoodletInstanceCreepedOut::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  SocialKindsStreamInt(stream, &m_creepyTuk);
}
MoodletInstance* MoodletCreepedOut::CreateMoodletInstance() {
  return new MoodletInstanceCreepedOut(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}

MoodletInstance* MoodletEnemy::MoodletInstanceEnemy::Clone() const {
  return new MoodletInstanceEnemy(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
void MoodletEnemy::MoodletInstanceEnemy::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  SocialKindsStreamInt(stream, &m_value);
}
MoodletInstance* MoodletEnemy::CreateMoodletInstance() {
  return new MoodletInstanceEnemy(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// A person who likes having enemies enjoys them.
void MoodletEnemy::OnAddition(MoodletManager* manager, MoodletInstance* instance) {
  // Flips the sign of this one instance, so -20 becomes 20, and leaves the kind's own value alone.
  // A second call on the same instance would flip it back.
  if (instance != nullptr && KindRules::PersonHasTrait(manager, kSocialKindsTraitEnemyLover))
    instance->EffectValue(-instance->EffectValue());
}

MoodletInstance* MoodletMyLove::MoodletInstanceMyLove::Clone() const {
  return new MoodletInstanceMyLove(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
void MoodletMyLove::MoodletInstanceMyLove::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  SocialKindsStreamInt(stream, &m_value);
}
MoodletInstance* MoodletMyLove::CreateMoodletInstance() {
  return new MoodletInstanceMyLove(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}

// --- heart broken, mourning, offended ---

MoodletInstance* MoodletHeartBroken::MoodletInstanceHeartBroken::Clone() const {
  return new MoodletInstanceHeartBroken(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
void MoodletHeartBroken::MoodletInstanceHeartBroken::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  // The tail is four bytes of number and then two flags. Reading relies on this order, and the
  // mourning record uses the same one.
  SocialKindsStreamInt(stream, &m_value);
  stream->ReconBool(&m_flag);
  stream->ReconBool(&m_hasBeenConsoled);
}
MoodletInstance* MoodletHeartBroken::CreateMoodletInstance() {
  return new MoodletInstanceHeartBroken(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// Consoling code multiplies the applied effect by this factor, so 0.5 halves the moodlet.
void MoodletHeartBroken::SetTunables() { m_consoleMultiplier = kSocialKindsConsoleMultiplier; }

MoodletInstance* MoodletMourning::MoodletInstanceMourning::Clone() const {
  return new MoodletInstanceMourning(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
void MoodletMourning::MoodletInstanceMourning::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  SocialKindsStreamInt(stream, &m_value);
  stream->ReconBool(&m_flag);
  stream->ReconBool(&m_hasBeenConsoled);
}
MoodletInstance* MoodletMourning::CreateMoodletInstance() {
  return new MoodletInstanceMourning(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
void MoodletMourning::SetTunables() { m_consoleMultiplier = kSocialKindsConsoleMultiplier; }

void MoodletOffended::SetTunables() { m_negativeSocialMultiplier = kSocialKindsOffendedMultiplier; }

// --- romance ---

void MoodletRomance::SetTunables() {
  // These fields are zero after construction, so this must run before the first UpdateSTC for the
  // romance amount and interval to count.
  m_romanceAmount = kSocialKindsRomanceAmount;
  m_romanceIntervalMinutes = kSocialKindsRomanceInterval;
  m_romanceMultiplier = kSocialKindsRomanceMultiplier;
}
void MoodletRomance::UpdateSTC(MoodletManager* manager) {
  // Passes the moodlet's own name along, so one routine can serve the first romance, just married
  // and newly engaged kinds.
  UpdateRomanticSTC(manager, MoodletGuid(), m_romanceAmount, m_romanceIntervalMinutes);
}
void MoodletRomance::OnAddition(MoodletManager* manager, MoodletInstance*) { UpdateSTC(manager); }

void MoodletNewlyEngaged::OnAddition(MoodletManager* manager, MoodletInstance* instance) {
  // The override hides the shared romance step, so it is called by hand; without it a new
  // engagement would give no romantic contact on arrival.
  MoodletRomance::OnAddition(manager, instance);
  KindRules::RemoveAll(manager, {kSocialKindsEngagedFollow});
}

// --- topics ---

void MoodletWinner::OnAddition(MoodletManager* manager, MoodletInstance*) {
  // The greatest and virtual reality victory kinds inherit this, so the trait decides for them too
  // whether the topic comes.
  if (KindRules::PersonHasTrait(manager, kSocialKindsTraitWinnerTalker))
    KindRules::AddTopic(manager, kSocialKindsWinnerTopic);
}
void MoodletRudeAwakening::OnAddition(MoodletManager* manager, MoodletInstance*) {
  // Unlike the winner's topic, this one comes whatever traits the person has.
  KindRules::AddTopic(manager, kSocialKindsRudeAwakeningTopic);
}

// Returns a new object that the caller must own. Its multipliers are still zero until SetTunables
// runs. A new kind needs a case here, or its name falls to the default and yields null.
Moodlet* MakeSocialMoodletKind(MoodletNames name, MoodletData* data) {
  switch (name) {
    case kMoodletBetrayed:
      return new MoodletBetrayed(data);
    case kMoodletCreepedOut:
      return new MoodletCreepedOut(data);
    case kMoodletEnemy:
      return new MoodletEnemy(data);
    case kMoodletFirstRomance:
      return new MoodletFirstRomance(data);
    case kMoodletHeartBroken:
      return new MoodletHeartBroken(data);
    case kMoodletIAmTheGreatest:
      return new MoodletIAmTheGreatest(data);
    case kMoodletJustMarried:
      return new MoodletJustMarried(data);
    case kMoodletMourning:
      return new MoodletMourning(data);
    case kMoodletMyLove:
      return new MoodletMyLove(data);
    case kMoodletNewlyEngaged:
      return new MoodletNewlyEngaged(data);
    case kMoodletOffended:
      return new MoodletOffended(data);
    case kMoodletRudeAwakening:
      return new MoodletRudeAwakening(data);
    case kMoodletVRVictory:
      return new MoodletVRVictory(data);
    case kMoodletWinner:
      return new MoodletWinner(data);
    default:
      return nullptr;
  }
}

}  // namespace Simulation::Moodlets
