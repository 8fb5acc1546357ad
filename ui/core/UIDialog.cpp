/*
 * Forwards requests made on a dialog record to the one installed service; with none installed,
 * nothing is shown or closed.
 */
#include "ui/core/UIDialog.h"

namespace {
DialogService* s_dialogService = nullptr;
}  // namespace

void SetDialogService(DialogService* service) { s_dialogService = service; }
DialogService* GetDialogService() { return s_dialogService; }

void UIDialog::SpawnDialog() {
  if (s_dialogService) s_dialogService->SpawnDialog(this);
}

void UIDialog::HideDialog() {
  // The texts are erased even when no service is installed.
  bodyText.erase();
  optionText0.erase();
  optionText1.erase();
  optionText2.erase();
  if (s_dialogService) s_dialogService->HideDialog();
}

void UIDialog::HideDialogCursor(bool hide) {
  if (s_dialogService) s_dialogService->HideDialogCursor(hide);
}
