/*
 * Prints one table of a table window on the current print canvas, split into bands of columns that
 * fit across the page, each band carrying the chosen rows. A print job is opened first and the
 * table printed into it; a caller that already has a print canvas can print a table straight to
 * it. The printer object picks its rows and columns, measures them with the print font, cuts the
 * widths into bands, then draws a header and the rows for each band. Vertical position is shared
 * through OutputState: advancing lines moves the current line, and drawing reads it back, so the
 * order of advances and drawing matters.
 */
#include "tables/table_print.h"

#include <algorithm>
#include <cmath>

#include "core/calc_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/canvas.h"
#include "output/entry_text.h"
#include "output/output_state.h"
#include "output/palette.h"
#include "output/print_engine.h"
#include "output/solution_print.h"
#include "tables/table_typeset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The table's print font from the printer font preferences: the chosen
// size less two points, so that more columns fit across a page.
TCanvasFont TablePrintFont(bool bold, bool italic, bool underline) {
  // Indexed by the size preference 0..6; an index outside that range gives 10 points. With index 4
  // at 300 dpi, 12 - 2 = 10 points become 10 * 300 / 72 = 41.67, so a height of 42 dots.
  static const int32_t kPoints[] = {10, 9, 10, 11, 12, 14, 16};
  static const char* const kFaces[] = {"", "Arial", "Times New Roman", "Courier New", "Symbol", "MS Sans Serif",
                                       "Century SchoolBook", "Bookman Old Style"};
  TCanvasFont font;
  const int32_t face = ModelState.Preferences.PrinterFont;
  font.Face = face >= 1 && face <= 7 ? kFaces[face] : "Arial";
  const int32_t sizeIndex = ModelState.Preferences.PrinterFontSize;
  const int32_t points = (sizeIndex >= 0 && sizeIndex <= 6 ? kPoints[sizeIndex] : 10) - 2;
  font.Height = std::max<int32_t>(1, int32_t(std::lround(double(points) * OutputState.PrinterDpi / 72.0)));
  font.Bold = bold;
  font.Italic = italic;
  font.Underline = underline;
  return font;
}

// Style 1 is bold and 2 is italic; another value gives the regular font.
TCanvasFont StyledFont(int16_t printStyle) { return TablePrintFont(printStyle == 1, printStyle == 2, false); }

// Run asks this between bands only, so a band once begun is carried through all its rows.
bool AbortNow() { return CoreState.AbortRequested || OutputState.PrintPageState >= kPageStateCancel; }

// The top of the current print line in dots. It changes with PrintAdvanceLines, so a value kept
// from before an advance belongs to the earlier line.
int32_t LineTop() { return OutputState.PrintState.CurrentLine * OutputState.PrintLineHeight; }

// One column chosen for printing. Run sets Column and, for each band, Start; Measure sets the
// texts and the width. Column points into the table's own chain, which must stay in place while
// printing.
struct TPrintedColumn {
  TTableColumnRecord* Column = nullptr;
  std::string Title;
  std::string Units;  // with its brackets
  int32_t Width = 0;
  int32_t Start = 0;  // left edge in dots, within its band
};

// Prints one table once. Run appends to printed_ and anyUnits_ is never cleared, so a second Run
// on the same object would print its columns twice.
class TablePrinter {
 public:
  TablePrinter(TTableForm& form, int32_t tableNumber, bool selectionOnly, PrintSurfaceCanvas& canvas)
      : f_(form), table_(tableNumber == 0 ? form.CurrentTable : tableNumber), selectionOnly_(selectionOnly),
        canvas_(canvas) {}

  void Run();

 private:
  void Measure();
  // first and last are positions in printed_, both included, not column numbers; PrintRow takes
  // them the same way.
  void PrintHeader(int32_t first, int32_t last, bool afterPageBreak);
  void PrintRow(int32_t row, int32_t first, int32_t last);
  std::string CellText(TTableColumnRecord& c, int32_t row, uint8_t& entered);

