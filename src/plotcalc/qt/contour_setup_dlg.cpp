/*
 * Runs the X-Y-Z plot setup dialog, which turns a table of the document into contour lines, colour
 * bands or a 3-D surface. The constructor builds and connects the controls and then restores the
 * remembered choices, so the handlers bring the view into step. Choosing a table or tab refreshes
 * table_ and items_, and each row of the three lists is an index into items_. MinMax() writes the
 * range of a chosen column into the edits as text, and OKBtnClick() reads that text back, checks
 * it, fills a job and runs it. During the run the event loop keeps turning, so computing_ and
 * aborted_ are the state that ties the OK press to Abort and Esc.
 */
#include "plotcalc/qt/contour_setup_dlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/equation_editor.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

QString DialogText(const std::string& s) { return QString::fromStdString(s); }
// Surrounding blanks are dropped here, so number parsing, titles and checks work on the bare text
// of the box.
std::string BoxText(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

constexpr int kStringRole = Qt::UserRole + 1;

// A click on the Contour Variable group box (outside its controls).
class GroupClickFilter : public QObject {
 public:
  GroupClickFilter(QObject* parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}
  // It only watches: the result of the base class is passed on, so the press still reaches the
  // group box. The callback runs before that normal handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) click_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> click_;
};

}  // namespace

// The progress bar and Abort of one OK press: every update lets the event
// loop run, which is how a click on Abort arrives.
class TContourSetup::Progress : public TGridProgress {
 public:
  // Keeps a reference to the dialog, so it must not outlive it; OKBtnClick() makes one on its
  // stack for a single run.
  explicit Progress(TContourSetup& dialog) : dialog_(dialog) {}
  void SetProgress(int32_t percent) override {
    // The bar gets the percentage held within 0..100, while the hook receives the number as it was
    // reported: 104 shows as 100 but reaches the hook as 104.
    dialog_.progressBar_->setValue(std::clamp(percent, 0, 100));
    if (dialog_.progressHook_) dialog_.progressHook_(percent);
    ProcessMessages();
  }
  // Handlers of this dialog can run inside this call, in the middle of the computation. That is
  // why OKBtnClick() and reject() test computing_ first.
  void ProcessMessages() override { QApplication::processEvents(); }
  bool Aborted() const override { return dialog_.aborted_; }

 private:
  TContourSetup& dialog_;
};

// The order matters. The Build functions create the member widgets that the layout code places,
// ConnectControls() needs those widgets to exist, and the remembered choices come last because
// checking a radio button there relies on its handler to adapt the view.
TContourSetup::TContourSetup(MacroRecorder* recorder, QWidget* parent) : QDialog(parent), recorder_(recorder) {
  setObjectName(QStringLiteral("TContourSetup"));
  setWindowTitle(QStringLiteral("X-Y-Z Plot Setup"));
  setProperty("HelpContext", 227);

  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("TitleEdit"));
  whichTable_ = new QComboBox(this);
  whichTable_->setObjectName(QStringLiteral("WhichTableBox"));
  tableID_ = new QComboBox(this);
  tableID_->setObjectName(QStringLiteral("TableIDBox"));
  methodBox_ = new QComboBox(this);
  methodBox_->setObjectName(QStringLiteral("MethodBox"));
  for (const char* m : {"Multiquadric RBF", "Gaussian RBF", "Inverve Multiquadric", "Cauchy RBF", "GRNN Neural Net"}) {
    methodBox_->addItem(QString::fromLatin1(m));
  }
  methodBox_->hide();

  // X and Y axes.
  QGroupBox* axisBoxes[2] = {BuildAxisBox(0), BuildAxisBox(1)};

  BuildContourBox();

  QGroupBox* tableBox = BuildSourceBoxes();

  resolution_ = new QSlider(Qt::Horizontal, this);
  resolution_->setObjectName(QStringLiteral("ResolutionInd"));
  resolution_->setRange(20, 41);
  resolution_->setValue(30);
  smoothing_ = new QSlider(Qt::Horizontal, this);
  smoothing_->setObjectName(QStringLiteral("SmoothIndic"));
  smoothing_->setRange(0, 5);
  smoothing_->setValue(0);
  auto* smoothLabel = new QLabel(QStringLiteral("Smoothing"), this);

  BuildProgressPanel();

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit would
  // then press one. With this off here, on Cancel and on Abort, Enter in a number box does not
  // start or close anything.
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  cancel_->setAutoDefault(false);

  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Title:"), this));
  top->addWidget(title_, 1);
  main->addLayout(top);
  auto* axes = new QHBoxLayout;
  axes->addWidget(axisBoxes[0], 1);
  axes->addWidget(axisBoxes[1], 1);
  main->addLayout(axes);
  auto* middle = new QHBoxLayout;
  middle->addWidget(groupBox3_, 2);
  auto* side = new QVBoxLayout;
  side->addWidget(tableBox);
  side->addWidget(typeBox_);
  middle->addLayout(side, 1);
  auto* rowsSide = new QVBoxLayout;
  rowsSide->addWidget(groupRowBox_);
  rowsSide->addWidget(colBox2D_);
  rowsSide->addWidget(rowBox2D_);
  rowsSide->addStretch();
  middle->addLayout(rowsSide, 1);
  main->addLayout(middle);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Resolution"), this));
  bottom->addWidget(resolution_, 1);
  bottom->addWidget(smoothLabel);
  bottom->addWidget(smoothing_, 1);
  bottom->addStretch();
  bottom->addWidget(ok_);
  bottom->addWidget(cancel_);
  main->addLayout(bottom);
  main->addWidget(progressPanel_);

  ConnectControls();

  OpenWithRememberedChoices();
}

TContourSetup::~TContourSetup() = default;

