#include "plotcalc/qt/curve_fit_guess_dlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

// A 96-dpi pixel size at the screen's resolution.
int Scaled(const QWidget* w, int pixels) { return pixels * w->logicalDpiX() / 96; }

}  // namespace

void MarkFixedCells(QTableWidget* grid) {
  const QBrush face = grid->palette().button();
  for (int r = 0; r < grid->rowCount(); ++r) {
    for (int c = 0; c < grid->columnCount(); ++c) {
      QTableWidgetItem* item = grid->item(r, c);
      if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setItem(r, c, item);
      }
      if (r == 0 || c == 0) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(face);
      }
    }
  }
}

TcfGuessDlg::TcfGuessDlg(TCurveFitModel& fit, QWidget* parent) : QDialog(parent), model_(fit) {
  setObjectName(QStringLiteral("TcfGuessDlg"));
  setProperty("HelpContext", 76);
  model_.FormActivate();
  setWindowTitle(ToQt(model_.Caption));

  grid_ = new QTableWidget(kFitGridRows, 4, this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int r = 0; r < kFitGridRows; ++r) {
    grid_->setRowHeight(r, Scaled(this, 20));
    for (int c = 0; c < 4; ++c) {
      grid_->setItem(r, c, new QTableWidgetItem(ToQt(model_.Cells[size_t(r)][size_t(c)])));
    }
  }
  MarkFixedCells(grid_);
  // Column widths at 96 dpi, scaled; the last column 2 px narrower at any
  // other resolution.
  grid_->setColumnWidth(0, Scaled(this, 50));
  for (int c = 1; c <= 3; ++c) grid_->setColumnWidth(c, Scaled(this, 107));
  if (logicalDpiX() != 96) grid_->setColumnWidth(3, Scaled(this, 107) - 2);
  int width = 2 * grid_->frameWidth();
  for (int c = 0; c < 4; ++c) width += grid_->columnWidth(c);
  int height = 2 * grid_->frameWidth();
  for (int r = 0; r < kFitGridRows; ++r) height += grid_->rowHeight(r);
  grid_->setFixedSize(width, height);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  maxIt_ = new QLineEdit(QString::fromStdString(model_.MaxItText), this);
  maxIt_->setObjectName(QStringLiteral("MaxIt"));
  tol_ = new QLineEdit(QString::fromStdString(model_.TolText), this);
  tol_->setObjectName(QStringLiteral("tol"));
  auto* settings = new QGridLayout;
  auto* maxLabel = new QLabel(QStringLiteral("Maximum Iterations = "), this);
  maxLabel->setObjectName(QStringLiteral("MaxIts"));
  auto* tolLabel = new QLabel(QStringLiteral("Stopping tolerance ="), this);
  tolLabel->setObjectName(QStringLiteral("label1"));
  settings->addWidget(maxLabel, 0, 0);
  settings->addWidget(maxIt_, 0, 1);
  settings->addWidget(tolLabel, 1, 0);
  settings->addWidget(tol_, 1, 1);
  settings->setColumnStretch(2, 1);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(settings);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TcfGuessDlg::OKBtnClick() {
  for (int r = 1; r < kFitGridRows; ++r) {
    for (int c = 1; c <= 3; ++c) {
      const QTableWidgetItem* item = grid_->item(r, c);
      model_.Cells[size_t(r)][size_t(c)] = item != nullptr ? FromQt(item->text()) : "";
    }
  }
  model_.MaxItText = FromQt(maxIt_->text());
  model_.TolText = FromQt(tol_->text());
  if (model_.OKBtnClick()) {
    accept();
    return;
  }
  switch (model_.FocusAt) {
    case TCurveFitGuessModel::Focus::Grid:
      grid_->setCurrentCell(model_.SelectedRow, model_.SelectedColumn);
      grid_->setFocus();
      break;
    case TCurveFitGuessModel::Focus::MaxIt:
      maxIt_->setFocus();
      maxIt_->selectAll();
      break;
    case TCurveFitGuessModel::Focus::Tol:
      tol_->setFocus();
      tol_->selectAll();
      break;
    case TCurveFitGuessModel::Focus::None:
      break;
  }
}

}  // namespace voq
