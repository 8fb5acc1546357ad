// The listener of a help dialog's answer; the base does nothing with it.
#pragma once

class HelpDialogCallback {
 public:
  virtual ~HelpDialogCallback() = default;
  virtual void onHelpDialogSelection(int selection) {}
};
