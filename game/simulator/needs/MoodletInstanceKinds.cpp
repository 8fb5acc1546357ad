/*
 * Gives certain moodlet names a type class of their own, and some of those an instance class as
 * well. MakePlainMoodletKind picks the type for a name; the type's CreateMoodletInstance then
 * builds the prototype, and the prototype's Clone builds the instances persons get. Both steps
 * must name the same instance class, or its behaviour and extra saved fields are lost on the way.
 * Kinds that remember something extend DoStream by appending their field to the base record.
 */
#include "game/simulator/needs/MoodletInstanceKinds.h"

#include "game/simulator/files/ReconBuffer.h"

namespace Simulation::Moodlets {

// Without this override the base Clone would return a plain MoodletInstance, and MakeMoodlet would
// hand persons an instance without this kind's class. The timeout copied is the instance's current
// one, not the type's.
MoodletInstance* MoodletCharitable::MoodletInstanceCharitable::Clone() const {
  return new MoodletInstanceCharitable(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
// Runs on the type while the table is built, so effect and timeout come from the tuning. The
// instance keeps this type's pointer and takes its axis from it.
MoodletInstance* MoodletCharitable::CreateMoodletInstance() {
  return new MoodletInstanceCharitable(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// m_value is not passed on: a clone starts with the member's initial value, whatever the source
// instance held.
MoodletInstance* MoodletCryingBaby::MoodletInstanceCryingBaby::Clone() const {
  return new MoodletInstanceCryingBaby(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletCryingBaby::CreateMoodletInstance() {
  return new MoodletInstanceCryingBaby(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// The base part must come first, as it holds the fields common to all instances and, before
// version 165, the name. The extra field makes this record longer than a plain one, so giving the
// name another instance class would shift everything read after it in existing saves.
void MoodletCryingBaby::MoodletInstanceCryingBaby::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  // The local is loaded from m_value before streaming so that a write has the real value, and
  // copied back afterwards so that a read takes effect. It also fixes the field at 32 bits,
  // independent of the member's type.
  int value = m_value;
  stream->Recon32(&value);
  m_value = value;
}
MoodletInstance* MoodletFeelingAnxious::MoodletInstanceFeelingAnxious::Clone() const {
  return new MoodletInstanceFeelingAnxious(GetMoodlet(), MoodletGuid(), EffectValue(),
                                           TimeoutCount());
}
MoodletInstance* MoodletFeelingAnxious::CreateMoodletInstance() {
  return new MoodletInstanceFeelingAnxious(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
MoodletInstance* MoodletFulfilled::MoodletInstanceFulfilled::Clone() const {
  return new MoodletInstanceFulfilled(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletFulfilled::CreateMoodletInstance() {
  return new MoodletInstanceFulfilled(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// m_flag is left behind here, so it has to be set on the new instance if it is wanted there.
MoodletInstance* MoodletHorrified::MoodletInstanceHorrified::Clone() const {
  return new MoodletInstanceHorrified(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletHorrified::CreateMoodletInstance() {
  return new MoodletInstanceHorrified(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// Appends one bool to the base record; it is streamed in place, with no conversion through a
// local.
void MoodletHorrified::MoodletInstanceHorrified::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  stream->ReconBool(&m_flag);
}
MoodletInstance* MoodletNegligent::MoodletInstanceNegligent::Clone() const {
  return new MoodletInstanceNegligent(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletNegligent::CreateMoodletInstance() {
  return new MoodletInstanceNegligent(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
MoodletInstance* MoodletNewStuff::MoodletInstanceNewStuff::Clone() const {
  return new MoodletInstanceNewStuff(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletNewStuff::CreateMoodletInstance() {
  return new MoodletInstanceNewStuff(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// Same layout as the crying baby's record: the base fields, then one 32-bit value.
void MoodletNewStuff::MoodletInstanceNewStuff::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  int value = m_value;
  stream->Recon32(&value);
  m_value = value;
}
MoodletInstance* MoodletScared::MoodletInstanceScared::Clone() const {
  return new MoodletInstanceScared(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletScared::CreateMoodletInstance() {
  return new MoodletInstanceScared(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// The value follows the base fields without a version check, so it is expected in records of every
// version.
void MoodletScared::MoodletInstanceScared::DoStream(ReconBuffer* stream, int version) {
  MoodletInstance::DoStream(stream, version);
  int value = m_value;
  stream->Recon32(&value);
  m_value = value;
}
MoodletInstance* MoodletStuffTaken::MoodletInstanceStuffTaken::Clone() const {
  return new MoodletInstanceStuffTaken(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletStuffTaken::CreateMoodletInstance() {
  return new MoodletInstanceStuffTaken(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}

// Makes the type object for a name, which takes ownership of the data. Only the name argument
// selects the class; the data's guid is not compared with it, yet CreateMoodletInstance gives that
// guid to the prototype, so the two must agree.
Moodlet* MakePlainMoodletKind(MoodletNames name, MoodletData* data) {
  switch (name) {
    case kMoodletAntiTv:
      return new MoodletAntiTv(data);
    case kMoodletBackache:
      return new MoodletBackache(data);
    case kMoodletBored:
      return new MoodletBored(data);
    // One of the kinds that override CreateMoodletInstance above. The class chosen here therefore
    // also decides the class of the prototype and of each clone made from it.
    case kMoodletCharitable:
      return new MoodletCharitable(data);
    case kMoodletColdShower:
      return new MoodletColdShower(data);
    case kMoodletCryingBaby:
      return new MoodletCryingBaby(data);
    case kMoodletEnjoyingSolitude:
      return new MoodletEnjoyingSolitude(data);
    case kMoodletEnjoyingTheMusic:
      return new MoodletEnjoyingTheMusic(data);
    case kMoodletFeelingAnxious:
      return new MoodletFeelingAnxious(data);
    case kMoodletFirstKiss:
      return new MoodletFirstKiss(data);
    case kMoodletFreshStart:
      return new MoodletFreshStart(data);
    case kMoodletFrightenedByVR:
      return new MoodletFrightenedByVR(data);
    case kMoodletFulfilled:
      return new MoodletFulfilled(data);
    case kMoodletHorrified:
      return new MoodletHorrified(data);
    case kMoodletInspired:
      return new MoodletInspired(data);
    case kMoodletNauseous:
      return new MoodletNauseous(data);
    case kMoodletNegligent:
      return new MoodletNegligent(data);
    case kMoodletNewCarSmell:
      return new MoodletNewCarSmell(data);
    case kMoodletNewHouse:
      return new MoodletNewHouse(data);
    case kMoodletNewStuff:
      return new MoodletNewStuff(data);
    case kMoodletPlaguedByNature:
      return new MoodletPlaguedByNature(data);
    case kMoodletPowerStudy:
      return new MoodletPowerStudy(data);
    case kMoodletRejectedByEx:
      return new MoodletRejectedByEx(data);
    case kMoodletRejectedFirstKiss:
      return new MoodletRejectedFirstKiss(data);
    case kMoodletScared:
      return new MoodletScared(data);
    case kMoodletStuffTaken:
      return new MoodletStuffTaken(data);
    case kMoodletStuffed:
      return new MoodletStuffed(data);
    case kMoodletSugarRush:
      return new MoodletSugarRush(data);
    case kMoodletTastesLikeFridge:
      return new MoodletTastesLikeFridge(data);
    case kMoodletTheatreMusic:
      return new MoodletTheatreMusic(data);
    case kMoodletTiredFromMoving:
      return new MoodletTiredFromMoving(data);
    case kMoodletTooManyPeople:
      return new MoodletTooManyPeople(data);
    case kMoodletUnevenCooking:
      return new MoodletUnevenCooking(data);
    case kMoodletVRNausea:
      return new MoodletVRNausea(data);
    case kMoodletWitnessedDivorce:
      return new MoodletWitnessedDivorce(data);
    // Null means the name has no kind here, as with kMoodletTranquil. The data has not been
    // touched then and still belongs to the caller, who must use it for another type or free it.
    default:
      return nullptr;
  }
}

}  // namespace Simulation::Moodlets
