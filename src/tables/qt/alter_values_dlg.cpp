#include "tables/qt/alter_values_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "language/language_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/table_grid.h"
#include "tables/tables_state.h"

namespace voq {

TTableChgDlg::TTableChgDlg(TTableChgModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("TableChgDlg"));
  setWindowTitle(QString::fromStdString(model.Caption));
  setProperty("HelpContext", model.HelpContext());
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  firstRun_ = new QSpinBox(this);
  lastRun_ = new QSpinBox(this);
  for (QSpinBox* s : {firstRun_, lastRun_}) {
    s->setRange(1, model.RowCount);
    s->setMinimumWidth(90);
  }
  firstRun_->setValue(model.FirstRun);
  lastRun_->setValue(model.LastRun);
  grid->addWidget(new QLabel(QStringLiteral("First run"), this), 0, 0);
  grid->addWidget(firstRun_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Last run"), this), 0, 2);
  grid->addWidget(lastRun_, 0, 3);
  clear_ = new QRadioButton(QStringLiteral("Clear Values"), this);
  set_ = new QRadioButton(QStringLiteral("Set Values"), this);
  (model.ClearValues ? clear_ : set_)->setChecked(true);
  grid->addWidget(clear_, 1, 0, 1, 2);
  grid->addWidget(set_, 1, 2, 1, 2);
  first_ = new QLineEdit(QString::fromStdString(model.FirstText), this);
  second_ = new QLineEdit(QString::fromStdString(model.SecondText), this);
  mode_ = new QComboBox(this);
  for (const char* item : TTableChgModel::ModeItems) mode_->addItem(QString::fromLatin1(item));
  mode_->setCurrentIndex(model.Mode);
  grid->addWidget(new QLabel(QStringLiteral("First value"), this), 2, 0);
  grid->addWidget(first_, 2, 1);
  grid->addWidget(mode_, 3, 0);
  grid->addWidget(second_, 3, 1);
  // Both values are in the column's units.
  for (int row : {2, 3}) {
    auto* units = new QLabel(ToQt(model.Units), this);
    units->setObjectName(QStringLiteral("UnitsLabel"));
    grid->addWidget(units, row, 2, 1, 2);
    units_.push_back(units);
  }
  pattern_ = new QCheckBox(this);
  pattern_->setChecked(model.Pattern);
  kind_ = new QComboBox(this);
  for (const char* item : TTableChgModel::PatternItems) kind_->addItem(QString::fromLatin1(item));
  kind_->setCurrentIndex(model.PatternKind);
  rows_ = new QSpinBox(this);
  rows_->setRange(2, 999999);
  rows_->setValue(model.PatternRows);
  auto* patternRow = new QHBoxLayout;
  patternRow->addWidget(pattern_);
  patternRow->addWidget(kind_);
  patternRow->addWidget(rows_);
  patternRow->addWidget(new QLabel(QStringLiteral("rows"), this));
  layout->addLayout(grid);
  layout->addLayout(patternRow);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok_->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(clear_, &QRadioButton::toggled, this, [this] { Enable(); });
  connect(pattern_, &QCheckBox::toggled, this, [this] { Enable(); });
  auto propose = [this] {
    ToModel();
    model_.ChooseMode(mode_->currentIndex());
    model_.ChoosePatternKind(kind_->currentIndex());
    second_->setText(QString::fromStdString(model_.SecondText));
  };
  connect(mode_, &QComboBox::currentIndexChanged, this, propose);
  connect(kind_, &QComboBox::currentIndexChanged, this, propose);
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  Enable();
}

void TTableChgDlg::ToModel() {
  model_.FirstRun = firstRun_->value();
  model_.LastRun = lastRun_->value();
  model_.ClearValues = clear_->isChecked();
  model_.FirstText = first_->text().toStdString();
  model_.SecondText = second_->text().toStdString();
  model_.Mode = mode_->currentIndex();
  model_.Pattern = pattern_->isChecked();
  model_.PatternKind = kind_->currentIndex();
  model_.PatternRows = rows_->value();
}

void TTableChgDlg::Enable() {
  const bool values = set_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(second_), static_cast<QWidget*>(mode_),
                     static_cast<QWidget*>(pattern_)})
    w->setVisible(values);
  for (QLabel* units : units_) units->setVisible(values);
  kind_->setVisible(values);
  rows_->setVisible(values);
  kind_->setEnabled(pattern_->isChecked());
  rows_->setEnabled(pattern_->isChecked());
}

void TTableChgDlg::OkClicked() {
  ToModel();
  if (model_.Ok()) {
    done(1);
    return;
  }
  QWidget* focus = model_.Refused == TAlterField::FirstValue   ? static_cast<QWidget*>(first_)
                   : model_.Refused == TAlterField::SecondValue ? static_cast<QWidget*>(second_)
                                                                : static_cast<QWidget*>(rows_);
  focus->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->selectAll();
}

void TQtTableDialogs::AlterValues(TTableGrid& grid, int32_t column) {
  TTableForm* f = grid.Form();
  TTableColumnRecord* c = f != nullptr ? FindColumn(f->Columns, column) : nullptr;
  if (c == nullptr || c->IsString != 0) return;
  f->MakeUndo();
  const TGridRect selection = f->Selection;
  std::string title, units;
  grid.HeaderInfo(column, title, units);
  TTableChgModel model(*f, *c, units, selection, c->Title() + ":  Column " + std::to_string(column));
  f->Selection = TGridRect{selection.Left, selection.Top, selection.Left, selection.Top};
  if (TableViewState.DialogOpenChanged != nullptr) TableViewState.DialogOpenChanged(true);
  {
    TTableChgDlg dialog(model, parent_);
    dialog.exec();
  }
  if (TableViewState.DialogOpenChanged != nullptr) TableViewState.DialogOpenChanged(false);
}