// The X-Axis (a = 0) or Y-Axis (1) box: its variable list, range, scale,
// grid lines and the format of its numbers.
QGroupBox* TContourSetup::BuildAxisBox(int a) {
  const char* axisNames[2] = {"X", "Y"};
  auto* box = new QGroupBox(a == 0 ? QStringLiteral("X-Axis") : QStringLiteral("Y-Axis"), this);
  box->setObjectName(QStringLiteral("GroupBox%1").arg(a + 1));
  auto* g = new QGridLayout(box);
  auto* list = new QListWidget(box);
  list->setObjectName(QStringLiteral("ListBox%1").arg(axisNames[a]));
  list->setMinimumHeight(80);
  (a == 0 ? listX_ : listY_) = list;
  min_[size_t(a)] = new QLineEdit(QStringLiteral("0"), box);
  max_[size_t(a)] = new QLineEdit(QStringLiteral("1"), box);
  interval_[size_t(a)] = new QLineEdit(QStringLiteral(".1"), box);
  min_[size_t(a)]->setObjectName(QStringLiteral("Min%1V").arg(axisNames[a]));
  max_[size_t(a)]->setObjectName(QStringLiteral("Max%1V").arg(axisNames[a]));
  interval_[size_t(a)]->setObjectName(QStringLiteral("IntervalV%1").arg(axisNames[a]));
  linear_[size_t(a)] = new QRadioButton(QStringLiteral("Linear"), box);
  linear_[size_t(a)]->setObjectName(QStringLiteral("Linear%1").arg(axisNames[a]));
  log_[size_t(a)] = new QRadioButton(QStringLiteral("Log"), box);
  log_[size_t(a)]->setObjectName(QStringLiteral("Log%1").arg(axisNames[a]));
  linear_[size_t(a)]->setChecked(true);
  grid_[size_t(a)] = new QCheckBox(QStringLiteral("Grid lines"), box);
  grid_[size_t(a)]->setObjectName(QStringLiteral("Grid%1").arg(axisNames[a]));
  styleBox_[size_t(a)] = new QToolButton(box);
  styleBox_[size_t(a)]->setObjectName(a == 0 ? QStringLiteral("XStylebox") : QStringLiteral("YStyleBox"));
  digitBox_[size_t(a)] = new QToolButton(box);
  digitBox_[size_t(a)]->setObjectName(QStringLiteral("%1DigitBox").arg(axisNames[a]));
  auto* styleMenu = new QMenu(box);
  for (const char* s : {"Automatic", "Fixed decimal", "Exponential"}) {
    QAction* act = styleMenu->addAction(QString::fromLatin1(s));
    // The one-letter caption is the stored state of the format: OKBtnClick() decodes the button's
    // text, with A as automatic, E as exponential and anything else as fixed. A changed letter
    // must be changed there too.
    const QString caption = s[0] == 'A'   ? QStringLiteral("A")
                            : s[0] == 'F' ? QStringLiteral("F")
                                          : QStringLiteral("E");
    connect(act, &QAction::triggered, this, [this, a, caption] { SetStyle(a, caption); });
  }
  styleBox_[size_t(a)]->setMenu(styleMenu);
  styleBox_[size_t(a)]->setPopupMode(QToolButton::InstantPopup);
  auto* digitMenu = new QMenu(box);
  for (int d = 0; d <= 9; ++d) {
    QAction* act = digitMenu->addAction(QString::number(d));
    connect(act, &QAction::triggered, this, [this, a, d] { digitBox_[size_t(a)]->setText(QString::number(d)); });
  }
  digitBox_[size_t(a)]->setMenu(digitMenu);
  digitBox_[size_t(a)]->setPopupMode(QToolButton::InstantPopup);
  g->addWidget(list, 0, 0, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("Minimum"), box), 0, 1);
  g->addWidget(min_[size_t(a)], 0, 2);
  g->addWidget(new QLabel(QStringLiteral("Maximum"), box), 1, 1);
  g->addWidget(max_[size_t(a)], 1, 2);
  intervalLabel_[size_t(a)] = new QLabel(QStringLiteral("Interval"), box);
  g->addWidget(intervalLabel_[size_t(a)], 2, 1);
  g->addWidget(interval_[size_t(a)], 2, 2);
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(linear_[size_t(a)]);
  kinds->addWidget(log_[size_t(a)]);
  g->addLayout(kinds, 3, 1, 1, 2);
  // The grid box and the format buttons sit in one plain widget so that PlotTypeClick() can hide
  // the row with a single call for a surface.
  auto* format = new QWidget(box);
  auto* f = new QHBoxLayout(format);
  f->setContentsMargins(0, 0, 0, 0);
  f->addWidget(grid_[size_t(a)]);
  f->addStretch();
  f->addWidget(new QLabel(QStringLiteral("Format"), format));
  f->addWidget(styleBox_[size_t(a)]);
  f->addWidget(digitBox_[size_t(a)]);
  formatRow_[size_t(a)] = format;
  g->addWidget(format, 4, 0, 1, 3);
  g->setColumnStretch(0, 1);
  return box;
}

// The contour variable's box: its list, range and interval, the labels
// and the kind of plot.
void TContourSetup::BuildContourBox() {
  groupBox3_ = new QGroupBox(QStringLiteral("Contour Variable"), this);
  groupBox3_->setObjectName(QStringLiteral("GroupBox3"));
  auto* g = new QGridLayout(groupBox3_);
  listZ_ = new QListWidget(groupBox3_);
  listZ_->setObjectName(QStringLiteral("ListBoxZ"));
  listZ_->setMinimumHeight(80);
  min_[2] = new QLineEdit(QStringLiteral("0"), groupBox3_);
  max_[2] = new QLineEdit(QStringLiteral("1"), groupBox3_);
  interval_[2] = new QLineEdit(QStringLiteral(".1"), groupBox3_);
  min_[2]->setObjectName(QStringLiteral("MinZV"));
  max_[2]->setObjectName(QStringLiteral("MaxZV"));
  interval_[2]->setObjectName(QStringLiteral("IntervalVZ"));
  legendBox_ = new QCheckBox(DialogText(GetMessageText(kMsgLabelContours)), groupBox3_);
  legendBox_->setObjectName(QStringLiteral("LegendBox"));
  linesB_ = new QRadioButton(QStringLiteral("Isometric Lines"), groupBox3_);
  linesB_->setObjectName(QStringLiteral("LinesB"));
  bandsB_ = new QRadioButton(QStringLiteral("Color Bands"), groupBox3_);
  bandsB_->setObjectName(QStringLiteral("BandsB"));
  plot3D_ = new QRadioButton(QStringLiteral("3-D Plot"), groupBox3_);
  plot3D_->setObjectName(QStringLiteral("Plot3DRB"));
  linesB_->setChecked(true);
  g->addWidget(listZ_, 0, 0, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("Minimum"), groupBox3_), 0, 1);
  g->addWidget(min_[2], 0, 2);
  g->addWidget(new QLabel(QStringLiteral("Maximum"), groupBox3_), 1, 1);
  g->addWidget(max_[2], 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Interval"), groupBox3_), 2, 1);
  g->addWidget(interval_[2], 2, 2);
  g->addWidget(legendBox_, 3, 1, 1, 2);
  auto* types = new QHBoxLayout;
  types->addWidget(linesB_);
  types->addWidget(bandsB_);
  types->addWidget(plot3D_);
  g->addLayout(types, 4, 0, 1, 3);
  g->setColumnStretch(0, 1);
  // The filter is a child of the dialog, which deletes it. Presses count only while the 3-D plot
  // is chosen, since the switch between z and colour variable exists only for a surface.
  groupBox3_->installEventFilter(new GroupClickFilter(this, [this] {
    if (plot3D_->isChecked()) GroupBox3Click(true);
  }));
}

