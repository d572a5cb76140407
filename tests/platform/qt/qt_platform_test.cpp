// The Qt platform when nobody can answer (a macro without a display): no box
// and no file dialog comes up; an alert's text goes to stderr, a question
// is answered as a script wants it and said on stderr with its answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <string>

#include "../../shell/qt_app.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"

namespace voq {
namespace {

TEST(QtPlatformNobodyAnswers, NoBoxComesUpAndStderrIsTold) {
  testing::EnsureApplication();
  QtPlatform platform;
  platform.SetNobodyAnswers(true);
  // A box that came up all the same is closed and counted, so the test
  // ends either way.
  int boxes = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++boxes;
      modal->close();
    }
  });
  watch.start(10);
  struct TCase {
    const char* What;
    int Kind;
    bool Question;  // the save question (ShowQuestionBox)
    int Answer;
    const char* Said;
  };
  const TCase cases[] = {
      {"an error", kAlertErrorOk, false, kResultOk, "Disk full\nout.txt\n"},
      {"a warning", kAlertWarningOk, false, kResultOk, "Disk full\nout.txt\n"},
      {"Yes or No", kAlertWarningYesNo, false, kResultNo, "Question: Disk full\nout.txt [No]\n"},
      {"OK or Cancel", kAlertWarningOkCancel, false, kResultCancel, "Question: Disk full\nout.txt [Cancel]\n"},
      {"Yes, No or Cancel", kAlertInfoYesNoCancel, false, kResultNo, "Question: Disk full\nout.txt [No]\n"},
      {"the save question", kAlertInfoYesNoCancel, true, kResultNo, "Question: Disk full\nout.txt [No]\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ::testing::internal::CaptureStderr();
    const int answer = c.Question ? platform.ShowQuestionBox("File Changed", "Disk full\rout.txt", c.Kind)
                                  : platform.ShowAlertBox("Disk full\rout.txt", c.Kind, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.Said);
    EXPECT_EQ(answer, c.Answer);
  }
  std::string path = "preset.txt";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(platform.AskSaveFileName("Save the solution", "Text|*.txt", 1, path));
  EXPECT_FALSE(platform.AskOpenFileName("Open a document", "Text|*.txt", 1, path));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Question: Save the solution [Cancel]\nQuestion: Open a document [Cancel]\n");
  EXPECT_EQ(path, "preset.txt");
  EXPECT_EQ(boxes, 0);
}

}  // namespace
}  // namespace voq
