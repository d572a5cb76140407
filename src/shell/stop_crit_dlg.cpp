/*
 * Moves the stop criteria and the integration step settings between the model records and a modal
 * dialog of two stacked pages. The constructor builds the controls, connects them and then fills
 * them through FormActivate, which also keeps a copy of the stop criteria for Cancel. OK and Store
 * both go through GetV, which gathers the controls into one field record, has it converted into
 * ModelState and brings a refused field into view. However the dialog closes, done remembers the
 * page in ShellState for the next opening.
 */
#include "shell/stop_crit_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/messages.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The spin box clamps to its range, so a stored value outside Low to High is shown as the nearest
// limit, and that limit is what Fields reads back.
QSpinBox* StopCritSpin(QWidget* parent, const TSpinRange& range) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(range.Low, range.High);
  spin->setSingleStep(range.Step);
  spin->setMinimumWidth(80);
  return spin;
}

std::string StopCritBytes(const QLineEdit* edit) { return FromQt(edit->text()); }

}  // namespace

// FormActivate comes last because it needs every control to exist. The tabs are added before
// currentChanged is connected, so building the strip does not call TabSetClick.
TStopCritDlg::TStopCritDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Tolerances"));
  setModal(true);
  setProperty("helpContext", 38);

  notebook_ = new QStackedWidget(this);

  // "Stop Criteria" page.
  auto* stopPage = new QWidget;
  auto* stopGroup = new QGroupBox(QStringLiteral("Stop Criteria Parameters"), stopPage);
  iters_ = new QLineEdit(stopGroup);
  relResid_ = new QLineEdit(stopGroup);
  chgVars_ = new QLineEdit(stopGroup);
  elapsed_ = new QLineEdit(stopGroup);
  auto* stopForm = new QFormLayout(stopGroup);
  stopForm->addRow(QStringLiteral("No. of Iterations > "), iters_);
  stopForm->addRow(QStringLiteral("Relative Residuals < "), relResid_);
  stopForm->addRow(QStringLiteral("Change in Variables < "), chgVars_);
  stopForm->addRow(QStringLiteral("Elapsed Time (sec) > "), elapsed_);
  auto* stopLayout = new QVBoxLayout(stopPage);
  stopLayout->addWidget(stopGroup);
  stopLayout->addStretch();
  notebook_->addWidget(stopPage);

  // "Integration" page.
  auto* integrationPage = new QWidget;
  auto* stepGroup = new QGroupBox(QStringLiteral("Automatic Step Size Selection Parameters"), integrationPage);
  // Both radio buttons share stepGroup as parent, which makes Qt treat them as exclusive: checking
  // one unchecks the other without further code.
  fixedRB_ = new QRadioButton(QStringLiteral("Use fixed step size with"), stepGroup);
  fixedEdit_ = StopCritSpin(stepGroup, kFixedStepsRange);
  useRichardsonCB_ = new QCheckBox(QStringLiteral("Use Richardson Extrapolation"), stepGroup);
  variableRB_ = new QRadioButton(QStringLiteral("Vary step at intervals of "), stepGroup);
  intervalEdit_ = StopCritSpin(stepGroup, kIntervalRange);
  variableInfoGB_ = new QGroupBox(stepGroup);
  minEdit_ = StopCritSpin(variableInfoGB_, kMinStepsRange);
  maxEdit_ = StopCritSpin(variableInfoGB_, kMaxStepsRange);
  halveEdit_ = new QLineEdit(variableInfoGB_);
  doubleEdit_ = new QLineEdit(variableInfoGB_);
  auto* variableForm = new QFormLayout(variableInfoGB_);
  variableForm->addRow(QStringLiteral("Minimum number of steps"), minEdit_);
  variableForm->addRow(QStringLiteral("Maximum number of steps"), maxEdit_);
  variableForm->addRow(QStringLiteral("Reduce step if rel. error >"), halveEdit_);
  variableForm->addRow(QStringLiteral("Increase step if rel. error <"), doubleEdit_);
  // The page keeps its size while the group is hidden in fixed-step mode.
  QSizePolicy keep = variableInfoGB_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  variableInfoGB_->setSizePolicy(keep);
  auto* stepGrid = new QGridLayout(stepGroup);
  stepGrid->addWidget(fixedRB_, 0, 0);
  stepGrid->addWidget(fixedEdit_, 0, 1);
  stepGrid->addWidget(new QLabel(QStringLiteral("steps"), stepGroup), 0, 2);
  stepGrid->addWidget(useRichardsonCB_, 1, 0, 1, 3, Qt::AlignLeft);
  stepGrid->addWidget(variableRB_, 2, 0);
  stepGrid->addWidget(intervalEdit_, 2, 1);
  stepGrid->addWidget(new QLabel(QStringLiteral("steps"), stepGroup), 2, 2);
  stepGrid->addWidget(variableInfoGB_, 3, 0, 1, 3);
  stepGrid->setColumnStretch(3, 1);
  auto* integrationLayout = new QVBoxLayout(integrationPage);
  integrationLayout->addWidget(stepGroup);
  integrationLayout->addStretch();
  notebook_->addWidget(integrationPage);

  // The tab strip under the pages, named after them.
  tabSet_ = new QTabBar(this);
  tabSet_->setShape(QTabBar::RoundedSouth);
  tabSet_->setExpanding(false);
  // Tabs and notebook pages are matched by index alone: 0 is the stop criteria page, 1 the
  // integration page. A page added or moved in one must be added or moved in the other.
  tabSet_->addTab(QStringLiteral("Stop Criteria"));
  tabSet_->addTab(QStringLiteral("Integration"));

  okBtn_ = new QPushButton(QStringLiteral("OK"), this);
  store_ = new QPushButton(QStringLiteral("Store"), this);
  cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
  okBtn_->setDefault(true);
  // Store rewrites the defaults file, which only a writable one allows.
  store_->setVisible(ModelState.DefaultsWritable == 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okBtn_);
  buttons->addWidget(store_);
  buttons->addWidget(cancelBtn_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(notebook_);
  layout->addWidget(tabSet_);
  layout->addLayout(buttons);

  connect(tabSet_, &QTabBar::currentChanged, this, [this](int page) { TabSetClick(page); });
  // The radio buttons are followed through clicked, which only a user action emits. Code that
  // calls setChecked must therefore call ShowMode itself, as FormActivate does.
  connect(fixedRB_, &QRadioButton::clicked, this, [this] { FixedRBClick(); });
  connect(variableRB_, &QRadioButton::clicked, this, [this] { VariableRBClick(); });
  // editingFinished comes on Enter or when the box loses focus, so the check box is adjusted once
  // per finished entry and not at each digit typed.
  connect(intervalEdit_, &QSpinBox::editingFinished, this, [this] { IntervalEditExit(); });
  connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(store_, &QPushButton::clicked, this, [this] { StoreClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  FormActivate();
}

// The remembered page is reduced to 0 or 1, so any other value opens the first page. The copy in
// saved_ is taken before the user can change anything, and calling this again replaces the state
// that Cancel returns to.
void TStopCritDlg::FormActivate() {
  TabSetClick(ShellState.StopCritPage == 1 ? 1 : 0);
  saved_ = ModelState.StopCriteria;
  const TStopCritFields f = StopCritFieldsOf(ModelState.StopCriteria, ModelState.IntegrationSettings);
  iters_->setText(ToQt(f.Iters));
  relResid_->setText(ToQt(f.RelResid));
  chgVars_->setText(ToQt(f.ChgVars));
  elapsed_->setText(ToQt(f.Elapsed));
  fixedEdit_->setValue(f.FixedSteps);
  minEdit_->setValue(f.MinSteps);
  maxEdit_->setValue(f.MaxSteps);
  halveEdit_->setText(ToQt(f.Halve));
  doubleEdit_->setText(ToQt(f.Double));
  intervalEdit_->setValue(f.Interval);
  useRichardsonCB_->setChecked(f.UseRichardson);
  // The call that passes true settles the pair, since checking a button clears its neighbour. With
  // Fixed false, the second line checks variableRB_ and thereby unchecks fixedRB_.
  fixedRB_->setChecked(f.Fixed);
  variableRB_->setChecked(!f.Fixed);
  ShowMode(f.Fixed);
}

// Setting the tab strip emits currentChanged, which calls this method again. The nested call finds
// the index already equal and stops there. The range test also drops the -1 that a tab bar reports
// when it has no current tab.
void TStopCritDlg::TabSetClick(int page) {
  if (page < 0 || page >= notebook_->count()) return;
  notebook_->setCurrentIndex(page);
  if (tabSet_->currentIndex() != page) tabSet_->setCurrentIndex(page);
}

void TStopCritDlg::ShowMode(bool fixed) {
  fixedEdit_->setEnabled(fixed);
  intervalEdit_->setEnabled(!fixed);
  variableInfoGB_->setVisible(!fixed);
}

void TStopCritDlg::FixedRBClick() {
  ShowMode(true);
  useRichardsonCB_->setEnabled(true);
}

void TStopCritDlg::VariableRBClick() { ShowMode(false); }

// The current tick is passed in together with the interval, so the rule in RichardsonAfterInterval
// can keep it or change it.
void TStopCritDlg::IntervalEditExit() {
  useRichardsonCB_->setChecked(RichardsonAfterInterval(intervalEdit_->value(), useRichardsonCB_->isChecked()));
}

// Line edits are handed over as typed text and spin boxes as numbers, so only the text fields can
// still hold something that does not convert.
TStopCritFields TStopCritDlg::Fields() const {
  TStopCritFields f;
  f.Iters = StopCritBytes(iters_);
  f.RelResid = StopCritBytes(relResid_);
  f.ChgVars = StopCritBytes(chgVars_);
  f.Elapsed = StopCritBytes(elapsed_);
  f.Fixed = fixedRB_->isChecked();
  f.FixedSteps = fixedEdit_->value();
  f.UseRichardson = useRichardsonCB_->isChecked();
  f.Interval = intervalEdit_->value();
  f.MinSteps = minEdit_->value();
  f.MaxSteps = maxEdit_->value();
  f.Halve = StopCritBytes(halveEdit_);
  f.Double = StopCritBytes(doubleEdit_);
  return f;
}

// The result indexes the four line edits of the first page in the order of the array below: 0 is
// iters_, 2 is chgVars_. GetStopCritFields must return kNoBadField or 0 to 3, and a new refusable
// field needs an entry here. inputError_ keeps the outcome for OKBtnClick.
bool TStopCritDlg::GetV() {
  inputError_ = false;
  const int bad = GetStopCritFields(Fields(), ModelState.StopCriteria, ModelState.IntegrationSettings);
  if (bad == kNoBadField) return true;
  inputError_ = true;
  ThrottledBeep();
  QLineEdit* const fields[] = {iters_, relResid_, chgVars_, elapsed_};
  QLineEdit* field = fields[bad];
  // The refused field is on the first page; bring it into view.
  TabSetClick(0);
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
  return false;
}

void TStopCritDlg::OKBtnClick() {
  GetV();
  // Either way the next command compiles again with what is now stored.
  MarkDocumentChanged();
  ModelState.EquationsCompiled = false;
  // After a refusal the dialog stays open with the bad field selected, so the user can correct it
  // and press OK again.
  if (!inputError_) accept();
}

// The defaults are written only after GetV has accepted the fields, because
// StoreStopCriteriaDefaults takes no arguments and works from what GetV has put into the model.
void TStopCritDlg::StoreClick() {
  if (!GetV()) return;
  StoreStopCriteriaDefaults();
  MarkDocumentChanged();
  accept();
}

// An OK that was refused has already passed ModelState.StopCriteria to the conversion, so the copy
// from FormActivate is put back here. The base class reject is named explicitly, since a plain
// call would come back to this method without end.
void TStopCritDlg::CancelBtnClick() {
  ModelState.StopCriteria = saved_;
  QDialog::reject();
}

// Escape and the window's close button arrive here and not at the Cancel button, so they are sent
// the same way to restore the criteria.
void TStopCritDlg::reject() { CancelBtnClick(); }

// QDialog's accept and reject both end in this virtual call, which makes it the one place to
// record the page.
void TStopCritDlg::done(int result) {
  ShellState.StopCritPage = notebook_->currentIndex();
  QDialog::done(result);
}

}  // namespace voq
