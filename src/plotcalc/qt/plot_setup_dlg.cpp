/*
 * Runs the setup dialog for a new X-Y plot, a bar plot or an overlay, and turns its controls into
 * curves. The constructor finds or creates the plot, reads its present scales into scales_ and
 * fills the controls. Changes of table, column or scale box pass through SetRows, SetLists, the
 * list handlers and MinMax, which proposes a scale from the column data or shows a locked one.
 * OKBtnClick gathers everything in one prepared curve record, checks it, asks its questions and
 * then changes the plot. A new plot stands in the shared plot list while the dialog is open, and
 * the destructor removes it if no curves were made.
 */
#include "plotcalc/qt/plot_setup_dlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/palette.h"
#include "plotcalc/plot_table_source.h"
#include "plots/plot_curves.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "qtbase/qt_canvas.h"
#include "session/document_reset.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

QString SetupText(const std::string& s) { return QString::fromStdString(s); }

// The message texts the dialog shows.
constexpr int32_t kNewPlotSetupMessage = 426;
constexpr int32_t kOverlaySetupMessage = 427;
constexpr int32_t kAutoMessage = 428;
constexpr int32_t kYTitleMessage = 431;
// The Auto items follow the 22 symbols and the 16 colours.
constexpr int kAutoSymbolItem = 22;
constexpr int kAutoColorItem = 16;

// The position in this list is the stored line type: the box index goes into LineType unchanged
// and LineSample draws by the same number. Reordering the names would change what a choice means.
const char* const kSetupLineNames[] = {"None", "Solid", "Dotted", "Thick", "Dashed", "Thick dotted", "Thick dashed"};
// In the same order as the brushes in BarSample. OKBtnClick adds 16 to the position to get the
// symbol number, so "Hollow" at 5 becomes symbol 21.
const char* const kBarTypeNames[] = {"Solid",           "Diagonal cross", "Backward diagonal",
                                     "Forward diagonal", "Cross",          "Hollow"};
// The position is stored as the label font. Entry 0 keeps the application's font family, so it
// must stay first.
const char* const kLabelFonts[] = {"Default",          "Arial",           "Times New Roman",   "Courier New",
                                   "Symbol",           "Century SchoolBk", "Bookman Old Style", "MS Sans Serif"};
// LabelFont tests these positions by number: 3, "Bold Italic", sets both bold and italic.
const char* const kLabelStyles[] = {"Plain", "Bold", "Italic", "Bold Italic", "Underline"};

// Gives an empty name when there is no main program unit or it has no variable with this index.
std::string SetupVariableName(int32_t index) {
  const TVariableRecord* v =
      ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(index) : nullptr;
  return v != nullptr ? v->Name : std::string();
}

// Finds a column by the number kept in Column::Field. Parametric and integral tables identify a
// column by its variable index, the other kinds by its column number. The result is null for a
// kind outside 1 to 4, a table window that is not open, or a field without a column.
const TTableColumnRecord* SetupColumnByField(int32_t kind, int32_t field) {
  if (kind < 1 || kind > 4 || TablesState.TableForms[size_t(kind)] == nullptr) return nullptr;
  const bool byVariable = kind == kParametricTableKind || kind == kIntegralTableKind;
  for (const TTableColumnRecord* c = TablesState.TableForms[size_t(kind)]->Columns; c != nullptr;
       c = c->Next) {
    if ((byVariable ? c->VariableIndex : c->ColumnNumber) == field) return c;
  }
  return nullptr;
}

// Refuses an input: the field gets the focus with its text selected, so that typing replaces it,
// and a beep stands in for a message.
void RefuseSetupField(QWidget* w) {
  w->setFocus();
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  if (auto* s = qobject_cast<QSpinBox*>(w)) s->selectAll();
  QApplication::beep();
}

// Puts the edit's text into value; a refused text focuses and selects it.
bool ReadScaleEdit(QLineEdit* edit, Extended& value) {
  if (TryStrToReal(edit->text().trimmed().toStdString(), value)) return true;
  RefuseSetupField(edit);
  return false;
}

// A line list item drawn as a sample of its line type.
QIcon LineSample(int type) {
  QPixmap pixmap(48, 12);
  pixmap.fill(Qt::white);
  // Type 0, "None", stays a blank white swatch. The tests below follow the order of
  // kSetupLineNames: type 5, "Thick dotted", gets both the 3-pixel pen and the dots.
  if (type > 0) {
    QPainter p(&pixmap);
    const bool thick = type == 3 || type == 5 || type == 6;
    QPen pen(Qt::black, thick ? 3 : 1);
    if (type == 2 || type == 5) pen.setStyle(Qt::DotLine);
    if (type == 4 || type == 6) pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.drawLine(2, 6, 46, 6);
  }
  return QIcon(pixmap);
}

// A bar type drawn as a filled rectangle in its fill style.
QIcon BarSample(int type) {
  static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::DiagCrossPattern, Qt::BDiagPattern,
                                           Qt::FDiagPattern, Qt::CrossPattern,     Qt::NoBrush};
  QPixmap pixmap(36, 12);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  // A type outside 0 to 5 is drawn as the nearest valid one. Type 5 has no brush and shows just
  // the outline.
  p.setBrush(QBrush(Qt::black, kStyles[std::clamp(type, 0, 5)]));
  p.drawRect(1, 1, 33, 9);
  return QIcon(pixmap);
}

// A symbol list item drawn as the plot draws the symbol: 1 to 15 the
// marks, 16 to 21 filled rectangles in the bar fill styles.
QIcon SymbolSample(int kind) {
  QPixmap pixmap(24, 14);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  QtCanvas canvas(p);
  DrawPlotSymbol(canvas, 12, 7, kind, TRect{3, 1, 21, 13}, 0, 6, 0);
  return QIcon(pixmap);
}

// Builds the font in which OKBtnClick measures the label texts. An index of 0 or past the table
// keeps the application's family, and the size is raised to at least 1 because Qt does not accept
// a point size of zero or less.
QFont LabelFont(const TStringLabelLook& look) {
  QFont font = QApplication::font();
  if (look.Font > 0 && look.Font < int16_t(std::size(kLabelFonts)))
    font.setFamily(QString::fromLatin1(kLabelFonts[look.Font]));
  font.setPointSize(std::max<int>(look.Size, 1));
  font.setBold(look.Style == 1 || look.Style == 3);
  font.setItalic(look.Style == 2 || look.Style == 3);
  font.setUnderline(look.Style == 4);
  return font;
}

}  // namespace

