#include "tables/qt/new_table_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

TNewTableDlg::TNewTableDlg(TNewTableModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("NewTableDlg"));
  setWindowTitle(QString::fromStdString(model.Caption()));
  setProperty("HelpContext", model.HelpContext());
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  if (!model.InsertMode) {
    name_ = new QLineEdit(ToQt(model.Name), this);
    name_->setObjectName(QStringLiteral("NameEdit"));
    name_->setMaxLength(255);
    runs_ = new QSpinBox(this);
    runs_->setObjectName(QStringLiteral("SpinRuns"));
    runs_->setRange(1, 99999);
    runs_->setValue(std::clamp(model.Runs, 1, 99999));
    runs_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 40);
    top->addWidget(new QLabel(QStringLiteral("Table Name"), this));
    top->addWidget(name_, 1);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("No. of Runs"), this));
    top->addWidget(runs_);
  } else {
    table_ = new QComboBox(this);
    table_->setObjectName(QStringLiteral("TableBox"));
    for (const std::string& name : model.Tables) table_->addItem(ToQt(name));
    table_->setCurrentIndex(model.Table);
    table_->setEnabled(model.TableChoiceEnabled);
    top->addWidget(new QLabel(QStringLiteral("Table"), this));
    top->addWidget(table_, 1);
    connect(table_, &QComboBox::currentIndexChanged, this, [this](int index) {
      model_.ChooseTable(index);
      Sync();
    });
  }
  layout->addLayout(top);

  auto* lists = new QGridLayout;
  varList_ = new QListWidget(this);
  varList_->setObjectName(QStringLiteral("VarList"));
  tableList_ = new QListWidget(this);
  tableList_->setObjectName(QStringLiteral("TableList"));
  const int listWidth = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 22;
  for (QListWidget* list : {varList_, tableList_}) {
    // The model keeps the selection: the mouse goes to the model, and a
    // selection the keys change is handed to it.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setMinimumSize(listWidth, fontMetrics().height() * 12);
    list->viewport()->installEventFilter(this);
  }
  include_ = new QPushButton(QStringLiteral("Add  >>"), this);
  include_->setObjectName(QStringLiteral("IncludeBtn"));
  exclude_ = new QPushButton(QStringLiteral("<<  Remove"), this);
  exclude_->setObjectName(QStringLiteral("ExcludeBtn"));
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(include_);
  middle->addWidget(exclude_);
  middle->addStretch();
  showArrays_ = new QCheckBox(QStringLiteral("Show Array Variables"), this);
  showArrays_->setObjectName(QStringLiteral("ShowArrayVars"));
  showArrays_->setChecked(model.ShowArrayVars);
  lists->addWidget(new QLabel(QStringLiteral("Variables in equations"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("Variables in table"), this), 0, 2);
  lists->addWidget(varList_, 1, 0);
  lists->addLayout(middle, 1, 1);
  lists->addWidget(tableList_, 1, 2);
  lists->addWidget(showArrays_, 2, 0);
  layout->addLayout(lists, 1);

  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  ok_->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);

  for (QListWidget* list : {varList_, tableList_})
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
      if (syncing_) return;
      std::vector<TNewTableItem>& items = list == varList_ ? model_.VarList : model_.TableList;
      for (int i = 0; i < list->count() && i < int(items.size()); ++i)
        items[size_t(i)].Selected = list->item(i)->isSelected();
      include_->setEnabled(model_.AddEnabled());
      exclude_->setEnabled(model_.RemoveEnabled());
    });
  connect(include_, &QPushButton::clicked, this, [this] {
    model_.Add();
    Sync();
  });
  connect(exclude_, &QPushButton::clicked, this, [this] {
    model_.Remove();
    Sync();
  });
  connect(showArrays_, &QCheckBox::toggled, this, [this](bool on) {
    model_.SetShowArrayVars(on);
    Sync();
  });
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  Sync();
}

void TNewTableDlg::Sync() {
  syncing_ = true;
  auto fill = [](QListWidget* list, const std::vector<TNewTableItem>& items) {
    // The list keeps its top row and focused row across the refill.
    const int top = std::max(list->indexAt(QPoint(1, 1)).row(), 0);
    const int current = list->currentRow();
    list->clear();
    for (const TNewTableItem& t : items) {
      auto* item = new QListWidgetItem(ToQt(t.Name), list);
      item->setSelected(t.Selected);
    }
    list->doItemsLayout();
    if (current >= 0 && current < list->count()) list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    if (list->count() > 0)
      list->scrollToItem(list->item(std::min(top, list->count() - 1)), QAbstractItemView::PositionAtTop);
  };
  fill(varList_, model_.VarList);
  fill(tableList_, model_.TableList);
  syncing_ = false;
  ok_->setEnabled(model_.OkEnabled());
  include_->setEnabled(model_.AddEnabled());
  exclude_->setEnabled(model_.RemoveEnabled());
}

