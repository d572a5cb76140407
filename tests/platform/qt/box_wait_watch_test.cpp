// The calculation watchdog holds while a box waits for its person, whatever
// raised the box: the platform's alerts and questions, a dialog run modally,
// the file dialogs, a box over a box; a window shown beside the program's
// (the progress window) waits for nobody and holds nothing. The real
// QtPlatform with its watch installed, each box answered from inside its
// own loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <string>

#include "../../shell/qt_app.h"
#include "platform/foreign_calls.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"

namespace voq {
namespace {

// Runs show, which puts a box up and waits for it; from inside the box's
// own loop notes whether the watchdog was held and closes the box.
bool HeldWhileUp(const std::function<void()>& show) {
  bool held = false;
  bool seen = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || seen) return;
    seen = true;
    held = CalculationWatchdogHeld();
    box->close();
  });
  look.start(10);
  show();
  look.stop();
  EXPECT_TRUE(seen) << "no box came up";
  return held;
}

TEST(BoxWaitWatch, EveryBoxHoldsTheWatchdogUntilItGoes) {
  testing::EnsureApplication();
  InstallBoxWaitWatch();
  QtPlatform platform;
  ASSERT_FALSE(CalculationWatchdogHeld());
  const struct {
    const char* What;
    std::function<void()> Show;
  } boxes[] = {
      {"an alert", [&] { platform.ShowAlertBox("The time limit was reached.", kAlertErrorOk, 0); }},
      {"a question", [&] { platform.ShowAlertBox("Continue?", kAlertWarningOkCancel, 0); }},
      {"the save question", [&] { platform.ShowQuestionBox("File Changed", "Save?", kAlertInfoYesNoCancel); }},
      {"a dialog run modally",
       [] {
         QDialog dialog;
         dialog.exec();
       }},
      {"a file dialog",
       [] {
         QFileDialog dialog;
         dialog.setOption(QFileDialog::DontUseNativeDialog);
         dialog.exec();
       }},
      {"a box over a box",
       [&] {
         QDialog dialog;
         QTimer::singleShot(0, &dialog, [&] {
           platform.ShowAlertBox("Inside", kAlertInfoOk, 0);
           EXPECT_TRUE(CalculationWatchdogHeld()) << "the dialog below still waits";
           dialog.close();
         });
         dialog.exec();
       }},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.What);
    EXPECT_TRUE(HeldWhileUp(box.Show));
    EXPECT_FALSE(CalculationWatchdogHeld()) << "held after the box went";
  }
  // A modal box destroyed while it waits lets go too.
  {
    auto* dialog = new QDialog;
    dialog->setModal(true);
    dialog->show();
    EXPECT_TRUE(CalculationWatchdogHeld());
    delete dialog;
    EXPECT_FALSE(CalculationWatchdogHeld());
  }
  // A window shown beside the program's waits for nobody.
  QDialog beside;
  beside.show();
  EXPECT_FALSE(CalculationWatchdogHeld());
  beside.close();
}

}  // namespace
}  // namespace voq
