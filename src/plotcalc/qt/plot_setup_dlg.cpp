#include "plotcalc/qt/plot_setup_dlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "core/number_format.h"
#include "core/number_text.h"
#include "model/document_settings.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/palette.h"
#include "plotcalc/plot_table_source.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

QString SetupText(const std::string& s) { return QString::fromStdString(s); }

const char* const kSetupLineNames[] = {"None", "Solid", "Dotted", "Thick", "Dashed", "Thick dotted", "Thick dashed"};

std::string SetupVariableName(int32_t index) {
  const TVariableRecord* v = MainProgramUnit != nullptr ? MainProgramUnit->Variable(index) : nullptr;
  return v != nullptr ? v->Name : std::string();
}

const TTableColumnRecord* SetupColumnByField(int32_t kind, int32_t field) {
  if (TableForms[size_t(kind)] == nullptr) return nullptr;
  const bool byVariable = kind == kParametricTableKind || kind == kIntegralTableKind;
  for (const TTableColumnRecord* c = TableForms[size_t(kind)]->Columns; c != nullptr; c = c->Next) {
    if ((byVariable ? c->VariableIndex : c->ColumnNumber) == field) return c;
  }
  return nullptr;
}

// Puts the edit's text into value; a refused text focuses and selects it.
bool ReadScaleEdit(QLineEdit* edit, Extended& value) {
  if (TryStrToReal(edit->text().trimmed().toStdString(), value)) return true;
  edit->setFocus();
  edit->selectAll();
  QApplication::beep();
  return false;
}

void RefuseSetupField(QWidget* w) {
  w->setFocus();
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  if (auto* s = qobject_cast<QSpinBox*>(w)) s->selectAll();
  QApplication::beep();
}

}  // namespace

