#include "plotcalc/qt/curve_fit_stats_dlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/text_utils.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/qt/curve_fit_guess_dlg.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

int StatsScaled(const QWidget* w, int pixels) { return pixels * w->logicalDpiX() / 96; }

}  // namespace

TCFStatsDlg::TCFStatsDlg(const TCurveFitModel& fit, QWidget* parent) : QDialog(parent), model_(fit) {
  setObjectName(QStringLiteral("TCFStatsDlg"));
  setWindowTitle(QStringLiteral("Curve Fit Statistics"));
  setProperty("HelpContext", 75);
  model_.FormActivate();

  grid_ = new QTableWidget(kFitGridRows, 3, this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < kFitGridRows; ++r) {
    grid_->setRowHeight(r, StatsScaled(this, 20));
    for (int c = 0; c < 3; ++c) {
      grid_->setItem(r, c, new QTableWidgetItem(ToQt(model_.Cells[size_t(r)][size_t(c)])));
    }
  }
  MarkFixedCells(grid_);
  grid_->setColumnWidth(0, StatsScaled(this, 52));
  for (int c = 1; c <= 2; ++c) grid_->setColumnWidth(c, StatsScaled(this, 108));
  int width = 2 * grid_->frameWidth();
  for (int c = 0; c < 3; ++c) width += grid_->columnWidth(c);
  int height = 2 * grid_->frameWidth();
  for (int r = 0; r < kFitGridRows; ++r) height += grid_->rowHeight(r);
  grid_->setFixedSize(width, height);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->viewport()->installEventFilter(this);

  const auto label = [this](const std::string& text, const char* name) {
    auto* l = new QLabel(ToQt(text), this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  noPts_ = label(model_.NoPtsText, "NoPts");
  rms_ = label(model_.RmsText, "rms");
  bias_ = label(model_.BiasText, "bias");
  r2_ = label(model_.R2Text, "R2");
  clip_ = new QCheckBox(QStringLiteral("Copy to Clipboard"), this);
  clip_->setObjectName(QStringLiteral("Clipbox"));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  ok_->setProperty("HelpContext", 724);
  ok_->setDefault(true);

  auto* figures = new QVBoxLayout;
  for (QLabel* l : {noPts_, rms_, bias_, r2_}) figures->addWidget(l);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(clip_);
  bottom->addStretch();
  bottom->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(figures);
  layout->addWidget(grid_);
  layout->addLayout(bottom);
  connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

bool TCFStatsDlg::eventFilter(QObject* watched, QEvent* event) {
  // A selection of more than one cell is meant for the clipboard.
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      grid_->selectedItems().size() > 1) {
    clip_->setChecked(true);
  }
  return QDialog::eventFilter(watched, event);
}

void TCFStatsDlg::OKBtnClick() {
  if (clip_->isChecked()) {
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    if (!ranges.isEmpty()) {
      const QTableWidgetSelectionRange& s = ranges.first();
      CopyTextToClipboard(model_.SelectionText(s.leftColumn(), s.rightColumn(), s.topRow(), s.bottomRow()));
    }
  }
  accept();
}

}  // namespace voq