  TTableForm& f_;
  int32_t table_;
  bool selectionOnly_;
  PrintSurfaceCanvas& canvas_;
  TTableColumnRecord* chain_ = nullptr;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t sumRowShown_ = 0;
  std::vector<TableRowInfo> rowInfo_;
  std::string tabCaption_;
  std::vector<TPrintedColumn> printed_;
  int32_t firstRow_ = 1;
  int32_t lastRow_ = 0;
  // Space between columns in dots, set by Measure together with labelWidth_; the band split and
  // the column positions need both.
  int32_t gap_ = 0;
  int32_t labelWidth_ = 0;
  bool anyUnits_ = false;
  std::string prefix_;
};

void TablePrinter::Run() {
  chain_ = f_.Columns;
  // For the shown table the sizes come from TablesState and the window, because its header may be
  // older than what the window holds. Another table of the kind has its state in its header.
  rows_ = TablesState.TableRowCounts[size_t(f_.TableKind)];
  columns_ = TablesState.TableColumnCounts[size_t(f_.TableKind)];
  sumRowShown_ = f_.SumRowShown;
  rowInfo_ = f_.RowInfo;
  tabCaption_ = f_.TabIndex >= 0 && f_.TabIndex < int32_t(f_.TabCaptions.size()) ? f_.TabCaptions[size_t(f_.TabIndex)]
                                                                                    : std::string();
  if (table_ != f_.CurrentTable) {
    if (const TTableHeaderRecord* h = TableHeader(f_.TableKind, table_)) {
      chain_ = h->Columns;
      rows_ = h->RowCount;
      columns_ = h->ColumnCount;
      sumRowShown_ = h->SumRowShown;
      rowInfo_ = h->RowInfo;
      tabCaption_ = h->Name;
    }
  }
  if (chain_ == nullptr) return;
  prefix_ = f_.TableKind == kParametricTableKind ? "Run " : f_.TableKind == kArraysTableKind ? "" : "Row ";
  int32_t firstCol = 1;
  int32_t lastCol = columns_;
  firstRow_ = 1;
  // A shown sum row is row rows_ + 1, matching the place of the sum in each column's values.
  lastRow_ = rows_ + sumRowShown_;
  // Clamping drops the label column 0 and whatever lies past the table. A selection of columns
  // 0..9 in a table of 5 columns prints 1..5. When no column is left there are no bands, and
  // nothing is drawn.
  if (selectionOnly_) {
    firstCol = std::max(1, f_.Selection.Left);
    lastCol = std::min(f_.Selection.Right, columns_);
    firstRow_ = std::max(1, f_.Selection.Top);
    lastRow_ = std::min(f_.Selection.Bottom, rows_ + sumRowShown_);
  }
  for (int32_t k = firstCol; k <= lastCol; ++k) {
    TTableColumnRecord* c = FindColumn(chain_, k);
    if (c == nullptr) continue;
    TPrintedColumn p;
    p.Column = c;
    printed_.push_back(p);
  }
  // Printed widths live in the columns' Width for the time of printing;
  // the screen widths come back whatever happens.
  for (TTableColumnRecord* c = chain_; c != nullptr; c = c->Next) c->SavedWidth = c->Width;
  // Must come before the available width is worked out, since that subtracts labelWidth_.
  Measure();
  std::vector<int32_t> widths;
  for (const TPrintedColumn& p : printed_) widths.push_back(p.Width);
  const int32_t available =
      OutputState.PrintState.PageWidth - OutputState.PrintLeftMargin - OutputState.PrintRightMargin - labelWidth_;
  for (const auto& [first, last] : TableBands(widths, gap_, available)) {
    // Each band starts again at the left, just right of its own row labels.
    int32_t x = OutputState.PrintLeftMargin + labelWidth_;
    for (int32_t k = first; k <= last; ++k) {
      printed_[size_t(k)].Start = x;
      x += printed_[size_t(k)].Width + gap_;
    }
    PrintHeader(first, last, false);
    // An abort ends the printing after the band in hand.
    for (int32_t row = firstRow_; row <= lastRow_; ++row) PrintRow(row, first, last);
    canvas_.SetFont(TablePrintFont(false, false, false));
    PrintAdvanceLines(1);
    // Leaves the loop rather than the method, so that the screen widths are still put back below.
    if (AbortNow()) break;
  }
  // Walks the whole chain, as the saving loop does. If only the printed columns had been saved,
  // the others would get an old SavedWidth here.
  for (TTableColumnRecord* c = chain_; c != nullptr; c = c->Next) c->Width = c->SavedWidth;
  canvas_.SetTextColor(kRgbBlack);
}

