/*
 * Shows the uncertainty models in Qt dialogs and passes the user's actions back to them.
 * TUncertForm fills its two lists from the TUncert model, lets a calculated variable be moved to
 * the measured list by button or by drag, and reports the outcome through Choices.
 * TMeasuredUncertaintiesForm keeps no values of its own: an edit goes to the model and Refresh
 * then writes the model's texts back into the cells. TQtUncertaintyDialog runs either form modally
 * for its caller. Variables travel through lists and drags as int16_t indices into the main
 * program unit.
 */
#include "shell/uncertainty_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "model/model_state.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Gives nullptr while there is no main program unit, so callers test the record before they read
// it.
const TVariableRecord* MainVar(int16_t v) {
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(v) : nullptr;
}

// The list passed as parent appends the item and owns it. The variable's index goes into UserRole,
// so the item can be traced back to its variable without its text; a variable without a record
// gets an empty name.
QListWidgetItem* AddItem(QListWidget* list, int16_t v) {
  const TVariableRecord* r = MainVar(v);
  auto* item = new QListWidgetItem(ToQt(r != nullptr ? r->Name : std::string()), list);
  item->setData(Qt::UserRole, int(v));
  // Fixed by an equation of one unknown: may become a measured variable.
  if (r != nullptr && r->MeasuredMark < 0) item->setForeground(QColor(Qt::red));
  return item;
}

int16_t ItemVariable(const QListWidgetItem* item) { return static_cast<int16_t>(item->data(Qt::UserRole).toInt()); }

// What an item dragged from the calculated list carries: its variable index.
const QString kCalculatedMime = QStringLiteral("application/x-voq-calculated-variable");

// The calculated list: its items may be dragged, nothing may be dropped on it.
class TCalculatedList : public QListWidget {
 public:
  TCalculatedList() {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
  }

 protected:
  // One drag carries one variable, the first item's index as decimal text, so variable 12 travels
  // as "12". For an empty list the null result makes Qt start no drag.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kCalculatedMime, QByteArray::number(ItemVariable(items.front())));
    return data;
  }
  QStringList mimeTypes() const override { return {kCalculatedMime}; }
};

// The measured list takes a calculated variable dropped on it when onDrop
// accepts it.
class TMeasuredList : public QListWidget {
 public:
  std::function<bool(int16_t, bool)> onDrop;  // (variable, really drop)
  TMeasuredList() {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override { Answer(e, false); }
  void dragMoveEvent(QDragMoveEvent* e) override { Answer(e, false); }
  void dropEvent(QDropEvent* e) override { Answer(e, true); }

 private:
  // One answer serves enter, move and drop, so the cursor shows beforehand what a drop will do.
  // The base class handlers are not called, which keeps Qt from inserting an item of its own.
  void Answer(QDropEvent* e, bool drop) {
    const QMimeData* data = e->mimeData();
    // An empty onDrop is tested here because calling an empty std::function throws.
    bool ok = data != nullptr && data->hasFormat(kCalculatedMime) && onDrop;
    if (ok) ok = onDrop(static_cast<int16_t>(data->data(kCalculatedMime).toInt()), drop);
    if (ok) {
      // The item is moved by the dialog itself, not by the drag's source.
      e->setDropAction(Qt::CopyAction);
      // Plain accept keeps the copy action set above; acceptProposedAction would put the proposed
      // action back, and after a move the source list removes the dragged row itself.
      e->accept();
    } else {
      e->ignore();
    }
  }
};

}  // namespace

