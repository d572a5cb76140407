/*
 * Builds the dialogs for the unit system, unit conversions and constants, and ties them to the
 * main window's commands. Each dialog owns a model that takes the decisions: a handler passes the
 * click or the field texts to the model, then copies the model's state back into the widgets.
 * InstallUnitCommands registers handlers that create a fresh dialog for each command and run it
 * modally. The constants dialog can open the new-constant dialog above itself, and it leaves its
 * size and column widths in ShellState for the next time. Pixel sizes are scaled to the screen's
 * density.
 */
#include "shell/unit_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/program_flags.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

// Sizes in pixels at 96 dots per inch grow with the screen's.
double ScreenScale(const QWidget* widget) {
  // A widget without a screen uses the primary one, and without that 96 dots per inch is assumed.
  // 144 dots per inch give 1.5; a density of zero or less gives 1.
  const QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

// Rounds to the nearest pixel for the positive sizes used here: 75 at a scale of 1.25 is 93.75 and
// becomes 94.
int Scaled(int pixels, double scale) { return static_cast<int>(pixels * scale + 0.5); }

}  // namespace

// --- Specify Unit System --------------------------------------------------------------

TUnitSysDlg::TUnitSysDlg(CalculateWindows& windows, MacroRecorder& recorder, QWidget* owner)
    : QDialog(owner), model_(windows, recorder) {
  setObjectName(QStringLiteral("UnitSysDlg"));
  setWindowTitle(QStringLiteral("Specify Unit System"));
  setProperty("helpContext", 37);
  // Kept in a member because Refresh uses it again each time it places the radio buttons.
  scale_ = ScreenScale(this);
  // Group boxes in two columns, the buttons beside them; the rows inside a
  // box are as far apart as a radio button is high.
  const int rowHeight = std::max(18, fontMetrics().height() + 4);
  // Two button rows plus room for the caption: with rows of 20 pixels at scale 1 a box is 60 high.
  const int boxHeight = 2 * rowHeight + Scaled(20, scale_);
  const int boxWidth = Scaled(132, scale_);
  const int margin = Scaled(8, scale_);
  const struct {
    TUnitSysGroup group;
    int column;
    int row;
  } places[] = {{kUnitSystemGroup, 0, 0},  {kSpecificPropertiesGroup, 0, 1}, {kTrigFunctionsGroup, 0, 2},
                {kTemperatureGroup, 1, 0}, {kPressureGroup, 1, 1},           {kEnergyGroup, 1, 2}};
  for (const auto& p : places) {
    auto* box = new QGroupBox(QString::fromLatin1(TUnitSysModel::GroupCaption(p.group)), this);
    // At scale 1 the columns start at 8 and at 8 + 132 + 8 = 148, which leaves one margin between
    // the boxes.
    box->setGeometry(margin + p.column * (boxWidth + margin), margin + p.row * (boxHeight + margin), boxWidth,
                     boxHeight);
    groups_[p.group] = box;
  }
  groups_[kEnergyGroup]->setObjectName(QStringLiteral("EnergyBox"));
  // The names stand in the order of the model's Buttons, since the same index b picks the name,
  // the model's button and the widget.
  static constexpr const char* kNames[kUnitSysButtonCount] = {
      "SIbutton", "EngButton", "MassButton", "MolarButton", "DegButton", "Radiansbutton", "CFbutton",
      "KRbutton", "PaButton",  "baratmbutton", "kPbutton", "MPaButton", "JButton",     "kJButton"};
  for (int b = 0; b < kUnitSysButtonCount; ++b) {
    const TUnitSysRadio& radio = model_.Buttons[static_cast<size_t>(b)];
    // The group box is the parent, so Refresh places the button relative to its box.
    auto* button = new QRadioButton(groups_[radio.Group]);
    button->setObjectName(QString::fromLatin1(kNames[b]));
    // The model keeps each group to one checked button.
    button->setAutoExclusive(false);
    buttons_[static_cast<size_t>(b)] = button;
    // Listens to clicked, which setChecked does not emit, so the Refresh that follows cannot start
    // another click.
    connect(button, &QRadioButton::clicked, this, [this, b] {
      model_.Click(static_cast<TUnitSysButton>(b));
      Refresh();
    });
  }
  const int buttonLeft = margin + 2 * (boxWidth + margin);
  const int buttonWidth = Scaled(75, scale_);
  const int buttonHeight = std::max(Scaled(25, scale_), fontMetrics().height() + 10);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  store_ = new QPushButton(QStringLiteral("Store"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  store_->setObjectName(QStringLiteral("Store"));
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  store_->setVisible(model_.StoreVisible());
  // Cancel moves up when Store is not offered.
  int top = margin + Scaled(6, scale_);
  for (QPushButton* button : {ok_, store_, cancel_}) {
    // At scale 1 with buttons 25 high, OK sits at 14 and the next button at 47: Store when it is
    // offered, otherwise Cancel, which else comes at 80.
    if (button == store_ && !model_.StoreVisible()) continue;
    button->setGeometry(buttonLeft, top, buttonWidth, buttonHeight);
    top += buttonHeight + Scaled(8, scale_);
  }
  ok_->setDefault(true);
  // The model acts on its choices before the dialog closes.
  connect(ok_, &QPushButton::clicked, this, [this] {
    model_.OKBtnClick();
    accept();
  });
  connect(store_, &QPushButton::clicked, this, [this] {
    model_.StoreClick();
    accept();
  });
  // The call is virtual and lands in this class's reject, as do the Escape key and closing the
  // window.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Three rows of boxes set the height; with boxes 60 high at scale 1 that is 8 + 3 * 68 = 212.
  setFixedSize(buttonLeft + buttonWidth + margin, margin + 3 * (boxHeight + margin));
  Refresh();
}

// The model is activated at the first showing of this dialog object. Restoring a minimized window
// sends another show event, which must not start the choices over.
void TUnitSysDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  model_.FormActivate();
  Refresh();
}

// Tells the model of the cancellation first, whichever way the dialog was dismissed.
void TUnitSysDlg::reject() {
  model_.CancelBtnClick();
  QDialog::reject();
}

// Copies captions, places, visibility and checks from the model to the buttons. It runs after each
// action that may change the model, so the widgets hold no state of their own.
void TUnitSysDlg::Refresh() {
  const int rowHeight = std::max(18, fontMetrics().height() + 4);
  // The first row sits below the box's caption.
  const int captionHeight = std::max(Scaled(16, scale_), fontMetrics().height() + 2);
  for (int b = 0; b < kUnitSysButtonCount; ++b) {
    const TUnitSysRadio& radio = model_.Buttons[static_cast<size_t>(b)];
    QRadioButton* button = buttons_[static_cast<size_t>(b)];
    button->setText(QString::fromLatin1(radio.Caption.c_str()));
    // The model's Top just selects the row: 16 or less is the first, more is the second. The pixel
    // position follows from the font's height instead.
    const int row = radio.Top > 16 ? 1 : 0;
    const int left = Scaled(radio.Left, scale_);
    // The width left in the box after the button's indent, less a small gap at the right edge.
    const int width = groups_[radio.Group]->width() - left - Scaled(4, scale_);
    // Two buttons share a row only in the pressure box.
    const int columnWidth = radio.Group == kPressureGroup && model_.Buttons[PaButton].Visible
                                ? Scaled(56, scale_)
                                : width;
    // In the pressure box with PaButton shown a button is at most 56 pixels wide at scale 1, so it
    // does not cover its neighbour.
    button->setGeometry(left, captionHeight + row * rowHeight, std::min(width, columnWidth), rowHeight);
    button->setVisible(radio.Visible);
    // Clicking a checked button would uncheck it, as automatic exclusion is off; this puts the
    // model's state back.
    button->setChecked(radio.Checked);
  }
  groups_[kEnergyGroup]->setVisible(model_.EnergyBoxVisible);
}

// --- Unit Conversion Information ------------------------------------------------------

TConvertInfoDlg::TConvertInfoDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ConvertInfoDlg"));
  setWindowTitle(QStringLiteral("Unit Conversion Information"));
  setProperty("helpContext", 182);
  const double scale = ScreenScale(this);
  auto* column = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Dimension:"), this));
  dimensionBox_ = new QListWidget(this);
  dimensionBox_->setObjectName(QStringLiteral("DimensionBox"));
  left->addWidget(dimensionBox_);
  right->addWidget(new QLabel(QStringLiteral("Defined Units:"), this));
  unitsBox_ = new QListWidget(this);
  unitsBox_->setObjectName(QStringLiteral("UnitsBox"));
  right->addWidget(unitsBox_);
  lists->addLayout(left, 3);
  lists->addLayout(right, 2);
  column->addLayout(lists);
  convValue_ = new QLabel(this);
  convValue_->setObjectName(QStringLiteral("ConvValue"));
  QFont bold = convValue_->font();
  bold.setBold(true);
  convValue_->setFont(bold);
  QPalette red = convValue_->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  convValue_->setPalette(red);
  convValue_->setWordWrap(true);
  // Room for two lines is reserved, so a result that wraps once does not move the lists.
  convValue_->setMinimumHeight(2 * convValue_->fontMetrics().height() + 4);
  column->addWidget(convValue_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  help->setObjectName(QStringLiteral("HelpBtn"));
  help->setVisible(false);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(help);
  buttons->addStretch();
  column->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The units are filled again when the model says so, but the shown value is cleared either way
  // because it belonged to the earlier selection.
  connect(dimensionBox_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (model_.DimensionBoxClick(row)) FillUnits();
    convValue_->setText(QString());
  });
  // The row goes to the model first, since ConvValue is read from it right after.
  connect(unitsBox_, &QListWidget::currentRowChanged, this, [this](int row) {
    model_.UnitsBoxClick(row);
    convValue_->setText(ToQt(model_.ConvValue));
  });
  resize(Scaled(470, scale), Scaled(340, scale));
}

void TConvertInfoDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

// Reloads the dimensions each time the dialog is shown and selects the model's current one.
void TConvertInfoDlg::FormActivate() {
  model_.FormActivate();
  // With signals blocked, clearing and selecting do not reach the model as clicks. The handler's
  // work, filling the units and clearing the value, is therefore done explicitly below.
  QSignalBlocker block(dimensionBox_);
  dimensionBox_->clear();
  for (const std::string& name : model_.Dimensions) dimensionBox_->addItem(ToQt(name));
  dimensionBox_->setCurrentRow(model_.DimensionIndex);
  FillUnits();
  convValue_->setText(QString());
}

// Blocked signals keep the clearing from reaching UnitsBoxClick. Afterwards no unit is current
// until the user picks one.
void TConvertInfoDlg::FillUnits() {
  QSignalBlocker block(unitsBox_);
  unitsBox_->clear();
  for (const std::string& unit : model_.Units) unitsBox_->addItem(ToQt(unit));
}

// --- Add New Constant -----------------------------------------------------------------

TNewConstDlg::TNewConstDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("NewConstDlg"));
  setWindowTitle(QStringLiteral("Add New Constant"));
  setProperty("helpContext", 307);
  const double scale = ScreenScale(this);
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const struct {
    TNewConstField field;
    const char* name;
    const char* label;
    int row;
    int col;
    int length;
  } edits[] = {
      {TNewConstField::Name, "NameE", "Name", 0, 0, static_cast<int>(kConstantNameLength)},
      {TNewConstField::Description, "DescriptE", "Description", 2, 0, static_cast<int>(kConstantDescriptionLength)},
      {TNewConstField::SIValue, "SIValueE", "SI value", 4, 0, static_cast<int>(kConstantFieldLength)},
      {TNewConstField::SIUnits, "SIUnitsE", "SI units", 4, 1, static_cast<int>(kConstantFieldLength)},
      {TNewConstField::EngValue, "EngValueE", "English value", 6, 0, static_cast<int>(kConstantFieldLength)},
      {TNewConstField::EngUnits, "EngUnitsE", "English units", 6, 1, static_cast<int>(kConstantFieldLength)},
  };
  for (const auto& e : edits) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(e.name));
    edit->setMaxLength(e.length);
    // Name and description take both columns; values and units stand side by side, the value on
    // the left.
    const int span = e.field == TNewConstField::Name || e.field == TNewConstField::Description ? 2 : 1;
    grid->addWidget(new QLabel(QString::fromLatin1(e.label), this), e.row, e.col, 1, span);
    // The edit goes one row below its label, which is why the table's rows advance by two: the SI
    // value has its label in row 4 and its edit in row 5.
    grid->addWidget(edit, e.row + 1, e.col, 1, span);
    // Field looks edits up by the enum's value, so this must be filled before the connections
    // below ask for them.
    fields_[static_cast<size_t>(e.field)] = edit;
  }
  column->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  convert_ = new QPushButton(QStringLiteral("Convert"), this);
  convert_->setObjectName(QStringLiteral("ConvertBtn"));
  ok_->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addWidget(convert_);
  buttons->addStretch();
  column->addLayout(buttons);
  for (TNewConstField f : {TNewConstField::SIValue, TNewConstField::EngValue}) {
    // The model sees the typed text through ReadFields alone, so the fields are copied before it
    // decides whether Convert is enabled.
    connect(Field(f), &QLineEdit::textChanged, this, [this] {
      ReadFields();
      model_.ValueChanged();
      convert_->setEnabled(model_.ConvertEnabled);
    });
  }
  connect(convert_, &QPushButton::clicked, this, [this] {
    ReadFields();
    // On success both values are shown from the model; on refusal the texts stay and the field the
    // model names gets the focus.
    if (model_.ConvertBtnClick()) {
      Field(TNewConstField::SIValue)->setText(ToQt(model_.SIValueE));
      Field(TNewConstField::EngValue)->setText(ToQt(model_.EngValueE));
    } else {
      FocusRefused();
    }
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    ReadFields();
    // A refused entry keeps the dialog open, so nothing typed is lost.
    if (model_.OKBtnClick()) {
      accept();
    } else {
      FocusRefused();
    }
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(Scaled(400, scale), sizeHint().height());
}

QLineEdit* TNewConstDlg::Field(TNewConstField field) const { return fields_[static_cast<size_t>(field)]; }

// Convert starts disabled and is decided anew by the model as soon as one of the value fields
// changes.
void TNewConstDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  model_.FormActivate();
  convert_->setEnabled(false);
}

