/*
 * Runs a print job on either the printer or the preview, both reached as a PrintSurface, and
 * breaks its output into pages with a header. BeginPrintJob picks the surface, has the page
 * measured and the fonts made, and draws the first header; callers then count lines through
 * PrintAdvanceLines, which breaks the page when it is full, and finish with EndPrintJob or
 * AbortPrintJob. Job, metrics and page selection live in OutputState and the font handles in
 * ModelState, so the order of these calls matters. Pages outside the chosen range are still laid
 * out and numbered, then erased.
 */
#include "output/print_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/output_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {

namespace {

std::string SystemDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // strftime returns 0 when the text does not fit, and the buffer's contents are then unspecified,
  // so it must not be read.
  if (std::strftime(text, sizeof text, "%x %X", &local) == 0) return std::string();
  return text;
}

std::string DefaultDistributableFileText() { return "VOQ (0)"; }

int32_t RoundToInt(double value) { return static_cast<int32_t>(std::lround(value)); }

// A page outside the range is erased so that the next page is drawn on the
// same sheet.
void ErasePage() {
  if (OutputState.PrintState.Canvas == nullptr) return;
  OutputState.PrintState.Canvas->FillWhite(0, 0, OutputState.PrintState.PageWidth, OutputState.PrintState.PageHeight);
}

// The job could not start: nothing of it stays open.
void AbandonJob() {
  OutputState.PrintState.JobRunning = false;
  OutputState.Printing = false;
  OutputState.PrintState.Canvas = nullptr;
  OutputState.PrintState.DeviceContext = nullptr;
}

bool IsRangeSeparator(char c) { return c == ',' || c == ';' || c == ' '; }

// The next item of the page list, up to a comma, semicolon or blank (the
// separator is dropped); two separators in a row give an empty item.
std::string NextPageRangeToken(std::string& rest) {
  size_t end = 0;
  while (end < rest.size() && !IsRangeSeparator(rest[end])) ++end;
  std::string token = rest.substr(0, end);
  // Dropping the separator too makes each call shorten a non-empty list, even when the item is
  // empty; the loop in PageInRange relies on this to end.
  rest.erase(0, end < rest.size() ? end + 1 : end);
  return token;
}

// Shows no alert: it leaves the message and its code in CoreState, and PageInRange stops at the
// code.
void ReportPageRangeError(char offending) {
  CoreState.MessageArgs[1] = std::string(1, offending);
  CoreState.MessageArgs[2] = GetMessageText(kMsgPageRangeText);
  CoreState.MessageText = GetMessageText(kMsgIllegalCharacter);
  CoreState.CalcErrorCode = kMsgIllegalCharacter;
}

// Page numbers past any real job stay large instead of overflowing.
int64_t ParsePageNumber(const std::string& digits) {
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') continue;
    // Capping at every digit keeps the next value * 10 far inside 64 bits, however many digits
    // were typed.
    value = std::min<int64_t>(value * 10 + (c - '0'), 1000000000);
  }
  return value;
}

// True when one item of the page list, a number or a range with both ends included, covers the
// page. "3-5" covers 3, 4 and 5. An illegal character is reported and counts as no match.
bool PageTokenContains(std::string token, int32_t page) {
  if (!token.empty() && (token[0] == ',' || token[0] == ';')) token.erase(0, 1);
  if (token.empty()) return false;
  size_t hyphen = std::string::npos;
  for (size_t i = 0; i < token.size(); ++i) {
    const char c = token[i];
    if ((c >= '0' && c <= '9') || c == ',' || c == ';') continue;
    // Only the first hyphen splits the range; a second one, as in "1-2-3", falls through and is
    // reported as illegal.
    if (c == '-' && hyphen == std::string::npos) {
      hyphen = i;
      continue;
    }
    ReportPageRangeError(c);
    return false;
  }
  if (hyphen == std::string::npos) return ParsePageNumber(token) == page;
  const std::string low = token.substr(0, hyphen);
  const std::string high = token.substr(hyphen + 1);
  // "-5" and "3-" have no number on one side: the hyphen is what is wrong.
  const auto hasDigit = [](const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!hasDigit(low) || !hasDigit(high)) {
    ReportPageRangeError('-');
    return false;
  }
  // A reversed range such as "5-3" matches no page and raises no error.
  return ParsePageNumber(low) <= page && page <= ParsePageNumber(high);
}

}  // namespace

