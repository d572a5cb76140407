/*
 * Shows the fields of a TPlotBoxModel in widgets and draws a preview of the result. FromModel
 * copies the fields into the widgets; after that the slider, the lists, Transparent and the colour
 * panels write each change straight to model_.fields and redraw, while position, size and Locked
 * are read only in OKBtnClick. Apply is called only on OK, so Cancel leaves the edited fields in
 * the model but does not apply them. loading_ is the shared guard: while it is set, widget signals
 * caused by the code itself are not taken for user edits.
 */
#include "plots/qt/plot_box_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/color_dialog.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

// Only the low 24 bits take part, so a flag in the top byte or a negative value cannot disturb the
// colour: -1 becomes 0xFFFFFF before the conversion.
QColor PlotBoxColour(int32_t colourValue) {
  const TRgb rgb = ColorRefToRgb(static_cast<TColorRef>(colourValue) & 0xFFFFFF);
  return QColor(static_cast<int>(RedOf(rgb)), static_cast<int>(GreenOf(rgb)), static_cast<int>(BlueOf(rgb)));
}

// The palette is read on each call, so the next redraw of the preview picks up a changed button
// colour.
TRgb ButtonFace(const QWidget* w) {
  const QColor c = w->palette().color(QPalette::Button);
  return MakeRgb(static_cast<uint32_t>(c.red()), static_cast<uint32_t>(c.green()), static_cast<uint32_t>(c.blue()));
}

// The size in pixels of a list picture. The lists' icon size and the images of FillListIcons both
// use it; if they differed, Qt would shrink the pictures or leave space around them.
constexpr int kPlotBoxItemWidth = 90;
constexpr int kPlotBoxItemHeight = 16;

}  // namespace

