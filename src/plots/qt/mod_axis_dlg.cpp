/*
 * Shows the settings of one plot scale in a dialog and carries the user's edits to and from the
 * axis model. FromModel fills the widgets from model_.fields and ToModel reads them back, so a
 * handler that lets the model change something calls ToModel first, then the model, then
 * FromModel; otherwise the refill would overwrite unread edits. While the widgets are being
 * filled, loading_ keeps the toggle handlers quiet. ShowState hides or greys widgets according to
 * the model's answers. RunModifyAxisDialog owns the model, runs the dialog and repaints the plot
 * window afterwards.
 */
#include "plots/qt/mod_axis_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "output/palette.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_box_dlg.h"
#include "plots/qt/plot_form.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"

namespace voq {

namespace {

// The 28 by 12 pixels equal the icon size set on the colour list below, so the swatch is drawn
// unscaled.
QIcon PaletteSwatch(int index) {
  QPixmap swatch(28, 12);
  const TRgb rgb = PaletteColorRGB(index);
  swatch.fill(QColor(int(RedOf(rgb)), int(GreenOf(rgb)), int(BlueOf(rgb))));
  return QIcon(swatch);
}

}  // namespace

TModAxisDlg::TModAxisDlg(TModAxisModel& model, MacroRecorder* recorder, QWidget* parent)
    : QDialog(parent), model_(model), recorder_(recorder) {
  setWindowTitle(ToQt(model.Caption()));
  setObjectName(QStringLiteral("TModAxisDlg"));
  setProperty("HelpContext", kModAxisHelpContext);

  auto* scaleGroup = new QGroupBox(QStringLiteral("Scale"), this);
  auto* scaleLayout = new QGridLayout(scaleGroup);
  // In the order of the per-scale settings: upper X, lower X, left Y, right Y.
  const char* const names[] = {"X-axis (upper)", "X-Axis (lower)", "Y-Axis (left)", "Y-Axis (right)"};
  // Each pair is a row and a column, indexed like the names. Upper X (k = 0) goes to row 0, column
  // 1 and lower X (k = 1) to row 0, column 0, so the screen order differs from the index order.
  const int places[][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    scales_[size_t(k)] = new QRadioButton(QString::fromLatin1(names[k]), scaleGroup);
    scaleLayout->addWidget(scales_[size_t(k)], places[k][0], places[k][1]);
    // clicked fires for a user's click but not for setChecked, so FromModel can mark a scale
    // without starting ScaleClick again.
    QObject::connect(scales_[size_t(k)], &QRadioButton::clicked, this, [this, k] { ScaleClick(k); });
  }
  scales_[0]->setEnabled(model.UpperXEnabled());
  scales_[3]->setEnabled(model.RightYEnabled());

  showScale_ = new QCheckBox(QStringLiteral("Show scale"), this);
  auto_ = new QCheckBox(QStringLiteral("Automatic scaling"), this);
  min_ = new QLineEdit(this);
  max_ = new QLineEdit(this);
  interval_ = new QLineEdit(this);
  intervalLabel_ = new QLabel(QStringLiteral("Interval"), this);
  // Radio buttons with the same parent exclude each other. Linear and Log are children of the
  // dialog and the four scale buttons are children of scaleGroup, so the two choices stay
  // independent. Moving either set to the other parent would merge them.
  linear_ = new QRadioButton(QStringLiteral("Linear"), this);
  log_ = new QRadioButton(QStringLiteral("Log"), this);
  logTicks_ = new QCheckBox(QStringLiteral("Show ticks at 2,3..9"), this);
  grid_ = new QCheckBox(QStringLiteral("Grid lines"), this);
  zero_ = new QCheckBox(QStringLiteral("Zero line"), this);
  minorPanel_ = new QPushButton(this);
  minor_ = new QLineEdit(this);
  minor_->setMaximumWidth(50);
  auto* range = new QGridLayout;
  range->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 0);
  range->addWidget(min_, 0, 1);
  range->addWidget(new QLabel(QStringLiteral("Maximum"), this), 1, 0);
  range->addWidget(max_, 1, 1);
  range->addWidget(intervalLabel_, 2, 0);
  range->addWidget(interval_, 2, 1);
  range->addWidget(logTicks_, 3, 0, 1, 2);
  auto* kind = new QVBoxLayout;
  auto* linearLog = new QHBoxLayout;
  linearLog->addWidget(linear_);
  linearLog->addWidget(log_);
  kind->addLayout(linearLog);
  kind->addWidget(grid_);
  kind->addWidget(zero_);
  auto* minorRow = new QHBoxLayout;
  minorRow->addWidget(minorPanel_);
  minorRow->addWidget(minor_);
  kind->addLayout(minorRow);