// The source of the data: the table and its tab, the data's type, the rows
// of 3-column data and the block of a 2-D table. Returns the table's box.
QGroupBox* TContourSetup::BuildSourceBoxes() {
  auto* tableBox = new QGroupBox(QStringLiteral("Table"), this);
  tableBox->setObjectName(QStringLiteral("GroupBox5"));
  {
    auto* v = new QVBoxLayout(tableBox);
    v->addWidget(whichTable_);
    v->addWidget(tableID_);
  }
  typeBox_ = new QGroupBox(QStringLiteral("Type"), this);
  typeBox_->setObjectName(QStringLiteral("GroupTypeBox"));
  columnsRB_ = new QRadioButton(QStringLiteral("3-column data"), typeBox_);
  columnsRB_->setObjectName(QStringLiteral("ColumnsRB"));
  tableRB_ = new QRadioButton(QStringLiteral("2-D table data"), typeBox_);
  tableRB_->setObjectName(QStringLiteral("TableRB"));
  columnsRB_->setChecked(true);
  {
    auto* v = new QVBoxLayout(typeBox_);
    v->addWidget(columnsRB_);
    v->addWidget(tableRB_);
  }
  groupRowBox_ = new QGroupBox(QStringLiteral("Rows"), this);
  groupRowBox_->setObjectName(QStringLiteral("GroupRowBox"));
  spinFirst_ = new QSpinBox(groupRowBox_);
  spinFirst_->setObjectName(QStringLiteral("SpinFirst"));
  spinLast_ = new QSpinBox(groupRowBox_);
  spinLast_->setObjectName(QStringLiteral("SpinLast"));
  // A provisional range; SetRows() replaces it with the limits of the chosen table.
  for (QSpinBox* s : {spinFirst_, spinLast_}) s->setRange(1, 99999);
  {
    auto* g = new QGridLayout(groupRowBox_);
    g->addWidget(new QLabel(QStringLiteral("First"), groupRowBox_), 0, 0);
    g->addWidget(spinFirst_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Last"), groupRowBox_), 1, 0);
    g->addWidget(spinLast_, 1, 1);
  }
  // The two edits are passed as references to pointers, so the call itself fills the member
  // variables, such as firstCol2D_ and lastCol2D_, while the box is returned.
  auto blockBox = [this](const QString& caption, const char* name, QLineEdit*& first, QLineEdit*& last,
                         const char* firstName, const char* lastName, const QString& lastText) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    first = new QLineEdit(QStringLiteral("1"), box);
    first->setObjectName(QString::fromLatin1(firstName));
    last = new QLineEdit(lastText, box);
    last->setObjectName(QString::fromLatin1(lastName));
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel(QStringLiteral("First"), box), 0, 0);
    g->addWidget(first, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Last"), box), 1, 0);
    g->addWidget(last, 1, 1);
    return box;
  };
  colBox2D_ = blockBox(QStringLiteral("Columns"), "ColBox2D", firstCol2D_, lastCol2D_, "FirstCol2D", "LastCol2D",
                       QStringLiteral("20"));
  rowBox2D_ = blockBox(QStringLiteral("Rows"), "RowBox2D", firstRow2D_, lastRow2D_, "FirstRow2D", "LastRow2D",
                       QStringLiteral("20"));
  // Matches columnsRB_, which was checked above before any handler was connected; from then on
  // ColumnsRBClick() and TableRBClick() swap the two sets of boxes.
  colBox2D_->hide();
  rowBox2D_->hide();
  return tableBox;
}

// The panel shown while the grid is computed: its progress and Abort.
void TContourSetup::BuildProgressPanel() {
  progressPanel_ = new QFrame(this);
  progressPanel_->setObjectName(QStringLiteral("ProgressPanel"));
  progressPanel_->setFrameShape(QFrame::StyledPanel);
  progressBar_ = new QProgressBar(progressPanel_);
  progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar_->setRange(0, 100);
  progressBar_->setTextVisible(false);
  abortBtn_ = new QPushButton(QStringLiteral("Abort"), progressPanel_);
  abortBtn_->setObjectName(QStringLiteral("AbortBtn"));
  abortBtn_->setAutoDefault(false);
  {
    auto* h = new QHBoxLayout(progressPanel_);
    h->addWidget(new QLabel(QStringLiteral("Calculations in progress...."), progressPanel_));
    h->addWidget(progressBar_, 1);
    h->addWidget(new QLabel(QStringLiteral("% Completed"), progressPanel_));
    h->addWidget(abortBtn_);
  }
  progressPanel_->hide();
}

// Each control's handler.
void TContourSetup::ConnectControls() {
  connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(abortBtn_, &QPushButton::clicked, this, [this] { AbortBtnClick(); });
  // itemClicked comes from the mouse and not from setCurrentRow(). Code that selects a row must
  // therefore call ListClick() or MinMax() itself, as ChooseForMacro() does.
  connect(listX_, &QListWidget::itemClicked, this, [this] { ListClick(0); });
  connect(listY_, &QListWidget::itemClicked, this, [this] { ListClick(1); });
  connect(listZ_, &QListWidget::itemClicked, this, [this] { ListClick(2); });
  for (int a = 0; a < 2; ++a) {
    // Linear and Log exclude each other within their box, so the toggled signal of Log reports a
    // change in either direction and one connection serves both buttons.
    connect(log_[size_t(a)], &QRadioButton::toggled, this, [this, a] { LinearLogClick(a); });
  }
  // A change of plot type toggles two buttons, the one going off and the one coming on. The test
  // lets the handler run once, for the new choice.
  connect(linesB_, &QRadioButton::toggled, this, [this](bool on) { if (on) PlotTypeClick(); });
  connect(bandsB_, &QRadioButton::toggled, this, [this](bool on) { if (on) PlotTypeClick(); });
  connect(plot3D_, &QRadioButton::toggled, this, [this](bool on) { if (on) PlotTypeClick(); });
  connect(columnsRB_, &QRadioButton::toggled, this, [this](bool on) { if (on) ColumnsRBClick(); });
  connect(tableRB_, &QRadioButton::toggled, this, [this](bool on) { if (on) TableRBClick(); });
}

