/*
 * Default fatal-exit actions: a modal error box that blocks until dismissed, and an immediate
 * process end.
 */
#include "shell/fatal_exit_hooks.h"

#include <QMessageBox>
#include <QString>
#include <cstdlib>

#include "qtbase/qt_text.h"

namespace voq {

void ShowFatalExitBox(const std::string& caption, const std::string& text) {
  QMessageBox::critical(nullptr, QString::fromStdString(caption), ToQt(text), QMessageBox::Ok);
}

// Static destructors and atexit handlers are skipped, so callers must flush buffered output first.
void EndProcessAtOnce(int exitCode) { std::_Exit(exitCode); }

}  // namespace voq