TPlotSetup::TPlotSetup(MacroRecorder* recorder, QWidget* parent) : QDialog(parent), recorder_(recorder) {
  setObjectName(QStringLiteral("TPlotSetup"));
  setWindowTitle(QStringLiteral("New Plot Setup"));
  PlotDrawScale = 1;

  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("TitleEdit"));
  whichTable_ = new QComboBox(this);
  whichTable_->setObjectName(QStringLiteral("WhichTableBox"));
  listX_ = new QListWidget(this);
  listX_->setObjectName(QStringLiteral("ListBoxX"));
  listY_ = new QListWidget(this);
  listY_->setObjectName(QStringLiteral("ListBoxY"));
  listY_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (QListWidget* l : {listX_, listY_}) l->setMinimumHeight(110);
  spinFirst_ = new QSpinBox(this);
  spinFirst_->setObjectName(QStringLiteral("SpinFirst"));
  spinLast_ = new QSpinBox(this);
  spinLast_->setObjectName(QStringLiteral("SpinLast"));

  auto scaleGroup = [this](const QString& caption, QLineEdit*& min, QLineEdit*& max, QLineEdit*& interval,
                           QRadioButton*& linear, QRadioButton*& log, QCheckBox*& grid, const char* axis) {
    auto* box = new QGroupBox(caption, this);
    auto* g = new QGridLayout(box);
    min = new QLineEdit(box);
    max = new QLineEdit(box);
    interval = new QLineEdit(box);
    min->setObjectName(QStringLiteral("Min%1V").arg(axis));
    max->setObjectName(QStringLiteral("Max%1V").arg(axis));
    interval->setObjectName(QStringLiteral("IntervalV%1").arg(axis));
    linear = new QRadioButton(QStringLiteral("Linear"), box);
    log = new QRadioButton(QStringLiteral("Log"), box);
    linear->setChecked(true);
    grid = new QCheckBox(QStringLiteral("Grid lines"), box);
    g->addWidget(new QLabel(QStringLiteral("Minimum"), box), 0, 0);
    g->addWidget(min, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Maximum"), box), 1, 0);
    g->addWidget(max, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Interval"), box), 2, 0);
    g->addWidget(interval, 2, 1);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(linear);
    kinds->addWidget(log);
    kinds->addWidget(grid);
    g->addLayout(kinds, 3, 0, 1, 2);
    return box;
  };
  QGroupBox* xBox = scaleGroup(QStringLiteral("X-Axis"), minX_, maxX_, intervalX_, linearX_, logX_, gridX_, "X");
  QGroupBox* yBox = scaleGroup(QStringLiteral("Y-Axis"), minY_, maxY_, intervalY_, linearY_, logY_, gridY_, "Y");
  const bool grid = Preferences.PlotGridLines >= 0;
  gridX_->setChecked(grid);
  gridY_->setChecked(grid);

  lineBox_ = new QComboBox(this);
  lineBox_->setObjectName(QStringLiteral("LineBox"));
  for (const char* name : kSetupLineNames) lineBox_->addItem(QString::fromLatin1(name));
  lineBox_->setCurrentIndex(1);
  symbolBox_ = new QComboBox(this);
  symbolBox_->setObjectName(QStringLiteral("SymbolBox"));
  symbolBox_->addItem(QStringLiteral("None"));
  for (int i = 1; i <= 21; ++i) symbolBox_->addItem(QString::number(i));
  symbolBox_->setCurrentIndex(1);
  colorBox_ = new QComboBox(this);
  colorBox_->setObjectName(QStringLiteral("ColorBox"));
  // The palette's colours as swatches.
  for (int i = 0; i <= 15; ++i) {
    QPixmap swatch(36, 12);
    swatch.fill(QColor::fromRgb(QRgb(PaletteColorRGB(i))));
    colorBox_->addItem(QIcon(swatch), QString());
  }
  colorBox_->setIconSize(QSize(36, 12));
  legendBox_ = new QCheckBox(QStringLiteral("Add legend item"), this);
  legendBox_->setObjectName(QStringLiteral("LegendBox"));

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  ok_->setAutoDefault(false);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  cancel->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0);
  top->addWidget(title_, 0, 1, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("Table"), this), 1, 0);
  top->addWidget(whichTable_, 1, 1, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("X-Axis"), this), 2, 0, 1, 2);
  top->addWidget(new QLabel(QStringLiteral("Y-Axis"), this), 2, 2, 1, 2);
  top->addWidget(listX_, 3, 0, 1, 2);
  top->addWidget(listY_, 3, 2, 1, 2);
  top->addWidget(xBox, 4, 0, 1, 2);
  top->addWidget(yBox, 4, 2, 1, 2);
  auto* runs = new QHBoxLayout;
  runs->addWidget(new QLabel(QStringLiteral("First Run"), this));
  runs->addWidget(spinFirst_);
  runs->addWidget(new QLabel(QStringLiteral("Last Run"), this));
  runs->addWidget(spinLast_);
  runs->addStretch();
  auto* look = new QHBoxLayout;
  look->addWidget(new QLabel(QStringLiteral("Line"), this));
  look->addWidget(lineBox_);
  look->addWidget(new QLabel(QStringLiteral("Symbol"), this));
  look->addWidget(symbolBox_);
  look->addWidget(new QLabel(QStringLiteral("Color"), this));
  look->addWidget(colorBox_);
  look->addWidget(legendBox_);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addLayout(runs);
  main->addLayout(look);
  main->addWidget(buttons);

  // The open table windows, in kind order.
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (TableForms[size_t(kind)] == nullptr) continue;
    kinds_.push_back(kind);
    whichTable_->addItem(SetupText(TableForms[size_t(kind)]->Caption));
  }
  connect(whichTable_, &QComboBox::currentIndexChanged, this, [this] { WhichTableBoxChange(); });
  connect(listX_, &QListWidget::itemSelectionChanged, this, [this] { ListBoxXClick(); });
  connect(listY_, &QListWidget::itemSelectionChanged, this, [this] { ListBoxYClick(); });
  connect(logX_, &QRadioButton::toggled, this, [this] { ListBoxXClick(); });
  connect(logY_, &QRadioButton::toggled, this, [this] { ListBoxYClick(); });
  if (kinds_.empty()) return;

  // A new plot: its record and number now, its title proposed.
  plot_ = CreateMPRPtr();
  if (plot_ == nullptr) return;
  plotNumber_ = int32_t(PlotList.size());
  title_->setText(QStringLiteral("Plot %1").arg(plotNumber_));
  WhichTableBoxChange();
  listX_->setCurrentRow(0);
  ok_->setEnabled(false);
}

TPlotSetup::~TPlotSetup() {
  // A plot that did not get its curves goes again.
  if (plot_ != nullptr && madePlot_ == 0 && plotNumber_ > 0) DisposePlot(plotNumber_);
}

