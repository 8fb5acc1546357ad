// The primitives of the world object that query or set its surroundings: the room and weather
// effects (opcode 52), the object check (53), the distance (11) and the direction (12) to the stack
// object.
#include <cstdint>

#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/PersonRelations.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/weather/service/WeatherService.h"

namespace {

// Operand words are stored high byte first and are signed: 0x01 0x02 gives 258, and 0xFF 0xFE
// gives -2.
short QueryPrimWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// Room effect record.
enum : int {
  // Byte offsets into the operands. The owners are single signed bytes, while the two data entries
  // are words and so take up 4 to 5 and 6 to 7.
  kQueryEffect = 0,
  kQueryEffectFlags = 1,
  kQueryParm0Owner = 2,
  kQueryParm1Owner = 3,
  kQueryParm0Data = 4,
  kQueryParm1Data = 6,
};
constexpr uint8_t kQueryFlagNotRoom = 0x1;
constexpr uint8_t kQueryFlagUseTargetRoom = 0x2;
constexpr int kQueryLastEffect = 24;
// Trees work in whole numbers, so fractions are scaled: an intensity of 256 means 0.5, and a
// weather value of 250 means 0.25.
constexpr float kQueryIntensityUnit = 512.0f;
constexpr float kQueryWeatherUnit = 1000.0f;
constexpr int kQueryColourChannels = 3;
constexpr int kQueryLevels = 5;
constexpr int kQueryDirections = 8;
constexpr int kQueryCloudLevels = 3;

// Whether the effect reads parameter 0, and parameter 1.
bool QueryEffectReadsParm0(int effect) {
  switch (effect) {
    case 0:
    case 1:
    case 6:
    case 8:
    case 10:
    case 12:
    case 14:
    case 16:
    case 18:
    case 20:
    case 24:
      return true;
    default:
      return false;
  }
}
bool QueryEffectReadsParm1(int effect) { return effect == 1 || effect == 6; }

// A parameter that must lie in [0, limit): negative values are refused as too large ones are.
bool QueryParmInRange(float value, int limit) { return value >= 0.0f && value < limit; }

// Object check kinds.
enum : short {
  // These numbers are compared with the operand word directly, so they are part of the tree format
  // and can't be renumbered freely.
  kCheckDirectlyControlled = 0,
  kCheckExists = 1,
  kCheckIsPerson = 2,
  kCheckHasRecord = 3,
  kCheckCountRelationships = 4,
  kCheckSelectedWithoutInteractor = 5,
  kCheckInWorld = 6,
};
constexpr short kCheckFirstRelationshipType = 1;
constexpr short kCheckLastRelationshipType = 9;

// Distance and direction: the "from" operand by default is this object's data field 11.
constexpr short kQueryDefaultFromOwner = cXObject::kOwnerMyData;
constexpr short kQueryDefaultFromData = 11;
// Without this flag the owner and data bytes in the operands are ignored and the defaults above
// apply.
constexpr uint8_t kQueryFromGiven = 0x1;
constexpr uint8_t kQueryIn16ths = 0x2;

}  // namespace

// Returns null when no hook is installed; TryRoomEffect treats that the same way as a room that
// doesn't exist.
RoomManager* cXObject::GetAssociatedRoomManager() const {
  if (sWorldHooks.roomManagerAt == nullptr) return nullptr;
  return sWorldHooks.roomManagerAt(m_location.ToWorldSpace3Inverted());
}

