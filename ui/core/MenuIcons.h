// The icon, name and colour rank that the interaction menus and the action queue display show for
// objects and interactions. Icons are shader resource ids; the fallback is the id of "UNDEFINED".
#pragma once

#include <cstdint>

#include "game/simulator/persons/Interaction.h"

class ERShader;
class cXObject;

// The definition type whose objects show "GO_HERE".
constexpr int kGoHereDefinitionType = 1988;

// The icon of an object: "UNDEFINED" without one; "GO_HERE" for definition type 1988; for a
// person its big thumbnail's id when `thumbnail` is given and one exists (the reference goes to
// the caller), else "UNDEFINED"; for a multi-tile object the icon of the first part along its
// chain whose definition has a data-set record; else its own data-set record's icon, or
// "UNDEFINED" without a record. `thumbnail`, when given, is cleared first.
uint32_t GetShaderForObject(cXObject* object, ERShader** thumbnail);
// The interaction's own icon when it shows an icon and a custom icon; otherwise 0.
uint32_t GetShaderForAction(const Interaction* interaction, ERShader** thumbnail);
// A queued interaction's custom queue icon when it uses one, else its icon object's icon.
uint32_t GetShaderForActionQueue(const Interaction* interaction, ERShader** thumbnail);
// A person's user name, else the object's short catalogue name; null without an object.
const unsigned short* GetObjectMenuName(cXObject* object);
// Whether colour a outranks colour b: 4 first, then 0, then the others from the largest down.
bool ColorIsHigherPriority(Interaction::tColor a, Interaction::tColor b);