// Builds the controls of one axis and stores them in a. The handlers keep a reference to a, so it
// must live as long as the dialog; the constructor passes the members x_ and y_. The object names
// place the axis letter differently: for "X" they are MinXV, MaxXV and IntervalVX.
QGroupBox* TPlotSetup::MakeScaleGroup(const QString& caption, AxisControls& a, const char* axis) {
  auto* box = new QGroupBox(caption, this);
  auto* g = new QGridLayout(box);
  a.Min = new QLineEdit(box);
  a.Max = new QLineEdit(box);
  a.Interval = new QLineEdit(box);
  a.Min->setObjectName(QStringLiteral("Min%1V").arg(axis));
  a.Max->setObjectName(QStringLiteral("Max%1V").arg(axis));
  a.Interval->setObjectName(QStringLiteral("IntervalV%1").arg(axis));
  a.Linear = new QRadioButton(QStringLiteral("Linear"), box);
  a.Log = new QRadioButton(QStringLiteral("Log"), box);
  a.Linear->setObjectName(QStringLiteral("Linear%1").arg(axis));
  a.Log->setObjectName(QStringLiteral("Log%1").arg(axis));
  // Set before the toggled handlers are connected further down, so this default does not run
  // MinMax while the dialog is still being built.
  a.Linear->setChecked(true);
  a.Grid = new QCheckBox(QStringLiteral("Grid lines"), box);
  a.Grid->setObjectName(QStringLiteral("Grid%1").arg(axis));
  a.IntervalLabel = new QLabel(QStringLiteral("Interval"), box);
  const bool xAxis = axis[0] == 'X';
  // The style and digit panels open their menus where they lie.
  a.Style = new QToolButton(box);
  a.Style->setObjectName(QStringLiteral("%1StyleBox").arg(axis));
  a.Style->setText(QStringLiteral("A"));
  a.Style->setToolTip(QStringLiteral("Number style"));
  a.Style->setPopupMode(QToolButton::InstantPopup);
  // A panel shows its letter or digit alone, without the menu arrow.
  a.Style->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  a.Style->setFixedWidth(26);
  auto* styleMenu = new QMenu(a.Style);
  const char* const styles[] = {"Automatic", "Fixed decimal", "Exponential"};
  // The letter on the button is the stored choice itself: SetStyle writes it and OKBtnClick reads
  // it back. These codes, the names above and the "AFE" in the menu handler must keep the same
  // order.
  const char codes[] = {'A', 'F', 'E'};
  for (int i = 0; i < 3; ++i) {
    QAction* act = styleMenu->addAction(QString::fromLatin1(styles[i]));
    act->setCheckable(true);
    const char code = codes[i];
    connect(act, &QAction::triggered, this, [this, xAxis, code] { SetStyle(xAxis, code); });
  }
  // The menu ticks the style shown when it opens.
  connect(styleMenu, &QMenu::aboutToShow, this, [styleMenu, button = a.Style] {
    const QList<QAction*> acts = styleMenu->actions();
    for (int i = 0; i < acts.size(); ++i) acts[i]->setChecked(QString(QChar("AFE"[i])) == button->text());
  });
  a.Style->setMenu(styleMenu);
  a.Digit = new QToolButton(box);
  a.Digit->setObjectName(QStringLiteral("%1DigitBox").arg(axis));
  a.Digit->setText(QStringLiteral("3"));
  a.Digit->setToolTip(QStringLiteral("Digits"));
  a.Digit->setPopupMode(QToolButton::InstantPopup);
  a.Digit->setStyleSheet(a.Style->styleSheet());
  a.Digit->setFixedWidth(26);
  auto* digitMenu = new QMenu(a.Digit);
  for (int d = 0; d <= 9; ++d) {
    QAction* act = digitMenu->addAction(QString::number(d));
    act->setCheckable(true);
    connect(act, &QAction::triggered, this, [this, xAxis, d] { SetDigits(xAxis, d); });
  }
  // Opening the menu only ticks the digit shown; it never changes it.
  connect(digitMenu, &QMenu::aboutToShow, this, [digitMenu, button = a.Digit] {
    for (QAction* act : digitMenu->actions()) act->setChecked(act->text() == button->text());
  });
  a.Digit->setMenu(digitMenu);
  g->addWidget(new QLabel(QStringLiteral("Minimum"), box), 0, 0);
  g->addWidget(a.Min, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Maximum"), box), 1, 0);
  g->addWidget(a.Max, 1, 1);
  g->addWidget(a.IntervalLabel, 2, 0);
  g->addWidget(a.Interval, 2, 1);
  auto* format = new QHBoxLayout;
  format->addWidget(new QLabel(QStringLiteral("Format"), box));
  format->addWidget(a.Style);
  format->addWidget(a.Digit);
  format->addStretch();
  g->addLayout(format, 0, 2);
  auto* kinds = new QVBoxLayout;
  kinds->addWidget(a.Linear);
  kinds->addWidget(a.Log);
  g->addLayout(kinds, 1, 2, 2, 1);
  g->addWidget(a.Grid, 3, 0, 1, 3);
  // Both radio buttons emit toggled when the choice changes, so the handlers ignore the one being
  // switched off.
  connect(a.Linear, &QRadioButton::toggled, this, [this, xAxis, &a](bool on) {
    if (!on) return;
    a.IntervalLabel->show();
    a.Interval->show();
    MinMax(xAxis);
  });
  connect(a.Log, &QRadioButton::toggled, this, [this, xAxis, &a](bool on) {
    if (!on) return;
    // The decades decide a log scale's ticks.
    a.IntervalLabel->hide();
    a.Interval->hide();
    // A locked axis shows the plot's stored scale, whose numbers and format must stay as they are.
    if (AxisLocked(xAxis)) return;
    MinMax(xAxis);
    // Comes after MinMax, which writes computed digits into the panel when the style is not
    // automatic. A log scale thus ends up with the automatic style and 3 digits.
    SetStyle(xAxis, 'A');
    a.Digit->setText(QStringLiteral("3"));
  });
  return box;
}

// Works in a fixed order: build the widgets, list the open tables, find or create the plot, then
// connect the table handlers and fill the lists. It returns early when no table window is open,
// when an overlay has no current plot, or when no plot can be created.
TPlotSetup::TPlotSetup(MacroRecorder* recorder, QWidget* parent, Mode mode)
    : QDialog(parent), recorder_(recorder), mode_(mode) {
  setObjectName(QStringLiteral("TPlotSetup"));
  setWindowTitle(QStringLiteral("Plot Setup"));
  // Read before a new plot is added, so the destructor can bring this number back. It is 0 when
  // there were no plots.
  shownBefore_ = PlotsState.PlotList.empty() ? 0 : PlotsState.CurrentPlotNumber;
  const bool bar = mode_ == Mode::BarPlot;
  const bool overlay = mode_ == Mode::Overlay;

  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("TitleEdit"));
  whichTable_ = new QComboBox(this);
  whichTable_->setObjectName(QStringLiteral("WhichTableBox"));
  tableId_ = new QComboBox(this);
  tableId_->setObjectName(QStringLiteral("TableIDBox"));
  tableIdLabel_ = new QLabel(QStringLiteral("Table"), this);
  listX_ = new QListWidget(this);
  listX_->setObjectName(QStringLiteral("ListBoxX"));
  listY_ = new QListWidget(this);
  listY_->setObjectName(QStringLiteral("ListBoxY"));
  // Several Y columns may be chosen together; they share the one X column.
  listY_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (QListWidget* l : {listX_, listY_}) l->setMinimumHeight(110);
  spinFirst_ = new QSpinBox(this);
  spinFirst_->setObjectName(QStringLiteral("SpinFirst"));
  spinLast_ = new QSpinBox(this);
  spinLast_->setObjectName(QStringLiteral("SpinLast"));
  xScaleBox_ = new QComboBox(this);
  xScaleBox_->setObjectName(QStringLiteral("XScaleBox"));
  xScaleBox_->addItems({QStringLiteral(" X1 (lower X-scale)"), QStringLiteral(" X2 (upper X-scale)")});
  yScaleBox_ = new QComboBox(this);
  yScaleBox_->setObjectName(QStringLiteral("YScaleBox"));
  yScaleBox_->addItems({QStringLiteral(" Y1 (left Y-scale)"), QStringLiteral(" Y2 (right Y-scale)")});

  xRangeBox_ = MakeScaleGroup(QStringLiteral("X scale"), x_, "X");
  QGroupBox* yBox = MakeScaleGroup(QStringLiteral("Y scale"), y_, "Y");
  // A negative preference clears both grid boxes; zero and above ticks them.
  const bool grid = ModelState.Preferences.PlotGridLines >= 0;
  x_.Grid->setChecked(grid);
  y_.Grid->setChecked(grid);

  // The labels of a string X column, in place of the X range.
  axisLabels_ = new QGroupBox(QStringLiteral("Axis Labels"), this);
  axisLabels_->setObjectName(QStringLiteral("AxisLabelsBoxX"));
  labelFont_ = new QComboBox(axisLabels_);
  labelFont_->setObjectName(QStringLiteral("SFontBoxX"));
  for (const char* f : kLabelFonts) labelFont_->addItem(QString::fromLatin1(f));
  labelSize_ = new QSpinBox(axisLabels_);
  labelSize_->setObjectName(QStringLiteral("SizeVX"));
  labelSize_->setRange(6, 24);
  labelSize_->setValue(std::clamp<int>(ModelState.Preferences.PlotTextSize[1], 6, 24));
  labelStyle_ = new QComboBox(axisLabels_);
  labelStyle_->setObjectName(QStringLiteral("StyleBoxX"));
  for (const char* s : kLabelStyles) labelStyle_->addItem(QString::fromLatin1(s));
  orientation_ = new QComboBox(axisLabels_);
  orientation_->setObjectName(QStringLiteral("OrientationBoxX"));
  orientation_->addItems({QStringLiteral("Horz"), QStringLiteral("Vert"), QString::fromUtf8("45\u00B0")});
  auto* labelsGrid = new QGridLayout(axisLabels_);
  labelsGrid->addWidget(new QLabel(QStringLiteral("Font"), axisLabels_), 0, 0);
  labelsGrid->addWidget(labelFont_, 0, 1);
  labelsGrid->addWidget(new QLabel(QStringLiteral("Size"), axisLabels_), 1, 0);
  labelsGrid->addWidget(labelSize_, 1, 1);
  labelsGrid->addWidget(new QLabel(QStringLiteral("Style"), axisLabels_), 2, 0);
  labelsGrid->addWidget(labelStyle_, 2, 1);
  labelsGrid->addWidget(new QLabel(QStringLiteral("Orientation"), axisLabels_), 3, 0);
  labelsGrid->addWidget(orientation_, 3, 1);
  axisLabels_->hide();

  lineLabel_ = new QLabel(QStringLiteral("Line"), this);
  lineBox_ = new QComboBox(this);
  lineBox_->setObjectName(QStringLiteral("LineBox"));
  lineBox_->setIconSize(QSize(48, 12));
  for (int i = 0; i < 7; ++i) {
    lineBox_->addItem(LineSample(i), QString());
    lineBox_->setItemData(i, QString::fromLatin1(kSetupLineNames[i]), Qt::ToolTipRole);
  }
  lineBox_->setCurrentIndex(1);
  symbolLabel_ = new QLabel(bar ? QStringLiteral("Bar type") : QStringLiteral("Symbol"), this);
  symbolBox_ = new QComboBox(this);
  symbolBox_->setObjectName(QStringLiteral("SymbolBox"));
  symbolBox_->addItem(QStringLiteral("None"));
  symbolBox_->setIconSize(QSize(24, 14));
  // Item 0 is "None", so a box index equals the symbol number and can be stored directly. These 21
  // items also put the later Auto item at index 22.
  for (int i = 1; i <= 21; ++i) {
    symbolBox_->addItem(SymbolSample(i), QString());
    symbolBox_->setItemData(i, QString::number(i), Qt::ToolTipRole);
  }
  symbolBox_->setCurrentIndex(1);
  barBox_ = new QComboBox(this);
  barBox_->setObjectName(QStringLiteral("BarBox"));
  barBox_->setIconSize(QSize(36, 12));
  for (int i = 0; i < 6; ++i) {
    barBox_->addItem(BarSample(i), QString());
    barBox_->setItemData(i, QString::fromLatin1(kBarTypeNames[i]), Qt::ToolTipRole);
  }
  colorBox_ = new QComboBox(this);
  colorBox_->setObjectName(QStringLiteral("ColorBox"));
  // The palette's colours as swatches.
  for (int i = 0; i <= 15; ++i) {
    QPixmap swatch(36, 12);
    swatch.fill(QColor::fromRgb(QRgb(PaletteColorRGB(i))));
    colorBox_->addItem(QIcon(swatch), QString());
  }
  colorBox_->setIconSize(QSize(36, 12));
  smoothing_ = new QCheckBox(QStringLiteral("Spline fit"), this);
  smoothing_->setObjectName(QStringLiteral("SmoothingBox"));
  autoUpdate_ = new QCheckBox(QStringLiteral("Automatic update"), this);
  autoUpdate_->setObjectName(QStringLiteral("AutoUpdate"));
  legendBox_ = new QCheckBox(QStringLiteral("Add legend item"), this);
  legendBox_->setObjectName(QStringLiteral("LegendBox"));
  errorBars_ = new QCheckBox(QStringLiteral("Show error bars"), this);
  errorBars_->setObjectName(QStringLiteral("ErrorBarsCB"));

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
  top->addWidget(new QLabel(QStringLiteral("Window"), this), 1, 0);
  top->addWidget(whichTable_, 1, 1);
  top->addWidget(tableIdLabel_, 1, 2);
  top->addWidget(tableId_, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("X-Axis"), this), 2, 0, 1, 2);
  top->addWidget(new QLabel(QStringLiteral("Y-Axis"), this), 2, 2, 1, 2);
  top->addWidget(listX_, 3, 0, 1, 2);
  top->addWidget(listY_, 3, 2, 1, 2);
  top->addWidget(xScaleBox_, 4, 0, 1, 2);
  top->addWidget(yScaleBox_, 4, 2, 1, 2);
  top->addWidget(xRangeBox_, 5, 0, 1, 2);
  // Shares its grid cell with the X range group. ListBoxXClick hides one of the two when it shows
  // the other.
  top->addWidget(axisLabels_, 5, 0, 1, 2);
  top->addWidget(yBox, 5, 2, 1, 2);
  auto* runs = new QHBoxLayout;
  runs->addWidget(new QLabel(QStringLiteral("First Run"), this));
  runs->addWidget(spinFirst_);
  runs->addWidget(new QLabel(QStringLiteral("Last Run"), this));
  runs->addWidget(spinLast_);
  runs->addStretch();
  auto* look = new QHBoxLayout;
  look->addWidget(lineLabel_);
  look->addWidget(lineBox_);
  look->addWidget(symbolLabel_);
  look->addWidget(symbolBox_);
  look->addWidget(barBox_);
  look->addWidget(new QLabel(QStringLiteral("Color"), this));
  look->addWidget(colorBox_);
  look->addStretch();
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(smoothing_);
  boxes->addWidget(autoUpdate_);
  boxes->addWidget(legendBox_);
  boxes->addWidget(errorBars_);
  boxes->addStretch();
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addLayout(runs);
  main->addLayout(look);
  main->addLayout(boxes);
  main->addWidget(buttons);

  // A bar plot: bar types instead of lines and symbols, no spline and no
  // error bars.
  lineLabel_->setVisible(!bar);
  lineBox_->setVisible(!bar);
  symbolBox_->setVisible(!bar);
  barBox_->setVisible(bar);
  smoothing_->setVisible(!bar);
  errorBars_->setVisible(!bar);

  // The open table windows, in kind order.
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (TablesState.TableForms[size_t(kind)] == nullptr) continue;
    // Kept in step with the box items, because closed windows are skipped and the box index is not
    // the kind. With kinds 1 and 3 open, index 1 stands for kind 3.
    kinds_.push_back(kind);
    whichTable_->addItem(SetupText(TablesState.TableForms[size_t(kind)]->Caption));
  }
  connect(listX_, &QListWidget::itemSelectionChanged, this, [this] { ListBoxXClick(); });
  connect(listY_, &QListWidget::itemSelectionChanged, this, [this] { ListBoxYClick(); });
  // Uses activated, which comes from a user's choice, so symbols set by code below do not switch
  // the line type.
  connect(symbolBox_, &QComboBox::activated, this, [this] { SymbolBoxChange(); });
  xScaleBox_->hide();
  yScaleBox_->hide();
  // Returns before a plot is created, since without a table there is nothing to plot.
  if (kinds_.empty()) return;

  if (overlay) {
    // The plot the Plot window shows.
    if (PlotsState.CurrentPlotNumber < 1 ||
        PlotsState.CurrentPlotNumber > int32_t(PlotsState.PlotList.size()))
      return;
    // Plot numbers count from 1, so the list index is one less.
    plotNumber_ = PlotsState.CurrentPlotNumber;
    plot_ = PlotsState.PlotList[size_t(plotNumber_ - 1)].get();
    title_->setText(SetupText(plot_->PlotName));
    setProperty("HelpContext", 65);
    SetMessageArg(1, plot_->PlotName);
    setWindowTitle(SetupText(GetMessageText(kOverlaySetupMessage)));
  } else {
    plot_ = CreateMPRPtr();
    if (plot_ == nullptr) return;
    // The new plot is taken to be the last in the list: with two plots before, its number is 3.
    plotNumber_ = int32_t(PlotsState.PlotList.size());
    title_->setText(QStringLiteral("Plot %1").arg(plotNumber_));
    setProperty("HelpContext", bar ? 226 : 225);
    setWindowTitle(SetupText(GetMessageText(kNewPlotSetupMessage)));
  }
  PlotsState.CurrentPlotNumber = plotNumber_;
  scales_ = ReadPlotScales(*plot_);

  // The table of the plot's last curve, else the first window.
  int index = 0;
  for (size_t i = 0; i < kinds_.size(); ++i) {
    if (kinds_[i] == scales_.TableKind) index = int(i);
  }
  // Set before its handler is connected; the table is loaded once by the three calls below.
  whichTable_->setCurrentIndex(index);
  connect(whichTable_, &QComboBox::currentIndexChanged, this, [this] { WhichTableBoxChange(); });
  connect(tableId_, &QComboBox::activated, this, [this] { TableIDBoxChange(); });
  connect(xScaleBox_, &QComboBox::activated, this, [this] { XScaleBoxChange(); });
  connect(yScaleBox_, &QComboBox::activated, this, [this] { YScaleBoxChange(); });
  TableIDFill();
  SetRows();
  SetLists(false);

  const TPlotLineRecord* last = scales_.Last;
  if (overlay && last != nullptr) {
    // The X axis is the plot's: its column chosen, its scale shown, locked.
    for (size_t i = 0; i < columns_.size(); ++i) {
      // If the plot's X column is not in this table, the first row chosen by SetLists stays.
      if (columns_[i].Field == last->XColumn) listX_->setCurrentRow(int(i));
    }
    xScaleBox_->show();
    xScaleBox_->setCurrentIndex(last->XAxis == 2 ? 1 : 0);
    x_.Grid->hide();
    yScaleBox_->show();
    // A plot that already has a right Y scale starts with that scale chosen for the new curve, and
    // the grid box is hidden.
    yScaleBox_->setCurrentIndex(scales_.HasRightY ? 1 : 0);
    y_.Grid->setVisible(!scales_.HasRightY);
    lineBox_->setCurrentIndex(std::clamp<int>(last->LineType, 0, 6));
    // Proposes the symbol that follows the one of the last curve; a result past 21 falls back to
    // symbol 1.
    symbolBox_->setCurrentIndex(OverlaySymbolAfter(last->Symbol) <= 21 ? OverlaySymbolAfter(last->Symbol) : 1);
    colorBox_->setCurrentIndex(OverlayColorAfter(last->Color));
    // Setting a scale box from code does not emit activated, so both ranges are refreshed by hand.
    MinMax(true);
    MinMax(false);
  } else {
    lineBox_->setCurrentIndex(bar ? 0 : 1);
    barBox_->setCurrentIndex(0);
    symbolBox_->setCurrentIndex(1);
    colorBox_->setCurrentIndex(0);
    ListBoxXClick();
  }
  // Gives ListBoxYClick a choice to return to when the Auto items are taken away.
  symbolBeforeAuto_ = int16_t(symbolBox_->currentIndex());
  colorBeforeAuto_ = int16_t(colorBox_->currentIndex());
  // Stays off until a Y column is selected; ListBoxYClick then turns it on.
  ok_->setEnabled(false);
}