// ---------------------------------------------------------------- TAlterValuesDlg

TAlterValuesDlg::TAlterValuesDlg(TAlterValuesModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("AlterValuesDlg"));
  setWindowTitle(QString::fromStdString(model.Caption()));
  setProperty("HelpContext", model.HelpContext());
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  table_ = new QComboBox(this);
  table_->setObjectName(QStringLiteral("TableBox"));
  column_ = new QComboBox(this);
  column_->setObjectName(QStringLiteral("ColumnBox"));
  const int boxWidth = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 18;
  table_->setMinimumWidth(boxWidth);
  column_->setMinimumWidth(boxWidth);
  grid->addWidget(new QLabel(QStringLiteral("Table"), this), 0, 0);
  grid->addWidget(table_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Column"), this), 0, 2);
  grid->addWidget(column_, 0, 3);
  first_ = new QSpinBox(this);
  first_->setObjectName(QStringLiteral("SpinFirst"));
  last_ = new QSpinBox(this);
  last_->setObjectName(QStringLiteral("SpinLast"));
  for (QSpinBox* s : {first_, last_}) {
    s->setRange(1, 99999);
    s->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 40);
  }
  grid->addWidget(new QLabel(QStringLiteral("First Run"), this), 1, 0);
  grid->addWidget(first_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Last Run"), this), 1, 2);
  grid->addWidget(last_, 1, 3);
  clear_ = new QRadioButton(QStringLiteral("Clear Values"), this);
  set_ = new QRadioButton(QStringLiteral("Set Values"), this);
  grid->addWidget(clear_, 2, 0, 1, 2);
  grid->addWidget(set_, 2, 2, 1, 2);
  firstValue_ = new QLineEdit(this);
  firstValue_->setObjectName(QStringLiteral("FirstValue"));
  secondValue_ = new QLineEdit(this);
  secondValue_->setObjectName(QStringLiteral("SecondValue"));
  mode_ = new QComboBox(this);
  for (const char* item : TAlterValuesModel::ModeItems) mode_->addItem(QString::fromLatin1(item));
  grid->addWidget(new QLabel(QStringLiteral("First Value"), this), 3, 0);
  grid->addWidget(firstValue_, 3, 1);
  grid->addWidget(mode_, 4, 0);
  grid->addWidget(secondValue_, 4, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  apply_ = new QPushButton(QStringLiteral("Apply"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  ok_->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(apply_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  FromModel();
  connect(table_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_) return;
    ToModel();
    model_.ChooseTable(index);
    FromModel();
  });
  connect(column_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_) return;
    ToModel();
    model_.ChooseColumn(index);
    FromModel();
  });
  connect(clear_, &QRadioButton::toggled, this, [this] { Enable(); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (Fill()) done(1);
  });
  connect(apply_, &QPushButton::clicked, this, [this] { Fill(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

void TAlterValuesDlg::FromModel() {
  filling_ = true;
  table_->clear();
  for (const std::string& name : model_.Tables) table_->addItem(ToQt(name));
  table_->setCurrentIndex(model_.Table);
  column_->clear();
  for (const std::string& name : model_.Columns) column_->addItem(ToQt(name));
  column_->setCurrentIndex(model_.Column);
  first_->setValue(model_.FirstRun);
  last_->setValue(model_.LastRun);
  (model_.ClearValues ? clear_ : set_)->setChecked(true);
  set_->setEnabled(model_.SetValuesEnabled);
  firstValue_->setText(ToQt(model_.FirstText));
  secondValue_->setText(ToQt(model_.SecondText));
  mode_->setCurrentIndex(model_.Mode);
  filling_ = false;
  Enable();
}

void TAlterValuesDlg::Enable() {
  const bool values = set_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(firstValue_), static_cast<QWidget*>(secondValue_),
                     static_cast<QWidget*>(mode_)})
    w->setEnabled(values);
}

void TAlterValuesDlg::ToModel() {
  model_.FirstRun = first_->value();
  model_.LastRun = last_->value();
  model_.ClearValues = clear_->isChecked();
  model_.Mode = mode_->currentIndex();
  model_.FirstText = FromQt(firstValue_->text());
  model_.SecondText = FromQt(secondValue_->text());
}

bool TAlterValuesDlg::Fill() {
  ToModel();
  if (model_.FillTable()) {
    // The range as the model limited it.
    first_->setValue(LanguageState.FirstRun);
    last_->setValue(::voq::TablesState.LastRun);
    return true;
  }
  if (model_.Refused == TAlterField::FirstValue || model_.Refused == TAlterField::SecondValue) {
    QLineEdit* edit = model_.Refused == TAlterField::FirstValue ? firstValue_ : secondValue_;
    edit->setFocus();
    edit->selectAll();
  } else {
    column_->setFocus();
  }
  return false;
}

void TAlterValuesDlg::reject() {
  model_.Cancel();
  done(2);
}

bool ExecuteAlterValuesDlg(QWidget* parent) {
  if (!TablesState.TableForms[1]) {
    Platform().Beep();
    return false;
  }
  TAlterValuesModel model;
  TAlterValuesDlg dialog(model, parent);
  return dialog.exec() == 1;
}

}  // namespace voq