std::string PrinterFontFace() {
  // FontNameByIndex leaves the name alone for an index it does not know, so Arial has to be set
  // beforehand as the fallback.
  std::string face = "Arial";
  FontNameByIndex(ModelState.Preferences.PrinterFont, face);
  return face;
}

// ResetOutputState carries this pointer over, so the devices must outlive every reset and not just
// one job.
void SetPrintDevices(PrintDevices* printDevices) { OutputState.Seams.Devices = printDevices; }
PrintDevices* CurrentPrintDevices() { return OutputState.Seams.Devices; }

void SetPrintDistributableFileText(PrintHeaderText fileText) { OutputState.Seams.DistributableFileText = fileText; }

// ResetOutputState drops this hook, so a replacement date text has to be set again after a reset.
void SetPrintDateText(PrintHeaderText text) { OutputState.Seams.DateText = text; }

// Deleting a font needs the surface in DeviceContext, while the handles are zeroed even without
// one. Call it before AbandonJob clears that pointer, or the handles are forgotten without being
// deleted.
void FreePrinterFonts() {
  for (int i = 1; i <= kDisplayFontCount; ++i) {
    FontHandle& font = ModelState.DisplayFonts[static_cast<size_t>(i)].Printer;
    if (font != 0 && OutputState.PrintState.DeviceContext != nullptr) {
      OutputState.PrintState.DeviceContext->DeletePrinterFont(font);
    }
    font = 0;
  }
}

void CreatePrinterFonts() {
  PrintSurface* surface = OutputState.PrintState.DeviceContext;
  if (surface == nullptr) return;
  TPrinterFontRequest normal;
  normal.Face = PrinterFontFace();
  normal.Height = TextSizePoints(ModelState.Preferences.PrinterFontSize);
  TPrinterFontRequest bold = normal;
  bold.Weight = 700;
  TPrinterFontRequest italic = normal;
  italic.Italic = true;
  // Sub- and superscripts: a cell height a step below the main size.
  static constexpr std::array<int32_t, 7> kSmallPoints{7, 6, 7, 8, 9, 10, 12};
  TPrinterFontRequest small = normal;
  const int32_t sizeIndex = ModelState.Preferences.PrinterFontSize;
  // An index outside the table keeps the height copied from the normal font. Inside it the height
  // is positive, unlike the negative one of TextSizePoints: index 3 at 300 dots per inch gives 300
  // * 8 / 72 = 33, beside -42 for the main text.
  if (sizeIndex >= 0 && sizeIndex <= 6) {
    small.Height =
        RoundToInt(static_cast<double>(OutputState.PrinterDpi) * kSmallPoints[static_cast<size_t>(sizeIndex)] / 72.0);
  }
  TPrinterFontRequest symbol = normal;
  symbol.Face = "Symbol";
  TPrinterFontRequest smallSymbol = small;
  smallSymbol.Face = "Symbol";
  // The order is a contract: entry i - 1 becomes display font i, and the page header and the line
  // metrics use font 1 as the normal face. A new font needs an entry here as well as a higher
  // kDisplayFontCount.
  const std::array<TPrinterFontRequest, 6> requests{normal, bold, italic, small, symbol, smallSymbol};
  for (int i = 1; i <= kDisplayFontCount; ++i) {
    FontHandle& font = ModelState.DisplayFonts[static_cast<size_t>(i)].Printer;
    // Metrics may be set up more than once, so the font of the previous round is deleted before
    // its handle is overwritten.
    if (font != 0) surface->DeletePrinterFont(font);
    font = surface->CreatePrinterFont(requests[static_cast<size_t>(i - 1)]);
  }
}

