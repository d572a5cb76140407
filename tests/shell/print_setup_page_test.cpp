// Print Setup's paper and margins on a PDF printer: the page the PDF gets,
// read back with pdftoppm (Debian poppler-utils), and the page layout a
// set-up dialog leaves taken back into the choice.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPrinter>

#include <filesystem>
#include <functional>
#include <string>

#include "documents/documents_state.h"
#include "documents/print_setup.h"
#include "output/canvas.h"
#include "output/solution_print.h"
#include "shell/print_surfaces.h"
#include "pdf_text.h"
#include "qt_app.h"

namespace voq {
namespace {

constexpr int kPageDpi = 96;

bool PageInk(QColor c) { return c.red() < 200 || c.green() < 200 || c.blue() < 200; }

class PrintSetupPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ASSERT_TRUE(testing::HavePoppler()) << "pdftoppm is missing: install poppler-utils";
    dir_ = testing::MakeTempFolder("voq_print_page");
    savedPage_ = DocumentsState.PrintSetupPage;
    savedLandscape_ = DocumentsState.PrinterLandscape;
    DocumentsState.PrinterLandscape = false;
  }
  void TearDown() override {
    DocumentsState.PrintSetupPage = savedPage_;
    DocumentsState.PrinterLandscape = savedLandscape_;
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // The first page of a job drawn through the print canvas, read back.
  QImage PrintedPage(const std::function<void(Canvas&)>& draw, const std::string& name) {
    const std::string pdf = dir_ + "/" + name + ".pdf";
    {
      QtPrinterSurface surface(pdf, kPageDpi, true);
      EXPECT_TRUE(surface.StartDocument(name, 1));
      {
        PrintSurfaceCanvas canvas(surface);
        draw(canvas);
      }
      surface.EndDocument();
    }
    return QImage(QString::fromStdString(testing::RenderPdfPage(pdf, 1, kPageDpi, dir_ + "/" + name)))
        .convertToFormat(QImage::Format_RGB32);
  }
  std::string dir_;
  TPrintSetupChoice savedPage_;
  bool savedLandscape_ = false;
};

// The paper and margins Print Setup chose make the PDF's page: A4 with 20
// mm margins gives an A4 page (210 x 297 mm) whose drawing starts 20 mm
// in; without a choice the page is Letter.
TEST_F(PrintSetupPageTest, PaperAndMarginsMakeThePage) {
  struct Case {
    double widthMm, heightMm, marginMm;
    int pageWidth, pageHeight;  // pixels at 96 dpi, from the paper's inches
  };
  // A4: 210 mm = 8.27 in = 794 px; 297 mm = 11.69 in = 1123 px. Letter:
  // 8.5 x 11 in = 816 x 1056 px.
  for (const Case c : {Case{210, 297, 20, 794, 1123}, Case{0, 0, 0, 816, 1056}}) {
    SCOPED_TRACE(c.widthMm);
    DocumentsState.PrintSetupPage = TPrintSetupChoice{};
    DocumentsState.PrintSetupPage.PaperWidthMm = c.widthMm;
    DocumentsState.PrintSetupPage.PaperHeightMm = c.heightMm;
    DocumentsState.PrintSetupPage.MarginLeftMm = DocumentsState.PrintSetupPage.MarginTopMm = c.marginMm;
    DocumentsState.PrintSetupPage.MarginRightMm = DocumentsState.PrintSetupPage.MarginBottomMm = c.marginMm;
    const QImage page = PrintedPage(
        [](Canvas& canvas) {
          canvas.FillRect(TRect{0, 0, 40, 40}, kRgbBlack);
        },
        "paper" + std::to_string(int(c.widthMm)));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), c.pageWidth, 2);
    EXPECT_NEAR(page.height(), c.pageHeight, 2);
    // The square at the printable area's corner: 20 mm = 76 px in.
    const int in = static_cast<int>(c.marginMm / 25.4 * kPageDpi + 0.5);
    EXPECT_TRUE(PageInk(page.pixelColor(in + 20, in + 20)));
    if (in > 4) {
      EXPECT_FALSE(PageInk(page.pixelColor(in - 4, in - 4)));
    }
  }
  // The dialog's page layout comes back into the choice, A4 recognised.
  QPrinter printer(QPrinter::HighResolution);
  TPrintSetupChoice choice;
  choice.PaperWidthMm = 210;
  choice.PaperHeightMm = 297;
  choice.MarginLeftMm = 15;
  choice.Landscape = true;
  ApplyPrintSetupPage(printer, choice);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  TPrintSetupChoice back;
  TakePrintSetupPage(printer.pageLayout(), back);
  EXPECT_NEAR(back.PaperWidthMm, 210, 0.5);
  EXPECT_NEAR(back.PaperHeightMm, 297, 0.5);
  EXPECT_NEAR(back.MarginLeftMm, 15, 0.01);
  EXPECT_TRUE(back.Landscape);
}

}  // namespace
}  // namespace voq
