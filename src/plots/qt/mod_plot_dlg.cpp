/*
 * Shows a plot's curves, line styles, border, grid and tick settings in a dialog whose state lives
 * in the model. ShowModel copies model_.Controls into the widgets and ReadControls copies the
 * widgets back; Apply, OK, Delete and Data read the controls first, let the model act, and refill
 * the widgets if the dialog goes on. The optional Repaint callback is called after such steps so
 * that the plot follows. settled_ records that the dialog's outcome is decided, so the model's
 * cancel step runs at most once and not after a successful OK.
 */
#include "plots/qt/mod_plot_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/messages.h"
#include "output/drawing.h"
#include "output/palette.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_curves.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_view_state.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

// Used both for the painted images and for the icon size of the lists, so samples are shown
// unscaled. Changing one use without the other would make Qt fit the icons to a different size.
constexpr int kModPlotItemWidth = 90;
constexpr int kModPlotItemHeight = 18;

// Paints one list entry by handing the caller's function a canvas over a white image. The inner
// block ends the painter before the image is turned into a pixmap, so nothing is still drawing on
// it then.
QIcon ItemIcon(const std::function<void(Canvas&, const TRect&)>& draw) {
  QImage image(kModPlotItemWidth, kModPlotItemHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    draw(canvas, TRect{0, 0, kModPlotItemWidth, kModPlotItemHeight});
  }
  return QIcon(QPixmap::fromImage(image));
}

QComboBox* IconList(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setIconSize(QSize(kModPlotItemWidth, kModPlotItemHeight));
  return box;
}

// Colour items: the palette colour framed in white.
void FillColourList(QComboBox* box) {
  // An entry's position is its palette index, which ReadControls stores directly. The white frame
  // is drawn after the fill, which would otherwise cover it.
  for (int k = 0; k < 16; ++k)
    box->addItem(ItemIcon([k](Canvas& c, const TRect& r) {
                   c.FillRect(r, PaletteColorRGB(k));
                   c.FrameRect(r, MakeRgb(255, 255, 255));
                 }),
                 QString());
}

// Two solid samples of width 1 and 2, or a solid and a dotted one.
void FillTwoLineList(QComboBox* box, bool dotted) {
  for (int k = 0; k < 2; ++k)
    box->addItem(ItemIcon([k, dotted](Canvas& c, const TRect& r) {
                   const int y = (r.Top + r.Bottom) / 2;
                   // Undotted, the width is k + 1, so the entries are 1 and 2 wide. Dotted, both
                   // are 1 wide and only the second uses dots. In an 18 high item the line lies at
                   // y = 9 and runs from x = 4 to 86.
                   c.SetPen(MakeRgb(0, 0, 0), dotted ? 1 : k + 1,
                            dotted && k == 1 ? TPenStyle::Dot : TPenStyle::Solid);
                   c.MoveTo(r.Left + 4, y);
                   c.LineTo(r.Right - 4, y);
                 }),
                 QString());
}

}  // namespace