// Opening: the remembered choices, the table windows, the lists.
void TContourSetup::OpenWithRememberedChoices() {
  resolution_->setValue(SessionState.ContourPlotChoices.Resolution);
  smoothing_->setValue(SessionState.ContourPlotChoices.Position);
  legendBox_->setChecked(SessionState.ContourPlotChoices.LabelContours != 0);
  // kinds_ is filled in step with the combo box, so the item index of whichTable_ is also the
  // index into kinds_. With only kinds 1 and 3 open, item 1 stands for kind 3.
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (TablesState.TableForms[size_t(kind)] == nullptr) continue;
    kinds_.push_back(kind);
    whichTable_->addItem(DialogText(TablesState.TableForms[size_t(kind)]->Caption));
  }
  // The number is one above the count of existing plots: with three plots the title offered is
  // "Plot 4".
  title_->setText(QStringLiteral("Plot %1").arg(PlotsState.PlotList.size() + 1));
  for (int a = 0; a < 2; ++a) {
    SetStyle(a, QStringLiteral("A"));
    digitBox_[size_t(a)]->setText(QStringLiteral("3"));
    grid_[size_t(a)]->setChecked(ModelState.Preferences.PlotGridLines >= 0);
  }
  if (kinds_.empty()) {
    // Nothing to plot: the lists stay empty and OK disabled.
    typeBox_->hide();
    groupRowBox_->hide();
    tableID_->hide();
    ok_->setEnabled(false);
    return;
  }
  tableKind_ = kinds_[0];
  whichTable_->setCurrentIndex(0);
  TableIDFill();
  SetLists();
  SetRows();
  for (int v = 1; v <= 3; ++v) MinMax(v);
  // The combo boxes are connected only after the first fill, so setting their starting index above
  // does not run the change handlers on half-prepared lists.
  connect(whichTable_, &QComboBox::currentIndexChanged, this, [this] { WhichTableBoxChange(); });
  connect(tableID_, &QComboBox::currentIndexChanged, this, [this] {
    if (tableID_->isVisible() || tableID_->count() > 0) TableIDBoxChange();
  });
  // Checking a button fires its handler, so these lines also lay out the view. The data type goes
  // first because PlotTypeClick() looks at tableRB_ to decide on the title and the legend box.
  if (SessionState.ContourPlotChoices.TwoDTableData != 0) tableRB_->setChecked(true);
  if (SessionState.ContourPlotChoices.Surface3D != 0) {
    plot3D_->setChecked(true);
  } else if (SessionState.ContourPlotChoices.Bands != 0) {
    bandsB_->setChecked(true);
  }
  UpdateOK();
}

void TContourSetup::SetStyle(int axis, const QString& caption) {
  styleBox_[size_t(axis)]->setText(caption);
  // Automatic chooses its own digits: the digit box is greyed.
  digitBox_[size_t(axis)]->setEnabled(caption != QStringLiteral("A"));
}

void TContourSetup::WhichTableBoxChange() {
  const int i = whichTable_->currentIndex();
  if (i < 0 || size_t(i) >= kinds_.size()) return;
  // Must come before tableKind_ changes: the tab of the table being left is stored under its own
  // kind, and TableIDFill() selects it again when the user returns. A hidden, empty tab list gives
  // -1, which is stored as 0.
  if (tableKind_ >= 1 && tableKind_ <= 4) tableIndex_[size_t(tableKind_)] = std::max(tableID_->currentIndex(), 0);
  tableKind_ = kinds_[size_t(i)];
  TableIDFill();
  SetRows();
  SetLists();
  MinMax(1);
  MinMax(2);
  MinMax(3);
  UpdateOK();
}

void TContourSetup::TableIDFill() {
  // clear(), addItem() and setCurrentIndex() would each be able to report a new index; blocked,
  // they do not start TableIDBoxChange() while the list is being rebuilt.
  const QSignalBlocker block(tableID_);
  tableID_->clear();
  const TTableForm* form = TablesState.TableForms[size_t(tableKind_)].get();
  // Parametric and lookup tables show the tab list whatever their number of tabs, an integral
  // table only with two or more. Other kinds leave it hidden and empty, a state that
  // ChooseForMacro() recognises by a count of 0.
  const bool tabs = form != nullptr && (tableKind_ == kParametricTableKind || tableKind_ == kLookupTableKind ||
                                        (tableKind_ == kIntegralTableKind && form->TabCaptions.size() >= 2));
  tableID_->setVisible(tabs);
  if (!tabs) return;
  for (const std::string& caption : form->TabCaptions) tableID_->addItem(DialogText(caption));
  // Tabs may have gone since the index was remembered: index 5 with three tabs becomes 2. With no
  // tabs the bounds are 0 and 0, and the test against count() below keeps the window from being
  // switched to a tab it lacks.
  const int index = std::clamp(tableIndex_[size_t(tableKind_)], 0, std::max(tableID_->count() - 1, 0));
  tableID_->setCurrentIndex(index);
  if (form->TabIndex != index && index < tableID_->count())
    TablesState.TableForms[size_t(tableKind_)]->SwitchToTab(index);
}

void TContourSetup::TableIDBoxChange() {
  TTableForm* form = TablesState.TableForms[size_t(tableKind_)].get();
  if (form == nullptr) return;
  const int index = tableID_->currentIndex();
  if (index >= 0 && index != form->TabIndex) form->SwitchToTab(index);
  SetRows();
  // SetLists() clears the lists and selects its own defaults, so the x and y rows are noted first
  // and put back by position, not by name, where the new tab has that many columns.
  const int x = listX_->currentRow();
  const int y = listY_->currentRow();
  SetLists();
  if (x >= 0 && x < listX_->count()) listX_->setCurrentRow(x);
  if (y >= 0 && y < listY_->count()) listY_->setCurrentRow(y);
  // Holding Ctrl keeps the ranges in the edits instead of fitting them to the new data;
  // ListClick() follows the same rule.
  if (!CtrlKeyDown()) {
    MinMax(1);
    MinMax(2);
  }
  UpdateOK();
}

// Takes a fresh copy of the chosen table's columns into table_ and rebuilds items_ from it. Row n
// of each list must stay items_[n], because Source(), ListClick(), MinMax() and OKBtnClick() index
// items_ with a list row. Earlier row numbers lose their meaning here.
void TContourSetup::SetLists() {
  table_ = XyzTableFromWindow(tableKind_);
  items_.clear();
  if (tableKind_ == kParametricTableKind) {
    // In the parametric table's column order.
    for (size_t k = 1; k < TablesState.ParametricColumnOrder.size(); ++k) {
      // An order entry without a matching column in table_ yields null and is skipped, so items_
      // can be shorter than the column order.
      if (const TXyzColumn* c = table_.BySource(TablesState.ParametricColumnOrder[k])) {
        items_.push_back({c->VariableIndex, c->Name, c->Units, c->IsString});
      }
    }
  } else {
    for (const TXyzColumn& c : table_.Columns) {
      // Source is the number a column is later looked up by: the variable index for an integral
      // table, the column number for the other kinds in this branch. Integral columns are entered
      // as numeric.
      items_.push_back({tableKind_ == kIntegralTableKind ? c.VariableIndex : c.ColumnNumber, c.Name, c.Units,
                        tableKind_ == kIntegralTableKind ? false : c.IsString});
    }
  }
  for (QListWidget* list : {listX_, listY_, listZ_}) {
    const QSignalBlocker block(list);
    list->clear();
    for (const Item& item : items_) {
      auto* w = new QListWidgetItem(DialogText(item.Name), list);
      w->setData(kStringRole, item.IsString);
    }
  }
  // x the first item, y the second, z the third (where they exist).
  if (listX_->count() > 0) listX_->setCurrentRow(0);
  if (listY_->count() > 1) listY_->setCurrentRow(1);
  if (listZ_->count() > 2) listZ_->setCurrentRow(2);
  for (int a = 0; a < 3; ++a) {
    QListWidget* list = a == 0 ? listX_ : a == 1 ? listY_ : listZ_;
    const int row = list->currentRow();
    // A default that falls on a string column is cleared again, since strings cannot be scaled.
    // The user then has to choose, and UpdateOK() keeps OK disabled for as long as a required list
    // has no row.
    if (row >= 0 && items_[size_t(row)].IsString) list->setCurrentRow(-1);
  }
  for (int a = 0; a < 3; ++a) {
    const int row = (a == 0 ? listX_ : a == 1 ? listY_ : listZ_)->currentRow();
    // Elements 1 to 3 are x, y and z, and element 4 is the colour variable; 0 means nothing
    // chosen. MinMax() turns to these numbers when a macro is playing.
    currentSource_[size_t(a + 1)] = row >= 0 ? items_[size_t(row)].Source : 0;
  }
  currentSource_[4] = 0;
  // Both are indexes into the old items_. Left standing, they could point to another column, or
  // past the end, after a change of table.
  colourItemIndex_ = -1;
  savedZItem_ = -1;
}

