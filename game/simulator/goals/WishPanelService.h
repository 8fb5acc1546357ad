// What a person's wishes show in the live mode's wish panel: the pending wishes offered, the
// current (accepted) wishes and the lifetime wish. The live-mode screen installs its service while
// it stands; without one the panel is missing and nothing is shown (the wishes stay in their slots
// unshown).
#pragma once

#include <cstdint>

#include "game/simulator/files/BString2.h"

class ObjSelector;

namespace Wishes {
struct NodeIdentifier;
}

class WishPanelService {
 public:
  virtual ~WishPanelService() = default;
  // A pending wish for the panel; false when the panel does not take it.
  virtual bool AddPendingWish(const Wishes::NodeIdentifier& identifier, uint32_t shader,
                              uint32_t points, const BString2& name) = 0;
  virtual void DeletePendingWish(const Wishes::NodeIdentifier& identifier) = 0;
  // Reason 0: fulfilled; 2: withdrawn.
  virtual void DeleteCurrentWish(const Wishes::NodeIdentifier& identifier, uint32_t reason) = 0;
  // A current wish; false when the panel refuses it.
  virtual bool AddToCurrentWishList(const Wishes::NodeIdentifier& identifier, uint32_t shader,
                                    uint32_t points, const BString2& name) = 0;
  virtual void ResetAllCurrentWishes() = 0;
  virtual void NotifyLTWishChanged() = 0;
  virtual void NotifyLTWishCompleted() = 0;
  // The money text of an amount as the screens write it: with the currency sign, or the plain
  // number form (`plain`) the happiness points use. Without a screen: the decimal number.
  virtual BString2 MoneyText(int amount, bool plain);
  // The localised name of the value of a wish target type (a category, skill, career ...); empty
  // when the screens' table lacks it.
  virtual BString2 CategoryName(int targetType, int value);
  // The icon the screens show for an object or person; 0 when they have none.
  virtual uint32_t ObjectIcon(ObjSelector* selector);
};

// The installed panel, null when none; Set answers the one it replaces.
WishPanelService* GetWishPanelService();
WishPanelService* SetWishPanelService(WishPanelService* service);