// OKBtnClick sets madePlot_ after its last step. Cancelling, or closing the window, therefore
// leaves it at 0 and the unfinished plot is removed here.
TPlotSetup::~TPlotSetup() {
  // A new plot that did not get its curves goes again.
  if (mode_ != Mode::Overlay && plot_ != nullptr && madePlot_ == 0 && plotNumber_ > 0) {
    DisposePlot(plotNumber_);
    // Disposing shortens the plot list, so the current number goes back to the plot shown before
    // the dialog opened.
    PlotsState.CurrentPlotNumber = shownBefore_;
  }
}

// Translates the box index to a table kind, or 0 when no table is chosen; the callers take 0 as
// "no table".
int32_t TPlotSetup::Kind() const {
  const int i = whichTable_->currentIndex();
  return i >= 0 && size_t(i) < kinds_.size() ? kinds_[size_t(i)] : 0;
}

int32_t TPlotSetup::SelectedYCount() const {
  int32_t n = 0;
  for (int i = 0; i < listY_->count(); ++i) n += listY_->item(i)->isSelected() ? 1 : 0;
  return n;
}

// An axis is locked when the overlay curve goes on a scale the plot already has. The first scale
// exists as soon as there is a curve; the second depends on HasUpperX or HasRightY. Choosing X2 on
// a plot without an upper scale is therefore unlocked, and the user sets its range.
bool TPlotSetup::AxisLocked(bool xAxis) const {
  if (mode_ != Mode::Overlay || scales_.CurveCount == 0) return false;
  if (xAxis) return xScaleBox_->currentIndex() == 0 || scales_.HasUpperX;
  return yScaleBox_->currentIndex() == 0 || scales_.HasRightY;
}