void TContourSetup::SetRows() {
  rows_ = XyzSetupRows(tableKind_);
  const QSignalBlocker b1(spinFirst_);
  const QSignalBlocker b2(spinLast_);
  // The range is set before the value because a spin box forces its value into the current range:
  // with an old limit of 10, a last row of 50 would arrive as 10.
  spinFirst_->setRange(rows_.SpinMin, rows_.SpinMax);
  spinLast_->setRange(rows_.SpinMin, rows_.SpinMax);
  spinFirst_->setValue(rows_.First);
  spinLast_->setValue(rows_.Last);
  firstRow2D_->setText(QString::number(rows_.First));
  lastRow2D_->setText(QString::number(rows_.Last));
  firstCol2D_->setText(QStringLiteral("1"));
  lastCol2D_->setText(QString::number(table_.Columns.size()));
}

int32_t TContourSetup::Source(int axis) const {
  const QListWidget* list = axis == 0 ? listX_ : axis == 1 ? listY_ : listZ_;
  const int row = list->currentRow();
  return row >= 0 && size_t(row) < items_.size() ? items_[size_t(row)].Source : 0;
}

void TContourSetup::UpdateOK() {
  // Data of a 2-D table take z from the cells themselves, so a z row is required only for 3-column
  // data.
  const bool z = tableRB_->isChecked() || listZ_->currentRow() >= 0;
  ok_->setEnabled(!kinds_.empty() && listX_->currentRow() >= 0 && listY_->currentRow() >= 0 && z);
}

void TContourSetup::ListClick(int axis) {
  QListWidget* list = axis == 0 ? listX_ : axis == 1 ? listY_ : listZ_;
  const int row = list->currentRow();
  if (row < 0 || size_t(row) >= items_.size()) return;
  if (items_[size_t(row)].IsString) {
    // Strings have no place on an axis.
    ThrottledBeep();
    // The row is deselected and the function leaves before currentSource_ is touched, so the
    // refused column reaches neither the range edits nor a macro's lookup.
    list->setCurrentRow(-1);
    ok_->setEnabled(false);
    return;
  }
  UpdateOK();
  if (axis == 2 && colourMode_) colourItemIndex_ = row;
  // The z list serves two variables: a click on it means variable 3 normally and variable 4 while
  // the colour variable is being chosen. The row is kept in colourItemIndex_ so that OKBtnClick()
  // finds it after the list has gone back to z.
  const int variable = axis == 2 && colourMode_ ? 4 : axis + 1;
  currentSource_[size_t(variable)] = items_[size_t(row)].Source;
  if (!CtrlKeyDown()) MinMax(variable);
}

// Names a column by source number instead of by list row. MinMax() uses that number only while a
// macro plays; otherwise it scales from the list's selected row.
void TContourSetup::SetCurrentSource(int variable, int32_t source) {
  if (variable < 1 || variable > 4) return;
  currentSource_[size_t(variable)] = source;
  MinMax(variable);
}

// Finds the column of variable 1 to 4, lets ScaleMinMax() choose a range for its data and writes
// minimum, maximum and interval into the edits. Without a usable row it returns and leaves the
// edits as they were.
void TContourSetup::MinMax(int variable) {
  if (kinds_.empty()) return;
  // Variables 1, 2 and 3 map to boxes 0, 1 and 2, and variable 4 gives min(4, 3) - 1 = 2, the same
  // box as z. GroupBox3Click() therefore saves the z texts before the colour is scaled.
  const int box = std::min(variable, 3) - 1;  // the colour uses the z boxes
  int32_t source = 0;
  if ((variable >= 3) && tableRB_->isChecked()) {
    // In a 2-D table the values lie across the columns, so one range has to cover them together.
    source = kAllColumnsSource;
  } else if (MacroPlaying || CoreState.PlayingMacroFile) {
    // A playing macro chooses no list item: the current source names the
    // column.
    const int32_t row = xyz::PlayingItemIndex(tableKind_ == kParametricTableKind, currentSource_[size_t(variable)],
                                              variable, TablesState.ParametricColumnOrder);
    if (row < 0 || size_t(row) >= items_.size()) return;
    source = items_[size_t(row)].Source;
  } else {
    QListWidget* list = variable == 1 ? listX_ : variable == 2 ? listY_ : listZ_;
    const int row = list->currentRow();
    if (row < 0 || size_t(row) >= items_.size()) return;
    source = items_[size_t(row)].Source;
  }
  const bool logarithmic = variable <= 2 && log_[size_t(variable - 1)]->isChecked();
  const xyz::TAxisScale s = xyz::ScaleMinMax(xyz::FindColumnRange(table_, source), logarithmic);
  if (s.NoData) {
    min_[size_t(box)]->setText(DialogText(GetMessageText(kMsgNoData)));
    max_[size_t(box)]->clear();
    interval_[size_t(box)]->clear();
    return;
  }
  // Indexed by variable and not by box, so the ranges of z (3) and colour (4) stay apart although
  // they share edits. These numbers also go into the job and the colour titles, whatever the user
  // types later.
  dataMin_[size_t(variable)] = s.Min;
  dataMax_[size_t(variable)] = s.Max;
  if (variable <= 2 && s.DigitsChosen) digitBox_[size_t(variable - 1)]->setText(QString::number(s.Digits));
  min_[size_t(box)]->setText(DialogText(FormatValue(s.Format, s.Min)));
  max_[size_t(box)]->setText(DialogText(FormatValue(s.Format, s.Max)));
  interval_[size_t(box)]->setText(DialogText(FormatValue(s.Format, s.Interval())));
}

void TContourSetup::LinearLogClick(int axis) {
  const bool logarithmic = log_[size_t(axis)]->isChecked();
  intervalLabel_[size_t(axis)]->setVisible(!logarithmic);
  interval_[size_t(axis)]->setVisible(!logarithmic);
  // A logarithmic axis starts from the automatic format, which also greys the digit box through
  // SetStyle(). The rescaling that follows takes place even with Ctrl held, since linear limits
  // may be unusable for a logarithm.
  if (logarithmic) SetStyle(axis, QStringLiteral("A"));
  MinMax(axis + 1);
}