  // The format, font, size and colour widgets are children of this group, so ShowState can hide
  // them all by hiding the group.
  display_ = new QGroupBox(QStringLiteral("Display"), this);
  style_ = new QPushButton(display_);
  style_->setFixedWidth(28);
  digits_ = new QPushButton(display_);
  digits_->setFixedWidth(28);
  auto* styleMenu = new QMenu(style_);
  for (const auto& [text, letter] : {std::pair{"Automatic", 'A'}, std::pair{"Fixed decimal", 'F'},
                                     std::pair{"Exponential", 'E'}}) {
    // A lambda cannot capture a structured binding before C++20, so the letter is first copied to
    // a plain local.
    const char l = letter;
    QObject::connect(styleMenu->addAction(QString::fromLatin1(text)), &QAction::triggered, this,
                     [this, l] { SetStyleLetter(l); });
  }
  auto* digitMenu = new QMenu(digits_);
  for (int d = 0; d <= 9; ++d)
    QObject::connect(digitMenu->addAction(QString::number(d)), &QAction::triggered, this, [this, d] {
      // The digit goes straight into the model, as the style letter does in SetStyleLetter. That
      // is why ToModel reads neither of them.
      model_.fields.Digits = d;
      digits_->setText(QString::number(d));
    });
  // A press on a panel opens its menu at the panel, the current letter or
  // digit marked.
  for (QMenu* m : {styleMenu, digitMenu})
    for (QAction* a : m->actions()) a->setCheckable(true);
  QObject::connect(style_, &QPushButton::pressed, this, [this, styleMenu] {
    const QString names[] = {QStringLiteral("Automatic"), QStringLiteral("Fixed decimal"),
                             QStringLiteral("Exponential")};
    // Letters other than F and E count as Automatic. The marks are set afresh at each opening,
    // since a checkable action also flips its own mark when it is chosen. setChecked does not emit
    // triggered, so marking an entry does not choose it.
    const QString current = model_.fields.StyleLetter == 'F'   ? names[1]
                            : model_.fields.StyleLetter == 'E' ? names[2]
                                                               : names[0];
    for (QAction* a : styleMenu->actions()) a->setChecked(a->text() == current);
    styleMenu->popup(style_->mapToGlobal(QPoint(0, style_->height())));
  });
  QObject::connect(digits_, &QPushButton::pressed, this, [this, digitMenu] {
    for (QAction* a : digitMenu->actions()) a->setChecked(a->text() == QString::number(model_.fields.Digits));
    digitMenu->popup(digits_->mapToGlobal(QPoint(0, digits_->height())));
  });
  font_ = new QComboBox(display_);
  for (const char* f : {"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century SchoolBk",
                        "Bookman Old Style", "MS Sans Serif"})
    font_->addItem(QString::fromLatin1(f));
  size_ = new QLineEdit(display_);
  size_->setMaximumWidth(50);
  color_ = new QComboBox(display_);
  color_->setIconSize(QSize(28, 12));
  // The entries carry no text; an entry's position is its palette index, which is what
  // fields.Color holds.
  for (int c = 0; c < 16; ++c) color_->addItem(PaletteSwatch(c), QString());
  bold_ = new QCheckBox(QStringLiteral("Bold"), display_);
  italic_ = new QCheckBox(QStringLiteral("Italic"), display_);
  auto* displayLayout = new QGridLayout(display_);
  displayLayout->addWidget(new QLabel(QStringLiteral("Format"), display_), 0, 0);
  auto* format = new QHBoxLayout;
  format->addWidget(style_);
  format->addWidget(digits_);
  format->addStretch(1);
  displayLayout->addLayout(format, 0, 1);
  displayLayout->addWidget(new QLabel(QStringLiteral("Font"), display_), 1, 0);
  displayLayout->addWidget(font_, 1, 1);
  displayLayout->addWidget(new QLabel(QStringLiteral("Size"), display_), 2, 0);
  displayLayout->addWidget(size_, 2, 1);
  displayLayout->addWidget(new QLabel(QStringLiteral("Color"), display_), 3, 0);
  displayLayout->addWidget(color_, 3, 1);
  displayLayout->addWidget(bold_, 4, 0);
  displayLayout->addWidget(italic_, 4, 1);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* leftColumn = new QVBoxLayout;
  leftColumn->addWidget(scaleGroup);
  leftColumn->addWidget(auto_);
  auto* rangeKind = new QHBoxLayout;
  rangeKind->addLayout(range);
  rangeKind->addLayout(kind);
  leftColumn->addLayout(rangeKind);
  leftColumn->addStretch(1);
  auto* rightColumn = new QVBoxLayout;
  rightColumn->addWidget(showScale_);
  rightColumn->addWidget(display_);
  rightColumn->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(leftColumn);
  columns->addLayout(rightColumn);
  auto* all = new QVBoxLayout(this);
  all->addLayout(columns);
  all->addLayout(buttons);

