// What streaming asks of the game above the world: the selected person, player 0's active
// interactor and the loading clock. The game installs them at start-up;
// each is optional and answers "none" while it is not installed (tests install their own).
#pragma once

class EVec3;
class cXObject;

struct StreamingServices {
  // The selected person (EGlobal::GetSelectedPerson); null for none.
  cXObject* (*selectedPerson)() = nullptr;
  // Selects the person again, so that the selection marks move to its new instance.
  void (*reselectPerson)(cXObject* person) = nullptr;
  // Player 0's active interactor: false when there is none; else its position, its type and the
  // object it holds (the place tool's or the hut tool's object in hand; null otherwise).
  bool (*playerInteractor)(EVec3* position, int* type, cXObject** held) = nullptr;
  // Shows or hides the loading clock (the simulator is paused behind it).
  void (*showLoadingClock)(bool on) = nullptr;
  // The selected person keeps these loaded besides the persons of its home: its conversation
  // partner and its home's mailbox.
  bool (*keepsLoaded)(cXObject* selected, cXObject* object) = nullptr;
};
StreamingServices& GetStreamingServices();
