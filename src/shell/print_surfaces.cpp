#include "shell/print_surfaces.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPen>
#include <QPolygon>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/search_path.h"
#include "documents/documents_state.h"
#include "documents/print_setup.h"
#include "output/canvas.h"
#include "output/symbol_font.h"
#include "platform/qt/metafile_picture.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

std::string PrintJobTitle(const std::string& fileName) {
  if (fileName.empty()) return "(Untitled)";
  if (fileName.size() <= 72) return fileName;
  return fileName.substr(fileName.size() - 72);
}

std::string PrintPdfPath(const std::string& fileName) {
  if (fileName.empty()) return (QDir::homePath() + QStringLiteral("/Untitled.pdf")).toStdString();
  std::filesystem::path path(fileName);
  path.replace_extension(".pdf");
  return path.string();
}

void ApplyPrintSetupPage(QPrinter& printer, const TPrintSetupChoice& choice) {
  // A size that is a standard paper's becomes that paper (A4, Letter...).
  if (choice.PaperWidthMm > 0 && choice.PaperHeightMm > 0)
    printer.setPageSize(QPageSize(QSizeF(choice.PaperWidthMm, choice.PaperHeightMm), QPageSize::Millimeter));
  else
    printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setPageOrientation(choice.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(std::max(0.0, choice.MarginLeftMm), std::max(0.0, choice.MarginTopMm),
                                   std::max(0.0, choice.MarginRightMm), std::max(0.0, choice.MarginBottomMm)),
                         QPageLayout::Millimeter);
}

void TakePrintSetupPage(const QPageLayout& layout, TPrintSetupChoice& choice) {
  const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
  choice.PaperWidthMm = paper.width();
  choice.PaperHeightMm = paper.height();
  choice.Landscape = layout.orientation() == QPageLayout::Landscape;
  const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
  choice.MarginLeftMm = margins.left();
  choice.MarginTopMm = margins.top();
  choice.MarginRightMm = margins.right();
  choice.MarginBottomMm = margins.bottom();
}

QString QtPaintSurface::TextOf(const std::string& text) const {
  if (symbolFonts_.count(selected_) != 0) return QString::fromStdString(SymbolTextToUtf8(text));
  return ToQt(text);
}

FontHandle QtPaintSurface::CreatePrinterFont(const TPrinterFontRequest& request) {
  // The Windows faces the preferences name print in the installed faces
  // that stand for them on the screen too; the Symbol font's codes are
  // drawn as their Unicode characters.
  InstallFontSubstitutions();
  const bool symbol = request.Face == "Symbol";
  QFont font(symbol ? SymbolUnicodeFamily() : ToQt(request.Face));
  // A negative height is the character height; a positive one the cell,
  // of which the character takes about five sixths.
  const int height = request.Height < 0 ? -request.Height
                                        : static_cast<int>(std::lround(request.Height * 5.0 / 6.0));
  font.setPixelSize(std::max(height, 1));
  font.setWeight(request.Weight >= 700 ? QFont::Bold : QFont::Normal);
  font.setItalic(request.Italic);
  font.setUnderline(request.Underline);
  fonts_[++next_] = font;
  if (symbol) symbolFonts_.insert(next_);
  if (request.Escapement != 0) escapements_[next_] = request.Escapement;
  return next_;
}

void QtPaintSurface::DeletePrinterFont(FontHandle font) {
  fonts_.erase(font);
  symbolFonts_.erase(font);
  escapements_.erase(font);
  if (selected_ == font) selected_ = 0;
}

FontHandle QtPaintSurface::SelectFont(FontHandle font) {
  const FontHandle previous = selected_;
  selected_ = fonts_.count(font) != 0 ? font : 0;
  if (painter_.isActive()) painter_.setFont(CurrentFont());
  return previous;
}

QFont QtPaintSurface::CurrentFont() const {
  const auto it = fonts_.find(selected_);
  if (it != fonts_.end()) return it->second;
  // The device's own: Arial 9 points at the device's resolution.
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(std::max(
      1, static_cast<int>(std::lround(9.0 * const_cast<QtPaintSurface*>(this)->Device()->logicalDpiY() / 72.0))));
  return font;
}

