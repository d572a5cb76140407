#include "plotcalc/qt/curve_fit_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/curve_fit_guess_dlg.h"
#include "plotcalc/qt/curve_fit_stats_dlg.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

QFont EquationFont(int pointSize) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// The memo of the user equation: Enter goes to the dialog's default
// button instead of breaking the line.
class TUserEqnMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->ignore();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

}  // namespace

TEquationBox::TEquationBox(TCurveFitDialogModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("PaintEqn"));
}

void TEquationBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  std::string text;
  bool red = false;
  if (!model_.EquationToDraw(text, red)) return;
  p.setPen(red ? QColor(255, 0, 0) : QColor(0, 0, 255));
  const int32_t h = QFontMetrics(EquationFont(10)).height();
  const auto advance = [](char c, int32_t size) {
    return int32_t(QFontMetrics(EquationFont(size)).horizontalAdvance(ToQt(std::string(1, c))));
  };
  for (const TEquationGlyph& g : LayoutEquationText(text, 0, width(), 0, h, advance)) {
    const QFont font = EquationFont(g.PointSize);
    p.setFont(font);
    p.drawText(g.X, g.Y + QFontMetrics(font).ascent(), ToQt(std::string(1, g.Char)));
  }
}

TOrderBox::TOrderBox(const TCurveFitDialogModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("PaintDIG"));
  setFixedSize(22, 20);
}

void TOrderBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawText(rect().adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(model_.SpinnerOrder));
}

TCurveFitDlg::TCurveFitDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCurveFitDlg"));
  setWindowTitle(QStringLiteral("Curve Fit Plotted Data"));
  setProperty("HelpContext", 72);

  auto* plotLabel = new QLabel(QStringLiteral("Plot"), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListBox"));
  list_->setFixedHeight(72);

  auto* group = new QGroupBox(QStringLiteral("Equation form"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  const char* const captions[5] = {"Polynomial order", "Exponential", "Power", "Logarithmic", "Enter/edit equation"};
  const char* const names[5] = {"PolyB", "ExpoB", "PowerB", "LogB", "UserB"};
  auto* formGrid = new QGridLayout(group);
  for (int i = 0; i < 5; ++i) {
    forms_[i] = new QRadioButton(QString::fromLatin1(captions[i]), group);
    forms_[i]->setObjectName(QString::fromLatin1(names[i]));
    forms_[i]->setProperty("Tag", 201 + i);
    formGrid->addWidget(forms_[i], i, 0);
  }
  order_ = new TOrderBox(model_, group);
  spinUp_ = new QToolButton(group);
  spinUp_->setObjectName(QStringLiteral("SpinDIGUp"));
  spinUp_->setArrowType(Qt::UpArrow);
  spinUp_->setFixedSize(16, 10);
  spinDown_ = new QToolButton(group);
  spinDown_->setObjectName(QStringLiteral("SpinDIGDown"));
  spinDown_->setArrowType(Qt::DownArrow);
  spinDown_->setFixedSize(16, 10);
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  spin->addWidget(spinUp_);
  spin->addWidget(spinDown_);
  auto* orderRow = new QHBoxLayout;
  orderRow->setSpacing(2);
  orderRow->addWidget(order_);
  orderRow->addLayout(spin);
  orderRow->addStretch();
  formGrid->addLayout(orderRow, 0, 1);

  auto* names2 = new QGridLayout;
  xName_ = new QLineEdit(this);
  xName_->setObjectName(QStringLiteral("XName"));
  yName_ = new QLineEdit(this);
  yName_->setObjectName(QStringLiteral("YName"));
  names2->addWidget(new QLabel(QStringLiteral("X-Name"), this), 0, 0);
  names2->addWidget(xName_, 0, 1);
  names2->addWidget(new QLabel(QStringLiteral("Y-Name"), this), 1, 0);
  names2->addWidget(yName_, 1, 1);
  legend_ = new QCheckBox(QStringLiteral("Place equation on plot"), this);
  legend_->setObjectName(QStringLiteral("LegendBox"));
  copy_ = new QCheckBox(QStringLiteral("Copy equation to Clipboard"), this);
  copy_->setObjectName(QStringLiteral("CopyBox"));
  auto* side = new QVBoxLayout;
  side->addLayout(names2);
  side->addWidget(legend_);
  side->addWidget(copy_);
  side->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(group);
  middle->addLayout(side);

  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  eqn_ = new TEquationBox(model_, bevel);
  eqn_->setMinimumSize(380, 44);
  userEqn_ = new TUserEqnMemo(bevel);
  userEqn_->setObjectName(QStringLiteral("UserEqn"));
  userEqn_->setMinimumHeight(44);
  userEqn_->setTabChangesFocus(true);
  auto* bevelGrid = new QGridLayout(bevel);
  bevelGrid->setContentsMargins(2, 2, 2, 2);
  bevelGrid->addWidget(eqn_, 0, 0);
  bevelGrid->addWidget(userEqn_, 0, 0);

  ok_ = new QPushButton(QStringLiteral("Fit"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  ok_->setDefault(true);
  stats_ = new QPushButton(QStringLiteral("Stats"), this);
  stats_->setObjectName(QStringLiteral("StatsBtn"));
  cancel_ = new QPushButton(QStringLiteral("Exit"), this);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  cancel_->setProperty("HelpContext", 721);
  retry_ = new QPushButton(QStringLiteral("Retry"), this);
  retry_->setObjectName(QStringLiteral("RetryBtn"));
  retry_->setProperty("HelpContext", 721);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok_, stats_, cancel_, retry_}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plotLabel);
  layout->addWidget(list_);
  layout->addLayout(middle);
  layout->addWidget(bevel);
  layout->addLayout(buttons);

  model_.RunGuessDialog = [this] {
    TcfGuessDlg guess(model_.Fit, this);
    return guess.exec() == QDialog::Accepted;
  };

  model_.SetBusy = [](bool on) {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  // FormActivate: the curves of the shown plot and the last settings.
  model_.FormActivate();
  for (const std::string& line : model_.CurveLines) list_->addItem(ToQt(line));
  syncing_ = true;
  if (list_->count() > 0) list_->setCurrentRow(0);
  syncing_ = false;
  Sync();
  if (model_.UserEqnShown) {
    userEqn_->selectAll();
    userEqn_->setFocus();
  }

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (syncing_ || row < 0) return;
    model_.ListBoxClick(row);
    Sync();
  });
  for (int i = 0; i < 4; ++i) {
    connect(forms_[i], &QRadioButton::clicked, this, [this, i] {
      model_.ChooseForm(i + 1);
      Sync();
    });
  }
  connect(forms_[4], &QRadioButton::clicked, this, [this] {
    model_.ChooseUserEquation();
    Sync();
    userEqn_->selectAll();
    userEqn_->setFocus();
  });
  connect(spinUp_, &QToolButton::clicked, this, [this] {
    model_.SpinUp();
    Sync();
  });
  connect(spinDown_, &QToolButton::clicked, this, [this] {
    model_.SpinDown();
    Sync();
  });
  const auto namesChanged = [this] {
    if (syncing_) return;
    model_.NamesChanged(FromQt(xName_->text()), FromQt(yName_->text()));
    Sync();
  };
  connect(xName_, &QLineEdit::textChanged, this, namesChanged);
  connect(yName_, &QLineEdit::textChanged, this, namesChanged);
  connect(userEqn_, &QPlainTextEdit::textChanged, this, [this] {
    if (syncing_) return;
    model_.UserEqnChange(FromQt(userEqn_->toPlainText()));
    Sync();
  });
  connect(legend_, &QCheckBox::toggled, this, [this](bool on) { model_.LegendChecked = on; });
  connect(copy_, &QCheckBox::toggled, this, [this](bool on) { model_.CopyChecked = on; });
  connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(stats_, &QPushButton::clicked, this, [this] { StatsBtnClick(); });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    model_.CancelBtnClick();
    reject();
  });
  connect(retry_, &QPushButton::clicked, this, [this] {
    model_.RetryBtnClick();
    Sync();
  });
}

