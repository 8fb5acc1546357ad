/*
 * Starts each pane as it is added and keeps it in one list, which drawing and reset walk in order.
 */
#include "ui/host/Wrapper.h"

#include "ui/host/BackgroundPane.h"

Wrapper::Wrapper(const char*) {}

Wrapper::~Wrapper() { Shutdown(); }

void Wrapper::Startup(void*) { m_started = true; }

void Wrapper::Shutdown() {
  for (BackgroundPane* pane : m_panes) {
    pane->Shutdown();
    delete pane;
  }
  // Emptied so that the destructor's later call finds no pane left.
  m_panes.clear();
  m_started = false;
}

void Wrapper::Reset() {
  for (BackgroundPane* pane : m_panes) pane->Reset();
}

void Wrapper::Draw(ERC* rc) {
  for (BackgroundPane* pane : m_panes) {
    pane->DrawBackground(rc);
    pane->DrawItems(rc);
  }
}

void Wrapper::AddPane(BackgroundPane* pane) {
  if (pane == nullptr) return;
  pane->Startup();
  m_panes.push_back(pane);
}