// Measures the surface in DeviceContext and derives resolution, fonts, margins and line height
// from it. The resolution comes first because the font heights depend on it, and the fonts come
// before the text metrics, which are read with font 1 selected.
void SetUpPrinterMetrics() {
  PrintSurface* surface = OutputState.PrintState.DeviceContext;
  if (surface == nullptr) return;
  const int32_t longSideMm = std::max(surface->PhysicalWidthMm(), surface->PhysicalHeightMm());
  const double longSideInches = longSideMm / 25.4;
  if (longSideInches > 0) {
    // The long side in dots is the width on a landscape page and the height otherwise, to match
    // the longer physical side. For 3300 dots over 279 mm this gives 3300 / 10.98, rounded to 300.
    const int32_t dots = surface->Landscape() ? surface->PageWidthDots() : surface->PageHeightDots();
    OutputState.PrinterDpi = RoundToInt(dots / longSideInches);
  }
  if (OutputState.PrinterDpi <= 0) OutputState.PrinterDpi = 300;
  OutputState.PrinterDpiCopy = OutputState.PrinterDpi;
  CreatePrinterFonts();
  surface->SelectFont(ModelState.DisplayFonts[1].Printer);
  // BeginPrintJob sets LinesPerPage to 0, so page size and margins are taken at the start of a
  // job; a later call within the job keeps them and renews only the fonts and line metrics.
  if (OutputState.PrintState.LinesPerPage <= 0) {
    OutputState.PrintState.PageWidth = surface->PageWidthDots();
    OutputState.PrintState.PageHeight = surface->PageHeightDots();
    OutputState.PrintLeftMargin = RoundToInt(0.5 * OutputState.PrinterDpi);
    OutputState.PrintRightMargin = OutputState.PrintLeftMargin;
  }
  const TPrinterTextMetrics metrics = surface->TextMetrics();
  // With a height of 40 and a leading of 2, the three spacings give 50, 60 and 80 dots. Any other
  // setting keeps the line height already stored.
  switch (ModelState.Preferences.PrintLineSpacing) {
    case 0: OutputState.PrintLineHeight = RoundToInt(1.2 * (metrics.Height + metrics.ExternalLeading)); break;
    case 1: OutputState.PrintLineHeight = metrics.Height + metrics.Height / 2; break;
    case 2: OutputState.PrintLineHeight = 2 * metrics.Height; break;
    default: break;
  }
  OutputState.PrintTextHeight = metrics.Height + metrics.ExternalLeading;
  OutputState.PrintCharWidth = metrics.AverageCharWidth;
  if (OutputState.PrintLineHeight <= 0) OutputState.PrintLineHeight = ModelState.ScreenLineHeight;
  // The line height divides the page height just below, so it must not reach that line as 0.
  if (OutputState.PrintLineHeight <= 0) OutputState.PrintLineHeight = 1;
  OutputState.PrintState.LinesPerPage = std::max(OutputState.PrintState.PageHeight / OutputState.PrintLineHeight, 5);
  OutputState.PrintState.CurrentLine = 1;
}

// Starts a job on the preview or the printer, depending on PreviewMode, which the caller sets
// beforehand. On true the first header is drawn and the job must be closed with EndPrintJob or
// AbortPrintJob; on false an alert or the device's own error has given the reason, and nothing is
// left to close.
bool BeginPrintJob(const std::string& title, int16_t copies) {
  OutputState.PrintState.JobTitle = title;
  OutputState.PrintState.LinesPerPage = 0;
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.Copies = copies;
  PrintSurface* surface = nullptr;
  bool deviceSaidWhy = false;
  if (OutputState.PrintState.PreviewMode) {
    PrintDevices* devices = CurrentPrintDevices();
    surface = devices != nullptr ? devices->Preview() : nullptr;
    if (surface == nullptr) {
      ShowAlert(GetMessageText(kMsgPreviewFailed), kAlertErrorOk, true);
      AbandonJob();
      return false;
    }
    // SetUpPrinterMetrics does nothing while DeviceContext is null, so the surface is stored
    // first; the page bitmap below then takes its size from the measured page.
    OutputState.PrintState.DeviceContext = surface;
    OutputState.PrintState.Canvas = surface;
    SetUpPrinterMetrics();
    const bool colour = ModelState.Preferences.PrintInColor != 0;
    if (!surface->CreatePageBitmap(OutputState.PrintState.PageWidth, OutputState.PrintState.PageHeight, colour)) {
      ShowAlert(GetMessageText(kMsgPreviewBitmap), kAlertErrorOk, true);
      FreePrinterFonts();
      AbandonJob();
      return false;
    }
    OutputState.PrintState.JobRunning = true;
    OutputState.PrintState.ZoomOnRestart = false;
  } else {
    // The devices may say why there is no printer (an untitled document's
    // printout that was given no name) as well as the printer itself.
    const int32_t errorBefore = CoreState.CalcErrorCode;
    PrintDevices* devices = CurrentPrintDevices();
    surface = devices != nullptr ? devices->Printer() : nullptr;
    if (surface != nullptr && surface->StartDocument(title, copies)) {
      OutputState.PrintState.DeviceContext = surface;
      OutputState.PrintState.Canvas = surface;
      surface->SetTextColor(0x000000);
      OutputState.PrintState.JobRunning = true;
      SetUpPrinterMetrics();
    } else {
      // Only a code that differs from the earlier one counts, so an old error still in
      // CalcErrorCode does not suppress the alert below.
      deviceSaidWhy = CoreState.CalcErrorCode > 0 && CoreState.CalcErrorCode != errorBefore;
    }
  }
  // A page too short for its header and a line of text would break again
  // inside its own header; such a page size or font is refused.
  if (OutputState.PrintState.JobRunning && OutputState.PrintState.LinesPerPage < kMinimumLinesPerPage) {
    // StartDocument has already succeeded on the printer, so its document is closed here. Clearing
    // JobRunning then leads to the alert and the failure return below.
    if (!OutputState.PrintState.PreviewMode) OutputState.PrintState.DeviceContext->EndDocument();
    FreePrinterFonts();
    OutputState.PrintState.JobRunning = false;
  }
  if (OutputState.PrintState.JobRunning) {
    Platform().SetBusyCursor(1);
    // The header raises the number before printing it, so the first page is 1.
    OutputState.PrintState.PageNumber = 0;
    PrintPageHeader();
    return true;
  }
  // A device that said why it failed (a PDF file that cannot be made,
  // named) is not contradicted by the general words.
  if (!deviceSaidWhy) ShowAlert("Printer initialization failed", kAlertWarningOk, true);
  AbandonJob();
  return false;
}