  // textEdited reports typing only, not setText, so filling the field from the model does not
  // raise the flag.
  QObject::connect(min_, &QLineEdit::textEdited, this, [this] { model_.fields.MinModified = true; });
  QObject::connect(max_, &QLineEdit::textEdited, this, [this] { model_.fields.MaxModified = true; });
  QObject::connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    // Only the enabled state can change here, so the fields are not refilled and typed text needs
    // no saving first.
    model_.fields.AutoScale = on;
    ShowState();
  });
  // Listening to Log alone is enough: a click on Linear takes the mark off Log, which arrives here
  // as on = false.
  QObject::connect(log_, &QRadioButton::toggled, this, [this](bool on) {
    if (loading_) return;
    ToModel();
    model_.LogClicked(on);
    FromModel();
  });
  QObject::connect(grid_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    ToModel();
    model_.GridClicked(on);
    FromModel();
  });
  QObject::connect(minorPanel_, &QPushButton::clicked, this, [this] {
    ToModel();
    model_.MinorPanelClicked();
    FromModel();
  });
  QObject::connect(showScale_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    ToModel();
    model_.ShowScaleClicked(on);
    FromModel();
  });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  FromModel();
  adjustSize();
  // Paired with the call in the destructor, so whoever set the hook hears of the opening and the
  // closing once each.
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(true);
}

TModAxisDlg::~TModAxisDlg() {
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(false);
}

void TModAxisDlg::FromModel() {
  // setChecked emits toggled on a change. Without this flag the Log, Grid and Show scale handlers
  // would call ToModel halfway through the filling and write old widget contents over the new
  // fields.
  loading_ = true;
  const TModAxisFields& f = model_.fields;
  scales_[size_t(model_.Scale())]->setChecked(true);
  auto_->setChecked(f.AutoScale);
  // Keep what was typed when only the shown state is redrawn.
  if (!f.MinModified) min_->setText(ToQt(f.Min));
  // This class only raises the two flags. After a change of scale the new limits appear only if
  // the model has lowered them.
  if (!f.MaxModified) max_->setText(ToQt(f.Max));
  interval_->setText(ToQt(f.Interval));
  // Both calls are needed. An exclusive set does not let its marked button be cleared directly, so
  // with f.Log true the first call leaves Linear marked and the second moves the mark to Log.
  linear_->setChecked(!f.Log);
  log_->setChecked(f.Log);
  logTicks_->setChecked(f.LogTicks);
  grid_->setChecked(f.Grid);
  zero_->setChecked(f.ZeroLine);
  minor_->setText(ToQt(f.Minor));
  showScale_->setChecked(f.ShowScale);
  SetStyleLetter(f.StyleLetter);
  digits_->setText(QString::number(f.Digits));
  // The list has eight entries, 0 to 7. An index outside is shown as the nearest one, and the next
  // ToModel stores that: a Font of 9 becomes 7.
  font_->setCurrentIndex(std::clamp(f.Font, 0, 7));
  size_->setText(ToQt(f.Size));
  color_->setCurrentIndex(std::clamp(f.Color, 0, 15));
  bold_->setChecked(f.Bold);
  italic_->setChecked(f.Italic);
  loading_ = false;
  ShowState();
}