int32_t TPlotSetup::Kind() const {
  const int i = whichTable_->currentIndex();
  return i >= 0 && size_t(i) < kinds_.size() ? kinds_[size_t(i)] : 0;
}

void TPlotSetup::WhichTableBoxChange() {
  const int32_t kind = Kind();
  columns_.clear();
  listX_->clear();
  listY_->clear();
  if (kind == 0) return;
  const TTableForm& form = *TableForms[size_t(kind)];
  if (kind == kParametricTableKind) {
    for (size_t i = 1; i < ParametricColumnOrder.size(); ++i) {
      const int32_t v = ParametricColumnOrder[i];
      if (SetupColumnByField(kind, v) != nullptr) columns_.push_back({v, SetupVariableName(v)});
    }
  } else {
    for (const TTableColumnRecord* c = form.Columns; c != nullptr; c = c->Next) {
      if (kind == kIntegralTableKind) {
        columns_.push_back({c->VariableIndex, SetupVariableName(c->VariableIndex)});
      } else {
        columns_.push_back({c->ColumnNumber, c->Name.substr(0, c->Name.find('\r'))});
      }
    }
  }
  for (const Column& c : columns_) {
    listX_->addItem(SetupText(c.Name));
    listY_->addItem(SetupText(c.Name));
  }
  const TPlotSetupRows rows = PlotSetupRows(kind);
  spinFirst_->setRange(rows.SpinMin, std::max(rows.SpinMin, rows.SpinMax));
  spinLast_->setRange(rows.SpinMin, std::max(rows.SpinMin, rows.SpinMax));
  spinFirst_->setValue(rows.First);
  spinLast_->setValue(rows.Last);
  if (!columns_.empty()) listX_->setCurrentRow(0);
  ok_->setEnabled(false);
}

void TPlotSetup::ShowScale(bool xAxis) {
  const TAxisScale& s = xAxis ? xScale_ : yScale_;
  QLineEdit* min = xAxis ? minX_ : minY_;
  QLineEdit* max = xAxis ? maxX_ : maxY_;
  QLineEdit* interval = xAxis ? intervalX_ : intervalY_;
  if (s.NoData) {
    min->setText(QStringLiteral("No data"));
    max->setText(QStringLiteral("No data"));
    interval->clear();
    return;
  }
  const TDisplayFormat f{kStyleFixed, int16_t(s.Digits)};
  min->setText(SetupText(FormatValue(f, s.Min)));
  max->setText(SetupText(FormatValue(f, s.Max)));
  interval->setText(SetupText(FormatValue(f, s.Interval())));
}

void TPlotSetup::ListBoxXClick() {
  const int row = listX_->currentRow();
  if (row < 0 || size_t(row) >= columns_.size()) return;
  xScale_ = ScaleTableColumns(Kind(), {columns_[size_t(row)].Field}, logX_->isChecked());
  ShowScale(true);
}

void TPlotSetup::ListBoxYClick() {
  std::vector<int32_t> fields;
  for (int i = 0; i < listY_->count(); ++i) {
    if (listY_->item(i)->isSelected()) fields.push_back(columns_[size_t(i)].Field);
  }
  ok_->setEnabled(!fields.empty());
  // Several Y columns may number their symbols and colours on.
  const bool several = fields.size() >= 2;
  const bool hasAuto = symbolBox_->count() == 23;
  if (several && !hasAuto) {
    symbolBox_->addItem(QStringLiteral("Auto"));
    colorBox_->addItem(QStringLiteral("Auto"));
    symbolBox_->setCurrentIndex(22);
    colorBox_->setCurrentIndex(16);
  } else if (!several && hasAuto) {
    symbolBox_->removeItem(22);
    colorBox_->removeItem(16);
  }
  if (fields.empty()) return;
  yScale_ = ScaleTableColumns(Kind(), fields, logY_->isChecked());
  ShowScale(false);
}

