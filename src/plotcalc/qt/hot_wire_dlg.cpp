/*
 * Shows a relink model in Qt widgets and carries the user's choices back to it. A change in a
 * table box or the all-rows box takes one path: the list rows and spin values are read into the
 * model, the model handles the change, and the controls are refilled from it. OK reads the
 * controls once more and closes the dialog if the model accepts. RunHotWirePropDialog activates a
 * model, runs the dialog over it and hands out the model's link.
 */
#include "plotcalc/qt/hot_wire_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

// Signals are blocked while the list is refilled. A selected row of -1 or past the end chooses
// nothing.
void FillList(QListWidget* list, const std::vector<std::string>& items, int32_t selected) {
  const QSignalBlocker block(list);
  list->clear();
  for (const std::string& item : items) list->addItem(ToQt(item));
  if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

}  // namespace

THotWirePropDlg::THotWirePropDlg(THotWirePropModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("THotWirePropDlg"));
  setProperty("HelpContext", kHotWirePropHelpContext);
  setWindowTitle(QStringLiteral("Modify Automatic Plot Data"));

  tableGroup_ = new QGroupBox(QStringLiteral("Table"), this);
  whichTable_ = new QComboBox(tableGroup_);
  whichTable_->setObjectName(QStringLiteral("WhichTableBox"));
  tableId_ = new QComboBox(tableGroup_);
  tableId_->setObjectName(QStringLiteral("TableIDBox"));
  auto* tl = new QVBoxLayout(tableGroup_);
  tl->addWidget(whichTable_);
  tl->addWidget(tableId_);

  xGroup_ = new QGroupBox(QStringLiteral("X-Axis"), this);
  listX_ = new QListWidget(xGroup_);
  listX_->setObjectName(QStringLiteral("ListBoxX"));
  listX_->setSelectionMode(QAbstractItemView::SingleSelection);
  (new QVBoxLayout(xGroup_))->addWidget(listX_);
  yGroup_ = new QGroupBox(QStringLiteral("Y-Axis"), this);
  listY_ = new QListWidget(yGroup_);
  listY_->setObjectName(QStringLiteral("ListBoxY"));
  listY_->setSelectionMode(QAbstractItemView::SingleSelection);
  (new QVBoxLayout(yGroup_))->addWidget(listY_);
  for (QListWidget* list : {listX_, listY_}) list->setMinimumSize(140, 140);

  allRows_ = new QCheckBox(QStringLiteral("All rows in table"), this);
  first_ = new QSpinBox(this);
  last_ = new QSpinBox(this);
  for (QSpinBox* spin : {first_, last_}) {
    // A wide starting range; ShowModel replaces it with the model's limits before the constructor
    // ends.
    spin->setRange(-99999, 99999);
    spin->setMinimumWidth(80);
  }
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);

  auto* columns = new QHBoxLayout;
  columns->addWidget(xGroup_);
  columns->addWidget(yGroup_);
  auto* rows = new QGridLayout;
  rows->addWidget(allRows_, 0, 0, 1, 2);
  rows->addWidget(new QLabel(QStringLiteral("First Row"), this), 1, 0);
  rows->addWidget(first_, 1, 1);
  rows->addWidget(new QLabel(QStringLiteral("Last Row"), this), 2, 0);
  rows->addWidget(last_, 2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(rows);
  bottom->addStretch(1);
  bottom->addLayout(buttons);
  auto* top = new QVBoxLayout(this);
  top->addWidget(tableGroup_);
  top->addLayout(columns, 1);
  top->addLayout(bottom);

  // ReadControls must come first: ShowModel rewrites the lists and spin boxes from the model, so a
  // row or value not yet read would be lost. The TableTabShown hook is optional and runs after the
  // model has switched tables.
  QObject::connect(whichTable_, &QComboBox::currentIndexChanged, this, [this](int index) {
    ReadControls();
    model_.WhichTableBoxChange(index);
    if (PlotViewState.Seams.TableTabShown) PlotViewState.Seams.TableTabShown(model_.Kind());
    ShowModel();
  });
  QObject::connect(tableId_, &QComboBox::currentIndexChanged, this, [this](int index) {
    ReadControls();
    model_.TableIDBoxChange(index);
    if (PlotViewState.Seams.TableTabShown) PlotViewState.Seams.TableTabShown(model_.Kind());
    ShowModel();
  });
  QObject::connect(allRows_, &QCheckBox::toggled, this, [this](bool on) {
    ReadControls();
    model_.AllRowsCBClick(on);
    ShowModel();
  });
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

  ShowModel();
}

void THotWirePropDlg::ShowModel() {
  const THotWirePropModel& m = model_;
  {
    // Without the blocker, clear() and setCurrentIndex() would run the change handler, which reads
    // the controls and calls ShowModel again in the middle of this refill.
    const QSignalBlocker block(whichTable_);
    whichTable_->clear();
    for (const auto& item : m.TableItems) whichTable_->addItem(ToQt(item.Caption));
    whichTable_->setCurrentIndex(m.TableIndex);
  }
  {
    const QSignalBlocker block(tableId_);
    tableId_->clear();
    for (const std::string& id : m.TableIDs) tableId_->addItem(ToQt(id));
    tableId_->setCurrentIndex(m.TableIDIndex);
    tableId_->setVisible(m.TableIDShown);
  }
  FillList(listX_, m.XItems, m.XIndex);
  FillList(listY_, m.YItems, m.YIndex);
  {
    const QSignalBlocker block(allRows_);
    allRows_->setChecked(m.AllRows);
  }
  // The ranges go in before the values because a spin box clamps to its current range: with an old
  // maximum of 10, a new last row of 25 would end up as 10.
  first_->setRange(m.FirstMin, m.FirstMax);
  last_->setRange(m.LastMin, m.LastMax);
  first_->setValue(m.FirstRow);
  last_->setValue(m.LastRow);
  first_->setEnabled(m.RowsEnabled);
  last_->setEnabled(m.RowsEnabled);
  // Several curves: the table and their columns stay; the captions grey.
  tableGroup_->setEnabled(m.TableListEnabled);
  xGroup_->setEnabled(m.ColumnsEnabled);
  yGroup_->setEnabled(m.ColumnsEnabled);
}

// A list without a current row gives -1. The table boxes and the all-rows box are not read here;
// their own handlers pass them on.
void THotWirePropDlg::ReadControls() {
  model_.XIndex = listX_->currentRow();
  model_.YIndex = listY_->currentRow();
  model_.FirstRow = first_->value();
  model_.LastRow = last_->value();
}

// Any result other than kAccepted leaves the dialog open with the user's input in place.
void THotWirePropDlg::OKBtnClick() {
  ReadControls();
  if (model_.OKBtnClick() == THotWirePropModel::TOk::kAccepted) accept();
}

bool RunHotWirePropDialog(const TModPlotModel& model, QWidget* parent, THotWireLink& link) {
  // Declared before the dialog, which holds a reference to it, so it is destroyed after the
  // dialog.
  THotWirePropModel data;
  data.FormActivate(HotWireDialogLink(model));
  THotWirePropDlg dialog(data, parent);
  // On Cancel the caller's link keeps its old value.
  if (dialog.exec() != QDialog::Accepted) return false;
  link = data.Link;
  return true;
}

}  // namespace voq