std::string TablePrinter::CellText(TTableColumnRecord& c, int32_t row, uint8_t& entered) {
  std::string text;
  entered = 0;
  // Reading a cell for print must not change the calculation's error state, so the code is put
  // back after the call.
  const int32_t saved = CoreState.CalcErrorCode;
  f_.GetMyCell(table_, row, c.ColumnNumber, text, 60, entered, 2);
  CoreState.CalcErrorCode = saved;
  if (f_.TableKind != kParametricTableKind) entered = 0;
  return text;
}

void TablePrinter::Measure() {
  canvas_.SetFont(TablePrintFont(false, false, false));
  gap_ = 4 * OutputState.PrintCharWidth;
  // Room for the label text and two gaps. The vertical rule stands half a gap before the first
  // column, so with a gap of 40 dots it is 20 dots to the left of it.
  labelWidth_ = canvas_.TextWidth("Run ") + RowLabelDigits(rows_) * canvas_.TextWidth("9") + 2 * gap_;
  for (TPrintedColumn& p : printed_) {
    TTableColumnRecord& c = *p.Column;
    // Without a carriage return the whole name is the title. In parametric and integral tables the
    // units come from the variable, and text after the return is not used.
    const size_t cr = c.Name.find('\r');
    p.Title = c.Name.substr(0, cr);
    if (f_.TableKind == kParametricTableKind || f_.TableKind == kIntegralTableKind) {
      const TVariableRecord* v =
          ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(c.VariableIndex) : nullptr;
      if (v != nullptr) p.Units = BracketUnits(v->Units);
    } else if (cr != std::string::npos) {
      p.Units = c.Name.substr(cr + 1);
    }
    // Gathered over all printed columns, so every band gets a units line as soon as one column has
    // units, and the headers of all bands are equally high.
    anyUnits_ = anyUnits_ || !p.Units.empty();
    int32_t w = std::max(PrintedTextWidth(canvas_, p.Title), PrintedTextWidth(canvas_, p.Units));
    // Each cell is formatted here for its width and again when it is drawn. A column without rows
    // keeps the width of its title or units.
    for (int32_t row = firstRow_; row <= lastRow_; ++row) {
      uint8_t entered = 0;
      w = std::max(w, PrintedTextWidth(canvas_, CellText(c, row, entered)));
    }
    p.Width = w;
    c.Width = w;
  }
}