void PrintAdvanceLines(int32_t n) {
  OutputState.PrintState.CurrentLine += n;
  if (OutputState.PrintState.JobRunning &&
      OutputState.PrintState.CurrentLine > OutputState.PrintState.LinesPerPage - 3) {
    PrintNewPage();
    OutputState.PrintState.CurrentLine += n;
  }
}

// Finishes the current page and starts the next with its header. PageNumber still names the
// finished page until PrintPageHeader raises it, so the range tests before that call concern the
// page just drawn.
void PrintNewPage() {
  // After Cancel, Done or Back no further page is shown or sent. The line count restarts, so a
  // caller still printing does not ask for a break at every line.
  if (OutputState.PrintPageState >= kPageStateCancel) {
    OutputState.PrintState.CurrentLine = 0;
    return;
  }
  OutputState.PrintPageState = kPageStateRunning;
  PrintSurface* canvas = OutputState.PrintState.Canvas;
  if (OutputState.PrintState.PreviewMode && canvas != nullptr) {
    if ((OutputState.PrintState.PreviewTargetPage == 0 ||
         OutputState.PrintState.PreviewTargetPage == OutputState.PrintState.PageNumber) &&
        OutputState.PrintPageSelected) {
      canvas->ShowPage();
      canvas->WaitEvent();
      // A target page is sought only once: with target 3, pages 1 and 2 are erased unseen, page 3
      // is shown, and from then on each selected page is shown.
      OutputState.PrintState.PreviewTargetPage = 0;
    } else {
      ErasePage();
    }
  }
  if (!OutputState.PrintState.JobRunning) return;
  if (!OutputState.PrintState.PreviewMode) {
    if (PageInRange(OutputState.PrintState.PageNumber)) {
      canvas->NewSheet();
    } else {
      ErasePage();
    }
  }
  OutputState.PrintState.CurrentLine = 1;
  PrintPageHeader();
  // The break's own line; counted directly, since the geometry guarantees
  // it fits and counting through PrintAdvanceLines could only break again.
  OutputState.PrintState.CurrentLine += 1;
}

