// "Display PDF document" after the report is typeset, with the real
// QtPlatform: the desktop's opener shows the PDF; when the desktop has no
// PDF viewer (the opener fails, as xdg-open does with "no method
// available", or there is no opener at all) a real message box says so and
// names the file. The opener is a script on a PATH of the test's own.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "shell/latex_report_command.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

TEST(LatexPdfDisplay, ADesktopWithoutAViewerSaysSo) {
  testing::EnsureApplication();
  QtPlatform real;
  ScopedPlatform scoped{real};
  ASSERT_EQ(LatexReportLauncher(), nullptr);
  const std::string dir = testing::MakeTempFolder("voq_pdf_display");
  const std::string pdf = dir + "/report.pdf";
  std::ofstream(pdf, std::ios::binary) << "%PDF-1.4\n";
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  struct Case {
    const char* What;
    const char* Script;  // nullptr: no opener on the PATH
    bool Told;
  };
  for (const Case& c : {Case{"no viewer", "echo 'xdg-open: no method available' >&2\nexit 3\n", true},
                        Case{"no opener", nullptr, true}, Case{"a viewer", "exit 0\n", false}}) {
    const fs::path bin = fs::path(dir) / (std::string("bin_") + (c.Script == nullptr ? "none"
                                                                 : c.Told            ? "fail"
                                                                                     : "ok"));
    fs::create_directories(bin);
    if (c.Script != nullptr) {
      const fs::path opener = bin / "xdg-open";
      std::ofstream(opener) << "#!/bin/sh\n" << c.Script;
      fs::permissions(opener, fs::perms::owner_all);
    }
    // Only the test's opener is on the PATH (the script's shell is named in
    // full), not the desktop's own.
    setenv("PATH", bin.string().c_str(), 1);
    std::string shown;
    if (c.Told) testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
    DisplayPdfDocument(pdf);
    setenv("PATH", savedPath.c_str(), 1);
    if (c.Told) {
      EXPECT_EQ(shown, "No program to display PDF documents was found.  The report is in " + pdf + ".") << c.What;
    } else {
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.What;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace voq