// Builds the widgets, then connects the handlers, then loads the model. The model is held by
// reference and not owned; the widgets belong to their Qt parents and are freed with the dialog.
TPlotBoxDlg::TPlotBoxDlg(TPlotBoxModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(ToQt(model.Caption()));
  setObjectName(QStringLiteral("TPlotBoxDlg"));
  setProperty("HelpContext", kPlotBoxHelpContext);
  // The program's colour dialog, on the custom colours the program named
  // (the document's).
  ChooseColor = ExecuteColorDialog;

  type_ = new QGroupBox(QStringLiteral("Type"), this);
  image_ = new QLabel(type_);
  // The height is only a starting value: FromModel replaces it with the model's PreviewHeight, so
  // that the label fits the image drawn by DrawFacsimile.
  image_->setFixedSize(kPlotBoxPreviewWidth, 80);
  image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  curveBar_ = new QSlider(Qt::Horizontal, type_);
  curveBar_->setRange(0, 100);
  curveBar_->setValue(2);
  auto* typeLayout = new QHBoxLayout(type_);
  typeLayout->addWidget(image_);
  typeLayout->addWidget(curveBar_, 1);

  line_ = new QGroupBox(QStringLiteral("Line"), this);
  lineColor_ = new QPushButton(line_);
  lineColor_->setFixedSize(40, 22);
  lineBox_ = new QComboBox(line_);
  lineBox_->setIconSize(QSize(kPlotBoxItemWidth, kPlotBoxItemHeight));
  // The first item added to an empty combo box becomes current and emits currentIndexChanged. No
  // handler is connected yet, so filling the lists does not overwrite the model's choice.
  for (const std::string& name : LineTypeNames()) lineBox_->addItem(QString(), ToQt(name));
  auto* lineLayout = new QGridLayout(line_);
  lineLayout->addWidget(new QLabel(QStringLiteral("Color"), line_), 0, 0);
  lineLayout->addWidget(lineColor_, 0, 1);
  lineLayout->addWidget(new QLabel(QStringLiteral("Type"), line_), 1, 0);
  lineLayout->addWidget(lineBox_, 1, 1);

  fill_ = new QGroupBox(QStringLiteral("Fill"), this);
  fillColor_ = new QPushButton(fill_);
  fillColor_->setFixedSize(40, 22);
  fillStyle_ = new QComboBox(fill_);
  fillStyle_->setIconSize(QSize(kPlotBoxItemWidth, kPlotBoxItemHeight));
  for (const std::string& name : FillStyleNames()) fillStyle_->addItem(QString(), ToQt(name));
  transparent_ = new QCheckBox(QStringLiteral("Transparent"), fill_);
  auto* fillLayout = new QGridLayout(fill_);
  fillLayout->addWidget(new QLabel(QStringLiteral("Color"), fill_), 0, 0);
  fillLayout->addWidget(fillColor_, 0, 1);
  fillLayout->addWidget(new QLabel(QStringLiteral("Type"), fill_), 1, 0);
  fillLayout->addWidget(fillStyle_, 1, 1);
  fillLayout->addWidget(transparent_, 2, 0, 1, 2);

  bounds_ = new QGroupBox(QStringLiteral("Location"), this);
  left_ = new QLineEdit(bounds_);
  top_ = new QLineEdit(bounds_);
  auto* boundsLayout = new QGridLayout(bounds_);
  boundsLayout->addWidget(new QLabel(QStringLiteral("Left"), bounds_), 0, 0);
  boundsLayout->addWidget(left_, 0, 1);
  boundsLayout->addWidget(new QLabel(QStringLiteral("Top"), bounds_), 1, 0);
  boundsLayout->addWidget(top_, 1, 1);
  size_ = new QGroupBox(QStringLiteral("Size"), this);
  width_ = new QLineEdit(size_);
  height_ = new QLineEdit(size_);
  auto* sizeLayout = new QGridLayout(size_);
  sizeLayout->addWidget(new QLabel(QStringLiteral("Width"), size_), 0, 0);
  sizeLayout->addWidget(width_, 0, 1);
  sizeLayout->addWidget(new QLabel(QStringLiteral("Height"), size_), 1, 0);
  sizeLayout->addWidget(height_, 1, 1);
  locked_ = new QCheckBox(QStringLiteral("Locked"), this);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  delete_ = new QPushButton(QStringLiteral("Delete"), this);
  align_ = new QPushButton(QStringLiteral("Align"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(delete_);
  buttons->addWidget(align_);

  auto* leftColumn = new QVBoxLayout;
  leftColumn->addWidget(type_);
  leftColumn->addWidget(line_);
  leftColumn->addWidget(fill_);
  leftColumn->addStretch(1);
  auto* rightColumn = new QVBoxLayout;
  rightColumn->addWidget(bounds_);
  rightColumn->addWidget(size_);
  rightColumn->addWidget(locked_);
  rightColumn->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(leftColumn);
  columns->addLayout(rightColumn);
  auto* all = new QVBoxLayout(this);
  all->addLayout(columns);
  all->addLayout(buttons);

  QObject::connect(curveBar_, &QSlider::valueChanged, this, [this](int v) {
    if (loading_) return;
    model_.fields.CurveBar = v;
    DrawFacsimile();
  });
  // An index of -1 means that no item is current, and it must not reach the model as a line type.
  QObject::connect(lineBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (loading_ || i < 0) return;
    model_.fields.LineTypeIndex = i;
    DrawFacsimile();
  });
  // The choice goes through FillStyleChosen instead of a plain assignment, and the fill panel is
  // repainted from the model afterwards, since the fill colour is read back from the fields. The
  // icons are redrawn because the chosen fill style is one of the inputs of each item's picture.
  QObject::connect(fillStyle_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (loading_ || i < 0) return;
    model_.FillStyleChosen(i);
    PaintPanel(fillColor_, model_.fields.FillColor);
    FillListIcons();
    DrawFacsimile();
  });
  QObject::connect(transparent_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    model_.fields.Transparent = on;
    DrawFacsimile();
  });
  QObject::connect(lineColor_, &QPushButton::clicked, this, [this] { LineColorBoxClick(); });
  QObject::connect(fillColor_, &QPushButton::clicked, this, [this] { FillColorBoxClick(); });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });

  FromModel();
  // Reported once the widgets are loaded. The destructor reports the opposite, so the dialog
  // counts as open for as long as the object lives, not just while it is visible.
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(true);
}

TPlotBoxDlg::~TPlotBoxDlg() {
  if (PlotViewState.Seams.DialogOpenChanged != nullptr) PlotViewState.Seams.DialogOpenChanged(false);
}

// Loads the widgets from the model under loading_. Without the guard, setting the fill list would
// run FillStyleChosen and could change fields that are still to be loaded. The pictures and the
// preview come last, because they are drawn from the fields and need no guard.
void TPlotBoxDlg::FromModel() {
  loading_ = true;
  const TPlotBoxFields& f = model_.fields;
  locked_->setVisible(model_.LockedShown());
  delete_->show();
  align_->hide();
  // Disabling a group also disables the edits in it, but OKBtnClick still reads them, so a locked
  // position goes back to the model as the text loaded here.
  const bool enabled = model_.LocationEnabled();
  bounds_->setEnabled(enabled);
  size_->setEnabled(enabled);
  left_->setText(ToQt(f.Left));
  top_->setText(ToQt(f.Top));
  width_->setText(ToQt(f.Width));
  height_->setText(ToQt(f.Height));
  locked_->setChecked(f.Locked);
  PaintPanel(lineColor_, f.LineColor);
  lineBox_->setCurrentIndex(f.LineTypeIndex);
  PaintPanel(fillColor_, f.FillColor);
  fillStyle_->setCurrentIndex(f.FillStyle);
  transparent_->setChecked(f.Transparent);
  curveBar_->setValue(f.CurveBar);
  // Pictures and formatted text have no outline or fill of their own.
  type_->setVisible(model_.StyleGroupsShown());
  line_->setVisible(model_.StyleGroupsShown());
  fill_->setVisible(model_.StyleGroupsShown());
  curveBar_->setVisible(model_.CornerBarShown());
  image_->setFixedHeight(model_.PreviewHeight());
  loading_ = false;
  FillListIcons();
  DrawFacsimile();
  // Needed after the groups are shown or hidden, so that the dialog takes the size of what is left
  // visible.
  adjustSize();
}

