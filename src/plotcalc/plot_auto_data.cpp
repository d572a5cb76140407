#include "plotcalc/plot_auto_data.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/numeric_library.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "plots/plot_records.h"
#include "session/document_reset.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Every loop that steps a value is bounded: a step too small to move the
// value at its magnitude (1E40 against a step of 1E-30, say) would otherwise
// never end.
constexpr int kLoopLimit = 10000;

Extended Log10(Extended x) {
  if (x <= 0) x = 1E-9L;
  return std::log(x) / 2.3025851L;
}

// A whole decade exactly (ExactPowerOfTen), so that the axis ends it steps
// to are the same on every processor.
Extended PowerOfTen(Extended p) {
  return p == std::trunc(p) && std::fabs(p) <= 27 ? ExactPowerOfTen(static_cast<int32_t>(p))
                                                  : std::exp(p * std::log(10.0L));
}

Extended AutoSignOf(Extended x) { return x < 0 ? -1.0L : 1.0L; }

// Counts the major intervals of m..M in steps of step; widens a flat range.
int32_t CountIntervals(Extended& m, Extended& M, Extended step) {
  Extended b = (M - m) / step;
  if (b == 0) {
    if (std::fabs(m) <= 1E-15L) {
      m -= 1;
      M += 1;
    } else if (m > 0) {
      m *= 0.9L;
      M *= 1.1L;
    } else {
      // A negative value: the factors swap so that the minimum stays below
      // the maximum.
      m *= 1.1L;
      M *= 0.9L;
    }
    b = 2 / step;
  }
  if (!(b > 0) || !std::isfinite(b)) return 5;
  for (int i = 0; b < 10 && i < kLoopLimit; ++i) b *= 10;
  for (int32_t n = 9; n >= 4; --n) {
    if (std::fabs(std::roundl(b / n) * n - b) < 1E-6L) return n;
  }
  return 5;
}

// Drops whole empty intervals at either end.
void Trim(Extended m0, Extended M0, Extended& m, Extended& M, int32_t& n) {
  for (int pass = 0; pass < kLoopLimit; ++pass) {
    const Extended oldM = M, oldm = m;
    const int32_t oldn = n;
    if (n == 5) n = 10;
    const Extended t = m + (n - 1) * (M - m) / n;
    if (M0 <= t + t * 1E-12L) {
      M = t;
      --n;
      if (n < 5) n *= 2;
    }
    const Extended u = m + (M - m) / n;
    if (m0 >= u - u * 1E-12L) {
      m = u;
      --n;
      if (n < 5) n *= 2;
    }
    if (M == oldM && m == oldm && n == oldn) break;
    if (n < 1) {
      n = 5;
      break;
    }
  }
}

// Axis numbering of the axes block: 1 lower X, 2 left Y, 3 right Y.
struct TAxisWork {
  TPlotLineRecord* Reference = nullptr;
  Extended Min = InfinityValue;
  Extended Max = -InfinityValue;
  bool Moved = false;
  void Take(Extended v) {
    if (v < Min) {
      Min = v;
      Moved = true;
    }
    if (v > Max) {
      Max = v;
      Moved = true;
    }
  }
};

// The columns and row count of a curve's table; null columns when the
// curve has no usable table this time.
struct TCurveTable {
  TTableForm* Form = nullptr;
  TTableColumnRecord* Columns = nullptr;
  int32_t Rows = 0;
  int32_t RestoreTab = -1;  // integral table: the tab to show again afterwards
};

TCurveTable FindCurveTable(TPlotLineRecord& c) {
  TCurveTable t;
  const int32_t kind = c.TableKind;
  if (kind < kParametricTableKind || kind > kIntegralTableKind) return t;
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  if (kind == kParametricTableKind || kind == kLookupTableKind) {
    if (!TablesState.TableLists[size_t(kind)] || c.TableHeader == nullptr) return t;
    const auto& list = *TablesState.TableLists[size_t(kind)];
    int32_t position = -1;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c.TableHeader) position = int32_t(i);
    if (position < 0) {
      // The table was deleted: the curve is no longer linked.
      c.TableHeader = nullptr;
      return t;
    }
    c.TableNumber = position + 1;
    if (form == nullptr) return t;
    // The shown table's window state is newer than its header.
    if (form->CurrentTable == c.TableHeader->TableNumber) {
      t.Columns = form->Columns;
      t.Rows = TablesState.TableRowCounts[size_t(kind)];
    } else {
      t.Columns = c.TableHeader->Columns;
      t.Rows = c.TableHeader->RowCount;
    }
  } else {
    if (form == nullptr) return t;
    if (kind == kIntegralTableKind) {
      const int32_t tab = c.TableNumber - 1 - form->IntegralRunOffset;
      if (c.TableNumber <= 0 || tab < 0 || tab >= int32_t(form->TabCaptions.size())) return t;
      if (tab != form->TabIndex) {
        t.RestoreTab = form->TabIndex;
        if (!form->SwitchToTab(tab)) return t;
      }
    }
    t.Columns = form->Columns;
    t.Rows = TablesState.TableRowCounts[size_t(kind)];
  }
  t.Form = form;
  return t;
}

