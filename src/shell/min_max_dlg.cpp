#include "shell/min_max_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/output_state.h"
#include "output/var_info.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "shell/main_window.h"
#include "shell/var_info_dlg.h"
#include "solver/guesses_limits.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

std::string VariableName(int16_t v) {
  const TVariableRecord* r = ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(v) : nullptr;
  return r != nullptr ? r->Name : std::string();
}

}  // namespace

TMinMaxDlgForm::TMinMaxDlgForm(const TMinMaxDlg& dialog, const TMinMaxChoices& initial, QWidget* parent)
    : QDialog(parent), dialog_(dialog), initial_(initial) {
  setWindowTitle(ToQt(dialog.Caption));
  setObjectName(QStringLiteral("TMinMaxDlg"));
  // F1 anywhere in the dialog opens its section (the table variant's too).
  setProperty("helpContext", dialog.HelpContext);
  list1_ = new QListWidget;
  list2_ = new QListWidget;
  list2_->setSelectionMode(QAbstractItemView::MultiSelection);
  arrays1_ = new QCheckBox(QStringLiteral("Show array variables"));
  arrays2_ = new QCheckBox(QStringLiteral("Show array variables"));
  arrays1_->setChecked(initial.ShowArrays[0] != 0);
  arrays2_->setChecked(initial.ShowArrays[1] != 0);
  minimize_ = new QRadioButton(QStringLiteral("Minimize"));
  maximize_ = new QRadioButton(QStringLiteral("Maximize"));
  (initial.Maximise ? maximize_ : minimize_)->setChecked(true);
  method1_ = new QRadioButton(ToQt(dialog.Method1Text));
  method2_ = new QRadioButton(ToQt(dialog.Method2Text));
  (initial.FirstAlgorithm ? method1_ : method2_)->setChecked(true);
  maxCalls_ = new QLineEdit(ToQt(initial.MaxCallsText));
  tolerance_ = new QLineEdit(ToQt(initial.ToleranceText));
  ok_ = new QPushButton(QStringLiteral("OK"));
  bounds_ = new QPushButton(QStringLiteral("Bounds"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  ok_->setDefault(true);

  auto* sense = new QHBoxLayout;
  sense->addWidget(minimize_);
  sense->addWidget(maximize_);
  auto* left = new QVBoxLayout;
  left->addLayout(sense);
  left->addWidget(list1_);
  left->addWidget(arrays1_);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(ToQt(dialog.SelectLabel + " " + dialog.IndependentLabel)));
  right->addWidget(list2_);
  right->addWidget(arrays2_);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left);
  lists->addLayout(right);

  auto* methods = new QGroupBox(QStringLiteral("Method"));
  auto* methodsLayout = new QVBoxLayout(methods);
  methodsLayout->addWidget(method1_);
  methodsLayout->addWidget(method2_);
  auto* stops = new QGridLayout;
  stops->addWidget(new QLabel(QStringLiteral("Max. function calls")), 0, 0);
  stops->addWidget(maxCalls_, 0, 1);
  stops->addWidget(new QLabel(QStringLiteral("Rel. conv. tolerance")), 1, 0);
  stops->addWidget(tolerance_, 1, 1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(methods);
  lower->addLayout(stops);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(lower);
  if (dialog.TableMode) {
    auto* table = new QGroupBox(QStringLiteral("Table"));
    auto* tableLayout = new QHBoxLayout(table);
    firstRun_ = new QLineEdit(QString::number(initial.FirstRun));
    lastRun_ = new QLineEdit(QString::number(initial.LastRun));
    updateGuesses_ = new QCheckBox(QStringLiteral("Update guesses"));
    updateGuesses_->setChecked(initial.UpdateGuesses);
    tableLayout->addWidget(new QLabel(QStringLiteral("First run")));
    tableLayout->addWidget(firstRun_);
    tableLayout->addWidget(new QLabel(QStringLiteral("Last run")));
    tableLayout->addWidget(lastRun_);
    tableLayout->addWidget(updateGuesses_);
    layout->addWidget(table);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(bounds_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);

  FillList(list1_, arrays1_->isChecked(), {initial.ObjectiveVariable});
  FillList(list2_, arrays2_->isChecked(), initial.Independent);

  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(bounds_, &QPushButton::clicked, this, [this] {
    if (OnBounds) OnBounds(Selected(list2_));
  });
  connect(arrays1_, &QCheckBox::toggled, this, [this](bool on) { FillList(list1_, on, {Objective()}); });
  connect(arrays2_, &QCheckBox::toggled, this, [this](bool on) { FillList(list2_, on, Selected(list2_)); });
  connect(list1_, &QListWidget::itemClicked, this, [this] { ObjectiveClicked(); });
  connect(list2_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    IndependentClicked(static_cast<int16_t>(item->data(Qt::UserRole).toInt()));
  });
}

void TMinMaxDlgForm::FillList(QListWidget* list, bool showArrays, const std::vector<int16_t>& selected) {
  updating_ = true;
  list->clear();
  for (int16_t v : dialog_.ListItems(showArrays)) {
    auto* item = new QListWidgetItem(ToQt(VariableName(v)), list);
    item->setData(Qt::UserRole, int(v));
    if (std::find(selected.begin(), selected.end(), v) != selected.end()) {
      item->setSelected(true);
      if (list == list1_) list->setCurrentItem(item);
    }
  }
  updating_ = false;
}

std::vector<int16_t> TMinMaxDlgForm::Selected(const QListWidget* list) const {
  std::vector<int16_t> out;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) out.push_back(static_cast<int16_t>(list->item(i)->data(Qt::UserRole).toInt()));
  return out;
}