TPrinterTextMetrics QtPaintSurface::TextMetrics() {
  const QFontMetrics metrics(CurrentFont(), Device());
  TPrinterTextMetrics result;
  result.Height = metrics.height();
  result.ExternalLeading = std::max(metrics.leading(), 0);
  result.AverageCharWidth = metrics.averageCharWidth();
  return result;
}

uint32_t QtPaintSurface::SetTextColor(uint32_t rgb) {
  const uint32_t previous = color_;
  color_ = rgb;
  if (painter_.isActive()) painter_.setPen(QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)));
  return previous;
}

int32_t QtPaintSurface::TextWidth(const std::string& text) {
  const QFontMetrics metrics(CurrentFont(), Device());
  return metrics.horizontalAdvance(TextOf(text));
}

void QtPaintSurface::DrawText(int32_t x, int32_t y, const std::string& text) {
  if (!painter_.isActive()) return;
  painter_.setFont(CurrentFont());
  painter_.setPen(QColor::fromRgb(static_cast<QRgb>(color_ | 0xFF000000u)));
  const QFontMetrics metrics(CurrentFont(), Device());
  // A turned text keeps (x, y) as the top left of its cell, as the
  // screen's canvas does.
  const auto turned = escapements_.find(selected_);
  if (turned == escapements_.end()) {
    painter_.drawText(QPoint(x, y + metrics.ascent()), TextOf(text));
    return;
  }
  painter_.save();
  painter_.translate(x, y);
  painter_.rotate(-turned->second / 10.0);
  painter_.drawText(QPoint(0, metrics.ascent()), TextOf(text));
  painter_.restore();
}

void QtPaintSurface::FillWhite(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!painter_.isActive()) return;
  painter_.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), Qt::white);
}

void QtPaintSurface::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb, int32_t width) {
  if (!painter_.isActive()) return;
  painter_.save();
  painter_.setPen(QPen(QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)), std::max(1, width)));
  painter_.drawLine(QPoint(x1, y1), QPoint(x2, y2));
  painter_.restore();
}

void QtPaintSurface::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
  if (!painter_.isActive() || right <= left || bottom <= top) return;
  painter_.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                    QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)));
}

void QtPaintSurface::DrawStyledLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb, int32_t width,
                                    TPenStyle style) {
  if (!painter_.isActive() || style == TPenStyle::None) return;
  painter_.save();
  QPen pen(QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)), std::max(1, width));
  pen.setStyle(style == TPenStyle::Dash ? Qt::DashLine : style == TPenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
  painter_.setPen(pen);
  painter_.drawLine(QPoint(x1, y1), QPoint(x2, y2));
  painter_.restore();
}

void QtPaintSurface::FillPolygon(const std::vector<TCanvasPoint>& points, uint32_t rgb) {
  if (!painter_.isActive() || points.size() < 3) return;
  QPolygon polygon;
  for (const TCanvasPoint& p : points) polygon << QPoint(p.X, p.Y);
  const QColor colour = QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u));
  painter_.save();
  // Edges included, as the screen's fill draws them in the same colour.
  painter_.setPen(QPen(colour, 1));
  painter_.setBrush(colour);
  painter_.drawPolygon(polygon, Qt::OddEvenFill);
  painter_.restore();
}

bool QtPaintSurface::DrawPicture(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 const std::vector<uint8_t>& png) {
  if (!painter_.isActive() || right <= left || bottom <= top) return false;
  // A metafile of an old document prints as its drawing (vectors on a PDF).
  if (!IsPngImage(png)) return DrawMetafile(painter_, QRect(left, top, right - left, bottom - top), png);
  if (png.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  QImage image;
  if (!image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) return false;
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_.drawImage(QRect(left, top, right - left, bottom - top), image);
  painter_.restore();
  return true;
}

void QtPaintSurface::SetClip(bool clipped, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!painter_.isActive()) return;
  if (clipped) {
    painter_.setClipRect(QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)));
  } else {
    painter_.setClipping(false);
  }
}