// A curve keys a parametric or integral column by its variable, and a
// lookup or arrays column by its number.
TTableColumnRecord* FindKeyedColumn(TTableColumnRecord* head, int32_t kind, int32_t key) {
  const bool byVariable = kind == kParametricTableKind || kind == kIntegralTableKind;
  for (TTableColumnRecord* c = head; c != nullptr; c = c->Next)
    if ((byVariable ? c->VariableIndex : c->ColumnNumber) == key) return c;
  return nullptr;
}

// The uncertainty of a point read from row of a column (see the table's
// uncertainty results); false when it cannot be read.
bool PointError(const TTableForm& form, const TTableColumnRecord& column, int32_t row, Extended value,
                Extended& error) {
  error = 0;
  if (!form.HasRunUncertainties || form.RunUncertainties.empty()) return true;
  if (ModelState.MainProgramUnit == nullptr) return false;
  const TVariableRecord* v = ModelState.MainProgramUnit->Variable(column.VariableIndex);
  if (v == nullptr) return false;
  if (v->UncertaintyKind < 0 || IsBlank(v->Uncertainty)) return true;
  if (v->UncertaintyKind == 0) {
    if (row < 1 || row > int32_t(form.RunUncertainties.size())) return false;
    error = form.RunUncertainties[size_t(row - 1)];
  } else {
    error = v->Uncertainty;
  }
  if (v->UncertaintyIsRelative) error *= value;
  return true;
}

}  // namespace

THotWireScale HotWireNiceScale(bool logarithmic, Extended m0, Extended M0) {
  THotWireScale s;
  if (logarithmic) {
    s.Intervals = 5;
    if (m0 <= 0) m0 = 1E-6L;
    const Extended a = Log10(m0);
    Extended m = PowerOfTen(std::trunc(std::fabs(a) + 0.99L) * AutoSignOf(a) - 1);
    const Extended b = Log10(M0) + 1;
    Extended M = PowerOfTen(std::trunc(std::fabs(b) + 0.99L) * AutoSignOf(b));
    for (int i = 0; m > m0 && m > 1E-99L && i < kLoopLimit; ++i) m /= 10;
    for (int i = 0; m < m0 / 10 && i < kLoopLimit; ++i) m *= 10;
    for (int i = 0; M > M0 * 10 && i < kLoopLimit; ++i) M /= 10;
    for (int i = 0; M < M0 && i < kLoopLimit; ++i) M *= 10;
    s.Min = m;
    s.Max = M;
    return s;
  }
  Extended m = m0, M = M0;
  const Extended d = M0 - m0;
  Extended step = 1;
  if (IsBlank(d) || d == InfinityValue || !(d > 0) || !std::isfinite(d)) {
    s.Intervals = CountIntervals(m, M, step);
  } else {
    step = PowerOfTen(std::trunc(Log10(d)));
    if (d < step / 5) step /= 5;
    else if (d < step / 2) step /= 2;
    m = std::trunc(m0 / step) * step;
    for (int i = 0; m > m0 && i < kLoopLimit; ++i) m -= step;
    M = std::trunc((M0 + 0.99L * step) / step) * step;
    for (int i = 0; M < M0 && i < kLoopLimit; ++i) M += step;
    s.Intervals = CountIntervals(m, M, step);
    Trim(m0, M0, m, M, s.Intervals);
  }
  s.Min = m;
  s.Max = M;
  return s;
}

