#pragma once
// The program's main window for tests that reach a dialog through its
// menus with real message boxes: made as the program makes it (the real
// QtPlatform as the host's services, a fresh data folder), shown, with a
// progress view that shows nothing, and taken down with the host restored
// after each test.
#include <gtest/gtest.h>

#include <QSize>
#include <filesystem>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "shell/main_window.h"

namespace voq::testing {

class MainWindowTest : public ::testing::Test {
 protected:
  // folderStem names the test's temporary data folder; a valid size is
  // given to the window before it is shown.
  explicit MainWindowTest(std::string folderStem, QSize size = {})
      : folderStem_(std::move(folderStem)), size_(size) {}

  void SetUp() override {
    EnsureApplication();
    dir_ = MakeTempFolder(folderStem_);
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    SetProgressView(&quietProgress_);
    if (size_.isValid()) window_->resize(size_);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }

  // The main program's variable of that name.
  static TVariableRecord* Var(const std::string& name) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t saved = CoreState.CalcErrorCode;
    const int32_t i = FindVariable(name);
    CoreState.CalcErrorCode = saved;
    return ModelState.MainProgramUnit->Variable(i);
  }

  std::string dir_;
  QtPlatform platform_;
  ProgressView quietProgress_;
  std::unique_ptr<TVOQ_D> window_;

 private:
  std::string folderStem_;
  QSize size_;
};

}  // namespace voq::testing