// Asks isHidden, not isVisible, because isVisible is also false while the dialog itself is not on
// screen.
bool TPlotSetup::StringLabelsActive() const { return !axisLabels_->isHidden(); }

void TPlotSetup::WhichTableBoxChange() {
  TableIDFill();
  SetRows();
  // The selection is dropped, because row positions mean nothing in a different table.
  SetLists(false);
  ok_->setEnabled(SelectedYCount() > 0);
}

void TPlotSetup::TableIDFill() {
  const int32_t kind = Kind();
  // Keeps the refill from reaching the box's handlers.
  const QSignalBlocker block(tableId_);
  tableId_->clear();
  const TTableForm* form = kind != 0 ? TablesState.TableForms[size_t(kind)].get() : nullptr;
  // The arrays table is one table; the integral window lists its tables
  // only when it holds several.
  const bool shown = form != nullptr && kind != kArraysTableKind &&
                     (kind != kIntegralTableKind || form->TabCaptions.size() >= 2);
  tableId_->setVisible(shown);
  tableIdLabel_->setVisible(shown);
  if (!shown) return;
  for (const std::string& caption : form->TabCaptions) tableId_->addItem(SetupText(caption));
  // A negative tab index shows the first tab.
  tableId_->setCurrentIndex(std::max(form->TabIndex, 0));
}