void TPlotSetup::OKBtnClick() {
  const int32_t kind = Kind();
  if (plot_ == nullptr || kind == 0 || listX_->currentRow() < 0) return;
  TPlotSetupCurves s;
  s.TableKind = kind;
  s.ShownTab = std::max(TableForms[size_t(kind)]->TabIndex, 0);
  s.PlotNumber = plotNumber_;
  TPlotLineRecord& c = s.Setup.Prepared;
  const int32_t offset = kind == kArraysTableKind ? 1 - TableRunOffset : 0;
  switch (CheckPlotRuns(kind, spinFirst_->value(), spinLast_->value(), offset, c.FirstRow, c.LastRow)) {
    case 1:
      RefuseSetupField(spinFirst_);
      return;
    case 2:
      RefuseSetupField(spinLast_);
      return;
    default:
      break;
  }
  const Column& x = columns_[size_t(listX_->currentRow())];
  c.XColumn = int16_t(x.Field);
  c.XName = x.Name.substr(0, size_t(kPlotLineNameLength));
  c.LineType = int16_t(lineBox_->currentIndex());
  c.Symbol = int16_t(symbolBox_->currentIndex());
  c.Color = int16_t(colorBox_->currentIndex());
  s.AutoSymbol = symbolBox_->currentIndex() == 22;
  s.AutoColor = colorBox_->currentIndex() == 16;
  s.AutoBase = 1;
  c.SymbolSize = 6;
  c.SymbolStep = 1;
  std::vector<Extended> xValues;
  if (const TTableColumnRecord* col = SetupColumnByField(kind, x.Field)) xValues = col->Values;
  c.SmoothAllowed = OktoSmooth(xValues, TableRowCounts[size_t(kind)], false) ? 1 : 0;
  c.XStyle = kStyleAutomatic;
  c.YStyle = kStyleAutomatic;
  c.XDigits = int16_t(xScale_.Digits);
  c.YDigits = int16_t(yScale_.Digits);
  c.XLog = logX_->isChecked() ? 1 : 0;
  c.YLog = logY_->isChecked() ? 1 : 0;
  c.XGrid = gridX_->isChecked() ? 1 : 0;
  c.YGrid = gridY_->isChecked() ? 1 : 0;
  const bool xString = SetupColumnByField(kind, x.Field) != nullptr && SetupColumnByField(kind, x.Field)->IsString != 0;
  if (!xString) {
    if (!ReadScaleEdit(minX_, c.XMin) || !ReadScaleEdit(maxX_, c.XMax)) return;
    if (!(c.XMax > c.XMin)) return RefuseSetupField(maxX_);
    if (c.XLog && c.XMin <= 0) return RefuseSetupField(minX_);
  }
  if (!ReadScaleEdit(minY_, c.YMin) || !ReadScaleEdit(maxY_, c.YMax)) return;
  if (!(c.YMax > c.YMin)) return RefuseSetupField(maxY_);
  if (c.YLog && c.YMin <= 0) return RefuseSetupField(minY_);
  // A log axis hides its interval: the decades decide.
  Extended value = 0;
  if (!xString && !c.XLog) {
    const bool isNumber = TryStrToReal(intervalX_->text().trimmed().toStdString(), value);
    if (!CheckScaleInterval(isNumber, value, c.XMin, c.XMax, true, c.XInterval, c.XIntervals)) {
      return RefuseSetupField(intervalX_);
    }
  } else if (!xString) {
    c.XIntervals = int16_t(xScale_.Intervals);
  }
  if (!c.YLog) {
    const bool isNumber = TryStrToReal(intervalY_->text().trimmed().toStdString(), value);
    if (!CheckScaleInterval(isNumber, value, c.YMin, c.YMax, true, c.YInterval, c.YIntervals)) {
      return RefuseSetupField(intervalY_);
    }
  } else {
    c.YIntervals = int16_t(yScale_.Intervals);
  }
  c.XMinorTicks = 1;
  c.YMinorTicks = 1;
  c.YAxis = 1;
  c.XAxis = 1;
  s.AddLegend = legendBox_->isChecked();
  std::vector<TPlotSetupYColumn> yColumns;
  for (int i = 0; i < listY_->count(); ++i) {
    if (listY_->item(i)->isSelected()) yColumns.push_back({columns_[size_t(i)].Field, columns_[size_t(i)].Name});
  }
  if (yColumns.empty()) return;
  if (MakePlotSetupCurves(*plot_, s, yColumns, recorder_) == 0) return;
  plot_->PlotName = title_->text().toStdString().substr(0, 80);
  madePlot_ = plotNumber_;
  CurrentPlotNumber = plotNumber_;
  accept();
}

void TPlotSetup::CancelBtnClick() { reject(); }

void TPlotSetup::reject() {
  // The new plot goes with Cancel (the destructor disposes it).
  QDialog::reject();
}

}  // namespace voq
