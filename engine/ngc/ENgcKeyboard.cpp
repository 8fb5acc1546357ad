/*
 * The hold flag does not nest: a second hold or release in a row returns false and changes
 * nothing.
 */
#include "engine/ngc/ENgcKeyboard.h"

ENgcKeyboard::ENgcKeyboard() { _pKeyboard = this; }

ENgcKeyboard::~ENgcKeyboard() {
  // A keyboard published later stays in place.
  if (_pKeyboard == this) _pKeyboard = nullptr;
}

bool ENgcKeyboard::HoldKeyboard() {
  if (m_held) return false;
  m_held = true;
  return true;
}

bool ENgcKeyboard::ReleaseKeyboard() {
  if (!m_held) return false;
  m_held = false;
  return true;
}