// Works in a fixed order: choose the room, read the parameters, check the room, then apply the
// effect. The room check covers the weather effects too, so they fail with kErrNoSuchRoom when the
// room is missing, although they don't use it. Results go to temp 0, and for effect 5 also to temp
// 1.
int cXObject::TryRoomEffect(StackElem* frame, const uint8_t* operands) {
  const int effect = operands[kQueryEffect];
  const uint8_t flags = operands[kQueryEffectFlags];
  int room = GetRoom();
  if ((flags & kQueryFlagUseTargetRoom) != 0) {
    // If the stack object doesn't exist, the room stays this object's own and no error is raised.
    if (cXObject* target = GetObjectFromID(frame->GetStackObject())) room = target->GetRoom();
  }
  short value0 = 0;
  short value1 = 0;
  if (QueryEffectReadsParm0(effect) && InterpValue(static_cast<int8_t>(operands[kQueryParm0Owner]),
                                                   QueryPrimWord(operands, kQueryParm0Data),
                                                   nullptr, nullptr, &value0, nullptr) != 1)
    return kTreeError;
  if (QueryEffectReadsParm1(effect) && InterpValue(static_cast<int8_t>(operands[kQueryParm1Owner]),
                                                   QueryPrimWord(operands, kQueryParm1Data),
                                                   nullptr, nullptr, &value1, nullptr) != 1)
    return kTreeError;
  const float p0 = value0;
  const float p1 = value1;
  RoomManager* rooms = GetAssociatedRoomManager();
  if (rooms == nullptr || rooms->GetRoom(static_cast<unsigned char>(room)) == nullptr) {
    RaiseError(kErrNoSuchRoom);
    return kTreeError;
  }
  // An unknown effect gives false, not an error, but only after the room has been found.
  if (effect > kQueryLastEffect) return kTreeFalse;
  const bool notRoom = (flags & kQueryFlagNotRoom) != 0;
  // Raises the error and returns kTreeError in one go, so that a case can refuse its parameter
  // with a single return.
  auto outOfRange = [this] {
    RaiseError(kErrBadBitNumber);
    return kTreeError;
  };
  switch (effect) {
    case 0:
      rooms->SetRoomIntensityScale(room, notRoom, p0 / kQueryIntensityUnit);
      return kTreeTrue;
    case 1:
      if (!QueryParmInRange(p0, kQueryColourChannels)) return outOfRange();
      rooms->SetRoomIntensityColorScale(room, notRoom, static_cast<int>(p0),
                                        p1 / kQueryIntensityUnit);
      return kTreeTrue;
    // Accepted and answered with true, but nothing is changed.
    case 3:
    case 4:
    case 22:
      return kTreeTrue;
    case 21:
      m_temps[0] = 1000;
      return kTreeTrue;
    default:
      break;
  }
  // The weather effects. Without a weather manager there is no weather: reads give 0 and settings
  // are dropped, after the same range tests.
  WeatherService* weather = GetWeatherService();
  switch (effect) {
    case 2:
      if (weather != nullptr) weather->TriggerLightningEffect();
      break;
    case 5:
      m_temps[0] = static_cast<short>(weather != nullptr ? weather->GetWeatherState() : 0);
      m_temps[1] =
          static_cast<short>(weather != nullptr ? weather->GetWeatherStateSequenceNumber() : 0);
      break;
    case 6: {
      if (!QueryParmInRange(p0, WeatherService::kNumWeatherStates)) return outOfRange();
      const char* name = WeatherService::ms_szWeatherStateNames[static_cast<int>(p0)];
      // Without a service the count is 0, so the range test below refuses every p1. That is what
      // guarantees a non-null weather for the SetWeatherState call, which has no test of its own.
      const int sequences = weather != nullptr ? weather->GetNumWeatherSequences(name) : 0;
      if (!QueryParmInRange(p1, sequences)) return outOfRange();
      weather->SetWeatherState(name, static_cast<int>(p1), false);
      break;
    }
    case 7:
      // The level counts only while it rains; a level left set in the service reads as 0 when it
      // doesn't.
      m_temps[0] = static_cast<short>(
          weather != nullptr && weather->IsRaining() ? weather->GetRainLevel() : 0);
      break;
    case 8:
      if (!QueryParmInRange(p0, kQueryLevels)) return outOfRange();
      if (weather != nullptr) weather->SetRainLevel(static_cast<int>(p0));
      break;
    case 9:
      m_temps[0] = static_cast<short>(
          weather == nullptr || weather->IsWindDisabled() ? 0 : weather->GetWindLevel());
      break;
    case 10:
      if (!QueryParmInRange(p0, kQueryLevels)) return outOfRange();
      if (weather != nullptr) weather->SetWindLevel(static_cast<int>(p0));
      break;
    case 11:
      // The cast drops the fraction, so a speed of 7.9 reads as 7.
      m_temps[0] = static_cast<short>(weather != nullptr ? weather->GetWindSpeed() : 0.0f);
      break;
    case 12:
      if (!QueryParmInRange(p0, WeatherService::MAX_WIND_SPEED)) return outOfRange();
      if (weather != nullptr) weather->SetWindSpeed(p0);
      break;
    case 13:
      // Trees see the wind as one of eight direction numbers and the service as a world vector;
      // this effect and 14 convert in opposite directions.
      m_temps[0] = static_cast<short>(
          weather != nullptr
              ? GetObjectDirectionFromWorldDirectionVector(weather->GetWindDirection())
              : 0);
      break;
    case 14:
      if (!QueryParmInRange(p0, kQueryDirections)) return outOfRange();
      if (weather != nullptr)
        weather->SetWindDirection(
            GetWorldDirectionVectorFromObjectDirection(static_cast<short>(p0)));
      break;
    case 15:
      // Scaled before the cast; the other way round, a level of 0.25 would be cut to 0 instead of
      // giving 250.
      m_temps[0] = static_cast<short>(
          weather != nullptr ? weather->GetGloomLevel() * kQueryWeatherUnit : 0.0f);
      break;
    case 16:
      // Gloom and fog have no range test here, so negative values and values above 1000 reach the
      // service as they are.
      if (weather != nullptr) weather->SetGloomLevel(p0 / kQueryWeatherUnit);
      break;
    case 17:
      m_temps[0] = static_cast<short>(
          weather != nullptr ? weather->GetFogIntensity() * kQueryWeatherUnit : 0.0f);
      break;
    case 18:
      if (weather != nullptr) weather->SetFogIntensity(p0 / kQueryWeatherUnit);
      break;
    case 19:
      m_temps[0] = static_cast<short>(weather != nullptr ? weather->GetCloudLevel() : 0);
      break;
    case 20:
      if (!QueryParmInRange(p0, kQueryCloudLevels)) return outOfRange();
      if (weather != nullptr) weather->SetCloudLevel(static_cast<int>(p0));
      break;
    case 23:
      m_temps[0] = weather != nullptr && weather->GetWeatherCanChange() ? 1 : 0;
      break;
    case 24:
      if (weather != nullptr) weather->SetWeatherCanChange(p0 != 0.0f);
      break;
    default:
      break;
  }
  return kTreeTrue;
}