// Copies the six edits into the model. It must run before a model method that judges or converts
// the entries, which would otherwise work on older texts.
void TNewConstDlg::ReadFields() {
  model_.NameE = FromQt(Field(TNewConstField::Name)->text());
  model_.DescriptE = FromQt(Field(TNewConstField::Description)->text());
  model_.SIValueE = FromQt(Field(TNewConstField::SIValue)->text());
  model_.SIUnitsE = FromQt(Field(TNewConstField::SIUnits)->text());
  model_.EngValueE = FromQt(Field(TNewConstField::EngValue)->text());
  model_.EngUnitsE = FromQt(Field(TNewConstField::EngUnits)->text());
}

// None has no edit of its own, so it must return before the lookup. Otherwise the whole text is
// selected and typing replaces it.
void TNewConstDlg::FocusRefused() {
  if (model_.FocusField == TNewConstField::None) return;
  QLineEdit* edit = Field(model_.FocusField);
  edit->setFocus();
  edit->selectAll();
}

// --- Constants ------------------------------------------------------------------------

TConstantDlg::TConstantDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ConstantDlg"));
  setWindowTitle(QStringLiteral("Constants"));
  setProperty("helpContext", 306);
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setColumnCount(TConstantDlgModel::kColumnCount);
  grid_->verticalHeader()->setVisible(false);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setWordWrap(false);
  // Rows as tight as a grid of text lines.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  QHeaderView* header = grid_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setDefaultAlignment(Qt::AlignCenter);
  // Column 3 takes what the grid has left.
  header->setStretchLastSection(true);
  for (int c = 0; c < TConstantDlgModel::kColumnCount; ++c) {
    auto* item = new QTableWidgetItem(QString::fromLatin1(TConstantDlgModel::HeaderText(c)));
    item->setFont(bold);
    grid_->setHorizontalHeaderItem(c, item);
  }
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
    // Row 0 is the header in the model's numbering. The grid is filled again when the model
    // answers true.
    if (model_.GridMouseDown(column, 0)) FillGrid();
  });
  paste_ = new QPushButton(QStringLiteral("Paste"), this);
  paste_->setObjectName(QStringLiteral("PasteBtn"));
  add_ = new QPushButton(QStringLiteral("Add"), this);
  add_->setObjectName(QStringLiteral("AddBtn"));
  store_ = new QPushButton(QStringLiteral("Store"), this);
  store_->setObjectName(QStringLiteral("StoreBtn"));
  cancel_ = new QPushButton(QStringLiteral("Done"), this);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  // Store shares its place with Paste and stays hidden until AddBtnClick asks the model which of
  // them to show.
  store_->setVisible(false);
  paste_->setDefault(true);
  connect(paste_, &QPushButton::clicked, this, [this] {
    // The model's first constant is row 1, so grid row 0 is passed as 1; without a current row the
    // argument is 0, the header's row.
    if (model_.PasteBtnClick(grid_->currentRow() + 1)) accept();
  });
  connect(add_, &QPushButton::clicked, this, [this] { AddBtnClick(); });
  connect(store_, &QPushButton::clicked, this, [this] {
    model_.StoreBtnClick();
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The modal run is held in a replaceable function, and AddBtnClick needs just its yes or no.
  RunNewConstDialog = [](TNewConstDlg& dialog) { return dialog.exec() == QDialog::Accepted; };

  const double scale = ScreenScale(this);
  // The size and first three column widths of the last dialog are used as they were, in pixels,
  // without scaling. The last column is not among them because it stretches.
  if (ShellState.ConstantDlgGeometry.Saved) {
    resize(ShellState.ConstantDlgGeometry.Width, ShellState.ConstantDlgGeometry.Height);
    for (int c = 0; c < 3; ++c) grid_->setColumnWidth(c, ShellState.ConstantDlgGeometry.ColumnWidths[c]);
  } else {
    resize(Scaled(640, scale), Scaled(304, scale));
  }
  FillGrid();
  if (!ShellState.ConstantDlgGeometry.Saved) {
    // The name and value columns widen where the screen's font needs more
    // room than they are given for their longest text.
    static constexpr int kWidths[3] = {100, 280, 95};
    for (int c = 0; c < 3; ++c) {
      int width = Scaled(kWidths[c], scale);
      // This column keeps its scaled width whatever its texts: 280 pixels, or 420 at scale 1.5.
      if (c == 1) {
        grid_->setColumnWidth(c, width);
        continue;
      }
      for (int row = 0; row < grid_->rowCount(); ++row) {
        // FillGrid has put an item into every cell, so item is not null here. A text of 110 pixels
        // asks for 122 and widens a column of 100.
        width = std::max(width, grid_->fontMetrics().horizontalAdvance(grid_->item(row, c)->text()) + 12);
      }
      grid_->setColumnWidth(c, width);
    }
  }
  // The first constant is made current, so Paste has a row to work on at once.
  if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
  FormResize();
}

// Saving here covers each way of closing the dialog. The grid can still be read, since child
// widgets are deleted later, by the base class destructor.
TConstantDlg::~TConstantDlg() {
  ShellState.ConstantDlgGeometry.Saved = true;
  ShellState.ConstantDlgGeometry.Width = width();
  ShellState.ConstantDlgGeometry.Height = height();
  for (int c = 0; c < 3; ++c) ShellState.ConstantDlgGeometry.ColumnWidths[c] = grid_->columnWidth(c);
}

// The model's row count includes its header, so 31 rows fill 30 grid rows, with model row 1 in
// grid row 0. New items replace the old ones, which the grid deletes.
void TConstantDlg::FillGrid() {
  const int current = grid_->currentRow();
  grid_->setRowCount(model_.RowCount() - 1);
  for (int32_t row = 1; row < model_.RowCount(); ++row) {
    for (int c = 0; c < TConstantDlgModel::kColumnCount; ++c) {
      auto* item = new QTableWidgetItem(ToQt(model_.CellText(c, row)));
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      grid_->setItem(row - 1, c, item);
    }
  }
  // The selection returns to the same row number, not the same constant; after a change of order
  // another constant may stand there.
  if (current >= 0 && current < grid_->rowCount()) grid_->setCurrentCell(current, 0);
}

// Places the grid and buttons by hand, as there is no layout. At scale 1, 304 pixels high with
// buttons of 25, the grid is 259 high and the buttons start at 269.
void TConstantDlg::FormResize() {
  const double scale = ScreenScale(this);
  const int buttonHeight = std::max(Scaled(25, scale), fontMetrics().height() + 10);
  const int buttonWidth = Scaled(75, scale);
  const int bottom = Scaled(10, scale);
  grid_->setGeometry(0, 0, width(), height() - buttonHeight - 2 * bottom);
  const int top = height() - buttonHeight - bottom;
  paste_->setGeometry(Scaled(30, scale), top, buttonWidth, buttonHeight);
  // Store gets the very rectangle of Paste, so the two are not meant to be visible together.
  store_->setGeometry(Scaled(30, scale), top, buttonWidth, buttonHeight);
  add_->setGeometry((width() - buttonWidth) / 2, top, buttonWidth, buttonHeight);
  cancel_->setGeometry(width() - buttonWidth - Scaled(30, scale), top, buttonWidth, buttonHeight);
}

void TConstantDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

// Done, Escape and closing the window all pass here, and the model hears of it before the dialog
// ends.
void TConstantDlg::reject() {
  model_.CancelBtnClick();
  QDialog::reject();
}

// Runs the new-constant dialog and hands its record to the model; a cancelled dialog changes
// nothing. The record is read while the dialog still exists, since its model is destroyed with it.
void TConstantDlg::AddBtnClick() {
  TNewConstDlg dialog(this);
  if (!RunNewConstDialog(dialog)) return;
  model_.AddConstant(dialog.Model().NewRecord);
  FillGrid();
  // Moves the selection to the last row, which also scrolls it into view.
  grid_->setCurrentCell(grid_->rowCount() - 1, 0);
  paste_->setVisible(model_.PasteVisible());
  store_->setVisible(model_.StoreVisible());
  cancel_->setText(QString::fromLatin1(model_.CancelCaption().c_str()));
  // Enter now presses Store instead of Paste.
  store_->setDefault(true);
}

// --- The commands ---------------------------------------------------------------------

namespace {

// What OK of the unit system reaches in the main window.
class UnitSystemWindows : public CalculateWindows {
 public:
  // Lets the unit system's model reach the main window through the CalculateWindows interface. The
  // menu and the equations form are looked up at each call, not when this object is made.
  explicit UnitSystemWindows(TVOQ_D& window) : window_(window) {}
  bool IsShown(int w) override { return window_.CalculateMenu()->IsShown(w); }
  void CloseWindow(int w) override { window_.CalculateMenu()->CloseWindow(w); }
  void InvalidateEquationResults() override { window_.EquationForm()->InvalidateResults(); }

 private:
  TVOQ_D& window_;
};

// Holds the two objects that TUnitSysDlg takes by reference, so that they share one lifetime.
struct TUnitCommands {
  explicit TUnitCommands(TVOQ_D& window) : windows(window) {}
  UnitSystemWindows windows;
  TablesMacroRecorder recorder;
};

}  // namespace

// Registers the commands with the main window. The handlers keep a reference to window, so it must
// outlive them.
void InstallUnitCommands(TVOQ_D& window) {
  // Each copy of the handler shares ownership, so windows and recorder live as long as a handler
  // that uses them.
  auto commands = std::make_shared<TUnitCommands>(window);
  auto unitSystem = [&window, commands] {
    TUnitSysDlg dialog(commands->windows, commands->recorder, &window);
    dialog.exec();
  };
  // The menu item and the tool button run the same handler and thus open the same dialog.
  window.SetHandler("UnitSystem1", unitSystem);
  window.SetHandler("UnitSystemButton1", unitSystem);
  window.SetHandler("UnitConversionInfo1", [&window] {
    TConvertInfoDlg dialog(&window);
    dialog.exec();
  });
  window.SetHandler("Constants1", [&window] {
    // The dialog is local, so its destructor stores the geometry as soon as the command ends.
    TConstantDlg dialog(&window);
    dialog.exec();
  });
}

}  // namespace voq