void TContourSetup::ColumnsRBClick() {
  listX_->show();
  listY_->show();
  listZ_->show();
  groupRowBox_->show();
  colBox2D_->hide();
  rowBox2D_->hide();
  // The x and y edits may still hold the column and row numbers written by TableRBClick(), so they
  // are rescaled regardless of Ctrl; the z range, which has a meaning in both modes, respects it.
  MinMax(1);
  MinMax(2);
  if (!CtrlKeyDown()) MinMax(3);
  PlotTypeClick();
  UpdateOK();
}

void TContourSetup::TableRBClick() {
  // Colour mode must end first: this brings the saved z range and list colours back before the
  // lists are hidden and z is scaled over the whole table.
  if (colourMode_) GroupBox3Click(false);
  listX_->hide();
  listY_->hide();
  listZ_->hide();
  // The columns spread over x and the rows over y, numbered from 1.
  const int32_t rows = XyzTableRows(tableKind_);
  const int32_t columns = int32_t(table_.Columns.size());
  min_[1]->setText(QStringLiteral("1"));
  max_[1]->setText(QString::number(rows));
  // Integer division gives about ten steps, with 1 as the smallest: 25 rows give 25 / 10 = 2, and
  // 7 rows would give 0, which becomes 1.
  interval_[1]->setText(QString::number(std::max(1, rows / 10)));
  min_[0]->setText(QStringLiteral("1"));
  max_[0]->setText(QString::number(columns));
  interval_[0]->setText(QString::number(std::max(1, columns / 10)));
  groupRowBox_->hide();
  colBox2D_->show();
  rowBox2D_->show();
  if (!CtrlKeyDown()) MinMax(3);
  groupBox3_->setTitle(QStringLiteral("Z-Axis"));
  legendBox_->setVisible(!plot3D_->isChecked());
  UpdateOK();
}

void TContourSetup::PlotTypeClick() {
  const bool surface = plot3D_->isChecked();
  const bool bands = bandsB_->isChecked();
  // The plot type is remembered at the moment it is switched, not at OK, so it stays remembered
  // even if the dialog is cancelled.
  SessionState.ContourPlotChoices.Bands = bands ? 1 : 0;
  SessionState.ContourPlotChoices.Surface3D = surface ? 1 : 0;
  for (int a = 0; a < 2; ++a) {
    formatRow_[size_t(a)]->setVisible(!surface);
    const bool intervalShown = !surface && !log_[size_t(a)]->isChecked();
    interval_[size_t(a)]->setVisible(intervalShown);
    intervalLabel_[size_t(a)]->setVisible(intervalShown);
  }
  legendBox_->setText(DialogText(GetMessageText(bands || surface ? kMsgIncludeLegend : kMsgLabelContours)));
  legendBox_->setVisible(!(surface && tableRB_->isChecked()));
  if (!surface) {
    // Colour mode belongs to the surface only. Leaving it writes a bracketed title, so the title
    // for lines or bands has to be set after this call.
    if (colourMode_) GroupBox3Click(false);
    min_[2]->setEnabled(true);
    max_[2]->setEnabled(true);
    listZ_->setStyleSheet(QString());
    groupBox3_->setTitle(tableRB_->isChecked() ? QStringLiteral("Z-Axis") : QStringLiteral("Contour Variable"));
  } else {
    groupBox3_->setTitle(QStringLiteral("[ Z-Axis Variable ]"));
  }
}

// Switches the z list and its edits between the z variable and the colour variable of a surface.
// Entering saves the z row and texts; leaving restores them. fromUser is true for a click on the
// box; the other callers pass false when they need the z values back.
void TContourSetup::GroupBox3Click(bool fromUser) {
  if (!plot3D_->isChecked() && !colourMode_) return;
  // A 2-D table has no separate colour column, so colour mode cannot be entered there. Leaving it
  // stays possible, which TableRBClick() needs because its button is already checked when it calls
  // here.
  if (tableRB_->isChecked() && !colourMode_) return;
  if (!colourMode_) {
    colourMode_ = true;
    groupBox3_->setTitle(QStringLiteral("[ Color Variable ]"));
    listZ_->setStyleSheet(QStringLiteral("QListWidget { background: yellow; }"));
    savedZItem_ = listZ_->currentRow();
    savedMinZ_ = min_[2]->text().left(30);
    savedMaxZ_ = max_[2]->text().left(30);
    savedIntervalZ_ = interval_[2]->text().left(30);
    // With no colour chosen yet the index is -1, which clears the selection; the edits then keep
    // showing the z range until a row is clicked.
    listZ_->setCurrentRow(colourItemIndex_);
    if (colourItemIndex_ >= 0) MinMax(4);
    // The colour's range is shown for information and cannot be typed; the z limits come back when
    // the mode ends.
    min_[2]->setEnabled(false);
    max_[2]->setEnabled(false);
    return;
  }
  colourMode_ = false;
  groupBox3_->setTitle(QStringLiteral("[ Z-Axis Variable ]"));
  listZ_->setStyleSheet(QString());
  // A click on the box takes over whatever row is selected now. For the other callers the colour
  // stays the one recorded by the last ListClick().
  if (fromUser) colourItemIndex_ = listZ_->currentRow();
  listZ_->setCurrentRow(savedZItem_ >= 0 ? savedZItem_ : 0);
  min_[2]->setText(savedMinZ_);
  max_[2]->setText(savedMaxZ_);
  // The colour variable's scaling wrote its interval into the same box: the
  // z interval comes back with the z range (it is the surface's contour
  // interval).
  interval_[2]->setText(savedIntervalZ_);
  min_[2]->setEnabled(true);
  max_[2]->setEnabled(true);
}

// Puts the user at the box that was refused, with its content selected for retyping. Each cast
// gives null for the other widget type, so one function serves both line edits and spin boxes.
void TContourSetup::RejectEdit(QWidget* box) {
  box->setFocus();
  if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
  if (auto* s = qobject_cast<QSpinBox*>(box)) s->selectAll();
  QApplication::beep();
}

// On failure the box has already been focused and the beep given, so a caller in OKBtnClick() has
// only to abandon the job and leave.
bool TContourSetup::ReadNumber(QLineEdit* box, Extended& value) {
  if (TryStrToReal(BoxText(box), value)) return true;
  RejectEdit(box);
  return false;
}

void TContourSetup::AbortBtnClick() {
  QApplication::beep();
  // Only a flag is raised here; the computation learns of it through Progress::Aborted() and
  // returns by its own path, after which OKBtnClick() restores the controls.
  aborted_ = true;
  progressPanel_->hide();
}

void TContourSetup::reject() {
  // Esc or a close while the grid is computed aborts it; the dialog stays.
  if (computing_) {
    AbortBtnClick();
    return;
  }
  QDialog::reject();
}

