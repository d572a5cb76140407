/*
 * Edits one or several text items of a plot: their wording or variable, format, orientation and
 * legend symbol, with a live preview. The fields of model_ are the shared state: FromModel fills
 * the controls from them, ToModel reads the controls back, and PaintTextPaint draws from the
 * model. The flag loading_ tells the signal handlers that code, not the user, is changing a
 * control. Text and variable mode bypass ToModel and reach the model through handlers of their
 * own. The symbol buttons open a grid while the mouse is held, and a release over a cell inserts
 * its symbol.
 */
#include "plots/qt/plot_text_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/messages.h"
#include "output/palette.h"
#include "output/symbol_font.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_box_dlg.h"
#include "plots/qt/symbol_grid_image.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"
#include "session/session_state.h"

namespace voq {

namespace {

QColor PaletteQColor(int index) {
  const TRgb rgb = PaletteColorRGB(index);
  return QColor(int(RedOf(rgb)), int(GreenOf(rgb)), int(BlueOf(rgb)));
}

// Turns a Symbol font code into its Unicode character, so a caption can show it without being set
// in the Symbol font. The cast to char16_t keeps one 16-bit unit, which is enough only for
// characters up to U+FFFF.
QString SymbolText(uint8_t code) { return QString(QChar(char16_t(SymbolToUnicode(code)))); }

constexpr int kPreviewWidth = 330;
constexpr int kPreviewHeight = 70;
constexpr int kLegendWidth = 50;
constexpr int kLegendHeight = 16;

}  // namespace

TPlotTextDlg::TPlotTextDlg(TPlotTextModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(ToQt(model.Caption()));
  setObjectName(QStringLiteral("TPlotTextDlg"));
  setProperty("HelpContext", kPlotTextHelpContext);

  preview_ = new QLabel(this);
  preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
  preview_->setFrameShape(QFrame::Panel);
  preview_->setFrameShadow(QFrame::Sunken);

  textGroup_ = new QGroupBox(this);
  // These two share textGroup_ as parent and so exclude each other. The orientation buttons form a
  // separate exclusive set because their parent is formatGroup.
  textRB_ = new QRadioButton(QStringLiteral("Text item"), textGroup_);
  varRB_ = new QRadioButton(QStringLiteral("VOQ variable"), textGroup_);
  text_ = new QLineEdit(textGroup_);
  text_->setMaxLength(kPlotTextLength);
  variablePanel_ = new QWidget(textGroup_);
  variables_ = new QComboBox(variablePanel_);
  autoUpdate_ = new QCheckBox(QStringLiteral("Auto Update"), variablePanel_);
  showName_ = new QCheckBox(QStringLiteral("Show  name"), variablePanel_);
  showUnits_ = new QCheckBox(QStringLiteral("Show units"), variablePanel_);
  auto* varLayout = new QHBoxLayout(variablePanel_);
  varLayout->setContentsMargins(0, 0, 0, 0);
  varLayout->addWidget(variables_, 1);
  varLayout->addWidget(autoUpdate_);
  varLayout->addWidget(showName_);
  varLayout->addWidget(showUnits_);
  subscript_ = new QPushButton(QStringLiteral("X\u2082"), textGroup_);
  subscript_->setToolTip(QStringLiteral("subscript"));
  superscript_ = new QPushButton(QStringLiteral("X\u00B2"), textGroup_);
  superscript_->setToolTip(QStringLiteral("superscript"));
  const QString captions[] = {SymbolText('d') + ' ' + SymbolText('w') + ' ' + SymbolText('q'),
                              SymbolText('D') + ' ' + SymbolText('W') + ' ' + SymbolText('Q'),
                              SymbolText(165) + ' ' + SymbolText(182) + ' ' + SymbolText(171)};
  const char* const hints[] = {"lowercase Greek letters", "uppercase Greek letters", "useful symbols"};
  for (int k = 0; k < 3; ++k) {
    symbols_[size_t(k)] = new QPushButton(captions[k], textGroup_);
    symbols_[size_t(k)]->setToolTip(QString::fromLatin1(hints[k]));
    // The buttons are driven by press, move and release instead of clicked, so their mouse events
    // go to eventFilter.
    symbols_[size_t(k)]->installEventFilter(this);
  }
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(textRB_);
  kindRow->addWidget(varRB_);
  kindRow->addStretch(1);
  auto* markRow = new QHBoxLayout;
  markRow->addWidget(subscript_);
  markRow->addWidget(superscript_);
  for (QPushButton* b : symbols_) markRow->addWidget(b);
  markRow->addStretch(1);
  // The markup buttons work on the text's selection: they never take the
  // focus, which would take the selection away from the text.
  for (QPushButton* b : {subscript_, superscript_, symbols_[0], symbols_[1], symbols_[2]})
    b->setFocusPolicy(Qt::NoFocus);
  auto* textLayout = new QVBoxLayout(textGroup_);
  textLayout->addLayout(kindRow);
  textLayout->addWidget(text_);
  textLayout->addWidget(variablePanel_);
  textLayout->addLayout(markRow);

  auto* formatGroup = new QGroupBox(this);
  font_ = new QComboBox(formatGroup);
  // The position in this list is the Font value in the model. FromModel limits it to 0 to 7, so a
  // change in the number of entries has to be matched there.
  for (const char* f : {"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century SchoolBk",
                        "Bookman Old Style", "MS Sans Serif"})
    font_->addItem(QString::fromLatin1(f));
  size_ = new QLineEdit(formatGroup);
  size_->setMaximumWidth(50);
  color_ = new QComboBox(formatGroup);
  color_->setIconSize(QSize(36, 12));
  // The entry's position is the palette index stored as Color, again with a matching limit, 0 to
  // 15, in FromModel.
  for (int c = 0; c < 16; ++c) {
    QPixmap swatch(36, 12);
    swatch.fill(PaletteQColor(c));
    color_->addItem(QIcon(swatch), QString());
  }
  opaque_ = new QCheckBox(QStringLiteral("Opaque background"), formatGroup);
  frame_ = new QCheckBox(QStringLiteral("Frame text"), formatGroup);
  bold_ = new QCheckBox(QStringLiteral("Bold"), formatGroup);
  italic_ = new QCheckBox(QStringLiteral("Italic"), formatGroup);
  underline_ = new QCheckBox(QStringLiteral("Underline"), formatGroup);
  horizontal_ = new QRadioButton(QStringLiteral("Horizontal"), formatGroup);
  vertical_ = new QRadioButton(QStringLiteral("Vertical"), formatGroup);
  angle_ = new QRadioButton(formatGroup);
  angleSpin_ = new QSpinBox(formatGroup);
  angleSpin_->setRange(-90, 90);
  angleSpin_->setValue(45);
  angleSpin_->setSuffix(QStringLiteral("\u00B0"));
  legendLabel_ = new QLabel(QStringLiteral("Legend symbol"), formatGroup);
  legend_ = new QComboBox(formatGroup);
  // "None", then each curve's sample (its line and symbol) and number.
  legend_->setIconSize(QSize(kLegendWidth, kLegendHeight));
  int curves = 0;
  for (const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr; c = c->Next)
    ++curves;
  // Entry 0 stands for no curve, so the index equals the curve number: three curves give four
  // entries, 0 to 3.
  for (int curve = 0; curve <= curves; ++curve) {
    QImage sample(kLegendWidth, kLegendHeight, QImage::Format_RGB32);
    {
      // The painter lives in its own block so that it has finished with the image before the
      // pixmap is made from it.
      QPainter p(&sample);
      QtCanvas canvas(p);
      TCanvasFont font;
      font.Face = "MS Sans Serif";
      font.Height = 12;
      canvas.SetFont(font);
      DrawLegendItem(canvas, TRect{0, 0, kLegendWidth, kLegendHeight}, curve);
    }
    legend_->addItem(QIcon(QPixmap::fromImage(sample)), curve == 0 ? QString() : QString::number(curve));
  }
  auto* formatLayout = new QGridLayout(formatGroup);
  formatLayout->addWidget(new QLabel(QStringLiteral("Font"), formatGroup), 0, 0);
  formatLayout->addWidget(font_, 0, 1);
  formatLayout->addWidget(new QLabel(QStringLiteral("Size"), formatGroup), 1, 0);
  formatLayout->addWidget(size_, 1, 1);
  formatLayout->addWidget(new QLabel(QStringLiteral("Color"), formatGroup), 2, 0);
  formatLayout->addWidget(color_, 2, 1);
  formatLayout->addWidget(opaque_, 0, 2);
  formatLayout->addWidget(frame_, 1, 2);
  formatLayout->addWidget(bold_, 2, 2);
  formatLayout->addWidget(italic_, 3, 2);
  formatLayout->addWidget(underline_, 4, 2);
  formatLayout->addWidget(horizontal_, 0, 3);
  formatLayout->addWidget(vertical_, 1, 3);
  auto* angleRow = new QHBoxLayout;
  angleRow->addWidget(angle_);
  angleRow->addWidget(angleSpin_);
  formatLayout->addLayout(angleRow, 2, 3);
  formatLayout->addWidget(legendLabel_, 3, 0);
  formatLayout->addWidget(legend_, 3, 1);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  delete_ = new QPushButton(QStringLiteral("Delete"), this);
  apply_ = new QPushButton(QStringLiteral("Apply"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(delete_);
  buttons->addWidget(apply_);
  buttons->addWidget(cancel_);

  auto* all = new QVBoxLayout(this);
  all->addWidget(preview_, 0, Qt::AlignHCenter);
  all->addWidget(textGroup_);
  all->addWidget(formatGroup);
  all->addLayout(buttons);

  grid_ = new QLabel(this);
  grid_->hide();

  // Shared by the controls that only need their value stored and the preview redrawn. The model is
  // updated first, because the preview is drawn from it. While loading_ is set it does nothing, or
  // a half-filled dialog would be read back.
  const auto redraw = [this] {
    if (loading_) return;
    ToModel();
    PaintTextPaint();
  };
  // The text goes to the model here and not in ToModel. ShowState follows because the model's
  // answers on what to show or enable may depend on the text.
  QObject::connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (loading_) return;
    model_.TextChanged(FromQt(t));
    ShowState();
    PaintTextPaint();
  });
  QObject::connect(size_, &QLineEdit::textChanged, this, redraw);
  for (QCheckBox* b : {bold_, italic_, underline_, opaque_, frame_, showName_, showUnits_, autoUpdate_})
    QObject::connect(b, &QCheckBox::toggled, this, redraw);
  // Moving from one orientation to another toggles two buttons, so redraw runs twice; ToModel
  // reads the whole set each time and the last run sees the final choice.
  for (QRadioButton* b : {horizontal_, vertical_, angle_}) QObject::connect(b, &QRadioButton::toggled, this, redraw);
  QObject::connect(angleSpin_, &QSpinBox::valueChanged, this, redraw);
  QObject::connect(color_, &QComboBox::currentIndexChanged, this, redraw);
  QObject::connect(legend_, &QComboBox::currentIndexChanged, this, redraw);
  QObject::connect(variables_, &QComboBox::currentIndexChanged, this, redraw);
  QObject::connect(font_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Index -1 means that no font is current, and it is not passed on as a choice.
    if (loading_ || i < 0) return;
    ToModel();
    model_.FontChosen(i, CtrlKeyDown());
    PaintTextPaint();
  });
  // Connected to one button of the pair, since the other always changes with it and would report
  // the same switch twice. The other controls are saved first, because FromModel then reloads the
  // whole dialog and would lose edits not yet in the model.
  QObject::connect(varRB_, &QRadioButton::toggled, this, [this](bool on) {
    if (loading_) return;
    ToModel();
    model_.VariableModeClicked(on);
    FromModel();
  });
  // Puts the markup code on the selected part of the text; without a selection it does nothing.
  // For "H2O" with the 2 selected, the model is given start 1 and length 1.
  const auto wrap = [this](const char* code) {
    if (!text_->hasSelectedText()) return;
    const int start = text_->selectionStart();
    const int length = static_cast<int>(text_->selectedText().size());
    model_.WrapSelection(code, start, length);
    // The model already holds the new text, so the handler for typed text is kept from passing it
    // in again.
    loading_ = true;
    text_->setText(ToQt(model_.fields.Text));
    loading_ = false;
    ShowState();
    PaintTextPaint();
  };
  QObject::connect(subscript_, &QPushButton::clicked, this, [wrap] { wrap("\\d"); });
  QObject::connect(superscript_, &QPushButton::clicked, this, [wrap] { wrap("\\u"); });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  QObject::connect(apply_, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
  QObject::connect(delete_, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

  // The first load comes after the signals are connected and relies on loading_ to keep them
  // quiet. It also has to come before the hiding below, as ShowState sets the visibility of some
  // of the same controls.
  FromModel();
  if (model_.Multiple()) {
    // Several items: no preview of one of them, no text; the format group
    // comes to the top.
    preview_->hide();
    textGroup_->hide();
    legendLabel_->hide();
    legend_->hide();
  }
  adjustSize();
  // The focus goes to whichever of the two inputs is in use, as the other one is hidden.
  if (model_.fields.VariableMode)
    variables_->setFocus();
  else
    text_->setFocus();
  // The destructor reports the close, so each dialog object gives one matching pair of calls.
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(true);
}

TPlotTextDlg::~TPlotTextDlg() {
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(false);
}

void TPlotTextDlg::FromModel() {
  // Each setter below can emit a signal. Without the flag, redraw would run ToModel in the middle
  // of loading and overwrite the fields still to be read, since f refers to the model itself.
  loading_ = true;
  const TPlotTextFields& f = model_.fields;
  textRB_->setChecked(!f.VariableMode);
  varRB_->setChecked(f.VariableMode);
  text_->setText(ToQt(f.Text));
  text_->setEnabled(!model_.Multiple());
  // The list is rebuilt on each load, and the entry can be selected only once the names are in.
  variables_->clear();
  for (const TTextVariable& v : model_.Variables()) variables_->addItem(ToQt(v.Name));
  variables_->setCurrentIndex(f.VariableEntry);
  showName_->setChecked(f.ShowName);
  showUnits_->setChecked(f.ShowUnits);
  autoUpdate_->setChecked(f.AutoUpdate);
  font_->setCurrentIndex(std::clamp(f.Font, 0, 7));
  size_->setText(ToQt(f.Size));
  color_->setCurrentIndex(std::clamp(f.Color, 0, 15));
  bold_->setChecked(f.Bold);
  italic_->setChecked(f.Italic);
  underline_->setChecked(f.Underline);
  opaque_->setChecked(f.Opaque);
  frame_->setChecked(f.Framed);
  horizontal_->setChecked(f.Orientation == 0);
  vertical_->setChecked(f.Orientation == 1);
  angle_->setChecked(f.Orientation == 2);
  // The spin box shows the stored angle only for orientation 2; otherwise it starts from 0.
  angleSpin_->setValue(f.Orientation == 2 ? f.Angle : 0);
  // A stored curve number can exceed the curves now on the plot: 5 with three curves selects entry
  // 3. Entry 0 always exists, so the upper limit is never below 0.
  legend_->setCurrentIndex(std::clamp(f.Legend, 0, legend_->count() - 1));
  delete_->setVisible(model_.DeleteShown());
  apply_->setVisible(model_.ApplyShown());
  // Cleared before ShowState, which sets and clears the same flag itself.
  loading_ = false;
  ShowState();
  PaintTextPaint();
}

// Brings visibility and enabling in line with the model without touching its fields. Do not call
// it while loading_ is set: it may leave the flag cleared and let the remaining setters fire their
// handlers.
void TPlotTextDlg::ShowState() {
  variablePanel_->setVisible(model_.VariablePanelShown());
  text_->setVisible(!model_.VariablePanelShown());
  for (QPushButton* b : symbols_) b->setVisible(model_.SymbolButtonsShown());
  subscript_->setVisible(!model_.Multiple());
  superscript_->setVisible(!model_.Multiple());
  angle_->setEnabled(model_.AngleEnabled());
  angleSpin_->setEnabled(model_.AngleEnabled());
  // An angle that is no longer allowed falls back to vertical. The switch is made quietly, and the
  // next ToModel reads it as orientation 1.
  if (!model_.AngleEnabled() && angle_->isChecked()) {
    loading_ = true;
    vertical_->setChecked(true);
    loading_ = false;
  }
}

// Leaves out Text and VariableMode, which are already current in the model through their own
// handlers. Anything that acts on the model from a button calls this first, so that it works on
// what the dialog shows.
void TPlotTextDlg::ToModel() {
  TPlotTextFields& f = model_.fields;
  f.VariableEntry = variables_->currentIndex();
  f.ShowName = showName_->isChecked();
  f.ShowUnits = showUnits_->isChecked();
  f.AutoUpdate = autoUpdate_->isChecked();
  f.Font = font_->currentIndex();
  f.Size = FromQt(size_->text());
  f.Color = color_->currentIndex();
  f.Bold = bold_->isChecked();
  f.Italic = italic_->isChecked();
  f.Underline = underline_->isChecked();
  f.Opaque = opaque_->isChecked();
  f.Framed = frame_->isChecked();
  // The three buttons become one number, 2 for angle, 1 for vertical and 0 for horizontal, the
  // same coding that FromModel reads.
  f.Orientation = angle_->isChecked() ? 2 : vertical_->isChecked() ? 1 : 0;
  f.Angle = angleSpin_->value();
  // An empty selection reports -1 and is stored as 0, no legend symbol.
  f.Legend = std::max(0, legend_->currentIndex());
}

void TPlotTextDlg::PaintTextPaint() {
  // With several items the preview is hidden, so there is nothing to draw.
  if (model_.Multiple()) return;
  picture_ = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
  {
    QPainter painter(&picture_);
    QtCanvas canvas(painter);
    // The preview is given the dialog's own button colour as its background, so it follows the
    // current palette.
    const QColor face = palette().color(QPalette::Button);
    model_.DrawPreview(canvas, kPreviewWidth, kPreviewHeight,
                       MakeRgb(uint32_t(face.red()), uint32_t(face.green()), uint32_t(face.blue())));
  }
  preview_->setPixmap(QPixmap::fromImage(picture_));
}

int TPlotTextDlg::CellSize() const { return SymbolGridCellSize(*this); }

// The highlight is part of the image, so the grid is drawn anew whenever it changes. A value of 0
// highlights no cell. The label is resized to the image because no layout manages it.
void TPlotTextDlg::DrawSymbolGrid(int highlighted) {
  const QImage image = SymbolGridImage(table_, CellSize(), palette().color(QPalette::Button), highlighted);
  grid_->setPixmap(QPixmap::fromImage(image));
  grid_->resize(image.size());
}

// Tables are numbered from 1 and the buttons from 0, hence the table - 1 below. The table is
// remembered for the move and release that follow.
void TPlotTextDlg::SymbolPress(int table) {
  table_ = table;
  DrawSymbolGrid(0);
  QPushButton* b = symbols_[size_t(table - 1)];
  // The grid opens directly under its button. It is a child of the dialog, so the position is
  // mapped to the dialog, and it is raised to lie above the controls it covers.
  grid_->move(b->mapTo(this, QPoint(0, b->height())));
  grid_->raise();
  grid_->show();
}

void TPlotTextDlg::SymbolMove(const QPoint& inGrid) {
  // Moves count only while the grid is open, that is, between a press and its release.
  if (!grid_->isVisible()) return;
  DrawSymbolGrid(SymbolGridCell(inGrid.x(), inGrid.y(), CellSize()));
}

void TPlotTextDlg::SymbolRelease(const QPoint& inGrid) {
  if (!grid_->isVisible()) return;
  // The grid closes before the cell is looked at, so a release outside the cells dismisses it
  // without inserting anything.
  grid_->hide();
  const int cell = SymbolGridCell(inGrid.x(), inGrid.y(), CellSize());
  if (cell == 0) return;
  // A selection is replaced, otherwise the symbol goes in at the cursor: in "abcd" with "bc"
  // selected, start is 1 and length 2; with the cursor after "b" and no selection, start is 2 and
  // length 0.
  const int start = text_->hasSelectedText() ? text_->selectionStart() : text_->cursorPosition();
  const int length = text_->hasSelectedText() ? static_cast<int>(text_->selectedText().size()) : 0;
  int32_t caret = start;
  // A result other than 0 means the symbol was not inserted, and the text and cursor stay as they
  // are.
  if (model_.InsertSymbol(table_, cell, start, length, caret) != 0) return;
  loading_ = true;
  text_->setText(ToQt(model_.fields.Text));
  loading_ = false;
  // setText leaves the cursor at the end of the line, so it is moved afterwards to the place the
  // model returned.
  text_->setCursorPosition(caret);
  text_->setFocus();
  ShowState();
  PaintTextPaint();
}

bool TPlotTextDlg::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 0; k < 3; ++k) {
    if (watched != symbols_[size_t(k)]) continue;
    const auto inGrid = [&](QEvent* e) {
      const auto* m = static_cast<QMouseEvent*>(e);
      // Qt keeps sending the mouse events to the pressed button even when the pointer is over the
      // grid, so the point is mapped from button to dialog to grid. With the button at (100, 80)
      // and the grid at (100, 104), a point (10, 40) in the button is (110, 120) in the dialog and
      // (10, 16) in the grid.
      return grid_->mapFrom(this, symbols_[size_t(k)]->mapTo(this, m->position().toPoint()));
    };
    switch (event->type()) {
      // Returning true keeps the event from the button itself, so it neither looks pressed nor
      // emits clicked.
      case QEvent::MouseButtonPress: SymbolPress(k + 1); return true;
      case QEvent::MouseMove: SymbolMove(inGrid(event)); return true;
      case QEvent::MouseButtonRelease: SymbolRelease(inGrid(event)); return true;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TPlotTextDlg::OKBtnClick() {
  ToModel();
  // A refusal sends the user back to the size field and keeps the dialog open with its entries
  // intact.
  if (!model_.Ok()) {
    size_->setFocus();
    size_->selectAll();
    return;
  }
  accept();
}

void TPlotTextDlg::ApplyBtnClick() {
  ToModel();
  if (!model_.Apply()) {
    // Apply can fail for other reasons than the size; the focus then stays where it is.
    if (model_.SizeRefused) {
      size_->setFocus();
      size_->selectAll();
    }
    return;
  }
  // The legend choice goes back to entry 0 without running redraw. The dialog stays open after
  // Apply, and the next ToModel will read 0.
  loading_ = true;
  legend_->setCurrentIndex(0);
  loading_ = false;
  // The callback is optional; it lets the owner redraw while the dialog is still open.
  if (Repaint) Repaint();
  PaintTextPaint();
  text_->setFocus();
  // With the whole text selected, typing at once replaces it.
  text_->selectAll();
}

void TPlotTextDlg::DeleteBtnClick() {
  model_.Delete();
  // A deletion also closes the dialog as accepted.
  accept();
}

void TPlotTextDlg::CancelBtnClick() { reject(); }

// Escape and the window's close button end in reject() as well, so overriding it makes sure that
// the model's Cancel runs on those ways out too, not only for the Cancel button.
void TPlotTextDlg::reject() {
  model_.Cancel();
  QDialog::reject();
}

}  // namespace voq
