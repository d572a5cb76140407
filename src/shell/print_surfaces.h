#pragma once
// The print engine's surfaces on Qt: a QPainter on a QPrinter (the system's
// printer, or a PDF file when no printer is installed), and the preview,
// which paints each page into a QImage. Built only into the Qt program.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output/print_surface.h"

class QPaintDevice;
class QPageLayout;
class QPrinter;

namespace voq {

struct TPrintSetupChoice;

// The job title of a document: its file name (at most 72 characters, the
// end kept), or "(Untitled)".
std::string PrintJobTitle(const std::string& fileName);
// Where a job goes when no printer is installed: the document's name with
// ".pdf", or "Untitled.pdf" in the home folder.
std::string PrintPdfPath(const std::string& fileName);
// No printer takes the job (none installed, or neither Print Setup's nor
// the system's default is there): it becomes a PDF file.
bool PrintGoesToPdfFile();

// The paper, margins and orientation of a Print Setup choice onto a
// printer (paper 0 x 0: Letter), and back from the page layout a set-up
// dialog leaves.
void ApplyPrintSetupPage(QPrinter& printer, const TPrintSetupChoice& choice);
void TakePrintSetupPage(const QPageLayout& layout, TPrintSetupChoice& choice);

// What both surfaces share: fonts and text on a QPainter.
class QtPaintSurface : public PrintSurface {
 public:
  FontHandle CreatePrinterFont(const TPrinterFontRequest& request) override;
  void DeletePrinterFont(FontHandle font) override;
  FontHandle SelectFont(FontHandle font) override;
  TPrinterTextMetrics TextMetrics() override;
  uint32_t SetTextColor(uint32_t rgb) override;
  int32_t TextWidth(const std::string& text) override;
  void DrawText(int32_t x, int32_t y, const std::string& text) override;
  void FillWhite(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb, int32_t width) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) override;
  void DrawStyledLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb, int32_t width,
                      TPenStyle style) override;
  void FillPolygon(const std::vector<TCanvasPoint>& points, uint32_t rgb) override;
  bool DrawPicture(int32_t left, int32_t top, int32_t right, int32_t bottom, const std::vector<uint8_t>& png) override;
  void SetClip(bool clipped, int32_t left, int32_t top, int32_t right, int32_t bottom) override;

 protected:
  // The device fonts are measured on (and drawn on while painting).
  virtual QPaintDevice* Device() = 0;
  QFont CurrentFont() const;
  // Text as the selected font reads its bytes: Symbol codes or Windows-1252.
  QString TextOf(const std::string& text) const;
  QPainter painter_;

 private:
  std::map<FontHandle, QFont> fonts_;
  std::set<FontHandle> symbolFonts_;
  std::map<FontHandle, int32_t> escapements_;  // tenths of a degree, fonts that turn their text
  FontHandle next_ = 0;
  FontHandle selected_ = 0;
  uint32_t color_ = 0;
};

// A printer job. With no printer installed the job goes to pdfPath.
class QtPrinterSurface : public QtPaintSurface {
 public:
  // dotsPerInch: the resolution the job is laid out in. toPdf: the job goes
  // to pdfPath even when a printer is installed.
  explicit QtPrinterSurface(const std::string& pdfPath, int dotsPerInch = 300, bool toPdf = false);
  ~QtPrinterSurface() override;

  bool StartDocument(const std::string& title, int32_t copies) override;
  void NewSheet() override;
  void EndDocument() override;
  void AbortDocument() override;
  int32_t PageWidthDots() override;
  int32_t PageHeightDots() override;
  int32_t PhysicalWidthMm() override;
  int32_t PhysicalHeightMm() override;
  bool Landscape() override;

  // Whether the job goes to a PDF file rather than a printer.
  bool PrintsToPdf() const { return pdf_; }
  const std::string& PdfPath() const { return pdfPath_; }

 protected:
  QPaintDevice* Device() override;

 private:
  // A PDF job's file failed: the user is told, naming it and the cause,
  // and the job's error stops a macro that printed.
  void PdfFailed(int32_t code);

  std::unique_ptr<QPrinter> printer_;
  std::string pdfPath_;
  // Where Qt writes a PDF job: a temporary beside the PDF, which replaces
  // the PDF through the checked writer only once the job is whole.
  std::string pdfDraft_;
  bool pdf_ = false;
};

// Where the preview shows a finished page and waits for the user's Next,
// Back or Cancel (the Print Preview window).
class PreviewPageView {
 public:
  virtual ~PreviewPageView() = default;
  // The job's page is width x height dots: the window lays itself out.
  virtual void SetPageSize(int32_t width, int32_t height) = 0;
  virtual void Draw(const QImage& page) = 0;
  // Returns once PrintPageState says what the user chose.
  virtual void WaitEvent() = 0;
};

// The preview: a Letter page at dotsPerInch, each finished page kept as an
// image and shown in View, when there is one, where the job waits.
class QtPreviewSurface : public QtPaintSurface {
 public:
  explicit QtPreviewSurface(int dotsPerInch = 100);
  ~QtPreviewSurface() override;

  bool StartDocument(const std::string& title, int32_t copies) override;
  void NewSheet() override {}
  void EndDocument() override;
  int32_t PageWidthDots() override { return width_; }
  int32_t PageHeightDots() override { return height_; }
  int32_t PhysicalWidthMm() override { return widthMm_; }
  int32_t PhysicalHeightMm() override { return heightMm_; }
  bool Landscape() override { return false; }
  // The page is kept as drawn, with or without Print in color: the drawing
  // itself leaves out the colours the printer would not print.
  bool CreatePageBitmap(int32_t width, int32_t height, bool colour) override;
  void ShowPage() override;
  void WaitEvent() override;

  std::vector<QImage> Pages;
  PreviewPageView* View = nullptr;  // not owned

 protected:
  QPaintDevice* Device() override;

 private:
  QImage page_;
  int32_t width_, height_;
  int32_t widthMm_ = 216, heightMm_ = 279;
};

// The program's devices: the printer (or PDF) and the preview.
class QtPrintDevices : public PrintDevices {
 public:
  explicit QtPrintDevices(std::string pdfPath) : pdfPath_(std::move(pdfPath)) {}
  PrintSurface* Printer() override;
  PrintSurface* Preview() override;
  QtPrinterSurface* LastPrinter() const { return printer_.get(); }

 private:
  std::string pdfPath_;
  std::unique_ptr<QtPrinterSurface> printer_;
  std::unique_ptr<QtPreviewSurface> preview_;
};

}  // namespace voq
