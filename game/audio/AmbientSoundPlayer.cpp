/*
 * Drives one ambient sound as one effect. Start picks a sample, creates the effect, derives the
 * velocity, places the sound, fixes its room and sets pan and volume before playing; Update then
 * repeats the movement and the mix. The steps hand data on through members: placement writes
 * m_position, the mix turns that into m_positionalVolume, and UpdateSoundVolume scales the result
 * for the effect. The owner supplies listeners, hour and volumes, so owner and sound have to be
 * set before Start.
 */
#include "game/audio/AmbientSoundPlayer.h"

#include <cmath>
#include <vector>

#include "base/core/EClock.h"
#include "engine/core/EEngine.h"
#include "engine/resource/ERAmbientScore.h"
#include "game/audio/AmbientScorePlayer.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cIGZSnd.h"
#include "game/audio/cTrack.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"

using namespace AmbientFields;

namespace {

constexpr float kAmbientPi = 3.14159265358979323846f;
// A tree lies within sqrt(884736), about 940 units, of a listener or is never taken.
constexpr float kFarthestTree = 884736.0f;
// The definition word that is non-zero for trees (their tree type + 1).
constexpr int kDefTreeType = 156;
// The room-bound level when no listener is in the sound's room, and the length of the fades at
// the ends of the hour range (hours).
constexpr float kOtherRoomLevel = 0.45f;
constexpr float kHourFade = 0.25f;

float AmbientDistance2(const EVec3& a, const EVec3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// a + SRand(trunc(b - a + 1)): a random value of [a, b].
float AmbientRandomIn(float a, float b) {
  // The result lies whole steps above a: for 2.5 and 5.0 the span 3.5 is cut to 3, giving 2.5, 3.5
  // or 4.5. Callers must keep b >= a, since a negative span would become a huge unsigned number.
  return a + static_cast<float>(SRand(static_cast<unsigned int>(static_cast<int>(b - a + 1.0f))));
}

float AmbientClamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

AmbientSoundPlayer::~AmbientSoundPlayer() {
  if (m_effect != nullptr) m_effect->Release();
}

bool AmbientSoundPlayer::IsFinished() const {
  return m_effect == nullptr || !m_effect->IsPlaying();
}

bool AmbientSoundPlayer::Start() {
  if (m_sound == nullptr || SampleCount(*m_sound) == 0) return false;
  const ERAmbientSound& sound = *m_sound;
  m_sample = Sample(sound, static_cast<int>(SRand(static_cast<unsigned int>(SampleCount(sound)))));
  const float now = static_cast<float>(_sysclock.GetSec());
  // A fading Stop keeps its effect, so a slot that is used again may still hold a reference to
  // drop here.
  if (m_effect != nullptr) m_effect->Release();
  m_effect = g_pSndSys != nullptr ? g_pSndSys->CreateSoundEffect(m_sample, now, false) : nullptr;
  // The slot is reused, so a sound that stands still must clear the velocity of the one before.
  if (Speed(sound) == 0) {
    m_velocityX = m_velocityY = 0.0f;
  } else {
    // The random part runs in tenths of a degree over twice the spread: heading 64 with spread 5
    // starts at 90 - 5 = 85, and SRand(101) / 10 adds 0 to 10, so the result lies between 85 and
    // 95.
    const int spread = HeadingSpread(sound);
    const float degrees =
        static_cast<float>(Heading(sound) * 360 / 255 - spread) +
        static_cast<float>(SRand(static_cast<unsigned int>(20 * spread + 1))) / 10.0f;
    const float radians = degrees * (kAmbientPi / 180.0f);
    const float speed = static_cast<float>(Speed(sound)) / 10.0f;
    m_velocityX = std::cos(radians) * speed;
    m_velocityY = std::sin(radians) * speed;
  }
  SetInitialSoundPosition();
  if ((Flags(sound) & kRoomBound) == 0) {
    m_room = -1;
  } else {
    // Room 0 is the fallback. Only the four kinds below look up the room they were placed in,
    // which is why the position has to be set first; a result of 0 or less keeps the fallback.
    m_room = 0;
    const int kind = Kind(sound);
    if (kind == 0 || kind == 1 || kind == 2 || kind == 5) {
      const int room = AmbientRoomOfPosition(m_position);
      if (room > 0) m_room = room;
    }
  }
  if (m_effect != nullptr) {
    UpdatePanAndVolume();
    m_effect->SetPan(m_pan);
    UpdateSoundVolume();
    m_effect->SetTimeToPlayAt(now);
    m_effect->Play();
  }
  return true;
}

// Both ways stop the effect, but after a fade the reference is kept until the next Start, a Stop
// without fade or the destructor releases it.
bool AmbientSoundPlayer::Stop(bool fade) {
  if (m_effect != nullptr) {
    m_effect->Stop();
    if (!fade) {
      m_effect->Release();
      m_effect = nullptr;
    }
  }
  m_room = -1;
  return true;
}

void AmbientSoundPlayer::Pause() {
  if (m_effect != nullptr) m_effect->Pause();
}

void AmbientSoundPlayer::UnPause() {
  if (m_effect != nullptr) m_effect->Unpause();
}

// The position comes first because the mix reads it; the other way round the volume would lag one
// update behind the movement.
void AmbientSoundPlayer::Update() {
  UpdateSoundPosition();
  UpdatePanAndVolume();
}

// Writes m_position only when a place is found. With no listener in reach of the box, no tree near
// enough or an unlisted kind, the former position stays.
void AmbientSoundPlayer::SetInitialSoundPosition() {
  if (m_sound == nullptr || m_owner == nullptr) return;
  const ERAmbientSound& sound = *m_sound;
  const auto& listeners = m_owner->GetListenerInfos();
  const int kind = Kind(sound);
  const int r = Radius(sound);
  // Over the listeners in order, the candidate farthest from its own listener (the first always
  // taken).
  bool found = false;
  float farthest = 0.0f;
  const auto offer = [&](const EVec3& candidate, const EVec3& listener) {
    const float d = AmbientDistance2(candidate, listener);
    if (!found || d > farthest) {
      found = true;
      farthest = d;
      m_position = candidate;
    }
  };
  if (kind == 0) {
    m_position = FirstCorner(sound);
  } else if (kind == 1 || kind == 3) {
    if (listeners.empty()) {
      // The draws are separate statements because C++ leaves the evaluation order of constructor
      // arguments open, so a seeded run could otherwise swap the axes.
      const float x = static_cast<float>(SRand(40));
      const float y = static_cast<float>(SRand(40));
      const float z = static_cast<float>(SRand(40));
      m_position = EVec3(x, y, z);
      return;
    }
    for (const auto& l : listeners) {
      const unsigned int span = static_cast<unsigned int>(2 * r + 1);
      // For r = 5, SRand(11) gives 0 to 10 and so an offset of -5 to 5. The cast to int comes
      // before the subtraction, which would wrap below zero if unsigned.
      const float x = l.position.x + static_cast<float>(static_cast<int>(SRand(span)) - r);
      const float y = l.position.y + static_cast<float>(static_cast<int>(SRand(span)) - r);
      const float z = l.position.z + static_cast<float>(static_cast<int>(SRand(span)) - r);
      offer(EVec3(x, y, z), l.position);
    }
  } else if (kind == 2 || kind == 4 || (kind >= 6 && kind <= 13)) {
    const EVec3 lo = Low(sound);
    const EVec3 hi = High(sound);
    if (listeners.empty()) {
      const float x = AmbientRandomIn(lo.x, hi.x);
      const float y = AmbientRandomIn(lo.y, hi.y);
      const float z = AmbientRandomIn(lo.z, hi.z);
      m_position = EVec3(x, y, z);
    } else if ((Flags(sound) & kFollowsListener) != 0) {
      UpdateLoopingSoundPosition();
    } else {
      const float fr = static_cast<float>(r);
      for (const auto& l : listeners) {
        // The sound goes where the box overlaps the square of half side r around the listener: box
        // x 0 to 100, listener at 95 and r = 20 give 75 to 100. An empty overlap is skipped, which
        // also keeps a negative span from AmbientRandomIn.
        const float xa = std::fmax(lo.x, l.position.x - fr);
        const float xb = std::fmin(hi.x, l.position.x + fr);
        const float ya = std::fmax(lo.y, l.position.y - fr);
        const float yb = std::fmin(hi.y, l.position.y + fr);
        if (xa > xb || ya > yb) continue;
        const float x = AmbientRandomIn(xa, xb);
        const float y = AmbientRandomIn(ya, yb);
        offer(EVec3(x, y, 10.0f), l.position);
      }
    }
  } else if (kind == 5) {
    ObjectModule* objects = GetObjectModule();
    if (objects == nullptr) return;
    // Starting at the limit lets one strict comparison both refuse trees at or beyond it and find
    // the nearest pair of tree and listener.
    float best = kFarthestTree;
    for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
      const ObjDefinition* def = o->GetDef();
      if (def == nullptr || ObjDefFields::Word(*def, kDefTreeType) == 0) continue;
      const EVec3 at = o->GetLocation().ToWorldSpace3();
      for (const auto& l : listeners) {
        const float d = AmbientDistance2(at, l.position);
        if (d < best) {
          best = d;
          m_position = at;
        }
      }
    }
  }
}

void AmbientSoundPlayer::UpdateSoundPosition() {
  m_position.x += m_velocityX * _dt;
  m_position.y += m_velocityY * _dt;
  // Following comes last, so where it sets a position, that replaces the travel just added.
  if (m_sound != nullptr && (Flags(*m_sound) & kFollowsListener) != 0) {
    UpdateLoopingSoundPosition();
  }
}

void AmbientSoundPlayer::UpdateLoopingSoundPosition() {
  if (m_sound == nullptr || m_owner == nullptr) return;
  const ERAmbientSound& sound = *m_sound;
  const auto& listeners = m_owner->GetListenerInfos();
  const int kind = Kind(sound);
  const EVec3 lo = Low(sound);
  const EVec3 hi = High(sound);
  if ((Flags(sound) & kHeardOutside) != 0) {
    // The sound belongs to the outside of the box: at a listener outside it, else on the box wall
    // nearest to a listener. Each axis offers the wall on the listener's side of the middle (the
    // lower z wall only above a floor at z0 > 0).
    bool found = false;
    float best = 0.0f;
    const auto offer = [&](float distance, const EVec3& at) {
      if (!found || distance < best) {
        found = true;
        best = distance;
        m_position = at;
      }
    };
    for (const auto& l : listeners) {
      const EVec3& p = l.position;
      // The first listener outside wins at once, even if one before it has already offered a wall.
      // A listener exactly on a wall counts as inside, at distance 0.
      if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y || p.z < lo.z || p.z > hi.z) {
        m_position = p;
        return;
      }
      if (p.x < (lo.x + hi.x) / 2.0f) {
        offer(p.x - lo.x, EVec3(lo.x, p.y, p.z));
      } else {
        offer(hi.x - p.x, EVec3(hi.x, p.y, p.z));
      }
      if (p.y < (lo.y + hi.y) / 2.0f) {
        offer(p.y - lo.y, EVec3(p.x, lo.y, p.z));
      } else {
        offer(hi.y - p.y, EVec3(p.x, hi.y, p.z));
      }
      if (p.z < (lo.z + hi.z) / 2.0f && lo.z > 0.0f) {
        offer(p.z - lo.z, EVec3(p.x, p.y, lo.z));
      } else {
        offer(hi.z - p.z, EVec3(p.x, p.y, hi.z));
      }
    }
  } else if (kind == 1 || kind == 3 || (kind >= 6 && kind <= 13)) {
    // These kinds follow the first listener alone and are not held to their box.
    if (!listeners.empty()) m_position = listeners[0].position;
  } else if (kind == 2 || kind == 4) {
    bool found = false;
    float best = 0.0f;
    for (const auto& l : listeners) {
      const EVec3& p = l.position;
      // Clamping gives the box point nearest to the listener, or the listener's own position when
      // it is inside. The smallest gap wins, and a tie stays with the earlier listener.
      const EVec3 at(AmbientClamp(p.x, lo.x, hi.x), AmbientClamp(p.y, lo.y, hi.y),
                     AmbientClamp(p.z, lo.z, hi.z));
      const float d = AmbientDistance2(at, p);
      if (!found || d < best) {
        found = true;
        best = d;
        m_position = at;
      }
    }
  }
}