// Keeps references to the model and the recorder pointer without owning them, so the model must
// outlive the dialog. The signals are connected after all widgets exist, and ShowModel fills them
// last.
TModPlot::TModPlot(TModPlotModel& model, MacroRecorder* recorder, QWidget* parent)
    : QDialog(parent), model_(model), recorder_(recorder) {
  setObjectName(QStringLiteral("TModPlot"));
  setProperty("HelpContext", kModPlotHelpContext);
  setWindowTitle(ToQt(model.Caption));

  title_ = new QLineEdit(this);
  // The limit also cuts text set by the program, so a title longer than 80 characters is shown,
  // and later read back, shortened.
  title_->setMaxLength(80);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumSize(300, 90);
  delete_ = new QPushButton(QStringLiteral("Delete"), this);

  plotLine_ = new QGroupBox(QStringLiteral("Plot line"), this);
  line_ = IconList(plotLine_);
  // Entries 0 to 6 are the line types themselves; ShowModel clamps to the same range, so a new
  // type needs both places changed.
  for (int k = 0; k <= 6; ++k)
    line_->addItem(ItemIcon([k](Canvas& c, const TRect& r) { DrawStyleSample(c, k, r, true, 0); }), QString());
  color_ = IconList(plotLine_);
  FillColourList(color_);
  auto* symbolGroup = new QGroupBox(QStringLiteral("Symbol"), plotLine_);
  symbol_ = IconList(symbolGroup);
  // Only the 22 places are made here. Their pictures depend on the chosen colour and size, so
  // RefreshSymbolIcons draws them later.
  for (int k = 0; k <= 21; ++k) symbol_->addItem(QString());
  size_ = new QSlider(Qt::Horizontal, symbolGroup);
  size_->setRange(4, 18);
  size_->setValue(6);
  step_ = new QSpinBox(symbolGroup);
  // A provisional range; ShowModel replaces the upper end with the limit for the current curve.
  step_->setRange(1, 999);
  auto* symbolLayout = new QGridLayout(symbolGroup);
  symbolLayout->addWidget(symbol_, 0, 0, 1, 3);
  symbolLayout->addWidget(new QLabel(QStringLiteral("Size"), symbolGroup), 1, 0);
  symbolLayout->addWidget(size_, 1, 1, 1, 2);
  symbolLayout->addWidget(new QLabel(QStringLiteral("Show every"), symbolGroup), 2, 0);
  symbolLayout->addWidget(step_, 2, 1);
  symbolLayout->addWidget(new QLabel(QStringLiteral("points"), symbolGroup), 2, 2);
  smooth_ = new QCheckBox(QStringLiteral("Spline fit"), plotLine_);
  autoUpdate_ = new QCheckBox(QStringLiteral("Automatic update"), plotLine_);
  data_ = new QPushButton(QStringLiteral("Data"), plotLine_);
  auto* lineLayout = new QGridLayout(plotLine_);
  lineLayout->addWidget(line_, 0, 0);
  lineLayout->addWidget(color_, 0, 1);
  lineLayout->addWidget(symbolGroup, 1, 0, 1, 2);
  lineLayout->addWidget(smooth_, 2, 0);
  lineLayout->addWidget(autoUpdate_, 3, 0);
  lineLayout->addWidget(data_, 3, 1);

  // X1 and X2 have their own group box as parent, and so do Y1 and Y2. Qt makes sibling radio
  // buttons exclusive, so each pair holds its own choice.
  xAxis_ = new QGroupBox(QStringLiteral("X-axis"), this);
  x1_ = new QRadioButton(QStringLiteral("X1"), xAxis_);
  x2_ = new QRadioButton(QStringLiteral("X2"), xAxis_);
  auto* xl = new QHBoxLayout(xAxis_);
  xl->addWidget(x1_);
  xl->addWidget(x2_);
  yAxis_ = new QGroupBox(QStringLiteral("Y-axis"), this);
  y1_ = new QRadioButton(QStringLiteral("Y1"), yAxis_);
  y2_ = new QRadioButton(QStringLiteral("Y2"), yAxis_);
  auto* yl = new QHBoxLayout(yAxis_);
  yl->addWidget(y1_);
  yl->addWidget(y2_);
  errorBars_ = new QGroupBox(QStringLiteral("Error bars"), this);
  xBars_ = new QCheckBox(QStringLiteral("X-axis"), errorBars_);
  yBars_ = new QCheckBox(QStringLiteral("Y-axis"), errorBars_);
  auto* el = new QHBoxLayout(errorBars_);
  el->addWidget(xBars_);
  el->addWidget(yBars_);
  exchange_ = new QCheckBox(QStringLiteral("Exchange X and Y"), this);

  auto* border = new QGroupBox(QStringLiteral("Border"), this);
  borderLine_ = IconList(border);
  FillTwoLineList(borderLine_, false);
  borderColor_ = IconList(border);
  FillColourList(borderColor_);
  width_ = new QLineEdit(border);
  height_ = new QLineEdit(border);
  const QString unit = ToQt(model.UnitLabel);
  auto* bl = new QGridLayout(border);
  bl->addWidget(borderLine_, 0, 0, 1, 3);
  bl->addWidget(borderColor_, 1, 0, 1, 3);
  bl->addWidget(new QLabel(QStringLiteral("Width"), border), 2, 0);
  bl->addWidget(width_, 2, 1);
  bl->addWidget(new QLabel(unit, border), 2, 2);
  bl->addWidget(new QLabel(QStringLiteral("Height"), border), 3, 0);
  bl->addWidget(height_, 3, 1);
  bl->addWidget(new QLabel(unit, border), 3, 2);

  auto* grid = new QGroupBox(QStringLiteral("Grid lines"), this);
  gridLine_ = IconList(grid);
  FillTwoLineList(gridLine_, true);
  gridColor_ = IconList(grid);
  FillColourList(gridColor_);
  auto* gl = new QVBoxLayout(grid);
  gl->addWidget(gridLine_);
  gl->addWidget(gridColor_);

  auto* ticks = new QGroupBox(QStringLiteral("Tick Size"), this);
  major_ = new QSpinBox(ticks);
  minor_ = new QSpinBox(ticks);
  major_->setRange(0, 99);
  minor_->setRange(0, 99);
  auto* tl = new QGridLayout(ticks);
  tl->addWidget(new QLabel(QStringLiteral("Major"), ticks), 0, 0);
  tl->addWidget(major_, 0, 1);
  tl->addWidget(new QLabel(QStringLiteral("Minor"), ticks), 1, 0);
  tl->addWidget(minor_, 1, 1);
  white_ = new QCheckBox(QStringLiteral("White background"), this);
  legend_ = new QCheckBox(QStringLiteral("Include legend"), this);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  apply_ = new QPushButton(QStringLiteral("Apply"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);

  auto* left = new QVBoxLayout;
  left->addWidget(title_);
  left->addWidget(list_, 1);
  left->addWidget(delete_, 0, Qt::AlignLeft);
  auto* axes = new QHBoxLayout;
  axes->addWidget(xAxis_);
  axes->addWidget(yAxis_);
  axes->addWidget(errorBars_);
  left->addLayout(axes);
  left->addWidget(exchange_);
  left->addWidget(plotLine_);
  auto* right = new QVBoxLayout;
  right->addWidget(border);
  right->addWidget(grid);
  right->addWidget(ticks);
  right->addWidget(white_);
  right->addWidget(legend_);
  right->addStretch(1);
  right->addWidget(ok_);
  right->addWidget(apply_);
  right->addWidget(cancel_);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(right);

  // This fires for changes made by code as well as by the user, which is why ShowModel blocks the
  // list's signals while it rebuilds the list.
  QObject::connect(list_, &QListWidget::itemSelectionChanged, this, [this] { PlotListBoxClick(); });
  QObject::connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  QObject::connect(apply_, &QPushButton::clicked, this, [this] { ApplyClick(); });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  QObject::connect(autoUpdate_, &QCheckBox::toggled, this, [this](bool on) { data_->setEnabled(on); });
  QObject::connect(symbol_, &QComboBox::currentIndexChanged, this, [this](int k) {
    // Entry 0 is no symbol, 1 to 15 are symbols with a size, and 16 to 21 are bar fills. Entry 5
    // enables size and step; entry 18 enables only the step and sets the line type to 0.
    size_->setEnabled(k > 0 && k < 16);
    step_->setEnabled(k > 0);
    // A bar fill has no connecting line.
    if (k >= 16) line_->setCurrentIndex(0);
  });
  QObject::connect(size_, &QSlider::valueChanged, this, [this] { RefreshSymbolIcons(); });
  QObject::connect(color_, &QComboBox::currentIndexChanged, this, [this] { RefreshSymbolIcons(); });
  // The legend choice goes straight into the working copy as 1 or 0 when the box toggles, not
  // through Controls, so ReadControls leaves it out.
  QObject::connect(legend_, &QCheckBox::toggled, this,
                   [](bool on) { PlotsState.PlotWorkingCopy.Axes.BandLegend = on ? 1 : 0; });
  QObject::connect(data_, &QPushButton::clicked, this, [this] { HotWirePropsBClick(); });

  ShowModel();
}

void TModPlot::RefreshSymbolIcons() {
  // The current index is -1 when nothing is chosen, which would not be a palette index, so it is
  // raised to 0.
  const int colour = std::max(color_->currentIndex(), 0);
  const int size = size_->value();
  symbol_->setItemText(0, QStringLiteral("None"));
  for (int k = 1; k <= 21; ++k)
    symbol_->setItemIcon(k, ItemIcon([k, colour, size](Canvas& c, const TRect& r) {
                           if (k < 16) {
                             // Symbols are centred in the 90 by 18 item, at 45, 9, in the chosen
                             // colour. The bar fills below are passed colour 0 instead, so the
                             // colour list does not affect them.
                             DrawPlotSymbol(c, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, k, r, 0, size, colour);
                           } else {
                             // Bar fills: a swatch 4 pixels in from the sides and 2 from top and bottom.
                             const TRect inner{r.Left + 4, r.Top + 2, r.Right - 4, r.Bottom - 2};
                             DrawPlotSymbol(c, (r.Left + r.Right) / 2, inner.Top, k, inner, 0, size, 0);
                           }
                         }));
}

void TModPlot::ShowModel() {
  const TModPlotControls& k = model_.Controls;
  // Clearing and reselecting would emit itemSelectionChanged, which leads through PlotListBoxClick
  // back into ShowModel. The blocker lasts until this method returns.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const std::string& item : model_.Items) list_->addItem(ToQt(item));
  // Selected may be shorter than the list; rows beyond its end are left unselected.
  for (int i = 0; i < list_->count(); ++i)
    list_->item(i)->setSelected(i < int(model_.Selected.size()) && model_.Selected[size_t(i)]);
  // NoUpdate moves the focus without touching the selection just restored. A focus of -1 or beyond
  // the last row is skipped.
  if (model_.FocusedItem >= 0 && model_.FocusedItem < list_->count())
    list_->setCurrentRow(model_.FocusedItem, QItemSelectionModel::NoUpdate);
  title_->setText(ToQt(k.Title));
  plotLine_->setVisible(k.PlotLineShown);
  legend_->setVisible(k.IncludeLegendShown);
  legend_->setChecked(k.IncludeLegend);
  exchange_->setVisible(k.ExchangeShown && k.PlotLineShown);
  exchange_->setChecked(k.ExchangeXY);
  line_->setCurrentIndex(std::clamp<int>(k.LineType, 0, 6));
  color_->setCurrentIndex(std::clamp<int>(k.Color, 0, 15));
  // A size below 4 is shown as 6, the slider's starting value, and one above 18 stops at 18. The
  // next ReadControls stores the shown value, so a size of 0 becomes 6.
  size_->setValue(k.SymbolSize < 4 ? 6 : k.SymbolSize);
  // Showing every n-th point stops below the point count.
  step_->setRange(1, std::max<int>(k.SymbolStepMax, 1));
  // The range must be set first, because setValue clamps to the current one: with an old limit of
  // 10, a step of 50 would be cut to 10 even if the new curve allows it.
  step_->setValue(std::max<int>(k.SymbolStep, 1));
  symbol_->setCurrentIndex(std::clamp<int>(k.Symbol, 0, 21));
  // The colour and size handlers redraw the icons only when a value changes. This call makes sure
  // they are also drawn the first time, when nothing may have changed.
  RefreshSymbolIcons();
  smooth_->setEnabled(k.SmoothEnabled);
  smooth_->setChecked(k.Smooth);
  autoUpdate_->setEnabled(k.AutoUpdateEnabled);
  autoUpdate_->setChecked(k.AutoUpdate);
  // Comes after the Automatic update box is set, because that box's handler also enables or
  // disables the button and the last write wins.
  data_->setEnabled(k.AutoUpdateEnabled && k.DataEnabled);
  x1_->setEnabled(k.X1Enabled);
  x2_->setEnabled(k.X2Enabled);
  y1_->setEnabled(k.Y1Enabled);
  y2_->setEnabled(k.Y2Enabled);
  (k.XAxis == 2 ? x2_ : x1_)->setChecked(true);
  (k.YAxis == 2 ? y2_ : y1_)->setChecked(true);
  xBars_->setEnabled(k.XErrorBarsEnabled);
  yBars_->setEnabled(k.YErrorBarsEnabled);
  xBars_->setChecked(k.XErrorBars);
  yBars_->setChecked(k.YErrorBars);
  // Several curves at once: their axes and error bars are left alone.
  const bool several = model_.SelectedCount() >= 2;
  // Disabling a group greys its children without losing their own state. When the group is enabled
  // again, an axis button disabled above stays disabled.
  for (QGroupBox* g : {xAxis_, yAxis_, errorBars_}) g->setEnabled(!several);
  // With curves in the list, OK needs at least one selected. An empty list still allows OK, so
  // that the border, grid and title can be changed.
  ok_->setEnabled(model_.SelectedCount() >= 1 || model_.Items.empty());
  width_->setText(ToQt(k.Width));
  height_->setText(ToQt(k.Height));
  borderLine_->setCurrentIndex(k.ThickBorder ? 1 : 0);
  borderColor_->setCurrentIndex(std::clamp<int>(k.BorderColor, 0, 15));
  gridLine_->setCurrentIndex(k.GridLineType == 1 ? 1 : 0);
  gridColor_->setCurrentIndex(std::clamp<int>(k.GridColor, 0, 15));
  major_->setValue(k.MajorTickSize);
  minor_->setValue(k.MinorTickSize);
  white_->setChecked(k.WhiteBackground);
}

// Copies the widgets as they stand and checks nothing; width and height stay text until the model
// applies them. The list selection is not read here but reaches the model through
// PlotListBoxClick.
void TModPlot::ReadControls() {
  TModPlotControls& k = model_.Controls;
  k.Title = FromQt(title_->text());
  k.LineType = int16_t(line_->currentIndex());
  k.Color = int16_t(color_->currentIndex());
  k.Symbol = int16_t(symbol_->currentIndex());
  k.SymbolSize = int16_t(size_->value());
  k.SymbolStep = int16_t(step_->value());
  k.Smooth = smooth_->isChecked();
  k.AutoUpdate = autoUpdate_->isChecked();
  k.XAxis = x2_->isChecked() ? 2 : 1;
  k.YAxis = y2_->isChecked() ? 2 : 1;
  k.XErrorBars = xBars_->isChecked();
  k.YErrorBars = yBars_->isChecked();
  // A hidden Exchange box counts as off, whatever mark it still carries.
  k.ExchangeXY = exchange_->isVisible() && exchange_->isChecked();
  k.Width = FromQt(width_->text());
  k.Height = FromQt(height_->text());
  k.ThickBorder = borderLine_->currentIndex() == 1;
  k.BorderColor = int16_t(borderColor_->currentIndex());
  k.GridLineType = int16_t(gridLine_->currentIndex());
  k.GridColor = int16_t(gridColor_->currentIndex());
  k.MajorTickSize = int16_t(major_->value());
  k.MinorTickSize = int16_t(minor_->value());
  k.WhiteBackground = white_->isChecked();
}

// Passes the focused row and one flag per row to the model. The typed title is put back after
// SelectItems, so it survives a change of selection. Other edits that were not applied are not
// read, and ShowModel replaces them with what Controls then holds.
void TModPlot::PlotListBoxClick() {
  std::vector<bool> selected(size_t(list_->count()), false);
  for (int i = 0; i < list_->count(); ++i) selected[size_t(i)] = list_->item(i)->isSelected();
  const std::string title = FromQt(title_->text());
  model_.SelectItems(list_->currentRow(), selected);
  model_.Controls.Title = title;
  ShowModel();
}

void TModPlot::DeleteClick() {
  // Reading first keeps the user's other edits in Controls, so the ShowModel below does not wipe
  // them out on account of the delete.
  ReadControls();
  model_.DeleteClick();
  ShowModel();
  if (Repaint) Repaint();
}

// Only a refused width or height counts as a refusal. Every other result, kDataMissing included,
// returns false without a beep and is left to the caller.
bool TModPlot::Refused(TModPlotApply result) {
  QLineEdit* field = result == TModPlotApply::kWidthRefused    ? width_
                     : result == TModPlotApply::kHeightRefused ? height_
                                                               : nullptr;
  if (field == nullptr) return false;
  ThrottledBeep();
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
  return true;
}

void TModPlot::ApplyClick() {
  ReadControls();
  const TModPlotApply result = model_.ApplyChanges();
  // Repaints before testing for a refusal, so the plot shows whatever the model has already
  // changed. A refusal then returns without ShowModel, which leaves the rejected text selected for
  // correction.
  if (Repaint) Repaint();
  if (Refused(result)) return;
  model_.SetPlotLineInfo();
  ShowModel();
}

// Ends in one of three ways: a refused size keeps the dialog open at that field, missing data
// keeps it open with refilled controls, and otherwise the outcome is stored and the dialog
// accepted.
void TModPlot::OKBtnClick() {
  ReadControls();
  const TModPlotOk outcome = model_.OkBtnClick(recorder_);
  if (Refused(outcome.Apply)) {
    if (Repaint) Repaint();
    return;
  }
  if (outcome.Apply == TModPlotApply::kDataMissing) {
    // The relinked data is gone: the curve lost its automatic update and
    // the dialog stays open to show it.
    if (Repaint) Repaint();
    model_.SetPlotLineInfo();
    ShowModel();
    return;
  }
  outcome_ = outcome;
  // Set before accept so that a later reject cannot run the model's cancel step over accepted
  // changes.
  settled_ = true;
  accept();
}

void TModPlot::HotWirePropsBClick() {
  if (model_.Current == nullptr) return;
  // The controls keep what the user set while the link changes.
  ReadControls();
  THotWireLink link;
  const auto editCurveData = PlotViewState.Seams.EditCurveData;
  // The link is handed to the model only if an editor is installed and returns true. The refill
  // below runs either way and loses nothing, since the controls were read beforehand.
  if (editCurveData != nullptr && editCurveData(model_, this, link)) model_.DataDialogOk(link);
  ShowModel();
  if (Repaint) Repaint();
}

void TModPlot::CancelBtnClick() { reject(); }

// Qt also calls this for the Escape key and the window's close box, so the model's cancel step
// sits here and not in the button's handler. settled_ makes a second call skip it and just close
// the dialog.
void TModPlot::reject() {
  if (!settled_) {
    model_.CancelBtnClick();
    settled_ = true;
    if (Repaint) Repaint();
  }
  QDialog::reject();
}

}  // namespace voq