void TablePrinter::PrintHeader(int32_t first, int32_t last, bool afterPageBreak) {
  if (!afterPageBreak) PrintAdvanceLines(1);
  std::string title;
  switch (f_.TableKind) {
    case kParametricTableKind:
      title = tabCaption_.empty() ? "Parametric Table" : "Parametric Table: " + tabCaption_;
      break;
    case kLookupTableKind:
      title = tabCaption_.empty() ? "Lookup Table" : "Lookup Table: " + tabCaption_;
      break;
    case kArraysTableKind:
      title = "Arrays Table";
      break;
    default:
      title = "Integral Table";
      break;
  }
  canvas_.SetTextColor(kRgbBlack);
  canvas_.SetFont(TablePrintFont(true, false, true));
  canvas_.TextOut(OutputState.PrintLeftMargin, LineTop(), title);
  const TCanvasFont normal = TablePrintFont(false, false, false);
  const bool nice = ModelState.Preferences.ShowSubscripts != 0;
  // Screen dots at 96 per inch to printer dots: 3.125 at 300 dpi.
  const double scale = OutputState.PrinterDpi / 96.0;
  // Advances one line, then draws the titles or the units of the band there. Typeset text is first
  // run without drawing to get its width, then centred: a width of 120 in a column of 200 starts
  // 40 dots in. Plain text is set against the column's right edge instead.
  auto headerLine = [&](bool units) {
    PrintAdvanceLines(1);
    canvas_.SetFont(normal);
    for (int32_t k = first; k <= last; ++k) {
      const TPrintedColumn& p = printed_[size_t(k)];
      const std::string text = (units ? p.Units : p.Title).substr(0, 60);
      if (nice) {
        const int32_t w = units ? TypesetUnits(canvas_, normal, 0, 0, text, scale, false)
                                : TypesetTitle(canvas_, normal, 0, 0, text, OutputState.PrintLineHeight, scale, false);
        const int32_t x = p.Start + std::max(0, (p.Width - w) / 2);
        if (units) TypesetUnits(canvas_, normal, x, LineTop(), text, scale, true);
        else TypesetTitle(canvas_, normal, x, LineTop(), text, OutputState.PrintLineHeight, scale, true);
      } else {
        canvas_.TextOut(p.Start + p.Width - canvas_.TextWidth(text), LineTop(), text);
      }
    }
  };
  headerLine(false);
  if (anyUnits_) headerLine(true);
  const TPrintedColumn& lastColumn = printed_[size_t(last)];
  // The rule goes at the foot of the header lines: half a line further
  // down it would strike through the first row's labels and values.
  const int32_t y = LineTop() + OutputState.PrintLineHeight;
  canvas_.SetPen(kRgbBlack, 1);
  canvas_.MoveTo(OutputState.PrintLeftMargin, y);
  canvas_.LineTo(lastColumn.Start + lastColumn.Width + 10, y);
  const int32_t xLabel = OutputState.PrintLeftMargin + labelWidth_ - gap_ / 2;
  canvas_.MoveTo(xLabel, y);
  canvas_.LineTo(xLabel, LineTop() + 2 * OutputState.PrintLineHeight);
}

void TablePrinter::PrintRow(int32_t row, int32_t first, int32_t last) {
  const bool parametric = f_.TableKind == kParametricTableKind;
  const bool sumRow = row > rows_;
  // Leaves before the line advance, so a sum row that is not printed takes no space.
  if (sumRow && !(parametric && ModelState.Preferences.TableSumRow != 0)) return;
  const int32_t page = OutputState.PrintState.PageNumber;
  PrintAdvanceLines(1);
  if (OutputState.PrintState.PageNumber != page) PrintHeader(first, last, true);
  std::string label;
  if (sumRow) label = "Sum";
  else if (f_.TableKind == kArraysTableKind) label = std::to_string(row + TablesState.TableRunOffset - 1);
  else label = prefix_ + std::to_string(row);
  canvas_.SetTextColor(kRgbBlack);
  canvas_.SetFont(TablePrintFont(sumRow, false, false));
  const int32_t y = LineTop();
  canvas_.TextOut(OutputState.PrintLeftMargin, y, label);
  for (int32_t k = first; k <= last; ++k) {
    const TPrintedColumn& p = printed_[size_t(k)];
    uint8_t entered = 0;
    const std::string text = CellText(*p.Column, row, entered) + " ";
    TCanvasFont font = TablePrintFont(false, false, false);
    TRgb colour = kRgbBlack;
    if (parametric) {
      if (sumRow) {
        font = TablePrintFont(true, false, false);
      } else {
        font = StyledFont(entered != 0 ? ModelState.Preferences.PrintEnteredTableStyle
                                       : ModelState.Preferences.PrintCalculatedTableStyle);
        if (ModelState.Preferences.PrintInColor != 0)
          colour = PaletteColorRGB(entered != 0 ? ModelState.Preferences.EnteredTableColor
                                                : ModelState.Preferences.CalculatedTableColor);
      }
    }
    canvas_.SetFont(font);
    canvas_.SetTextColor(colour);
    // Text, with its trailing space, ends 10 dots past the column. Wide text may reach at most 99
    // dots to the left of the column and then runs on to the right. With Start 1000 and Width 200,
    // text 150 wide starts at 1060, and text 400 wide at 901 instead of 810.
    const int32_t right = p.Start + p.Width + 10;
    const int32_t left = p.Start - 99;
    canvas_.TextOut(std::max(left, right - canvas_.TextWidth(text)), y, text);
  }
  canvas_.SetTextColor(kRgbBlack);
  const TPrintedColumn& lastColumn = printed_[size_t(last)];
  canvas_.SetPen(kRgbBlack, 1);
  // The row records may be fewer than the rows; a row past their end has no line under it.
  if (row - 1 < int32_t(rowInfo_.size()) && rowInfo_[size_t(row - 1)].Border != 0) {
    const int32_t yb = y + OutputState.PrintLineHeight * 9 / 10;
    canvas_.MoveTo(OutputState.PrintLeftMargin, yb);
    canvas_.LineTo(lastColumn.Start + lastColumn.Width + 10, yb);
  }
  const int32_t xLabel = OutputState.PrintLeftMargin + labelWidth_ - gap_ / 2;
  canvas_.MoveTo(xLabel, y);
  canvas_.LineTo(xLabel, y + OutputState.PrintLineHeight);
}

}  // namespace

