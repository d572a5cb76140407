// F2 in the program's window with the document's Elapsed Time at 1 s: the
// calculation stops at the limit wherever it loops (a FUNCTION's loop here,
// a thousand million passes that would take minutes, which the solver's
// own clock never sees) and the time limit's box says so; a person answers
// it with Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "main_window_fixture.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "platform/host.h"
#include "qt_app.h"
#include "shell/main_window.h"

namespace voq {
namespace {

class SolveDeadlineWindowTest : public testing::MainWindowTest {
 protected:
  SolveDeadlineWindowTest() : MainWindowTest("voq_f2_deadline", QSize(900, 600)) {}
};

TEST_F(SolveDeadlineWindowTest, F2StopsAFunctionsLoopAtTheElapsedTime) {
  Equations().SetText(
      "FUNCTION Slow(a)\r\n  i := a\r\n  REPEAT\r\n    i := i + 1\r\n  UNTIL (i > 1E9)\r\n  Slow := i\r\nEND\r\n"
      "y = Slow(1)\r\n");
  ModelState.StopCriteria.MaxElapsedSeconds = 1;
  window_->ShowAndFocus(kEquationsWindow);
  QApplication::setActiveWindow(window_.get());
  // The box is answered as a person answers it, once it is up. The test's
  // own limit is a minute: a calculation still running then is stopped by
  // Esc, as a person would stop it (the poll runs while the calculation
  // polls its keys), and the test fails there on what it found rather than
  // wait for a loop of a thousand million passes that no deadline ends.
  std::string said;
  const auto start = std::chrono::steady_clock::now();
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [this, poll, &said, start] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      poll->stop();
      said = box->text().toStdString();
      QTest::keyClick(box, Qt::Key_Return);
      poll->deleteLater();
    } else if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(60)) {
      poll->stop();
      QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
      poll->deleteLater();
    }
  });
  poll->start(10);
  QTest::keyClick(window_->windowHandle(), Qt::Key_F2);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(said, GetMessageText(kMsgTimeLimit));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTimeLimit);
  EXPECT_FALSE(CoreState.AbortRequested);
  EXPECT_FALSE(ModelState.SolutionAvailable);
  EXPECT_LT(seconds, 60.0);
  // The document keeps its own criteria; no deadline is left behind.
  EXPECT_EQ(ModelState.StopCriteria.MaxElapsedSeconds, 1);
  EXPECT_EQ(CalculationDeadline(), kNoDeadline);
  ModelState.StopCriteria = TStopCriteriaRecord{};
}

}  // namespace
}  // namespace voq