THotWireOutcome UpdateAutomaticPlotData(TPlotAxesRecord& axes) {
  THotWireOutcome out;
  bool anyAuto = axes.AutoScale[1] || axes.AutoScale[2] || axes.AutoScale[3];
  for (const TPlotLineRecord* c = axes.FirstCurve; c != nullptr && !anyAuto; c = c->Next)
    if (c->AutoUpdate) anyAuto = true;
  if (!anyAuto) return out;

  std::array<TAxisWork, 4> work{};
  for (TPlotLineRecord* c = axes.FirstCurve; c != nullptr; c = c->Next) {
    if (c->XValues.empty()) continue;
    bool fullReadDone = false;
    for (int pass = 0; pass < 2; ++pass) {
      if (work[1].Reference == nullptr) work[1].Reference = c;
      if (c->YAxis == 1 && work[2].Reference == nullptr) work[2].Reference = c;
      if (c->YAxis == 2 && work[3].Reference == nullptr) work[3].Reference = c;

      TCurveTable t = FindCurveTable(*c);
      if (t.Form == nullptr) break;
      TTableColumnRecord* xc = FindKeyedColumn(t.Columns, c->TableKind, c->XColumn);
      TTableColumnRecord* yc = FindKeyedColumn(t.Columns, c->TableKind, c->YColumn);
      const int32_t rows = t.Rows;
      bool again = false;
      if (xc != nullptr && yc != nullptr) {
        if (!fullReadDone && c->AutoUpdate && c->AllRows && rows > 0 && c->LastRow != rows) {
          std::vector<Extended> xs, ys;
          xs.reserve(size_t(rows));
          ys.reserve(size_t(rows));
          for (int32_t r = 1; r <= rows; ++r) {
            const Extended x = xc->Cell(r), y = yc->Cell(r);
            if (IsBlank(x) || IsBlank(y)) continue;
            xs.push_back(x);
            ys.push_back(y);
          }
          if (xs.size() >= 2 && xs.size() <= 32767) {
            out.Changed = true;
            c->NPoints = int16_t(xs.size());
            c->FirstRow = 1;
            c->LastRow = int16_t(rows);
            c->XValues = std::move(xs);
            c->YValues = std::move(ys);
            // The error arrays follow the new point count.
            if (!c->XErrors.empty()) c->XErrors.assign(c->XValues.size(), 0);
            if (!c->YErrors.empty()) c->YErrors.assign(c->YValues.size(), 0);
            again = true;
            fullReadDone = true;
          }
        } else if (c->LastRow <= rows) {
          TAxisWork& yWork = work[c->YAxis >= 2 ? 3 : 2];
          int32_t k = 0;
          for (int32_t r = std::max<int32_t>(c->FirstRow, 1); r <= c->LastRow; ++r) {
            const Extended x = xc->Cell(r), y = yc->Cell(r);
            if (IsBlank(x) || IsBlank(y)) continue;
            ++k;
            if (k > c->NPoints || k > int32_t(c->XValues.size()) || k > int32_t(c->YValues.size())) break;
            const size_t at = size_t(k - 1);
            struct Side {
              std::vector<Extended>& values;
              Extended cell;
              TAxisWork& axis;
              uint8_t& bars;
              std::vector<Extended>& errors;
              const TTableColumnRecord& column;
            };
            Side sides[2] = {{c->XValues, x, work[1], c->XErrorBars, c->XErrors, *xc},
                             {c->YValues, y, yWork, c->YErrorBars, c->YErrors, *yc}};
            for (Side& s : sides) {
              if (c->AutoUpdate && s.values[at] != s.cell) {
                s.values[at] = s.cell;
                out.Changed = true;
              }
              s.axis.Take(s.values[at]);
              if (c->AutoUpdate && s.bars && at < s.errors.size()) {
                Extended e = 0;
                if (PointError(*t.Form, s.column, r, s.values[at], e)) s.errors[at] = e;
                else s.bars = 0;
              }
            }
          }
        }
      }
      if (t.RestoreTab >= 0) t.Form->SwitchToTab(t.RestoreTab);
      if (!again) break;
    }
  }

  for (int axis = 1; axis <= 3; ++axis) {
    TAxisWork& w = work[size_t(axis)];
    if (!axes.AutoScale[size_t(axis)] || !w.Moved || w.Reference == nullptr) continue;
    TPlotLineRecord& ref = *w.Reference;
    const bool x = axis == 1;
    Extended& min = x ? ref.XMin : ref.YMin;
    Extended& max = x ? ref.XMax : ref.YMax;
    min = w.Min;
    max = w.Max;
    const THotWireScale s = HotWireNiceScale((x ? ref.XLog : ref.YLog) != 0, min, max);
    min = s.Min;
    max = s.Max;
    (x ? ref.XIntervals : ref.YIntervals) = int16_t(s.Intervals);
    if (x ? ref.XLog : ref.YLog) {
      (x ? ref.XStyle : ref.YStyle) = kStyleExponential;
      (x ? ref.XDigits : ref.YDigits) = 0;
    } else {
      (x ? ref.XStyle : ref.YStyle) = kStyleAutomatic;
      (x ? ref.XInterval : ref.YInterval) = (s.Max - s.Min) / s.Intervals;
    }
    // The other curves of the axis share its scale. The source is the
    // axis's own reference curve, so a plot whose first curve sits on the
    // right axis does not hand the right scale to the left one.
    for (TPlotLineRecord* o = axes.FirstCurve; o != nullptr; o = o->Next) {
      if (o == &ref) continue;
      if (x) {
        if (o->XAxis != 1) continue;
        o->XMin = ref.XMin;
        o->XMax = ref.XMax;
        o->XLog = ref.XLog;
        o->XZeroLine = ref.XZeroLine;
      } else {
        if ((o->YAxis >= 2) != (axis == 3)) continue;
        o->YMin = ref.YMin;
        o->YMax = ref.YMax;
        o->YLog = ref.YLog;
        o->YZeroLine = ref.YZeroLine;
        o->YIntervals = ref.YIntervals;
      }
    }
    MarkDocumentChanged();
    out.Changed = true;
  }
  return out;
}

}  // namespace voq
