/*
 * Holds the one current link as a plain pointer that is never null; an installed link must outlive
 * its installation.
 */
#include "game/simulator/objects/ObjectSimLink.h"

namespace {

ObjectSimLink s_defaultObjectSimLink;
ObjectSimLink* s_objectSimLink = &s_defaultObjectSimLink;

}  // namespace

ObjectSimLink* GetObjectSimLink() { return s_objectSimLink; }

ObjectSimLink* SetObjectSimLink(ObjectSimLink* link) {
  ObjectSimLink* previous = s_objectSimLink;
  s_objectSimLink = link != nullptr ? link : &s_defaultObjectSimLink;
  return previous;
}