void AmbientSoundPlayer::UpdatePanAndVolume() {
  if (m_sound == nullptr || m_owner == nullptr) return;
  const ERAmbientSound& sound = *m_sound;
  int volume = 0;
  int pan = 512;
  int span = 512;
  // The game-wide state (_globals) lives for the whole run, so the surround volumes are always
  // computed.
  int left = 0, right = 0, front = 0, back = 0, overall = 0;
  if (cBoxX::GetSurroundVol(m_owner, m_position, 0.0f, static_cast<float>(Radius(sound)), left,
                            right, front, back, overall)) {
    // Left 300 and right 100 give 1024 * (1 - 300 / 401), cut to 257, which is on the left of the
    // middle at 512. The added 1 prevents a division by zero when both are 0.
    pan = static_cast<int>(
        1024.0f * (1.0f - static_cast<float>(left) / static_cast<float>(left + right + 1)));
    span = static_cast<int>(
        1024.0f * (1.0f - static_cast<float>(back) / static_cast<float>(back + front + 1)));
    volume = overall;
  }
  if (m_effect != nullptr) {
    m_pan = pan;
    m_span = span;
    m_effect->SetPan(pan);
    m_effect->SetSpan(span);
  }
  const uint8_t flags = Flags(sound);
  // The factor 4 below is 1 / kHourFade, so the two must change together: an eighth of an hour
  // after the first hour, 1024 becomes 512. Equal hours mean the whole day and have no ends to
  // fade.
  if ((flags & kFollowsListener) != 0 && (flags & kNoHourFade) == 0 &&
      FirstHour(sound) != LastHour(sound)) {
    const float t = m_owner->GetTime();
    const float sinceFirst = t - static_cast<float>(FirstHour(sound));
    const float untilLast = static_cast<float>(LastHour(sound)) - t;
    if (sinceFirst >= 0.0f && sinceFirst < kHourFade) {
      volume = static_cast<int>(4.0f * static_cast<float>(volume) * sinceFirst);
    } else if (untilLast >= 0.0f && untilLast < kHourFade) {
      volume = static_cast<int>(4.0f * static_cast<float>(volume) * untilLast);
    }
  }
  if ((flags & kRoomBound) != 0) {
    bool heard = false;
    // One listener in the room is enough for the full level; with no listeners at all the sound is
    // reduced too.
    for (const auto& l : m_owner->GetListenerInfos()) heard = heard || l.room == m_room;
    if (!heard) volume = static_cast<int>(kOtherRoomLevel * static_cast<float>(volume));
  }
  m_positionalVolume = volume;
  UpdateSoundVolume();
}

void AmbientSoundPlayer::UpdateSoundVolume() {
  if (m_effect == nullptr || m_sound == nullptr || m_owner == nullptr) return;
  // Sound and score volumes count in percent, the owner's in 1024ths, and each division drops the
  // fraction: 999 at sound volume 50 is 499, score volume 80 makes it 399, and owner volume 512
  // gives 199.
  int v = m_positionalVolume * Volume(*m_sound) / 100;
  const ERAmbientScore* score = m_owner->GetAmbientScore();
  v = v * (score != nullptr ? ScoreVolume(*score) : 100) / 100;
  m_effect->SetVolume(v * m_owner->GetVolume() / 1024);
}