TNewTableList TNewTableDlg::ListOf(QObject* viewport) const {
  if (viewport == varList_->viewport()) return TNewTableList::Variables;
  if (viewport == tableList_->viewport()) return TNewTableList::Table;
  return TNewTableList::None;
}

bool TNewTableDlg::eventFilter(QObject* watched, QEvent* event) {
  const TNewTableList which = ListOf(watched);
  const QEvent::Type type = event->type();
  if (which == TNewTableList::None ||
      (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
       type != QEvent::MouseButtonDblClick))
    return QDialog::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  QListWidget* list = which == TNewTableList::Variables ? varList_ : tableList_;
  const QPoint p = mouse->position().toPoint();
  if (type == QEvent::MouseButtonPress) {
    if (mouse->button() != Qt::LeftButton) return true;
    const int row = list->indexAt(p).row();
    model_.Click(which, row, (mouse->modifiers() & Qt::ShiftModifier) != 0);
    if (row >= 0) list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    model_.MouseDown(which, p.x(), p.y());
    Sync();
  } else if (type == QEvent::MouseMove) {
    if ((mouse->buttons() & Qt::LeftButton) == 0) return true;
    model_.MouseMove(p.x(), p.y());
    if (model_.Dragging() != TNewTableList::None) list->viewport()->setCursor(Qt::DragMoveCursor);
  } else if (type == QEvent::MouseButtonRelease) {
    if (mouse->button() != Qt::LeftButton) return true;
    list->viewport()->unsetCursor();
    if (model_.Dragging() == TNewTableList::None) {
      model_.MouseUp();
      return true;
    }
    // The list under the release point takes the drop (the pressed list
    // holds the mouse until then).
    const QPoint global = mouse->globalPosition().toPoint();
    TNewTableList target = TNewTableList::None;
    QListWidget* over = nullptr;
    for (QListWidget* l : {varList_, tableList_})
      if (l->viewport()->rect().contains(l->viewport()->mapFromGlobal(global))) {
        over = l;
        target = l == varList_ ? TNewTableList::Variables : TNewTableList::Table;
      }
    int32_t y = 0, itemHeight = 1, topIndex = 0;
    if (over != nullptr) {
      y = over->viewport()->mapFromGlobal(global).y();
      itemHeight = over->count() > 0 ? std::max(over->visualItemRect(over->item(0)).height(), 1)
                                     : std::max(over->fontMetrics().height(), 1);
      topIndex = std::max(over->indexAt(QPoint(1, 1)).row(), 0);
    }
    model_.Drop(target, y, itemHeight, topIndex, list->currentRow());
    Sync();
  } else {
    // A double click moves the clicked (now selected) names across.
    if (mouse->button() != Qt::LeftButton) return true;
    const int row = list->indexAt(p).row();
    const std::vector<TNewTableItem>& items = which == TNewTableList::Variables ? model_.VarList : model_.TableList;
    if (row >= 0 && row < int(items.size()) && !items[size_t(row)].Selected) model_.Click(which, row, false);
    if (which == TNewTableList::Variables)
      model_.Add();
    else
      model_.Remove();
    Sync();
  }
  return true;
}

void TNewTableDlg::OkClicked() {
  if (!model_.InsertMode) {
    model_.Name = FromQt(name_->text());
    model_.Runs = runs_->value();
  }
  if (model_.Ok()) {
    done(1);
    return;
  }
  // An empty name: the edit takes the focus (the model beeped).
  if (name_ != nullptr) {
    name_->setFocus();
    name_->selectAll();
  }
}

void TNewTableDlg::reject() {
  model_.Cancel();
  done(2);
}

bool ExecuteNewTableDlg(bool insertMode, bool tableChoiceEnabled, int32_t insertPosition, QWidget* parent) {
  TNewTableModel model(insertMode, tableChoiceEnabled, insertPosition);
  TNewTableDlg dialog(model, parent);
  return dialog.exec() == 1;
}

}  // namespace voq