// The operands hold the data word, the owner word and the kind of check, in that order. An ID that
// matches no object isn't an error: the checks simply answer false, except for the two that don't
// need the object, the record lookup and the relationship count.
int cXObject::TryCheckObject(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  short id = -1;
  if (InterpValue(QueryPrimWord(operands, 2), QueryPrimWord(operands, 0), nullptr, nullptr, &id,
                  nullptr) != 1)
    return kTreeError;
  cXObject* object = GetObjectFromID(id);
  const PresentationHooks& hooks = sPresentationHooks;
  auto selected = [&hooks](const cXObject* o) {
    return o != nullptr && o->IsPerson() && hooks.isSelectedPerson != nullptr &&
           hooks.isSelectedPerson(o);
  };
  // A missing hook counts as nobody steering, so kCheckSelectedWithoutInteractor can still be true
  // while kCheckDirectlyControlled can't.
  auto interactor = [&hooks] {
    return hooks.directInteractor != nullptr ? hooks.directInteractor(0)
                                             : PresentationHooks::kNoDirectInteractor;
  };
  bool result = false;
  switch (QueryPrimWord(operands, 4)) {
    case kCheckDirectlyControlled:
      result = selected(object) && interactor() == PresentationHooks::kDirectManual;
      break;
    case kCheckExists:
      result = object != nullptr;
      break;
    case kCheckIsPerson:
      result = object != nullptr && object->IsPerson();
      break;
    case kCheckHasRecord: {
      PersonRelations* relations = sPrimitiveHooks.relations;
      // Looks up the ID itself rather than the object, so a person who has a record but no object
      // at the moment is still found.
      result = relations != nullptr && relations->FindNeighborByID(id) != nullptr;
      break;
    }
    case kCheckCountRelationships: {
      // Temp 0 is both input and output: it holds the type (1 to 9) on entry and the count
      // afterwards, so the type must be read before the count is stored. Running the check twice
      // without setting temp 0 again would use the count as a type.
      const short type = m_temps[0];
      if (type < kCheckFirstRelationshipType || type > kCheckLastRelationshipType) {
        RaiseError(kErrOperandOutOfRange);
        return kTreeError;
      }
      Neighbor* record = object != nullptr && object->IsPerson() ? object->GetNeighbor() : nullptr;
      PersonRelations* relations = sPrimitiveHooks.relations;
      m_temps[0] = static_cast<short>(record != nullptr && relations != nullptr
                                          ? relations->CountRelationshipsOfType(record, type)
                                          : 0);
      // True even when the count is 0; the tree has to look at temp 0 for the answer.
      result = true;
      break;
    }
    case kCheckSelectedWithoutInteractor:
      result = selected(object) && interactor() == PresentationHooks::kNoDirectInteractor;
      break;
    case kCheckInWorld:
      result = object != nullptr && object->IsInWorld();
      break;
    default:
      break;
  }
  return result ? kTreeTrue : kTreeFalse;
}