// The swatch is 8 pixels smaller than the button each way, which leaves the button's frame
// visible: a 40 by 22 button gets a 32 by 14 swatch.
void TPlotBoxDlg::PaintPanel(QPushButton* panel, int32_t colour) {
  QPixmap swatch(panel->size() - QSize(8, 8));
  swatch.fill(PlotBoxColour(colour));
  panel->setIcon(QIcon(swatch));
  panel->setIconSize(swatch.size());
}

// Redraws the picture of every item in both lists, as each one depends on the current line or fill
// colour. Call it after any change of LineColor, FillColor or FillStyle, or the lists show the old
// state.
void TPlotBoxDlg::FillListIcons() {
  const auto icon = [](const std::function<void(Canvas&, const TRect&)>& draw) {
    QImage image(kPlotBoxItemWidth, kPlotBoxItemHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    TCanvasFont font;
    font.Face = "MS Sans Serif";
    font.Height = 12;
    canvas.SetFont(font);
    draw(canvas, TRect{0, 0, kPlotBoxItemWidth, kPlotBoxItemHeight});
    // The painter must be finished before the image is copied into a pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
  };
  const TPlotBoxFields& f = model_.fields;
  for (int k = 0; k < lineBox_->count(); ++k)
    lineBox_->setItemIcon(k, icon([&](Canvas& c, const TRect& r) { DrawLineTypeItem(c, r, k, f.LineColor); }));
  for (int k = 0; k < fillStyle_->count(); ++k)
    fillStyle_->setItemIcon(k, icon([&](Canvas& c, const TRect& r) {
                              DrawFillStyleItem(c, r, k, f.FillColor, k == f.FillStyle);
                            }));
}

void TPlotBoxDlg::DrawFacsimile() {
  facsimile_ = QImage(kPlotBoxPreviewWidth, model_.PreviewHeight(), QImage::Format_RGB32);
  {
    // The inner block ends the painter before facsimile_ is turned into a pixmap. The image itself
    // is kept for Facsimile().
    QPainter painter(&facsimile_);
    QtCanvas canvas(painter);
    model_.DrawFacsimile(canvas, ButtonFace(this));
  }
  image_->setPixmap(QPixmap::fromImage(facsimile_));
}

void TPlotBoxDlg::LineColorBoxClick() {
  uint32_t chosen = 0;
  // An empty ChooseColor or a cancelled choice returns here with the model and the widgets
  // unchanged.
  if (!ChooseColor || !ChooseColor(this, static_cast<uint32_t>(model_.fields.LineColor), chosen)) return;
  model_.fields.LineColor = static_cast<int32_t>(chosen);
  PaintPanel(lineColor_, model_.fields.LineColor);
  FillListIcons();
  DrawFacsimile();
}

void TPlotBoxDlg::FillColorBoxClick() {
  uint32_t chosen = 0;
  if (!ChooseColor || !ChooseColor(this, static_cast<uint32_t>(model_.fields.FillColor), chosen)) return;
  model_.FillColorChosen(static_cast<int32_t>(chosen));
  // FillColorChosen may leave another fill style in the fields, so the list is set from them
  // again. The guard keeps that from calling FillStyleChosen as if the user had picked the style.
  loading_ = true;
  fillStyle_->setCurrentIndex(model_.fields.FillStyle);
  loading_ = false;
  PaintPanel(fillColor_, model_.fields.FillColor);
  FillListIcons();
  DrawFacsimile();
}

// Position and size are passed on as typed; Apply judges them and fills the message when it
// refuses. On success the dialog closes as accepted.
void TPlotBoxDlg::OKBtnClick() {
  TPlotBoxFields& f = model_.fields;
  f.Left = FromQt(left_->text());
  f.Top = FromQt(top_->text());
  f.Width = FromQt(width_->text());
  f.Height = FromQt(height_->text());
  f.Locked = locked_->isChecked();
  f.Transparent = transparent_->isChecked();
  std::string message;
  if (!model_.Apply(message)) {
    // The dialog stays open; the fields before the bad one are applied.
    Platform().ShowAlertBox(message, kAlertErrorOk, 0);
    return;
  }
  accept();
}

// Closes with the same accepted result as OK, so the result code alone does not tell a deletion
// from an edit. Pending text in the edits is dropped, since Apply is not called.
void TPlotBoxDlg::DeleteClick() {
  model_.DeleteSelected();
  accept();
}

}  // namespace voq