TCurveFitDlg::~TCurveFitDlg() {
  model_.RunGuessDialog = nullptr;
  model_.SetBusy = nullptr;
}

void TCurveFitDlg::Sync() {
  syncing_ = true;
  for (int i = 0; i < 5; ++i) forms_[i]->setChecked(model_.CheckedTag == 201 + i);
  if (xName_->text() != ToQt(model_.XNameEdit)) xName_->setText(ToQt(model_.XNameEdit));
  if (yName_->text() != ToQt(model_.YNameEdit)) yName_->setText(ToQt(model_.YNameEdit));
  if (FromQt(userEqn_->toPlainText()) != model_.UserEqnText) userEqn_->setPlainText(ToQt(model_.UserEqnText));
  legend_->setChecked(model_.LegendChecked);
  copy_->setChecked(model_.CopyChecked);
  legend_->setEnabled(model_.ResultControlsEnabled);
  copy_->setEnabled(model_.ResultControlsEnabled);
  stats_->setEnabled(model_.ResultControlsEnabled);
  ok_->setText(QString::fromStdString(model_.OKCaption));
  ok_->setEnabled(model_.OKEnabled);
  eqn_->setVisible(!model_.UserEqnShown);
  userEqn_->setVisible(model_.UserEqnShown);
  retry_->setVisible(model_.RetryShown);
  syncing_ = false;
  order_->update();
  eqn_->update();
}

void TCurveFitDlg::OKBtnClick() {
  const bool close = model_.OKBtnClick();
  Sync();
  if (close) accept();
}

void TCurveFitDlg::StatsBtnClick() {
  TCFStatsDlg stats(model_.Fit, this);
  stats.exec();
}

}  // namespace voq
