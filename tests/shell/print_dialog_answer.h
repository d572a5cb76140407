#pragma once
// Answers the next Print dialog: only one window's box chosen, then Print.
// A dialog that stays open (a PDF file the user keeps) is cancelled.
#include <QCheckBox>
#include <QPushButton>

#include "core/window_registry.h"
#include "qt_app.h"
#include "shell/print_dlg.h"

namespace voq::testing {

inline void PrintOnlyWindowOnNextPrintDialog(int32_t window) {
  ActOnNextDialog("PrintDlg", [window](QDialog* d) {
    auto* dialog = static_cast<TPrintDlg*>(d);
    for (int32_t w = 1; w < int32_t(WindowSlotCount()); ++w) {
      if (QCheckBox* box = dialog->Box(w)) box->setCheckState(w == window ? Qt::Checked : Qt::Unchecked);
    }
    dialog->OKBtn()->click();
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace voq::testing