void TPlotSetup::TableIDBoxChange() {
  const int32_t kind = Kind();
  if (kind == 0 || TablesState.TableForms[size_t(kind)] == nullptr) return;
  TTableForm& form = *TablesState.TableForms[size_t(kind)];
  // Switches the tab of the table window itself, not just the dialog. It must come first, since
  // the rows and columns below are read from the tab now shown.
  if (tableId_->currentIndex() != form.TabIndex) form.SwitchToTab(tableId_->currentIndex());
  SetRows();
  // Tabs of one table tend to be compared column by column, so the selection is carried over by
  // position.
  SetLists(true);
  ok_->setEnabled(SelectedYCount() > 0);
}

void TPlotSetup::SetRows() {
  const TPlotSetupRows rows = PlotSetupRows(Kind());
  // When the table gives a maximum below the minimum, the range shrinks to the single value
  // SpinMin. The ranges come before the values, which the spin boxes clamp to them.
  spinFirst_->setRange(rows.SpinMin, std::max(rows.SpinMin, rows.SpinMax));
  spinLast_->setRange(rows.SpinMin, std::max(rows.SpinMin, rows.SpinMax));
  spinFirst_->setValue(rows.First);
  spinLast_->setValue(rows.Last);
}

// Rebuilds columns_ and both lists for the current table. With keepSelection the old rows are
// chosen again by position, for Y up to the first 100 rows. List signals are blocked during the
// rebuild, and the two handlers are called once at the end. Without a table the lists stay empty
// and no handler runs.
void TPlotSetup::SetLists(bool keepSelection) {
  const int32_t kind = Kind();
  const int xRow = listX_->currentRow();
  std::vector<bool> ySelected;
  for (int i = 0; i < std::min(listY_->count(), 100); ++i) ySelected.push_back(listY_->item(i)->isSelected());
  const QSignalBlocker blockX(listX_);
  const QSignalBlocker blockY(listY_);
  columns_.clear();
  listX_->clear();
  listY_->clear();
  if (kind == 0) return;
  const TTableForm& form = *TablesState.TableForms[size_t(kind)];
  if (kind == kParametricTableKind) {
    // Parametric columns follow the table's own column order, starting at entry 1. A variable
    // without a column record is left out.
    for (size_t i = 1; i < TablesState.ParametricColumnOrder.size(); ++i) {
      const int32_t v = TablesState.ParametricColumnOrder[i];
      if (const TTableColumnRecord* c = SetupColumnByField(kind, v)) {
        columns_.push_back({v, SetupVariableName(v), c->IsString != 0});
      }
    }
  } else {
    for (const TTableColumnRecord* c = form.Columns; c != nullptr; c = c->Next) {
      if (kind == kIntegralTableKind) {
        columns_.push_back({c->VariableIndex, SetupVariableName(c->VariableIndex), false});
      } else {
        // The name is cut at the first carriage return; without one, find gives npos and substr
        // keeps the whole name.
        columns_.push_back({c->ColumnNumber, c->Name.substr(0, c->Name.find('\r')), c->IsString != 0});
      }
    }
  }
  // Both lists show the same columns in the order of columns_, so a row number in either list is
  // an index into columns_.
  for (const Column& c : columns_) {
    listX_->addItem(SetupText(c.Name));
    listY_->addItem(SetupText(c.Name));
  }
  if (keepSelection) {
    if (xRow >= 0 && xRow < listX_->count()) listX_->setCurrentRow(xRow);
    for (size_t i = 0; i < ySelected.size() && int(i) < listY_->count(); ++i) {
      // A string column that now stands at a selected position is left out, as it cannot be
      // plotted as Y.
      listY_->item(int(i))->setSelected(ySelected[i] && !columns_[i].IsString);
    }
  }
  if (listX_->currentRow() < 0 && !columns_.empty()) listX_->setCurrentRow(0);
  // The lists' own handlers were held back: rescale both axes once.
  ListBoxXClick();
  ListBoxYClick();
}

// Shows a scale the plot already has and disables its controls. The user sees the numbers the
// overlay curve will use but cannot edit them.
void TPlotSetup::ShowStoredScale(bool xAxis, const TPlotSetupScale& s) {
  AxisControls& a = xAxis ? x_ : y_;
  // A stored style that is neither fixed nor exponential is written in the edits as fixed with 3
  // digits, while the style panel still shows "A" and the digit panel the stored digits.
  TDisplayFormat f{s.Style == kStyleFixed || s.Style == kStyleExponential ? s.Style : uint8_t(kStyleFixed),
                   int16_t(std::clamp<int>(s.Digits, 0, 9))};
  if (s.Style != kStyleFixed && s.Style != kStyleExponential) f.Digits = 3;
  a.Min->setText(SetupText(FormatValue(f, s.Min)));
  a.Max->setText(SetupText(FormatValue(f, s.Max)));
  // The step comes from the range and the interval count: 0 to 10 in 4 intervals gives 2.5. A
  // count below 1 is shown as if it were 5, here 2.
  const Extended interval = s.Intervals >= 1 ? (s.Max - s.Min) / s.Intervals : (s.Max - s.Min) / 5;
  a.Interval->setText(SetupText(FormatValue(f, interval)));
  a.Style->setText(s.Style == kStyleExponential ? QStringLiteral("E")
                   : s.Style == kStyleFixed     ? QStringLiteral("F")
                                                : QStringLiteral("A"));
  a.Digit->setText(QString::number(std::clamp<int>(s.Digits, 0, 9)));
  {
    // The toggled handlers would call MinMax, which for a locked axis calls this method again.
    // With them blocked, the interval field has to be shown or hidden by hand below.
    const QSignalBlocker b1(a.Linear);
    const QSignalBlocker b2(a.Log);
    (s.Log ? a.Log : a.Linear)->setChecked(true);
  }
  a.IntervalLabel->setVisible(!s.Log);
  a.Interval->setVisible(!s.Log);
  for (QWidget* w : {static_cast<QWidget*>(a.Min), static_cast<QWidget*>(a.Max), static_cast<QWidget*>(a.Interval),
                     static_cast<QWidget*>(a.Linear), static_cast<QWidget*>(a.Log)}) {
    w->setEnabled(false);
  }
  FixFormatFields(xAxis, false);
}

