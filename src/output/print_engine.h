#pragma once
// The print engine: every window prints through one line-oriented job. A
// job is opened with BeginPrintJob, the window's Print routine draws each
// line at y = PrintLineHeight x CurrentLine on PrintState.Canvas and counts
// it with PrintAdvanceLines, PrintNewPage forces a page break and
// EndPrintJob closes the job. The engine owns the page geometry, the six
// printer fonts (the printer halves of DisplayFonts), the page header, the
// page range and the preview mode; it never draws a window's content.
#include <cstdint>
#include <functional>
#include <string>

#include "output/output_hooks.h"
#include "output/palette.h"
#include "output/print_engine_types.h"
#include "output/print_surface.h"

namespace voq {

// The job and the globals below are members of the output state
// (output/output_state.h).

// The fewest lines a page may have: the header and a page break use the
// first five lines and a page breaks once it passes LinesPerPage - 3, so a
// shorter page would break again inside its own header, for ever.
inline constexpr int32_t kMinimumLinesPerPage = 8;

// Opens a job in the mode of PrintState.PreviewMode and prints the first
// page header; true when the job runs. The caller sets PrintPageState to 0,
// Printing and PreviewMode first.
bool BeginPrintJob(const std::string& title, int16_t copies);
// Counts n lines; breaks the page once the page is full and counts the n
// lines again on the new page.
void PrintAdvanceLines(int32_t n);
// Ends the current page and starts the next one with its header.
void PrintNewPage();
// Finishes the last page and closes the job; always clears PreviewMode.
void EndPrintJob();
// Closes the job without finishing it: nothing of it is printed or written
// (a preview just closes). Always clears PreviewMode.
void AbortPrintJob();
// The two header lines of a new page (the engine's own).
void PrintPageHeader();
// Whether a page is in PrintPageRange. A character other than digits,
// commas, semicolons and one hyphen per item, or a hyphen without a number
// on each side, sets CalcErrorCode 376 naming the character, and the page
// is not in range.
bool PageInRange(int32_t page);
// Resolution, fonts, margins, line height and lines per page of the job.
void SetUpPrinterMetrics();
// The six printer fonts of DisplayFonts from the printer font preferences.
void CreatePrinterFonts();
// Frees the printer fonts of DisplayFonts on the job's surface.
void FreePrinterFonts();

// The printer font's face of the preferences (FontNameByIndex; "Arial"
// for an index it does not know).
std::string PrinterFontFace();

// The front end's printer and preview. None installed: a job cannot start.
void SetPrintDevices(PrintDevices* devices);
PrintDevices* CurrentPrintDevices();
// What a distributable program's page header names after "File: ": the
// running program's path and, in brackets, its model file's number. The
// shell installs it; the default (and nullptr) is "VOQ (0)".
void SetPrintDistributableFileText(PrintHeaderText fileText);
// The date and time of the page header; the default is the system's
// short date and time (nullptr puts it back). Tests fix it.
void SetPrintDateText(PrintHeaderText dateText);

}  // namespace voq
