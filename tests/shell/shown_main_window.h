// The program's main window over the real QtPlatform, made and shown, for
// the tests that drive the program as a user does.
#pragma once

#include <QTest>
#include <string>

#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "shell/main_window.h"

namespace voq::testing {

class ShownMainWindow {
 public:
  explicit ShownMainWindow(const std::string& dir, int width = 900, int height = 650) {
    window.InstallHostServices(platform);
    window.FormCreate(dir);
    window.resize(width, height);
    window.show();
  }
  // Whether the window came up on the screen.
  bool Exposed() { return QTest::qWaitForWindowExposed(&window); }

  // Declared first, so that the window goes before the platform it uses.
  QtPlatform platform;
  TVOQ_D window;
};

}  // namespace voq::testing
