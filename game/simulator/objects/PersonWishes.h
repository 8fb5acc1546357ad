// What the wish primitives ask of the wishes database, the neighbourhood and a record's wishes
// manager. The persons layer answers through PrimitiveHooks::wishes.
#pragma once

#include <cstdint>

class PersonWishes {
 public:
  // The record a wish event sends (Wishes::Notification).
  struct Notification {
    uint16_t event = 0;
    int16_t target = 0;
    int32_t number = 0;
  };
  virtual ~PersonWishes() = default;
  // WishesDatabase::GetEvent: false when there is no such event; whether it has a target type
  // and a number type.
  virtual bool GetEvent(uint16_t event, bool* hasTarget, bool* hasNumber) = 0;
  // Neighborhood::NotifyAllResidents (-3), NotifyAllPersons (-2), NotifyAllNeighbors (-1).
  virtual short NotifyAll(int which, const Notification& notification) = 0;
  // The WishesManager::Notify of the record with the ID; false when there is no such record.
  virtual bool NotifyRecord(short recordID, const Notification& notification, short* result) = 0;
  // The WishesManager::ForceNewTree of the record with the ID; false when there is no such record.
  virtual bool ForceNewTree(short recordID, short tree, int* result) = 0;
};
