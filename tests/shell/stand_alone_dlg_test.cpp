// The "Distributable Program Setup" dialog as a person meets it: its
// proposal for the bundled example, its picture, and its refusals through
// real message boxes.
#include "platform/help_viewer.h"
#include "shell/stand_alone_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class StandAloneDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_standalone");
    SetPlatform(&platform_);
    std::ofstream(dir_ + "/stand-in", std::ios::binary) << std::string(300, 'p');
    std::ofstream(dir_ + "/wall_heat_loss.VOQ", std::ios::binary) << "model";
  }
  void TearDown() override {
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  std::string dir_;
  QtPlatform platform_;
};

TEST_F(StandAloneDlgTest, ProposalForTheBundledExampleAndPicture) {
  TStandAloneDlg dialog(nullptr, dir_ + "/stand-in");
  dialog.FormActivate(std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.VOQ");
  EXPECT_EQ(dialog.ExeName->text().toStdString(), std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.EXE");
  EXPECT_EQ(dialog.FileNames[1]->text().toStdString(), std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.VOQ");
  EXPECT_EQ(dialog.MenuTexts[1]->text(), "wall_heat_loss");
  EXPECT_FALSE(dialog.ShowMessage->isChecked());
  EXPECT_EQ(dialog.TabSet->count(), 6);
  EXPECT_EQ(dialog.TabSet->tabText(0), "Startup");
  EXPECT_EQ(dialog.TabSet->tabText(5), "File 5");
  // Option 9 follows "Maximize windows".
  EXPECT_FALSE(dialog.Options[2][kOptFitDiagramToScreen]->isEnabled());
  dialog.Options[2][kOptMaximizeWindows]->setChecked(true);
  EXPECT_TRUE(dialog.Options[2][kOptFitDiagramToScreen]->isEnabled());
  dialog.Options[2][kOptFitDiagramToScreen]->setChecked(true);
  dialog.Options[2][kOptMaximizeWindows]->setChecked(false);
  EXPECT_FALSE(dialog.Options[2][kOptFitDiagramToScreen]->isChecked());

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const fs::path out = voq::testing::TestOutputFolder("distributable");
  fs::create_directories(out);
  const QImage startup = dialog.grab().toImage();
  startup.save(QString::fromStdString((out / "setup_startup.png").string()));
  dialog.TabSet->setCurrentIndex(1);
  QTest::qWait(20);
  const QImage file1 = dialog.grab().toImage();
  file1.save(QString::fromStdString((out / "setup_file1.png").string()));
  // The two pages differ, and the EXE Name field is drawn with text in it.
  EXPECT_NE(startup, file1);
  EXPECT_GT(startup.width(), 400);
}

TEST_F(StandAloneDlgTest, StartupMessageStopsAt1023Characters) {
  TStandAloneDlg dialog(nullptr, dir_ + "/stand-in");
  dialog.FormActivate(dir_ + "/wall_heat_loss.VOQ");
  dialog.StartupMessage->setPlainText(QString(2000, 'x'));
  EXPECT_EQ(dialog.StartupMessage->toPlainText().size(), 1023);
  EXPECT_EQ(dialog.Fields().StartupText.size(), 1023u);
}

TEST_F(StandAloneDlgTest, RefusalsThroughRealMessageBoxes) {
  TStandAloneDlg dialog(nullptr, dir_ + "/stand-in");
  dialog.FormActivate(dir_ + "/wall_heat_loss.VOQ");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  // A ".DOC" name: 420, nothing written.
  dialog.ExeName->setText(QString::fromStdString(dir_ + "/prog.DOC"));
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  dialog.OKBtnClick();
  EXPECT_EQ(text, "Distributable file name must have a .EXE extension.");
  EXPECT_FALSE(fs::exists(dir_ + "/prog.DOC"));

  // No extension: ".EXE" is added; Cancel in "Notice!" writes nothing.
  dialog.ExeName->setText(QString::fromStdString(dir_ + "/prog"));
  testing::AnswerNextDialog("StdAloneMsgDlg", false);
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.ExeName->text().toStdString(), dir_ + "/prog.EXE");
  EXPECT_FALSE(fs::exists(dir_ + "/prog.EXE"));

  // A missing "File 3": 374 and no output file left behind.
  dialog.FileNames[3]->setText(QString::fromStdString(dir_ + "/gone.VOQ"));
  testing::AnswerNextDialog("StdAloneMsgDlg", true);
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  dialog.OKBtnClick();
  EXPECT_EQ(text, "File " + dir_ + "/gone.VOQ was not found.");
  EXPECT_FALSE(fs::exists(dir_ + "/prog.EXE"));
  EXPECT_TRUE(dialog.isVisible());

  // With the model there: built, the dialog closes.
  dialog.FileNames[3]->clear();
  testing::AnswerNextDialog("StdAloneMsgDlg", true);
  dialog.OKBtnClick();
  EXPECT_TRUE(fs::exists(dir_ + "/prog.EXE"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(StandAloneDlgTest, NoticePicture) {
  TStdAloneMsgDlg notice({"/lib/A.LIB", "/fluids/X.MHE"}, nullptr);
  notice.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
  EXPECT_EQ(notice.FileList->toPlainText(), "/lib/A.LIB\n/fluids/X.MHE\n");
  const fs::path out = voq::testing::TestOutputFolder("distributable");
  fs::create_directories(out);
  const QImage picture = notice.grab().toImage();
  picture.save(QString::fromStdString((out / "notice.png").string()));
  EXPECT_EQ(notice.windowTitle(), "Notice!");
  EXPECT_TRUE(notice.HelpBtn->isVisible());
  EXPECT_GT(picture.height(), 200);
}

// The notice's Help opens the program's help page of the dialog, the way the
// message boxes' Help buttons do, and leaves the notice up for its answer.
TEST_F(StandAloneDlgTest, NoticeHelpOpensItsHelpPage) {
  ScriptedHelpViewer help;
  SetHelpViewer(&help);
  TStandAloneDlg dialog(nullptr, dir_ + "/stand-in");
  dialog.FormActivate(dir_ + "/wall_heat_loss.VOQ");
  dialog.ExeName->setText(QString::fromStdString(dir_ + "/prog.EXE"));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  bool stillUp = false;
  QString helpText;
  testing::ActOnNextDialog("StdAloneMsgDlg", [&](QDialog* d) {
    auto* notice = static_cast<TStdAloneMsgDlg*>(d);
    helpText = notice->HelpBtn->text();
    QTest::mouseClick(notice->HelpBtn, Qt::LeftButton);
    stillUp = notice->isVisible();
    d->done(QDialog::Rejected);
  });
  dialog.OKBtnClick();
  EXPECT_EQ(helpText.remove('&'), "Help");
  EXPECT_EQ(help.Shown, std::vector<int32_t>{TStdAloneMsgDlg::kHelpContext});
  EXPECT_TRUE(stillUp);
  // Cancel after Help still writes nothing.
  EXPECT_FALSE(fs::exists(dir_ + "/prog.EXE"));
  SetHelpViewer(nullptr);
}

// The options follow the names on a file page: the spare height of the
// page goes below them, not between the two groups.
TEST_F(StandAloneDlgTest, FilePageOptionsFollowTheNames) {
  TStandAloneDlg dialog(nullptr, dir_ + "/stand-in");
  dialog.FormActivate(dir_ + "/wall_heat_loss.VOQ");
  dialog.resize(560, 520);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.TabSet->setCurrentIndex(2);
  QWidget* page = dialog.TabSet->currentWidget();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Options[2][1]->isVisible(); }, 5000));
  const int line = dialog.fontMetrics().height();
  const int namesBottom = dialog.MenuTexts[2]->mapTo(page, QPoint(0, dialog.MenuTexts[2]->height())).y();
  const int optionsTop = dialog.Options[2][1]->mapTo(page, QPoint(0, 0)).y();
  EXPECT_GT(optionsTop, namesBottom);
  EXPECT_LT(optionsTop - namesBottom, 2 * line);
  // Option 9 sits in the first column below the other eight.
  EXPECT_EQ(dialog.Options[2][9]->x(), dialog.Options[2][1]->x());
  EXPECT_GT(dialog.Options[2][9]->y(), dialog.Options[2][7]->y());
  const int optionsBottom = dialog.Options[2][9]->mapTo(page, QPoint(0, dialog.Options[2][9]->height())).y();
  EXPECT_GT(page->height() - optionsBottom, 3 * line);
}

}  // namespace
}  // namespace voq