int32_t RowLabelDigits(int32_t rows) {
  if (rows < 10) return 1;
  if (rows < 100) return 2;
  if (rows < 1000) return 3;
  return 4;
}

// Fills each band from the left with as many columns as fit, and returns 0-based first and last
// positions. Widths 100, 100, 100 with gap 10 and 230 available give 110, then 220, then 330,
// which is too much: bands (0,1) and (2,2). A band takes its first column even when that alone is
// too wide, so the loop always moves on.
std::vector<std::pair<int32_t, int32_t>> TableBands(const std::vector<int32_t>& widths, int32_t gap,
                                                    int32_t available) {
  std::vector<std::pair<int32_t, int32_t>> bands;
  const int32_t n = int32_t(widths.size());
  int32_t first = 0;
  while (first < n) {
    int32_t last = first;
    int32_t used = widths[size_t(first)] + gap;
    while (last + 1 < n && used + widths[size_t(last + 1)] + gap <= available) {
      ++last;
      used += widths[size_t(last)] + gap;
    }
    bands.emplace_back(first, last);
    first = last + 1;
  }
  return bands;
}

// Estimates the width of typeset text. After the first '_' or '^' the rest counts at 0.8 of its
// width, while the mark itself counts in full. With characters 10 wide, "T_in" gives 10 + 10 + 8 +
// 8 = 36.
int32_t PrintedTextWidth(Canvas& canvas, const std::string& text) {
  if (ModelState.Preferences.ShowSubscripts == 0) return canvas.TextWidth(text);
  double total = 0;
  bool lowered = false;
  for (const char c : text) {
    const int32_t w = canvas.TextWidth(std::string(1, c));
    total += lowered ? 0.8 * w : w;
    if (c == '_' || c == '^') lowered = true;
  }
  return int32_t(std::lround(total));
}

// Needs a print canvas already set up and does nothing without one. Table number 0 means the shown
// table.
void PrintTable(TTableForm& form, int32_t tableNumber, bool selectionOnly) {
  if (OutputState.PrintState.Canvas == nullptr) return;
  PrintSurfaceCanvas canvas(*OutputState.PrintState.Canvas);
  TablePrinter printer(form, tableNumber, selectionOnly, canvas);
  printer.Run();
}

// Opens a job for the shown table alone. False means the job could not begin; true is also
// returned when printing was aborted part way.
bool PrintTableJob(TTableForm& form, const std::string& title, bool selectionOnly) {
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.PreviewMode = false;
  OutputState.Printing = true;
  if (!BeginPrintJob(title, 1)) {
    OutputState.Printing = false;
    EndPrintJob();
    return false;
  }
  PrintAdvanceLines(1);
  PrintTable(form, 0, selectionOnly);
  EndPrintJob();
  OutputState.Printing = false;
  return true;
}

bool PrintTableSelection(TTableForm& form, const std::string& documentName) {
  return PrintTableJob(form, documentName.empty() ? "(Untitled)" : documentName, true);
}

}  // namespace voq