int cXObject::TryDistanceTo(StackElem* frame, const uint8_t* operands) {
  // Taken as unsigned so that one comparison catches both ends: an index of -1 becomes 65535 and
  // is refused.
  const uint16_t temp = static_cast<uint16_t>(QueryPrimWord(operands, 0));
  if (temp >= kNumTemps) {
    RaiseError(kErrBadTempIndex);
    return kTreeError;
  }
  const uint8_t flags = operands[2];
  const bool given = (flags & kQueryFromGiven) != 0;
  const short owner = given ? static_cast<int8_t>(operands[3]) : kQueryDefaultFromOwner;
  const short data = given ? QueryPrimWord(operands, 4) : kQueryDefaultFromData;
  short fromID = 0;
  if (InterpValue(owner, data, nullptr, nullptr, &fromID, nullptr) != 1) return kTreeError;
  cXObject* from = GetObjectFromID(fromID);
  cXObject* target = GetObjectFromID(frame->GetStackObject());
  // A missing object at either end is a valid answer here, a distance of -1 with a true result,
  // whereas TryDirectionTo raises an error in the same situation.
  if (from == nullptr || target == nullptr) {
    m_temps[temp] = -1;
    return kTreeTrue;
  }
  const float distance = (flags & kQueryIn16ths) != 0
                             ? from->CalcShortDistanceIn16thsOfTiles(target)
                             : from->CalcShortDistance(target);
  // Whole tiles lose their fraction here, so 2.75 tiles is stored as 2; in sixteenths the same
  // distance is 44.
  m_temps[temp] = static_cast<short>(distance);
  return kTreeTrue;
}

// The place for the result is looked up before the direction is worked out, so a bad result
// operand fails first. The operands hold the result's data and owner words, then the flags, then
// the optional "from" owner and data.
int cXObject::TryDirectionTo(StackElem* frame, const uint8_t* operands) {
  const short resultData = QueryPrimWord(operands, 0);
  const short resultOwner = QueryPrimWord(operands, 2);
  const short* ref = nullptr;
  float* floatRef = nullptr;
  // Asks for references instead of a value: an integer target fills ref, a float target fills
  // floatRef, and the end of the method acts on whichever is set.
  if (InterpValue(resultOwner, resultData, &ref, &floatRef, nullptr, nullptr) != 1)
    return kTreeError;
  const bool given = (operands[4] & kQueryFromGiven) != 0;
  const short owner = given ? static_cast<int8_t>(operands[5]) : kQueryDefaultFromOwner;
  const short data = given ? QueryPrimWord(operands, 6) : kQueryDefaultFromData;
  short fromID = 0;
  if (InterpValue(owner, data, nullptr, nullptr, &fromID, nullptr) != 1) return kTreeError;
  cXObject* from = GetObjectFromID(fromID);
  if (from == nullptr) {
    RaiseError(kErrNoTargetObject);
    return kTreeError;
  }
  cXObject* target = GetObjectFromID(frame->GetStackObject());
  if (target == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  // Brings a negative direction into 0 to 7: -3 becomes 5, while 5 becomes 13 and then 5 again.
  const short direction = static_cast<short>(
      (from->GetLocation().GetApproximateDirection(target->GetLocation()) + 8) % 8);
  // The reference is to a const value, so the integer result is stored through InterpWriteValue,
  // whose failure becomes this primitive's error.
  if (ref != nullptr)
    return InterpWriteValue(resultOwner, resultData, &ref, direction) == 1 ? kTreeTrue : kTreeError;
  if (floatRef != nullptr) {
    *floatRef = direction;
    return kTreeTrue;
  }
  // Reached when the operand could be read but gave no reference to write through.
  RaiseError(kErrNotWritable);
  return kTreeError;
}
