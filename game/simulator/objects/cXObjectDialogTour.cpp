// The development tour of every dialog the live objects' trees can show, one per call.
#include "game/simulator/objects/cXObject.h"

cXObject::DialogTour cXObject::sDialogTour;

int cXObject::TryGenericTukCallShowAllObjectDialogs(StackElem*, const uint8_t*) {
  return kTreeTrue;
}
