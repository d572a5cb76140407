#pragma once
// The program made as it starts, for tests that drive it by the roads a
// user takes: every window family, the File commands, the macro host and
// the real QtPlatform (Platform: QtPlatform or a test's variant of it),
// shown in a 1000 x 700 main window with the Equations window in front, and
// taken down with the host restored after each test.
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "shell/arrays_window.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/main_window_commands.h"
#include "shell/plot_window.h"
#include "shell/table_windows.h"

namespace voq::testing {

template <class Platform = QtPlatform>
class WholeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    dir_ = MakeTempFolder("voq_program");
    window_ = std::make_unique<TVOQ_D>();
    tables_ = std::make_unique<TTableWindows>(*window_);
    plots_ = std::make_unique<TPlotWindows>(*window_);
    diagrams_ = std::make_unique<TDiagramWindows>(*window_);
    SetDocumentWindows(tables_.get());
    SetDirectiveWindows(tables_.get());
    arrays_ = std::make_unique<TArraysWindow>(*tables_, window_.get());
    window_->InstallHostServices(platform_);
    menu_ = std::make_unique<TFileMenu>(*window_);
    tables_->FollowDocumentFiles(*menu_);
    window_->FormCreate(dir_);
    InstallMainWindowCommands(*window_);
    SetProgressView(&quiet_);
    CoreState.ProgramDirectory = dir_;
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ShowAndFocus(kEquationsWindow);
  }
  void TearDown() override {
    CoreState.PlayingMacroFile = false;
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    SetDirectiveWindows(nullptr);
    menu_.reset();
    arrays_.reset();
    diagrams_.reset();
    plots_.reset();
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  QPlainTextEdit* Editor() const { return window_->EquationForm()->Editor(); }
  // What the screen shows of the widget now (the window's backing store,
  // not a fresh paint) and what a paint of it gives.
  QImage OnScreen(QWidget* widget) const {
    const QPoint at = widget->mapTo(window_.get(), QPoint(0, 0));
    return window_->screen()
        ->grabWindow(window_->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  static QImage Painted(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  std::string dir_;
  Platform platform_;
  ProgressView quiet_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
  std::unique_ptr<TDiagramWindows> diagrams_;
  std::unique_ptr<TArraysWindow> arrays_;
  std::unique_ptr<TFileMenu> menu_;
};

}  // namespace voq::testing
