// The state of the game being played, one static instance `_gd`.
// PENDING(GameData): the game state, the modes, the player record, the screen targets, the
// create-a-family data, the legal-notice overlay, the system checks and the load-stage timing. What
// exists is the frame-drawn flag that the top-most draws of the state machines follow.
#pragma once

class GameData {
 public:
  // Set by the game-flow machine's draw when the system pre-draw passed, cleared when it failed.
  bool IsFrameDrawn() const { return m_frameDrawn; }
  void SetFrameDrawn(bool drawn) { m_frameDrawn = drawn; }

 private:
  bool m_frameDrawn = false;
};

extern GameData _gd;