int16_t TMinMaxDlgForm::Objective() const {
  const std::vector<int16_t> s = Selected(list1_);
  return s.empty() ? int16_t{0} : s.front();
}

void TMinMaxDlgForm::SelectIndependent(const std::vector<int16_t>& independent) {
  updating_ = true;
  for (int i = 0; i < list2_->count(); ++i) {
    const auto v = static_cast<int16_t>(list2_->item(i)->data(Qt::UserRole).toInt());
    list2_->item(i)->setSelected(std::find(independent.begin(), independent.end(), v) != independent.end());
  }
  updating_ = false;
}

void TMinMaxDlgForm::ObjectiveClicked() {
  if (updating_) return;
  std::vector<int16_t> independent = Selected(list2_);
  dialog_.ListBox1Click(Objective(), independent);
  SelectIndependent(independent);
}

void TMinMaxDlgForm::IndependentClicked(int16_t focused) {
  if (updating_) return;
  std::vector<int16_t> independent = Selected(list2_);
  dialog_.ListBox2Click(Objective(), focused, independent);
  SelectIndependent(independent);
}

TMinMaxChoices TMinMaxDlgForm::Choices() const {
  TMinMaxChoices c = initial_;
  c.Maximise = maximize_->isChecked();
  c.ObjectiveVariable = Objective();
  c.Independent = Selected(list2_);
  c.MaxCallsText = FromQt(maxCalls_->text());
  c.ToleranceText = FromQt(tolerance_->text());
  c.FirstAlgorithm = method1_->isChecked();
  c.ShowArrays = {uint8_t(arrays1_->isChecked() ? 1 : 0), uint8_t(arrays2_->isChecked() ? 1 : 0)};
  if (dialog_.TableMode) {
    c.FirstRun = firstRun_->text().toInt();
    c.LastRun = lastRun_->text().toInt();
    c.UpdateGuesses = updateGuesses_->isChecked();
  }
  return c;
}

bool TQtMinMaxDialog::Choose(const TMinMaxDlg& dialog, TMinMaxChoices& choices) {
  TMinMaxDlgForm form(dialog, choices, parent_);
  form.OnBounds = [this](const std::vector<int16_t>& variables) { EditBounds(variables); };
  if (form.exec() != QDialog::Accepted) return false;
  choices = form.Choices();
  // The settings are the document's: it has changed.
  MarkDocumentChanged();
  return true;
}

void TQtMinMaxDialog::EditBounds(const std::vector<int16_t>& variables) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr || variables.empty()) return;
  // The main program's display list stands for the independent variables
  // while the dialog is open, so it lists them alone.
  const TDenseUnitTable<int16_t> savedList = main->UsedVariableList;
  const int16_t savedCount = main->UsedVariableCount;
  TProgramUnitRecord* savedUnit = ModelState.CurrentProgramUnit;
  int16_t count = 0;
  for (int16_t v : variables) {
    if (main->Variable(v) == nullptr || size_t(count) + 1 >= main->UsedVariableList.size()) continue;
    main->UsedVariableList[size_t(++count)] = v;
  }
  main->UsedVariableCount = count;
  const bool restricted = OutputState.VarInfoRestricted;
  OutputState.VarInfoRestricted = true;
  ModelState.MinMaxMode = true;
  ProgramVarInfoWindows windows(MainWindow(), false, false);
  // Until every guess lies inside its limits: a guess outside them is
  // named (without the hint to use this very dialog) and the dialog opens
  // again.
  for (;;) {
    CoreState.CalcErrorCode = 0;
    ModelState.CurrentProgramUnit = main;
    {
      TVarInfoDlg dialog(parent_, windows, nullptr, 0, std::string());
      dialog.setObjectName(QStringLiteral("TVarInfoDlg"));
      dialog.exec();
    }
    ModelState.CurrentProgramUnit = main;
    for (int32_t k = 1; k <= main->UsedVariableCount && CoreState.CalcErrorCode <= 0; ++k)
      CheckGuessLimits(main->UsedVariableList[size_t(k)]);
    if (CoreState.CalcErrorCode != kMsgGuessOutsideLimits) break;
    CoreState.MessageText = GetMessageText(kMsgGuessOutsideLimits);
    const size_t cut = CoreState.MessageText.find(".  ");
    if (cut != std::string::npos) CoreState.MessageText.erase(cut + 1);
    ShowEquationError(kMsgPreparedText, 0, 0, 0);
  }
  CoreState.CalcErrorCode = 0;
  OutputState.VarInfoRestricted = restricted;
  main->UsedVariableList = savedList;
  main->UsedVariableCount = savedCount;
  ModelState.CurrentProgramUnit = savedUnit != nullptr ? savedUnit : main;
}

}  // namespace voq