TUncertForm::TUncertForm(TUncert& dialog, const TUncertChoices& initial, QWidget* parent)
    : QDialog(parent), dialog_(dialog), initial_(initial) {
  setObjectName(QStringLiteral("TUncert"));
  // F1 anywhere in the dialog opens its section (the table variant's too).
  setProperty("helpContext", dialog.HelpContext);
  setWindowTitle(QStringLiteral("Determine Propagation of Uncertainty"));
  list1_ = new TCalculatedList;
  auto* measured = new TMeasuredList;
  // A drop runs through DropOnMeasured and from there through IncludeBtnClick, so dragging and the
  // button follow one path.
  measured->onDrop = [this](int16_t v, bool drop) { return DropOnMeasured(v, drop); };
  list2_ = measured;
  list2_->setSelectionMode(QAbstractItemView::MultiSelection);
  include_ = new QPushButton(QStringLiteral(">"));
  include_->setToolTip(QStringLiteral("Include variable in table"));
  include_->setFixedWidth(32);
  setUncert_ = new QPushButton(QStringLiteral("Set uncertainties"));
  ok_ = new QPushButton(QStringLiteral("OK"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  movable_ = new QLabel(QStringLiteral("Red variables may be moved"));
  movable2_ = new QLabel(QStringLiteral("to the Measured variables list."));
  for (QLabel* l : {movable_, movable2_}) l->setStyleSheet(QStringLiteral("color: red;"));

  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("Calculated variable")), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("Measured variable(s)")), 0, 2);
  lists->addWidget(list1_, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(include_);
  middle->addStretch();
  lists->addLayout(middle, 1, 1);
  lists->addWidget(list2_, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addWidget(movable_);
  layout->addWidget(movable2_);
  // The table's columns decide the lists: nothing is moved between them.
  include_->setVisible(!dialog.TableMode);
  if (dialog.TableMode) {
    auto* runs = new QHBoxLayout;
    // The parametric table's tabs; the chosen one becomes the shown table.
    tableBox_ = new QComboBox;
    const ParametricTableAccess& table = ParametricTable();
    for (int32_t t = 1; t <= table.TableCount(); ++t) tableBox_->addItem(ToQt(table.TableName(t)));
    // Tables count from 1 and combo box entries from 0: table 3 is entry 2. The change signal is
    // connected further down, so this choice switches no table.
    tableBox_->setCurrentIndex(table.CurrentTable() - 1);
    tableBox_->setEnabled(table.TableCount() > 1);
    runs->addWidget(tableBox_);
    firstRun_ = new QSpinBox;
    lastRun_ = new QSpinBox;
    // The range comes before the values, because a spin box starts with 0 to 99 and would cut a
    // run number of 250 down to 99.
    for (QSpinBox* s : {firstRun_, lastRun_}) s->setRange(1, 99999);
    firstRun_->setValue(initial.FirstRun);
    lastRun_->setValue(initial.LastRun);
    runs->addWidget(new QLabel(QStringLiteral("First run")));
    runs->addWidget(firstRun_);
    runs->addWidget(new QLabel(QStringLiteral("Last run")));
    runs->addWidget(lastRun_);
    runs->addStretch();
    layout->addLayout(runs);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(setUncert_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  ok_->setDefault(true);

  // The first fill happens before the signals are connected; Refill brings the buttons up to date
  // itself.
  Refill();
  if (tableBox_ != nullptr)
    connect(tableBox_, &QComboBox::currentIndexChanged, this, [this](int index) { TableIDBoxChange(index); });
  connect(include_, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
  connect(list1_, &QListWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(list2_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // Both buttons accept the dialog, and the flag alone tells the caller which of them was pressed.
  connect(setUncert_, &QPushButton::clicked, this, [this] {
    SetUncertainties = true;
    accept();
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    SetUncertainties = false;
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds both lists from the model and restores the choices from initial_. Clearing deletes the
// old items, so callers must bring initial_ up to date first and keep no item pointers across the
// call.
void TUncertForm::Refill() {
  list1_->clear();
  list2_->clear();
  for (int16_t v : dialog_.CalculatedList) {
    QListWidgetItem* item = AddItem(list1_, v);
    if (v == initial_.CalculatedVariable) list1_->setCurrentItem(item);
  }
  // When the wanted variable is not in the list, the first row is chosen, so a filled list has a
  // current item.
  if (list1_->currentItem() == nullptr && list1_->count() > 0) list1_->setCurrentRow(0);
  for (int16_t v : dialog_.MeasuredList) {
    QListWidgetItem* item = AddItem(list2_, v);
    // AddItem has already put the item into the list, which setSelected needs in order to have an
    // effect.
    item->setSelected(std::find(initial_.Measured.begin(), initial_.Measured.end(), v) != initial_.Measured.end());
  }
  const bool movable = dialog_.MovableLabelsShown && !dialog_.TableMode;
  movable_->setVisible(movable);
  movable2_->setVisible(movable);
  UpdateButtons();
}

// OK and Set uncertainties need at least one selected measured variable. The include button needs
// a current item with a negative MeasuredMark.
void TUncertForm::UpdateButtons() {
  const bool measured = !list2_->selectedItems().isEmpty();
  setUncert_->setEnabled(measured);
  ok_->setEnabled(measured);
  const QListWidgetItem* chosen = list1_->currentItem();
  const TVariableRecord* r = chosen != nullptr ? MainVar(ItemVariable(chosen)) : nullptr;
  // With two items one stays behind as the calculated variable after a move; with a single item
  // the button is disabled.
  include_->setEnabled(r != nullptr && r->MeasuredMark < 0 && list1_->count() >= 2);
}

// Moves the current calculated variable through the model, then rebuilds the lists from it. When
// the model refuses, the lists and the record of moves stay as they were.
void TUncertForm::IncludeBtnClick() {
  const QListWidgetItem* chosen = list1_->currentItem();
  if (chosen == nullptr) return;
  // The index is copied out now because Refill deletes the item.
  const int16_t v = ItemVariable(chosen);
  if (!dialog_.Include(v)) return;
  included_.push_back(v);
  initial_.Measured = dialog_.MeasuredSelection;
  initial_.CalculatedVariable = dialog_.CalculatedChoice;
  // The moved variable is selected with the others already chosen.
  std::vector<int16_t> selected;
  // The selection is read from the widget before Refill clears it, so variables picked by hand
  // since the last fill stay selected.
  for (const QListWidgetItem* item : list2_->selectedItems()) selected.push_back(ItemVariable(item));
  selected.push_back(v);
  initial_.Measured = selected;
  Refill();
}

// Applies the conditions UpdateButtons sets for the include button. With drop false it just
// answers and changes nothing, since it is called repeatedly while the drag moves.
bool TUncertForm::DropOnMeasured(int16_t variable, bool drop) {
  const TVariableRecord* r = MainVar(variable);
  if (r == nullptr || r->MeasuredMark >= 0 || list1_->count() < 2) return false;
  QListWidgetItem* source = nullptr;
  for (int i = 0; i < list1_->count() && source == nullptr; ++i)
    if (ItemVariable(list1_->item(i)) == variable) source = list1_->item(i);
  // A variable that is not in the calculated list is refused, even if its record would allow the
  // move.
  if (source == nullptr) return false;
  if (!drop) return true;
  // IncludeBtnClick works on the current item, so the dragged one is made current first.
  list1_->setCurrentItem(source);
  IncludeBtnClick();
  return true;
}

// Makes the chosen tab the shown table and reloads the runs, the choices and the lists from it.
// The combo box index is compared with TabIndex directly, as both count from 0; an index of -1
// means no entry and is ignored.
void TUncertForm::TableIDBoxChange(int index) {
  TTableForm* f = TablesState.TableForms[kParametricTableKind].get();
  if (f == nullptr || index < 0 || index == f->TabIndex) return;
  if (f->SwitchToTab(index)) f->MakeUndo();
  // The lists are the columns of the table now shown, its run range the
  // run fields'.
  const ParametricTableAccess& table = ParametricTable();
  firstRun_->setValue(table.FirstRunOfRange());
  lastRun_->setValue(table.LastRunOfRange());
  firstRun_->setEnabled(true);
  lastRun_->setEnabled(true);
  // The model is activated before its selection is copied to initial_, because Refill selects from
  // that copy.
  dialog_.FormActivate();
  initial_.Measured = dialog_.MeasuredSelection;
  initial_.CalculatedVariable = dialog_.CalculatedChoice;
  // Moves recorded for the previous table must not be reported by Choices for this one.
  included_.clear();
  Refill();
}

// Starts from initial_, so whatever has no widget keeps its value: without a current item the
// calculated variable stays, and outside table mode, where the run fields do not exist, so do the
// runs. Measured variables come out in list order.
TUncertChoices TUncertForm::Choices() const {
  TUncertChoices c = initial_;
  c.Included = included_;
  if (const QListWidgetItem* item = list1_->currentItem()) c.CalculatedVariable = ItemVariable(item);
  c.Measured.clear();
  for (int i = 0; i < list2_->count(); ++i)
    if (list2_->item(i)->isSelected()) c.Measured.push_back(ItemVariable(list2_->item(i)));
  if (dialog_.TableMode) {
    c.FirstRun = firstRun_->value();
    c.LastRun = lastRun_->value();
  }
  return c;
}

// --- The grid ---------------------------------------------------------------------------

TMeasuredUncertaintiesForm::TMeasuredUncertaintiesForm(TMeasuredUncertainties& grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
  setObjectName(QStringLiteral("TMeasuredUncertainties"));
  setProperty("helpContext", grid.HelpContext);
  setWindowTitle(QStringLiteral("Uncertainties of Measured Variables"));
  // Model rows count from 1 and table rows from 0, while columns agree, so a row gains or loses
  // one wherever it crosses between the two.
  table_ = new QTableWidget(grid.RowCount, 5);
  table_->setHorizontalHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Value"), QStringLiteral("Units"),
                                     QStringLiteral("Absolute\nUncertainty"),
                                     QStringLiteral("Relative\nUncertainty")});
  table_->verticalHeader()->hide();
  for (int c = 0; c < 5; ++c) table_->setColumnWidth(c, 100);
  ok_ = new QPushButton(QStringLiteral("OK"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Enter a numerical value or variable name")));
  bottom->addStretch();
  bottom->addWidget(ok_);
  bottom->addWidget(cancel_);
  layout->addLayout(bottom);
  Refresh();
  // With 4 rows the grid is 4 rows high; with 20 it stops at 9 and scrolls.
  const int rows = std::min(grid.RowCount, 9);
  // The form fits the grid: every row, or nine and a scroll bar.
  table_->setMinimumWidth(5 * 100 + 2 * table_->frameWidth());
  table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                         rows * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth());
  table_->setCurrentCell(grid.StartRow - 1, grid.StartColumn);

  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Refresh changes items too; without this test its texts would be stored as if the user had
    // typed them.
    if (refreshing_) return;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // Ctrl and Shift held together as the edit ends ask the model to apply the entry to the rows
    // below as well.
    const bool allBelow = (mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier);
    grid_.StoreEdit(item->row() + 1, item->column(), FromQt(item->text()), allBelow);
    Refresh();
  });
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int column, int oldRow, int oldColumn) {
    if (refreshing_ || row < 0) return;
    if (!grid_.CheckPendingEntry()) {
      // The refused entry's cell is selected again.
      refreshing_ = true;
      // Going back changes the current cell once more; refreshing_ makes that nested signal return
      // before it checks the entry again.
      table_->setCurrentCell(oldRow, oldColumn);
      refreshing_ = false;
      return;
    }
    lastRow_ = row + 1;
    lastColumn_ = column;
  });
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
    grid_.ClickCell(row + 1, column);
    Refresh();
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    // A refusal leaves the dialog open. FocusRow counts from 1 and 0 names no row; row 2 selects
    // table row 1 in the absolute uncertainty column.
    if (grid_.OKClick()) {
      accept();
    } else if (grid_.FocusRow > 0) {
      table_->setCurrentCell(grid_.FocusRow - 1, 3);
    }
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes the model's text into each cell, with refreshing_ set so that the itemChanged handler
// ignores it. Items are made on the first pass and reused later, so their flags and background are
// set once.
void TMeasuredUncertaintiesForm::Refresh() {
  refreshing_ = true;
  for (int r = 0; r < grid_.RowCount; ++r) {
    for (int c = 0; c < 5; ++c) {
      QTableWidgetItem* item = table_->item(r, c);
      if (item == nullptr) {
        item = new QTableWidgetItem;
        // Name and value are the model's; units and uncertainties are typed.
        if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c < 2) item->setBackground(table_->palette().button());
        table_->setItem(r, c, item);
      }
      item->setText(ToQt(grid_.CellText(r + 1, c)));
    }
  }
  refreshing_ = false;
}

// --- The program's view -----------------------------------------------------------------

bool TQtUncertaintyDialog::Choose(TUncert& dialog, TUncertChoices& choices, bool& setUncertainties) {
  // The form works on its own copy of the choices; on Cancel the caller's choices and flag stay
  // untouched.
  TUncertForm form(dialog, choices, parent_);
  if (form.exec() != QDialog::Accepted) return false;
  choices = form.Choices();
  setUncertainties = form.SetUncertainties;
  return true;
}

// Edits are passed to grid while the dialog is open, not when it ends, so the result tells the
// caller whether they were confirmed.
bool TQtUncertaintyDialog::EditUncertainties(TMeasuredUncertainties& grid) {
  TMeasuredUncertaintiesForm form(grid, parent_);
  return form.exec() == QDialog::Accepted;
}

}  // namespace voq