// Makes a macro's choices through the same controls and handlers as a user would. It returns true
// when the setup can be run; missing is filled only when a variable name is blank or not found, so
// false with an empty missing points to the table, the tab or a disabled OK.
bool TContourSetup::ChooseForMacro(int32_t kind, int32_t tab, const std::array<std::string, 3>& names,
                                   std::string& missing) {
  missing.clear();
  const auto at = std::find(kinds_.begin(), kinds_.end(), kind);
  if (at == kinds_.end()) return false;
  const int index = int(at - kinds_.begin());
  // The change signal runs WhichTableBoxChange() at once, so tableID_ and items_ below already
  // belong to the new table.
  if (whichTable_->currentIndex() != index) whichTable_->setCurrentIndex(index);
  if (tableID_->count() > 0) {
    if (tab < 0 || tab >= tableID_->count()) return false;
    if (tableID_->currentIndex() != tab) tableID_->setCurrentIndex(tab);
  } else if (tab != 0) {
    return false;
  }
  // Three blank names stand for 2-D table data, the form in which OKBtnClick() records such a
  // plot.
  if (names[0].empty() && names[1].empty() && names[2].empty()) {
    tableRB_->setChecked(true);
    return true;
  }
  for (int axis = 0; axis < 3; ++axis) {
    const std::string wanted = UpperCaseText(names[size_t(axis)]);
    const auto item = std::find_if(items_.begin(), items_.end(),
                                   [&wanted](const Item& i) { return UpperCaseText(i.Name) == wanted; });
    if (wanted.empty() || item == items_.end()) {
      // A blank name is reported by its axis letter: axis 1 gives 'X' + 1, which is "Y".
      missing = names[size_t(axis)].empty() ? std::string(1, char('X' + axis)) : names[size_t(axis)];
      return false;
    }
    QListWidget* list = axis == 0 ? listX_ : axis == 1 ? listY_ : listZ_;
    list->setCurrentRow(int(item - items_.begin()));
    // Called directly because setCurrentRow() sends no itemClicked. A string column is deselected
    // there, so its list has no row, OK ends up disabled and the final result is false.
    ListClick(axis);
  }
  return ok_->isEnabled();
}

