/*
 * Edits the arrow, colour, type and end points of a line, with the values held in the fields of
 * model_. The constructor lays out the controls, loads them from those fields and only then
 * connects the signals, so loading writes nothing back. Arrow size, double arrow and colour reach
 * the model as they change, because the samples are drawn from it; the other values are read when
 * OK is pressed. OK then has the model apply them, and a refused position keeps the dialog open.
 * Delete also goes through the model, while Cancel closes without applying.
 */
#include "plots/qt/plot_line_dlg.h"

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
#include <QSlider>
#include <QVBoxLayout>

#include "core/messages.h"
#include "output/palette.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_box_dlg.h"
#include "qtbase/color_dialog.h"
#include "qtbase/qt_canvas.h"
#include "session/session_state.h"

namespace voq {

namespace {

// Only the low 24 bits carry the colour, and the mask drops whatever the signed value has above
// them: -1 becomes 0xFFFFFF, white.
QColor PlotLineColour(int32_t colourValue) {
  const TRgb rgb = ColorRefToRgb(static_cast<TColorRef>(colourValue) & 0xFFFFFF);
  return QColor(static_cast<int>(RedOf(rgb)), static_cast<int>(GreenOf(rgb)), static_cast<int>(BlueOf(rgb)));
}

constexpr int kPlotLineItemWidth = 90;
constexpr int kPlotLineItemHeight = 16;

}  // namespace

TPlotLineDlg::TPlotLineDlg(TPlotLineModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(QString::fromStdString(model.Caption()));
  setObjectName(QStringLiteral("TPlotLineDlg"));
  setProperty("HelpContext", kPlotLineHelpContext);
  // The program's colour dialog, on the custom colours the program named
  // (the document's).
  ChooseColor = ExecuteColorDialog;

  auto* arrowGroup = new QGroupBox(QStringLiteral("Arrow type"), this);
  image_ = new QLabel(arrowGroup);
  image_->setFixedSize(kArrowSampleWidth, kArrowSampleHeight);
  // A QLabel has no click signal, so its mouse presses are caught in eventFilter.
  image_->installEventFilter(this);
  auto* radios = new QVBoxLayout;
  radios->setSpacing(0);
  radios->setContentsMargins(0, 0, 0, 0);
  static const char* const kNames[] = {"PlainI", "FilledI", "OpenI", "SimpleI", "StickB"};
  for (int k = 0; k < 5; ++k) {
    // The buttons share one parent, which makes them exclusive. Their place in the array is the
    // ArrowType value, so the order of the names matters.
    arrows_[size_t(k)] = new QRadioButton(arrowGroup);
    arrows_[size_t(k)]->setObjectName(QString::fromLatin1(kNames[k]));
    arrows_[size_t(k)]->setFixedHeight(kArrowSampleSpacing);
    radios->addWidget(arrows_[size_t(k)]);
  }
  // Each button beside its sample line: rows of 22 pixels from the
  // picture's top.
  auto* arrowLayout = new QHBoxLayout(arrowGroup);
  arrowLayout->addLayout(radios);
  arrowLayout->addWidget(image_, 0, Qt::AlignTop);
  arrowLayout->setAlignment(radios, Qt::AlignTop);

  auto* lineGroup = new QGroupBox(QStringLiteral("Line"), this);
  color_ = new QPushButton(lineGroup);
  color_->setFixedSize(40, 22);
  lineBox_ = new QComboBox(lineGroup);
  lineBox_->setIconSize(QSize(kPlotLineItemWidth, kPlotLineItemHeight));
  // The visible text stays empty because PaintPanel draws each entry as an icon; the name is kept
  // as the item's user data. The entry's position is the LineTypeIndex.
  for (const char* name : {"Normal", "Thick", "Dotted"}) lineBox_->addItem(QString(), QString::fromLatin1(name));
  auto* lineLayout = new QGridLayout(lineGroup);
  lineLayout->addWidget(new QLabel(QStringLiteral("Color"), lineGroup), 0, 0);
  lineLayout->addWidget(color_, 0, 1);
  lineLayout->addWidget(new QLabel(QStringLiteral("Type"), lineGroup), 1, 0);
  lineLayout->addWidget(lineBox_, 1, 1);

  sizeBar_ = new QSlider(Qt::Horizontal, this);
  // QSlider holds its value within this range, so a stored size of 12 would show as 10, and OK
  // would then store 10.
  sizeBar_->setRange(1, 10);
  sizeBar_->setValue(3);
  moveable_ = new QCheckBox(QStringLiteral("Moveable"), this);
  double_ = new QCheckBox(QStringLiteral("Double arrow"), this);

  // Takes the edit pointers by reference, so one call creates both fields of a group and stores
  // them in the members passed in.
  const auto position = [this](const QString& title, QLineEdit*& x, QLineEdit*& y) {
    auto* group = new QGroupBox(title, this);
    x = new QLineEdit(group);
    y = new QLineEdit(group);
    x->setMaxLength(4);
    y->setMaxLength(4);
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("X"), group), 0, 0);
    g->addWidget(x, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Y"), group), 1, 0);
    g->addWidget(y, 1, 1);
    return group;
  };
  QGroupBox* startGroup = position(QStringLiteral("Start Position"), startX_, startY_);
  QGroupBox* endGroup = position(QStringLiteral("End Position"), endX_, endY_);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  delete_ = new QPushButton(QStringLiteral("Delete"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  align_ = new QPushButton(QStringLiteral("Allign"), this);
  align_->hide();

  auto* left = new QVBoxLayout;
  left->addWidget(arrowGroup);
  auto* right = new QVBoxLayout;
  right->addWidget(lineGroup);
  right->addWidget(new QLabel(QStringLiteral("Arrow Size"), this));
  right->addWidget(sizeBar_);
  right->addWidget(moveable_);
  right->addWidget(double_);
  right->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(right);
  auto* positions = new QHBoxLayout;
  positions->addWidget(startGroup);
  positions->addWidget(endGroup);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(delete_);
  buttons->addWidget(cancel_);
  buttons->addWidget(align_);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(positions);
  all->addLayout(buttons);

  // FormActivate: the model's fields into the controls.
  const TPlotLineFields& f = model_.fields;
  moveable_->setVisible(model_.MoveableShown());
  sizeBar_->setValue(f.ArrowSize);
  double_->setChecked(f.DoubleArrow);
  // A type outside 0 to 4 is shown as the nearest one, which keeps the array index in bounds.
  arrows_[size_t(std::clamp(f.ArrowType, 0, 4))]->setChecked(true);
  moveable_->setChecked(f.Moveable);
  lineBox_->setCurrentIndex(f.LineTypeIndex);
  startX_->setText(QString::fromStdString(f.StartX));
  startY_->setText(QString::fromStdString(f.StartY));
  endX_->setText(QString::fromStdString(f.EndX));
  endY_->setText(QString::fromStdString(f.EndY));
  // The whole group is switched, so its labels and edits are greyed together when the model does
  // not allow the position to be changed.
  startGroup->setEnabled(model_.PositionEnabled());
  endGroup->setEnabled(model_.PositionEnabled());
  PaintPanel();
  DrawArrowHeads();

  // The field is written before the redraw, because DrawArrowHeads reads the model and not the
  // slider.
  QObject::connect(sizeBar_, &QSlider::valueChanged, this, [this](int v) {
    model_.fields.ArrowSize = v;
    DrawArrowHeads();
  });
  QObject::connect(double_, &QCheckBox::toggled, this, [this](bool on) {
    model_.fields.DoubleArrow = on;
    DrawArrowHeads();
  });
  QObject::connect(color_, &QPushButton::clicked, this, [this] { LineColorBoxClick(); });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  QObject::connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  adjustSize();
  // Paired with the call in the destructor: the dialog counts as open for as long as the object
  // exists, whether or not it is visible.
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(true);
}

TPlotLineDlg::~TPlotLineDlg() {
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(false);
}

void TPlotLineDlg::PaintPanel() {
  // The swatch leaves a margin inside the fixed 40 by 22 button, which makes it 32 by 14.
  QPixmap swatch(color_->size() - QSize(8, 8));
  swatch.fill(PlotLineColour(model_.fields.Color));
  color_->setIcon(QIcon(swatch));
  color_->setIconSize(swatch.size());
  for (int k = 0; k < lineBox_->count(); ++k) {
    QImage image(kPlotLineItemWidth, kPlotLineItemHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is filled before the sample line is
    // drawn.
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is turned into a pixmap; a QImage should
      // not be converted while it is still being painted on.
      QPainter painter(&image);
      QtCanvas canvas(painter);
      DrawLineTypeItem(canvas, TRect{0, 0, kPlotLineItemWidth, kPlotLineItemHeight}, k, model_.fields.Color);
    }
    lineBox_->setItemIcon(k, QIcon(QPixmap::fromImage(image)));
  }
}

void TPlotLineDlg::DrawArrowHeads() {
  samples_ = QImage(kArrowSampleWidth, kArrowSampleHeight, QImage::Format_RGB32);
  {
    QPainter painter(&samples_);
    QtCanvas canvas(painter);
    // The voq:: prefix is needed: without it the name would find this method, which takes no
    // arguments.
    voq::DrawArrowHeads(canvas, model_.fields.ArrowSize, model_.fields.DoubleArrow);
  }
  image_->setPixmap(QPixmap::fromImage(samples_));
}

bool TPlotLineDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image_ && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Checking the button unchecks the others but leaves the model alone; OKBtnClick reads the
    // choice later. The row function must return 0 to 4, as its result is used as an index.
    arrows_[size_t(ArrowTypeAtRow(static_cast<int32_t>(mouse->position().y())))]->setChecked(true);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TPlotLineDlg::LineColorBoxClick() {
  uint32_t chosen = 0;
  // With no chooser set, or when it returns false, the colour stays as it was.
  if (!ChooseColor || !ChooseColor(this, static_cast<uint32_t>(model_.fields.Color), chosen)) return;
  model_.fields.Color = static_cast<int32_t>(chosen);
  // The line type samples are drawn in the chosen colour too, so they are redrawn along with the
  // swatch. The arrow samples do not take the colour and are left alone.
  PaintPanel();
}

void TPlotLineDlg::OKBtnClick() {
  // All controls go into the model before Apply runs, so after a refusal its fields hold what was
  // typed, not the earlier values.
  TPlotLineFields& f = model_.fields;
  for (int k = 0; k < 5; ++k)
    if (arrows_[size_t(k)]->isChecked()) f.ArrowType = k;
  f.ArrowSize = sizeBar_->value();
  f.DoubleArrow = double_->isChecked();
  // A combo box with no current entry reports -1, which is stored as 0, the first type.
  f.LineTypeIndex = std::max(0, lineBox_->currentIndex());
  f.Moveable = moveable_->isChecked();
  f.StartX = startX_->text().toStdString();
  f.StartY = startY_->text().toStdString();
  f.EndX = endX_->text().toStdString();
  f.EndY = endY_->text().toStdString();
  QLineEdit* refused = nullptr;
  // Apply names the position field it could not accept, or None; the switch turns that into the
  // edit to return to.
  switch (model_.Apply()) {
    case TPlotLineField::None: break;
    case TPlotLineField::StartX: refused = startX_; break;
    case TPlotLineField::StartY: refused = startY_; break;
    case TPlotLineField::EndX: refused = endX_; break;
    case TPlotLineField::EndY: refused = endY_; break;
  }
  if (refused != nullptr) {
    // Not a whole number: a beep and the field, the dialog stays open.
    ThrottledBeep();
    refused->setFocus();
    refused->selectAll();
    return;
  }
  accept();
}

void TPlotLineDlg::DeleteClick() {
  // The dialog closes as accepted here as well, so its result alone does not tell a deletion from
  // an OK.
  model_.DeleteSelected();
  accept();
}

}  // namespace voq