// Draws the header and opens the page's accounts: it raises PageNumber, decides whether the new
// page is selected, and moves CurrentLine down three lines. Font and colour are put back at the
// end, so a break in the middle of a text does not change how the rest is drawn.
void PrintPageHeader() {
  PrintSurface* canvas = OutputState.PrintState.Canvas;
  if (canvas == nullptr) return;
  // With Alt held down the header is left out, but number, selection and line count advance just
  // as below, so the page breaks stay in the same places.
  if (Platform().AltKeyDown()) {
    OutputState.PrintState.PageNumber += 1;
    OutputState.PrintPageSelected = OutputState.PrintAllPages || PageInRange(OutputState.PrintState.PageNumber);
    OutputState.PrintState.CurrentLine += 3;
    return;
  }
  const FontHandle previousFont = canvas->SelectFont(ModelState.DisplayFonts[1].Printer);
  const uint32_t previousColor = canvas->SetTextColor(0x000000);
  OutputState.PrintState.CurrentLine += 1;
  const int32_t y1 = OutputState.PrintLineHeight * OutputState.PrintState.CurrentLine;
  // A distributable program names itself and its model rather than a
  // document the user never sees.
  const PrintHeaderText fileText = OutputState.Seams.DistributableFileText;
  canvas->DrawText(OutputState.PrintLeftMargin, y1,
                   CoreState.DistributableMode
                       ? "File: " + (fileText != nullptr ? fileText() : DefaultDistributableFileText())
                       : "File:" + OutputState.PrintState.JobTitle);
  OutputState.PrintState.PageNumber += 1;
  // This must follow the increment, since the flag describes the page now beginning; EndPrintJob
  // uses it to decide about the last one.
  OutputState.PrintPageSelected = OutputState.PrintAllPages || PageInRange(OutputState.PrintState.PageNumber);
  const PrintHeaderText dateText = OutputState.Seams.DateText;
  const std::string right = (dateText != nullptr ? dateText() : SystemDateText()) + "  Page " +
                            std::to_string(OutputState.PrintState.PageNumber);
  // Right-aligned: on a page 2550 dots wide with a margin of 150, a text of 600 dots starts at
  // 1800.
  canvas->DrawText(OutputState.PrintState.PageWidth - OutputState.PrintRightMargin - canvas->TextWidth(right), y1,
                   right);
  OutputState.PrintState.CurrentLine += 1;
  const std::string version = "VOQ Ver. " + SessionState.ProgramVersion;
  const int32_t middle =
      (OutputState.PrintLeftMargin + OutputState.PrintState.PageWidth - OutputState.PrintRightMargin) / 2;
  canvas->DrawText(middle - canvas->TextWidth(version) / 2,
                   OutputState.PrintLineHeight * OutputState.PrintState.CurrentLine, version);
  OutputState.PrintState.CurrentLine += 1;
  canvas->SelectFont(previousFont);
  canvas->SetTextColor(previousColor);
}

void EndPrintJob() {
  if (OutputState.PrintState.JobRunning) {
    PrintSurface* surface = OutputState.PrintState.DeviceContext;
    if (OutputState.PrintState.PreviewMode) {
      // The last preview page has not been shown yet; the page break shows it and waits.
      // JobRunning is cleared only afterwards.
      PrintNewPage();
    } else {
      // The last page is already drawn when its selection matters, so an unselected one is wiped
      // before the document closes.
      if (!OutputState.PrintPageSelected) ErasePage();
      surface->EndDocument();
    }
    Platform().SetBusyCursor(0);
    OutputState.PrintState.JobRunning = false;
    if (!OutputState.PrintState.PreviewMode) {
      // Font 0 is selected first, so that the surface does not keep a handle that is about to be
      // deleted.
      surface->SelectFont(0);
      FreePrinterFonts();
    }
  }
  // Cleared even when no job was running, so the next job goes to the printer unless the caller
  // asks for a preview again.
  OutputState.PrintState.PreviewMode = false;
}

void AbortPrintJob() {
  if (OutputState.PrintState.JobRunning && !OutputState.PrintState.PreviewMode) {
    PrintSurface* surface = OutputState.PrintState.DeviceContext;
    surface->AbortDocument();
    Platform().SetBusyCursor(0);
    OutputState.PrintState.JobRunning = false;
    surface->SelectFont(0);
    FreePrinterFonts();
  }
  // After an aborted printout JobRunning is false, so this only clears PreviewMode. A preview has
  // no document to abort and is ended here in the normal way.
  EndPrintJob();
}

// Looks the page up in the typed list, item by item: for "1-3,7", page 2 matches the first item
// and page 7 the second. An empty or blank list means all pages. PrintPageSelected becomes true
// whatever the result; PrintPageHeader then stores the result over it.
bool PageInRange(int32_t page) {
  OutputState.PrintPageSelected = true;
  std::string rest = OutputState.PrintPageRange;
  const bool blank = std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' '; });
  if (OutputState.PrintAllPages || blank) return true;
  while (!rest.empty()) {
    const std::string token = NextPageRangeToken(rest);
    if (PageTokenContains(token, page)) return true;
    // Items are checked only as far as needed: in "2,x" page 2 matches before the x is read, while
    // page 5 reaches it and ends with the error.
    if (CoreState.CalcErrorCode > 0) return false;
  }
  return false;
}

}  // namespace voq