namespace {

// The printer Print Setup chose while it is still there, else the
// system's default.
QPrinterInfo JobPrinter() {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!DocumentsState.PrintSetupPrinter.empty()) {
    const QPrinterInfo chosen = QPrinterInfo::printerInfo(ToQt(DocumentsState.PrintSetupPrinter));
    if (!chosen.isNull()) info = chosen;
  }
  return info;
}

}  // namespace

bool PrintGoesToPdfFile() { return QPrinterInfo::availablePrinters().isEmpty() || JobPrinter().isNull(); }

QtPrinterSurface::QtPrinterSurface(const std::string& pdfPath, int dotsPerInch, bool toPdf)
    : pdfPath_(pdfPath) {
  const QPrinterInfo info = JobPrinter();
  pdf_ = toPdf || QPrinterInfo::availablePrinters().isEmpty() || info.isNull();
  if (pdf_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    pdfDraft_ = UniqueTemporaryName(pdfPath);
    printer_->setOutputFileName(QString::fromStdString(pdfDraft_));
  } else {
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  printer_->setResolution(dotsPerInch);
  // Print Setup's paper and margins; the document's orientation (Print
  // Setup, or the "L" of its header). A printer keeps its own paper until
  // one is chosen.
  TPrintSetupChoice page = DocumentsState.PrintSetupPage;
  page.Landscape = DocumentsState.PrinterLandscape;
  if (pdf_ || (page.PaperWidthMm > 0 && page.PaperHeightMm > 0)) {
    ApplyPrintSetupPage(*printer_, page);
  } else {
    printer_->setPageMargins(QMarginsF(page.MarginLeftMm, page.MarginTopMm, page.MarginRightMm, page.MarginBottomMm),
                             QPageLayout::Millimeter);
    printer_->setPageOrientation(DocumentsState.PrinterLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
}

QtPrinterSurface::~QtPrinterSurface() {
  if (painter_.isActive()) painter_.end();
  if (!pdfDraft_.empty()) std::remove(pdfDraft_.c_str());
}

void QtPrinterSurface::PdfFailed(int32_t code) {
  const std::string text = FileWriteErrorText(pdfPath_, code);
  ShowAlert(text, kAlertErrorOk, true);
  CoreState.MessageText = text.substr(0, kMessageTextLength);
  CoreState.CalcErrorCode = kMsgPreparedText;
}

bool QtPrinterSurface::StartDocument(const std::string& title, int32_t copies) {
  printer_->setDocName(ToQt(title));
  // A job that asks for no particular number prints the copies Print
  // Setup chose.
  printer_->setCopyCount(copies > 1 ? copies : std::max(DocumentsState.PrintSetupCopies, 1));
  errno = 0;
  if (!painter_.begin(printer_.get())) {
    // The PDF's folder cannot take a file: said with the PDF's name.
    if (pdf_) PdfFailed(IOResultOfErrno(errno != 0 ? errno : EACCES));
    return false;
  }
  painter_.setPen(Qt::black);
  return true;
}

void QtPrinterSurface::NewSheet() { printer_->newPage(); }

void QtPrinterSurface::EndDocument() {
  if (painter_.isActive()) painter_.end();
  if (!pdf_ || pdfDraft_.empty()) return;
  // Qt does not say when a write of the draft fails: a draft is whole when
  // it ends with the PDF's end-of-file mark, which is written last. Its
  // bytes are read and the draft removed before the PDF is replaced, so a
  // nearly full disk needs room for one copy only.
  std::vector<uint8_t> data;
  const bool read = ReadFileBytes(pdfDraft_, data) == 0;
  std::remove(pdfDraft_.c_str());
  pdfDraft_.clear();
  const std::string bytes(data.begin(), data.end());
  data.clear();
  const size_t end = bytes.find_last_not_of(" \r\n");
  const bool whole = read && end != std::string::npos && end >= 4 && bytes.compare(end - 4, 5, "%%EOF") == 0;
  if (!whole) {
    PdfFailed(kMsgUnexpectedIOError);  // a write that came short
    return;
  }
  if (const int32_t code = ReplaceFileBytes(pdfPath_, bytes); code != 0) PdfFailed(code);
}

void QtPrinterSurface::AbortDocument() {
  if (!pdf_) printer_->abort();
  if (painter_.isActive()) painter_.end();
  // The draft goes; the PDF of before stays as it was.
  if (!pdfDraft_.empty()) std::remove(pdfDraft_.c_str());
  pdfDraft_.clear();
}

int32_t QtPrinterSurface::PageWidthDots() {
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).width();
}

int32_t QtPrinterSurface::PageHeightDots() {
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
}

int32_t QtPrinterSurface::PhysicalWidthMm() {
  return static_cast<int32_t>(std::lround(printer_->pageLayout().fullRect(QPageLayout::Millimeter).width()));
}

int32_t QtPrinterSurface::PhysicalHeightMm() {
  return static_cast<int32_t>(std::lround(printer_->pageLayout().fullRect(QPageLayout::Millimeter).height()));
}

bool QtPrinterSurface::Landscape() { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

QPaintDevice* QtPrinterSurface::Device() { return printer_.get(); }

QtPreviewSurface::QtPreviewSurface(int dotsPerInch)
    : page_(1, 1, QImage::Format_RGB32),
      width_(static_cast<int32_t>(std::lround(8.5 * dotsPerInch))),
      height_(11 * dotsPerInch) {
  // The paper Print Setup chose, Letter until then.
  if (DocumentsState.PrintSetupPage.PaperWidthMm > 0 && DocumentsState.PrintSetupPage.PaperHeightMm > 0) {
    width_ = static_cast<int32_t>(std::lround(DocumentsState.PrintSetupPage.PaperWidthMm / 25.4 * dotsPerInch));
    height_ = static_cast<int32_t>(std::lround(DocumentsState.PrintSetupPage.PaperHeightMm / 25.4 * dotsPerInch));
    widthMm_ = static_cast<int32_t>(std::lround(DocumentsState.PrintSetupPage.PaperWidthMm));
    heightMm_ = static_cast<int32_t>(std::lround(DocumentsState.PrintSetupPage.PaperHeightMm));
  }
  const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
  page_.setDotsPerMeterX(dotsPerMetre);
  page_.setDotsPerMeterY(dotsPerMetre);
}

QtPreviewSurface::~QtPreviewSurface() {
  if (painter_.isActive()) painter_.end();
}

bool QtPreviewSurface::StartDocument(const std::string& /*title*/, int32_t /*copies*/) { return true; }

void QtPreviewSurface::EndDocument() {
  if (painter_.isActive()) painter_.end();
}

bool QtPreviewSurface::CreatePageBitmap(int32_t width, int32_t height, bool /*colour*/) {
  if (width <= 0 || height <= 0) return false;
  const int dotsX = page_.dotsPerMeterX();
  const int dotsY = page_.dotsPerMeterY();
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.setDotsPerMeterX(dotsX);
  image.setDotsPerMeterY(dotsY);
  image.fill(Qt::white);
  if (painter_.isActive()) painter_.end();
  page_ = std::move(image);
  Pages.clear();
  if (View != nullptr) View->SetPageSize(width, height);
  return painter_.begin(&page_);
}

void QtPreviewSurface::ShowPage() {
  // The preview shows what the printer puts on paper. Without Print in
  // color the windows already draw their text black and their plots'
  // objects and bands grey; what they leave in colour (a diagram's picture,
  // a button's glyph) goes on paper in colour, so it stays so here too.
  Pages.push_back(page_.copy());
  painter_.fillRect(page_.rect(), Qt::white);
  if (View != nullptr) View->Draw(Pages.back());
}

void QtPreviewSurface::WaitEvent() {
  if (View != nullptr) View->WaitEvent();
}

QPaintDevice* QtPreviewSurface::Device() { return &page_; }

PrintSurface* QtPrintDevices::Printer() {
  printer_ = std::make_unique<QtPrinterSurface>(pdfPath_);
  return printer_.get();
}

PrintSurface* QtPrintDevices::Preview() {
  preview_ = std::make_unique<QtPreviewSurface>();
  return preview_.get();
}

}  // namespace voq
