#pragma once
// F1 as a user presses it in a dialog: on the control that has the focus,
// through the program's own help key filter, with the help requests it
// makes recorded instead of shown.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/help_viewer.h"
#include "platform/platform_state.h"
#include "platform/qt/help_window.h"

namespace voq::testing {

inline std::vector<int32_t> PressF1In(QDialog* dialog) {
  ScriptedHelpViewer help;
  HelpViewer* before = PlatformState.Seams.Help;
  SetHelpViewer(&help);
  InstallHelpKey();
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr && focus->window() == dialog ? focus : dialog, Qt::Key_F1);
  SetHelpViewer(before);
  return help.Shown;
}

}  // namespace voq::testing