// Fills the range fields of one axis. A locked axis shows the stored scale; otherwise the fields
// are enabled and a scale is computed from the chosen columns. The result stays in xScale_ or
// yScale_, because OKBtnClick takes the interval count of a log scale from there.
void TPlotSetup::MinMax(bool xAxis) {
  AxisControls& a = xAxis ? x_ : y_;
  if (AxisLocked(xAxis)) {
    const bool upper = xAxis ? xScaleBox_->currentIndex() == 1 : yScaleBox_->currentIndex() == 1;
    ShowStoredScale(xAxis, xAxis ? (upper ? scales_.X2 : scales_.X1) : (upper ? scales_.Y2 : scales_.Y1));
    return;
  }
  for (QWidget* w : {static_cast<QWidget*>(a.Min), static_cast<QWidget*>(a.Max), static_cast<QWidget*>(a.Interval),
                     static_cast<QWidget*>(a.Linear), static_cast<QWidget*>(a.Log)}) {
    w->setEnabled(true);
  }
  FixFormatFields(xAxis, true);
  std::vector<int32_t> fields;
  if (xAxis) {
    const int row = listX_->currentRow();
    if (row >= 0 && size_t(row) < columns_.size()) fields.push_back(columns_[size_t(row)].Field);
  } else {
    for (int i = 0; i < listY_->count(); ++i) {
      // Every selected Y column goes into the same call, since all the new curves share one Y
      // scale.
      if (listY_->item(i)->isSelected()) fields.push_back(columns_[size_t(i)].Field);
    }
  }
  // Without a chosen column the fields keep their present text.
  if (fields.empty()) return;
  TAxisScale& s = xAxis ? xScale_ : yScale_;
  s = ScaleTableColumns(Kind(), fields, a.Log->isChecked());
  // Columns without data give a message in the minimum field and empty the other two.
  if (s.NoData) {
    a.Min->setText(SetupText(GetMessageText(425)));
    a.Max->clear();
    a.Interval->clear();
    return;
  }
  // An automatic style keeps its digit panel as it is.
  if (a.Style->text() != QStringLiteral("A")) a.Digit->setText(QString::number(std::clamp(s.Digits, 0, 9)));
  // The computed digits show every tick of a linear scale; a log scale's
  // decades (0.001 with digits 0) need the automatic style to read back.
  TDisplayFormat f{kStyleFixed, int16_t(std::clamp(s.Digits, 0, 9))};
  if (a.Log->isChecked()) f = TDisplayFormat{kStyleAutomatic, 3};
  a.Min->setText(SetupText(FormatValue(f, s.Min)));
  a.Max->setText(SetupText(FormatValue(f, s.Max)));
  a.Interval->setText(SetupText(FormatValue(f, s.Interval())));
}

void TPlotSetup::SetStyle(bool xAxis, char style) {
  AxisControls& a = xAxis ? x_ : y_;
  a.Style->setText(QString(QChar(style)));
  // Passes on the present enabled state, so this changes the digit panel to suit the style but
  // does not unlock a locked axis.
  FixFormatFields(xAxis, a.Style->isEnabled());
}

// Changes the panel text that OKBtnClick reads later; numbers already in the range fields keep
// their form.
void TPlotSetup::SetDigits(bool xAxis, int32_t digits) {
  (xAxis ? x_ : y_).Digit->setText(QString::number(std::clamp(digits, 0, 9)));
}

void TPlotSetup::FixFormatFields(bool xAxis, bool enabled) {
  AxisControls& a = xAxis ? x_ : y_;
  a.Style->setEnabled(enabled);
  // An automatic style chooses its own digits: the digit panel is greyed.
  a.Digit->setEnabled(enabled && a.Style->text() != QStringLiteral("A"));
}

// Reacts to the chosen X column: shows either the label box or the range, then settles whether a
// spline and error bars can be offered. It is also called directly by SetLists, the constructor
// and XScaleBoxChange.
void TPlotSetup::ListBoxXClick() {
  const int row = listX_->currentRow();
  if (row < 0 || size_t(row) >= columns_.size()) return;
  const bool isString = columns_[size_t(row)].IsString;
  // A string column is labelled, not scaled: on a new plot, or on a new
  // upper scale of an overlay.
  const bool newUpper = mode_ == Mode::Overlay && xScaleBox_->currentIndex() == 1 && !scales_.HasUpperX;
  if (isString) {
    xRangeBox_->hide();
    axisLabels_->show();
    // On an overlay that uses an existing X scale the label box is shown greyed, and OKBtnClick
    // then places no labels.
    axisLabels_->setEnabled(mode_ != Mode::Overlay || newUpper);
  } else {
    axisLabels_->hide();
    xRangeBox_->show();
    // Holding Ctrl keeps the range already in the fields.
    if (!CtrlKeyDown()) MinMax(true);
  }
  std::vector<Extended> values;
  if (const TTableColumnRecord* c = SetupColumnByField(Kind(), columns_[size_t(row)].Field)) values = c->Values;
  const int32_t kind = Kind();
  // OktoSmooth judges the X values together with the table's row count. With no table chosen the
  // test is skipped.
  const bool smooth =
      kind < 1 || kind > 9 ||
      OktoSmooth(values, kind <= 4 ? TablesState.TableRowCounts[size_t(kind)] : 0, mode_ == Mode::BarPlot);
  smoothing_->setEnabled(smooth);
  // Unticked as well as disabled, so a spline chosen for an earlier column does not linger.
  if (!smooth) smoothing_->setChecked(false);
  SetErrorBarCB();
}

// Takes rejected string columns out of the selection, then updates the OK button, the Auto items,
// the Y range and the error bar box from what is left.
void TPlotSetup::ListBoxYClick() {
  // A string column has no values to plot against X.
  bool refused = false;
  {
    // Deselecting a row would otherwise call this handler again from inside the loop.
    const QSignalBlocker block(listY_);
    for (int i = 0; i < listY_->count(); ++i) {
      if (listY_->item(i)->isSelected() && size_t(i) < columns_.size() && columns_[size_t(i)].IsString) {
        listY_->item(i)->setSelected(false);
        refused = true;
      }
    }
  }
  if (refused) ThrottledBeep();
  const int32_t selected = SelectedYCount();
  ok_->setEnabled(selected > 0);
  // Several Y columns of an X-Y plot may number their symbols and colours on.
  const bool several = selected >= 2 && mode_ != Mode::BarPlot;
  // The item count tells whether Auto is there, with no separate flag: "None", 21 symbols and Auto
  // make 23.
  const bool hasAuto = symbolBox_->count() == kAutoSymbolItem + 1;
  if (several && !hasAuto) {
    // Remembered before Auto is chosen, so that going back to one Y column restores the user's
    // symbol and colour.
    symbolBeforeAuto_ = int16_t(symbolBox_->currentIndex());
    colorBeforeAuto_ = int16_t(colorBox_->currentIndex());
    symbolBox_->addItem(SetupText(GetMessageText(kAutoMessage)));
    colorBox_->addItem(SetupText(GetMessageText(kAutoMessage)));
    symbolBox_->setCurrentIndex(kAutoSymbolItem);
    colorBox_->setCurrentIndex(kAutoColorItem);
  } else if (!several && hasAuto) {
    symbolBox_->removeItem(kAutoSymbolItem);
    colorBox_->removeItem(kAutoColorItem);
    symbolBox_->setCurrentIndex(symbolBeforeAuto_);
    colorBox_->setCurrentIndex(colorBeforeAuto_);
  }
  // With no Y column left the range stays as it was, and Ctrl keeps a typed range as for X.
  if (selected > 0 && !CtrlKeyDown()) MinMax(false);
  SetErrorBarCB();
}