void TContourSetup::OKBtnClick() {
  // computing_ blocks a second start from events handled during a run. The enabled state is tested
  // too because the code below indexes items_ with the selected rows and counts on UpdateOK()
  // having checked them.
  if (computing_ || kinds_.empty() || !ok_->isEnabled()) return;
  const bool surface = plot3D_->isChecked();
  const bool bands = bandsB_->isChecked();
  const bool twoD = tableRB_->isChecked();
  // Puts the z row and z texts back into the shared list and edits; otherwise the colour's values
  // would be read below as the z range.
  if (surface && colourMode_) GroupBox3Click(false);

  TXyzPlotJob job;
  if (!BeginXyzPlot(job)) return;
  // Every refusal below removes the new plot again, so that no empty tab is
  // left behind.
  auto refuse = [this, &job](QWidget* box) {
    AbandonXyzPlot(job);
    RejectEdit(box);
  };
  ClearCalcError();
  const int32_t rows = XyzTableRows(tableKind_);
  TPlotLineRecord& t = job.Template;
  int32_t firstColumn = 1;
  int32_t lastColumn = 1;
  int32_t first = 0;
  int32_t last = 0;
  if (twoD) {
    const int32_t check = CheckXyzColumns(BoxText(firstCol2D_), BoxText(lastCol2D_), int32_t(table_.Columns.size()),
                                          firstColumn, lastColumn);
    if (check != 0) return refuse(check == 1 ? firstCol2D_ : lastCol2D_);
    if (!ReadWholeNumber(BoxText(firstRow2D_), first)) first = -rows_.RowOffset;  // no usable row
    // An unreadable last row is turned into an empty range, for example first 5 and last 4, so
    // that CheckXyzRows() below judges it together with the other cases.
    if (!ReadWholeNumber(BoxText(lastRow2D_), last)) last = first - 1;
  } else {
    first = spinFirst_->value();
    last = spinLast_->value();
  }
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  switch (CheckXyzRows(first, last, rows, rows_.RowOffset, firstRow, lastRow)) {
    case TXyzRowCheck::FirstOutside:
      // The cast is needed because a line edit and a spin box are different pointer types, and the
      // conditional expression needs one common type.
      return refuse(twoD ? static_cast<QWidget*>(firstRow2D_) : spinFirst_);
    case TXyzRowCheck::LastBelow:
    case TXyzRowCheck::NotAbove:
      return refuse(twoD ? static_cast<QWidget*>(lastRow2D_) : spinLast_);
    case TXyzRowCheck::Accepted:
      break;
  }
  // The row fields are 16 bits wide: without the limit, row 40000 would wrap to -25536.
  t.FirstRow = int16_t(std::min(firstRow, 32767));
  t.LastRow = int16_t(std::min(lastRow, 32767));
  SessionState.ContourPlotChoices.LabelContours = legendBox_->isChecked() ? 1 : 0;

  // The template.
  t.Smooth = 0;
  t.LineType = 1;
  t.Symbol = 0;
  t.Color = 0;
  t.ZName.clear();
  t.ColorName.clear();
  t.Reserved330.clear();
  t.Reserved234 = -1;
  const int zRow = listZ_->currentRow();
  job.Read.XSource = Source(0);
  job.Read.YSource = Source(1);
  if (!twoD) {
    t.XName = items_[size_t(listX_->currentRow())].Name.substr(0, kPlotLineNameLength);
    t.YName = items_[size_t(listY_->currentRow())].Name.substr(0, kPlotLineNameLength);
    job.Read.ZSource = Source(2);
    t.ZName = items_[size_t(zRow)].Name.substr(0, kPlotLineNameLength);
    job.Read.ColourSource = -1;
    if (surface) {
      // Without a colour choice the surface is coloured by z itself, and ColourDiffers below then
      // comes out false.
      if (colourItemIndex_ < 0) colourItemIndex_ = zRow;
      job.Read.ColourSource = items_[size_t(colourItemIndex_)].Source;
      t.ColorName = items_[size_t(colourItemIndex_)].Name.substr(0, kPlotLineNameLength);
    }
  } else {
    t.XName = "Column";
    t.YName = "Row";
    job.Read.ZSource = kAllColumnsSource;
    job.Read.ColourSource = kAllColumnsSource;
  }
  t.ZVariable = int16_t(std::clamp(job.Read.ZSource, -32768, 32767));
  // Lines and bands have no colour variable and store -1. The clamp keeps a source number from
  // wrapping in the 16-bit field.
  t.ColorSource = int16_t(std::clamp(surface ? job.Read.ColourSource : -1, -32768, 32767));

  // Pointers into the template let one loop read both axes straight into their fields, and the
  // interval loop further down uses the same limits.
  Extended* mins[2] = {&t.XMin, &t.YMin};
  Extended* maxs[2] = {&t.XMax, &t.YMax};
  for (int a = 0; a < 2; ++a) {
    const QString style = styleBox_[size_t(a)]->text();
    const uint8_t s = style == QStringLiteral("A")   ? kStyleAutomatic
                      : style == QStringLiteral("E") ? kStyleExponential
                                                     : kStyleFixed;
    const int16_t digits = int16_t(digitBox_[size_t(a)]->text().toInt());
    (a == 0 ? t.XStyle : t.YStyle) = s;
    (a == 0 ? t.XDigits : t.YDigits) = digits;
    const bool logarithmic = log_[size_t(a)]->isChecked();
    (a == 0 ? t.XLog : t.YLog) = logarithmic ? 1 : 0;
    (a == 0 ? t.XGrid : t.YGrid) = grid_[size_t(a)]->isChecked() ? 1 : 0;
    // The || stops at the first unreadable box, so the focus stays on that one.
    if (!ReadNumber(min_[size_t(a)], *mins[a]) || !ReadNumber(max_[size_t(a)], *maxs[a])) {
      AbandonXyzPlot(job);
      return;
    }
    // Equal limits are refused as well as reversed ones, so the span used for the intervals below
    // is greater than zero.
    if (!(*maxs[a] > *mins[a])) return refuse(max_[size_t(a)]);
    if (logarithmic && *mins[a] <= 0) return refuse(min_[size_t(a)]);
  }
  TContourLevels levels;
  if (!ReadNumber(min_[2], levels.Min) || !ReadNumber(max_[2], levels.Max) ||
      !ReadNumber(interval_[2], levels.Interval)) {
    AbandonXyzPlot(job);
    return;
  }
  if (!(levels.Max > levels.Min)) return refuse(max_[2]);
  Extended suggested = 0;
  switch (CheckContourLevels(levels, bands, surface, suggested)) {
    case TLevelCheck::BadInterval:
      return refuse(interval_[2]);
    case TLevelCheck::TooMany:
      // Unlike a bad interval, this case moves no focus and selects nothing: the plot is dropped
      // and the dialog stays as it is.
      AbandonXyzPlot(job);
      return;
    case TLevelCheck::Accepted:
      break;
  }
  // The axes' intervals: a usable one sets the count, any other 5.
  for (int a = 0; a < 2; ++a) {
    Extended step = 0;
    const Extended span = *maxs[a] - *mins[a];
    int16_t& count = a == 0 ? t.XIntervals : t.YIntervals;
    Extended& stepField = a == 0 ? t.XInterval : t.YInterval;
    if (TryStrToReal(BoxText(interval_[size_t(a)]), step) && step > 0 && step <= span) {
      // The quotient is rounded, not truncated, because decimal steps are inexact in binary: 0 to
      // 1 by .1 must give 10 even if the division lands just below. A step of .3 gives 3.33 and so
      // 3 intervals.
      count = int16_t(std::clamp<Extended>(std::nearbyintl(span / step), 1, 32767));
      stepField = step;
    } else {
      // Reached for a blank, unreadable, zero or negative step and for one larger than the span,
      // such as 5 on an axis from 0 to 1; the axis gets five intervals instead of a refusal.
      count = 5;
    }
  }
  t.XMinorTicks = 1;
  t.YMinorTicks = 1;
  t.XAxis = 1;
  t.YAxis = 1;
  t.SymbolSize = 0;
  t.SymbolStep = 0;
  t.AutoUpdate = 0;
  t.CurveKind = surface ? kSurfaceCurveKind : bands ? kColourBandsKind : kContourLinesKind;
  t.CurveNumber = 1;
  SetXyzCurveTable(tableKind_, t);
  // The last refusal of an entry lies above, so input that is turned down never reaches this call.
  MarkDocumentChanged();

  job.TableKind = tableKind_;
  job.TwoD = twoD;
  job.Labels = legendBox_->isChecked();
  job.ResolutionPosition = resolution_->value();
  job.ResolutionMax = resolution_->maximum();
  job.SmoothingPosition = smoothing_->value();
  job.Read.RowOffset = rows_.RowOffset;
  job.Read.FirstColumn = firstColumn;
  job.Read.LastColumn = lastColumn;
  job.Read.ThinPosition = resolution_->value();
  job.Levels = levels;
  job.DataMin = dataMin_;
  job.DataMax = dataMax_;
  TXyzTitles& titles = job.Titles;
  titles.TwoD = twoD;
  titles.Surface = surface;
  titles.Legend = legendBox_->isChecked();
  if (!twoD) {
    const Item& x = items_[size_t(listX_->currentRow())];
    const Item& y = items_[size_t(listY_->currentRow())];
    const Item& z = items_[size_t(zRow)];
    titles.XName = x.Name;
    titles.YName = y.Name;
    titles.ZName = z.Name;
    titles.XUnits = x.Units;
    titles.YUnits = y.Units;
    titles.ZUnits = z.Units;
    if (surface) {
      const Item& c = items_[size_t(colourItemIndex_)];
      titles.ColourName = c.Name;
      titles.ColourUnits = c.Units;
      // Compared by source number and not by name, so choosing the z column itself as the colour
      // counts as the same variable.
      titles.ColourDiffers = c.Source != z.Source;
    }
  }
  // The titles get the limits as typed, while the template and levels hold the parsed numbers.
  titles.MinX = BoxText(min_[0]);
  titles.MaxX = BoxText(max_[0]);
  titles.MinY = BoxText(min_[1]);
  titles.MaxY = BoxText(max_[1]);
  titles.MinZ = BoxText(min_[2]);
  titles.MaxZ = BoxText(max_[2]);
  titles.ColourMin = dataMin_[4];
  titles.ColourMax = dataMax_[4];
  job.PlotTitle = title_->text().toStdString().substr(0, kPlotTextLength);

  // The macro line names the variables as the lists show them (2-D table
  // data have no z variable).
  if (recorder_ != nullptr && recorder_->Recording()) {
    const TTableForm* form = TablesState.TableForms[size_t(tableKind_)].get();
    const int32_t tab = form != nullptr ? std::max(form->TabIndex, 0) : 0;
    // Written before the computation starts, so the line is recorded whatever the outcome of the
    // run.
    recorder_->AppendLine(XyzMacroLine(tableKind_, tab, twoD ? std::string() : t.XName,
                                       twoD ? std::string() : t.YName, twoD ? std::string() : t.ZName));
  }

  // The computation, with the progress panel and Abort.
  aborted_ = false;
  computing_ = true;
  ok_->setEnabled(false);
  cancel_->setEnabled(false);
  progressBar_->setValue(0);
  progressPanel_->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Progress progress(*this);
  // job_ points to a local variable, so it is valid only while RunXyzPlot() is working and is
  // cleared directly afterwards.
  job_ = &job;
  const TXyzOutcome outcome = RunXyzPlot(job, table_, &progress);
  job_ = nullptr;
  QApplication::restoreOverrideCursor();
  progressPanel_->hide();
  computing_ = false;
  cancel_->setEnabled(true);
  // OK is enabled again from the present selections rather than simply switched on, so its usual
  // condition still holds if the dialog stays open.
  UpdateOK();
  if (outcome == TXyzOutcome::Failed) return;  // the dialog stays open
  madePlot_ = job.MadePlot;
  accept();
}

}  // namespace voq