void TModAxisDlg::ShowState() {
  min_->setEnabled(model_.RangeEnabled());
  max_->setEnabled(model_.RangeEnabled());
  interval_->setEnabled(model_.RangeEnabled());
  interval_->setVisible(model_.IntervalShown());
  intervalLabel_->setVisible(model_.IntervalShown());
  logTicks_->setVisible(model_.LogTicksShown());
  linear_->setVisible(model_.LinearLogShown());
  log_->setVisible(model_.LinearLogShown());
  grid_->setVisible(model_.LinearLogShown());
  zero_->setVisible(model_.MinorShown());
  minorPanel_->setVisible(model_.MinorShown());
  minor_->setVisible(model_.MinorShown());
  minorPanel_->setEnabled(model_.MinorPanelEnabled());
  // When the model disables the panel it is drawn flat, so it reads as a plain caption for the
  // field beside it rather than as a button.
  minorPanel_->setFlat(!model_.MinorPanelEnabled());
  minorPanel_->setText(ToQt(model_.MinorCaption()));
  display_->setVisible(model_.fields.ShowScale);
}

void TModAxisDlg::SetStyleLetter(char letter) {
  // Serves both the menu and FromModel. In the second case it writes back the letter it was given,
  // which changes nothing in the model.
  model_.fields.StyleLetter = letter;
  style_->setText(QString(QChar(letter)));
  // The digits mean nothing to the automatic style: shown greyed.
  digits_->setEnabled(letter != 'A');
  QPalette p = digits_->palette();
  p.setColor(QPalette::ButtonText, letter == 'A' ? QColor(128, 128, 128) : QColor(Qt::black));
  digits_->setPalette(p);
}

// Texts are copied as typed, without any parsing. It is the model that accepts or refuses them, in
// ChooseScale and Ok.
void TModAxisDlg::ToModel() {
  TModAxisFields& f = model_.fields;
  f.AutoScale = auto_->isChecked();
  f.Min = FromQt(min_->text());
  f.Max = FromQt(max_->text());
  f.Interval = FromQt(interval_->text());
  f.Log = log_->isChecked();
  f.LogTicks = logTicks_->isChecked();
  f.Grid = grid_->isChecked();
  f.ZeroLine = zero_->isChecked();
  f.Minor = FromQt(minor_->text());
  f.ShowScale = showScale_->isChecked();
  f.Font = font_->currentIndex();
  f.Size = FromQt(size_->text());
  f.Color = color_->currentIndex();
  f.Bold = bold_->isChecked();
  f.Italic = italic_->isChecked();
}

// A field that is not named in the chain ends at the size edit, and so would None, so callers must
// test for None first.
void TModAxisDlg::Refuse(TModAxisField field) {
  QLineEdit* edit = field == TModAxisField::Min        ? min_
                    : field == TModAxisField::Max      ? max_
                    : field == TModAxisField::Interval ? interval_
                    : field == TModAxisField::Minor    ? minor_
                                                       : size_;
  edit->setFocus();
  edit->selectAll();
}

// Qt has already moved the mark to the clicked button by now. On a refusal the mark goes back to
// the scale the model reports, and FromModel is skipped so that the refused text stays in place to
// be corrected.
void TModAxisDlg::ScaleClick(int scale) {
  ToModel();
  const TModAxisField refused = model_.ChooseScale(scale);
  if (refused != TModAxisField::None) {
    loading_ = true;
    scales_[size_t(model_.Scale())]->setChecked(true);
    loading_ = false;
    Refuse(refused);
    return;
  }
  FromModel();
}

void TModAxisDlg::OKBtnClick() {
  ToModel();
  // A refusal leaves the dialog open with the edits untouched; accept is reached only when the
  // model took every field.
  const TModAxisField refused = model_.Ok(recorder_);
  if (refused != TModAxisField::None) {
    Refuse(refused);
    return;
  }
  accept();
}

void TModAxisDlg::CancelBtnClick() {
  model_.Cancel();
  reject();
}

bool RunModifyAxisDialog(TPlotForm& form, int32_t axis) {
  TModAxisModel model;
  if (!model.Open(axis)) return false;
  int result = 0;
  {
    // The block destroys the dialog, and so reports its closing through the hook, before the
    // document is marked and the window repainted.
    TModAxisDlg dialog(model, PlotViewState.Seams.AxisMacroRecorder, &form);
    result = dialog.exec();
    // Closed by the window's close box: the same as Cancel.
    if (result != QDialog::Accepted && dialog.result() != QDialog::Accepted) model.Cancel();
  }
  // The document counts as changed only when the model reports a change and the dialog was
  // accepted.
  if (model.DocumentChanged && result == QDialog::Accepted) MarkDocumentChanged();
  // The refresh and repaint below also run after Cancel, so the window shows whatever state the
  // model left behind. They are skipped only when Open fails.
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  form.raise();
  form.SInvalidate();
  return result == QDialog::Accepted;
}

}  // namespace voq