void TPlotSetup::XScaleBoxChange() {
  const int row = listX_->currentRow();
  // A string column has no range to rescale; ListBoxXClick decides anew whether its labels can be
  // placed on the chosen scale.
  if (row >= 0 && size_t(row) < columns_.size() && columns_[size_t(row)].IsString) return ListBoxXClick();
  // A new scale starts out linear. If Log was set, this change already runs MinMax through the
  // toggled handler.
  if (!AxisLocked(true)) x_.Linear->setChecked(true);
  // A locked axis is refreshed even with Ctrl held, because its fields must show the plot's own
  // scale.
  if (!CtrlKeyDown() || AxisLocked(true)) MinMax(true);
}

void TPlotSetup::YScaleBoxChange() {
  if (!AxisLocked(false)) y_.Linear->setChecked(true);
  if (!CtrlKeyDown() || AxisLocked(false)) MinMax(false);
}

// Starts afresh at each change of columns: off first, then enabled and ticked if error bars are
// available. The test uses the first selected Y column, as the loop stops once it has found a
// field.
void TPlotSetup::SetErrorBarCB() {
  errorBars_->setChecked(false);
  errorBars_->setEnabled(false);
  if (mode_ == Mode::BarPlot) return;
  const int row = listX_->currentRow();
  const int32_t xField = row >= 0 && size_t(row) < columns_.size() ? columns_[size_t(row)].Field : 0;
  int32_t yField = 0;
  for (int i = 0; i < listY_->count() && yField == 0; ++i) {
    if (listY_->item(i)->isSelected()) yField = columns_[size_t(i)].Field;
  }
  if (PlotErrorBarsAvailable(Kind(), xField, yField)) {
    errorBars_->setEnabled(true);
    errorBars_->setChecked(true);
  }
}

void TPlotSetup::SymbolBoxChange() {
  // A bar symbol is drawn without a line.
  const int i = symbolBox_->currentIndex();
  // Symbols 16 to 21 are the bar fills, the same numbers OKBtnClick makes from a bar type.
  if (i >= 16 && i <= 21) lineBox_->setCurrentIndex(0);
}

