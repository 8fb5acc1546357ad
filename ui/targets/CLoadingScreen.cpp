/*
 * Keeps at most 127 characters of the text; the zeroed last byte ends it.
 */
#include "ui/targets/CLoadingScreen.h"

#include <cstring>

bool CLoadingScreen::s_resourcesLoaded = false;

CLoadingScreen::CLoadingScreen(eLoadingScreenMode mode, const char* text) : m_mode(mode), m_text() {
  if (text != nullptr) std::strncpy(m_text, text, kTextSize - 1);
}