// Works in stages: read and check the controls into a local record, ask the questions, make the
// curves, then set titles and labels. A return before MakePlotSetupCurves leaves the dialog open
// and the plot unchanged.
void TPlotSetup::OKBtnClick() {
  const int32_t kind = Kind();
  if (plot_ == nullptr || kind == 0 || listX_->currentRow() < 0) return;
  const bool overlay = mode_ == Mode::Overlay;
  TPlotSetupCurves s;
  s.TableKind = kind;
  s.ShownTab = std::max(TablesState.TableForms[size_t(kind)]->TabIndex, 0);
  s.PlotNumber = plotNumber_;
  s.Setup.Overlay = overlay;
  s.Setup.HasUpperXScale = scales_.HasUpperX;
  s.Setup.HasRightYScale = scales_.HasRightY;
  TPlotLineRecord& c = s.Setup.Prepared;
  // The arrays table passes 1 minus its run offset, so an offset of 0 gives 1 and an offset of 1
  // gives 0; other kinds pass 0.
  const int32_t offset = kind == kArraysTableKind ? 1 - TablesState.TableRunOffset : 0;
  // The result says which spin box to refuse, 1 for the first row and 2 for the last. The accepted
  // rows are received in c.
  switch (CheckPlotRuns(kind, spinFirst_->value(), spinLast_->value(), offset, c.FirstRow, c.LastRow)) {
    case 1:
      return RefuseSetupField(spinFirst_);
    case 2:
      return RefuseSetupField(spinLast_);
    default:
      break;
  }
  const Column& x = columns_[size_t(listX_->currentRow())];
  c.XColumn = int16_t(x.Field);
  c.XName = x.Name.substr(0, size_t(kPlotLineNameLength));
  c.Smooth = smoothing_->isChecked() && smoothing_->isEnabled() ? 1 : 0;
  c.SmoothAllowed = smoothing_->isEnabled() ? 1 : 0;
  c.AutoUpdate = autoUpdate_->isChecked() ? 1 : 0;
  c.LineType = int16_t(mode_ == Mode::BarPlot ? 0 : lineBox_->currentIndex());
  // Bar types 0 to 5 become symbols 16 to 21: "Cross", at position 4, is stored as 20.
  c.Symbol = int16_t(mode_ == Mode::BarPlot ? barBox_->currentIndex() + 16 : symbolBox_->currentIndex());
  c.Color = int16_t(colorBox_->currentIndex());
  // With Auto chosen, Symbol and Color hold just the index of the Auto item, so these flags mark
  // the case.
  s.AutoSymbol = mode_ != Mode::BarPlot && symbolBox_->currentIndex() == kAutoSymbolItem;
  s.AutoColor = colorBox_->currentIndex() == kAutoColorItem;
  // One past the curves already in the plot: with 3 curves the base is 4.
  s.AutoBase = int16_t(scales_.CurveCount + 1);
  c.SymbolSize = 6;
  c.SymbolStep = 1;

  // The style panels: "E" exponential, "F" fixed, else automatic.
  auto styleOf = [](const QToolButton* panel) -> uint8_t {
    const QString t = panel->text();
    return t == QStringLiteral("E") ? kStyleExponential : t == QStringLiteral("F") ? kStyleFixed : kStyleAutomatic;
  };
  const bool labels = StringLabelsActive();
  c.XStyle = styleOf(x_.Style);
  c.XDigits = int16_t(x_.Digit->text().toInt());
  c.YStyle = styleOf(y_.Style);
  c.YDigits = int16_t(y_.Digit->text().toInt());
  // Box index 0 is axis 1 and index 1 is axis 2. A plot that is not an overlay uses axis 1 for
  // both.
  c.XAxis = int16_t(overlay ? xScaleBox_->currentIndex() + 1 : 1);
  c.YAxis = int16_t(overlay ? yScaleBox_->currentIndex() + 1 : 1);
  // An overlay counts the X grid box only while it is visible. On a new plot the tick counts even
  // when the box is hidden behind the label group.
  c.XGrid = x_.Grid->isVisible() || !overlay ? (x_.Grid->isChecked() ? 1 : 0) : 0;
  c.YGrid = !scales_.HasRightY && y_.Grid->isChecked() ? 1 : 0;

  // A locked axis takes the plot's scale; a new one the edits.
  auto takeStored = [&c](bool xAxis, const TPlotSetupScale& st) {
    (xAxis ? c.XMin : c.YMin) = st.Min;
    (xAxis ? c.XMax : c.YMax) = st.Max;
    (xAxis ? c.XInterval : c.YInterval) = st.Interval;
    (xAxis ? c.XIntervals : c.YIntervals) = int16_t(st.Intervals);
    (xAxis ? c.XLog : c.YLog) = st.Log ? 1 : 0;
    (xAxis ? c.XStyle : c.YStyle) = st.Style;
    (xAxis ? c.XDigits : c.YDigits) = st.Digits;
  };
  // Reads one axis from its fields. It returns false after refusing a field, and the caller then
  // stops with the focus on that field.
  auto readEdits = [&c](bool xAxis, AxisControls& a, const TAxisScale& proposed) {
    Extended& min = xAxis ? c.XMin : c.YMin;
    Extended& max = xAxis ? c.XMax : c.YMax;
    uint8_t& log = xAxis ? c.XLog : c.YLog;
    log = a.Log->isChecked() ? 1 : 0;
    if (!ReadScaleEdit(a.Min, min) || !ReadScaleEdit(a.Max, max)) return false;
    // Equal bounds are refused too, as they leave no range to divide.
    if (!(max > min)) {
      RefuseSetupField(a.Max);
      return false;
    }
    // A logarithm exists for positive numbers alone, so a minimum of 0 is refused as well.
    if (log != 0 && min <= 0) {
      RefuseSetupField(a.Min);
      return false;
    }
    if (log != 0) {
      // The decades decide a log scale's ticks.
      (xAxis ? c.XIntervals : c.YIntervals) = int16_t(proposed.Intervals);
      return true;
    }
    Extended value = 0;
    const bool isNumber = TryStrToReal(a.Interval->text().trimmed().toStdString(), value);
    // Receives the result of the number parse along with the value, and fills in both the interval
    // and the interval count.
    if (!CheckScaleInterval(isNumber, value, min, max, a.Interval->isEnabled(), xAxis ? c.XInterval : c.YInterval,
                            xAxis ? c.XIntervals : c.YIntervals)) {
      RefuseSetupField(a.Interval);
      return false;
    }
    return true;
  };
  // With string labels the X range group is hidden, so its fields are not checked.
  if (!labels) {
    if (AxisLocked(true)) {
      takeStored(true, c.XAxis == 2 ? scales_.X2 : scales_.X1);
    } else if (!readEdits(true, x_, xScale_)) {
      return;
    }
  }
  if (AxisLocked(false)) {
    takeStored(false, c.YAxis == 2 ? scales_.Y2 : scales_.Y1);
  } else if (!readEdits(false, y_, yScale_)) {
    return;
  }
  c.XMinorTicks = 1;
  c.YMinorTicks = 1;
  c.XLogTicks = 0;
  c.YLogTicks = 0;
  c.XZeroLine = 0;
  c.YZeroLine = 0;
  c.ZVariable = 0;
  c.XErrorBars = errorBars_->isChecked() ? 1 : 0;
  // One box governs both directions.
  c.YErrorBars = c.XErrorBars;
  s.AddLegend = legendBox_->isChecked();
  std::vector<TPlotSetupYColumn> yColumns;
  // The curves are requested in list order, not in the order of clicking.
  for (int i = 0; i < listY_->count(); ++i) {
    if (listY_->item(i)->isSelected()) yColumns.push_back({columns_[size_t(i)].Field, columns_[size_t(i)].Name});
  }
  if (yColumns.empty()) return;

  // The questions come before any curve is made, so a cancelled answer
  // leaves the plot as it was and the next OK starts afresh.
  std::string yTitle;
  // A new plot with several Y columns has no single column to name its Y axis after, so the joined
  // names are offered for editing.
  const bool askTitle = !overlay && yColumns.size() > 1;
  if (askTitle) {
    yTitle = JoinYTitleProposal(yColumns);
    // When AskYTitle is set it answers in place of the input box. A false answer stops OK before
    // the plot is touched.
    const bool answered = AskYTitle ? AskYTitle(yTitle) : [this, &yTitle] {
      QInputDialog box(this);
      box.setObjectName(QStringLiteral("YTitleInput"));
      box.setWindowTitle(SetupText(GetMessageText(kYTitleMessage)));
      box.setLabelText(QString());
      box.setTextValue(SetupText(yTitle));
      if (box.exec() != QDialog::Accepted) return false;
      yTitle = box.textValue().toStdString();
      return true;
    }();
    if (!answered) return;
  }
  TStringLabelLook look;
  std::vector<std::string> labelTexts;
  int32_t skip = 0;
  const bool placeLabels = labels && axisLabels_->isEnabled();
  std::function<int32_t(const std::string&)> labelWidth;
  if (placeLabels) {
    look.Font = int16_t(labelFont_->currentIndex());
    look.Size = int16_t(labelSize_->value());
    look.Style = int16_t(labelStyle_->currentIndex());
    look.Orientation = TLabelOrientation(orientation_->currentIndex());
    const QFontMetrics metrics(LabelFont(look));
    // Holds its own copy of the metrics, because it is used again by PlaceStringLabels after this
    // block has ended.
    labelWidth = [metrics](const std::string& t) {
      return int32_t(metrics.horizontalAdvance(QString::fromStdString(t)));
    };
    labelTexts = StringColumnTexts(kind, x.Field, c.FirstRow, c.LastRow);
    const TPreferencesRecord& p = ModelState.Preferences;
    // An overlay measures the frame of its plot; a new plot takes the width from the preferences.
    const int32_t frameWidth = overlay ? plot_->FrameRight - plot_->FrameLeft : p.PlotWidth;
    // Rows are counted inclusively: first row 1 and last row 10 make 10 labels to fit into the
    // frame width.
    const int32_t needed = StringLabelsNeededSkip(
        c.LastRow - c.FirstRow + 1, StringLabelSlot(labelTexts, look.Orientation, labelWidth), frameWidth);
    if (needed > 0) {
      skip = needed;
      // A refusal stops OK. Where AskSkipLabels is not set, the needed skip is used without a
      // question.
      if (AskSkipLabels && !AskSkipLabels(skip)) return;
    }
  }

  // Text items added by the next call are found by their position from here on: with 2 items
  // before, the X title is at index 2 and the Y title at 3.
  const size_t itemsBefore = plot_->TextItems.size();
  // When no curve is made, the dialog stays open and the document is not marked as changed.
  if (MakePlotSetupCurves(*plot_, s, yColumns, recorder_) == 0) return;
  MarkDocumentChanged();
  // The Y title made with the first curve of a new plot is the second text
  // item; it takes the title the user gave.
  if (askTitle && plot_->TextItems.size() >= itemsBefore + 2) {
    RetitleYAxis(*plot_, *plot_->TextItems[itemsBefore + 1], yTitle);
  }
  if (placeLabels) {
    TPlotLineRecord* last = plot_->Axes.FirstCurve;
    while (last != nullptr && last->Next != nullptr) last = last->Next;
    const bool above = overlay;  // an overlay labels its new upper scale
    // Null for an overlay, or when no text item was added.
    TPlotTextRecord* xTitle = !overlay && plot_->TextItems.size() > itemsBefore
                                  ? plot_->TextItems[itemsBefore].get()
                                  : nullptr;
    if (last != nullptr) {
      if (!above) {
        last->XAxis = 1;
        last->YAxis = 1;
      }
      // The labels go to the last curve in the plot's list. An overlay places them above, on its
      // upper scale.
      PlaceStringLabels(*plot_, *last, labelTexts, skip, look, above, xTitle, labelWidth);
    }
  }
  // Keeps at most 80 bytes of the title. On an overlay this renames the existing plot as well.
  plot_->PlotName = title_->text().toStdString().substr(0, 80);
  // From here on the destructor keeps the plot.
  madePlot_ = plotNumber_;
  PlotsState.CurrentPlotNumber = plotNumber_;
  accept();
}

void TPlotSetup::CancelBtnClick() { reject(); }

void TPlotSetup::reject() {
  // A new plot goes with Cancel (the destructor disposes it); an overlay
  // changes nothing.
  QDialog::reject();
}

}  // namespace voq
