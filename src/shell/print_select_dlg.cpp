#include "shell/print_select_dlg.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/messages.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Screen pixels per inch / 96: the dialog's sizes are for a 96-dpi screen.
double ScreenScale(const QWidget* widget) {
  const QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? std::max(1.0, screen->logicalDotsPerInch() / 96.0) : 1.0;
}

}  // namespace

TPrintSelectDlg::TPrintSelectDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrintSelectDlg"));
  setModal(true);
  listBox_ = new QListWidget(this);
  listBox_->viewport()->installEventFilter(this);
  okBtn_ = new QPushButton(QStringLiteral("OK"), this);
  okBtn_->setDefault(true);
  cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
  allButton_ = new QPushButton(QStringLiteral("All"), this);
  noneButton_ = new QPushButton(QStringLiteral("None"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(okBtn_);
  buttons->addWidget(cancelBtn_);
  buttons->addStretch();
  buttons->addWidget(allButton_);
  buttons->addWidget(noneButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listBox_, 1);
  layout->addLayout(buttons);

  connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(allButton_, &QPushButton::clicked, this, [this] { AllButtonClick(); });
  connect(noneButton_, &QPushButton::clicked, this, [this] { NoneButtonClick(); });
  connect(listBox_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ItemChanged(item); });
  connect(listBox_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ItemClicked(item); });

  const double s = ScreenScale(this);
  setMinimumSize(int(340 * s), int(168 * s));
  resize(int(340 * s), int(168 * s));
}

TPrintSelectDlg::~TPrintSelectDlg() { delete selection_; }

const TPrintSelectList& TPrintSelectDlg::List() const {
  static const TPrintSelectList empty;
  return selection_ != nullptr ? selection_->List() : empty;
}

void TPrintSelectDlg::FormActivate() {
  delete selection_;
  selection_ = LibraryItems != nullptr ? new TPrintSelection(LibraryItems) : new TPrintSelection(Mode, TableKind);
  selection_->Fill();
  CheckedAtOpen = selection_->CheckedAtOpen();
  closed_ = false;
  const TPrintSelectModeInfo info = PrintSelectModeInfo(Mode);
  setWindowTitle(ToQt(info.Caption));
  if (info.HelpContext >= 0) setProperty("helpContext", info.HelpContext);
  filling_ = true;
  listBox_->clear();
  for (const std::string& name : selection_->List().Names()) {
    auto* item = new QListWidgetItem(ToQt(name), listBox_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  }
  filling_ = false;
  ShowChecks();
}

void TPrintSelectDlg::ShowChecks() {
  filling_ = true;
  const std::vector<bool>& checks = List().Checks();
  for (int i = 0; i < listBox_->count() && size_t(i) < checks.size(); ++i) {
    listBox_->item(i)->setCheckState(checks[size_t(i)] ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

void TPrintSelectDlg::ItemChanged(QListWidgetItem* item) {
  if (filling_ || selection_ == nullptr) return;
  // A click on the check mark: the list toggled it.
  selection_->List().CheckMarkClicked(NowMs());
  selection_->List().SetChecked(size_t(listBox_->row(item)), item->checkState() == Qt::Checked);
}

void TPrintSelectDlg::ItemClicked(QListWidgetItem* item) {
  if (selection_ == nullptr) return;
  if (selection_->List().TextClicked(size_t(listBox_->row(item)), NowMs())) ShowChecks();
}

bool TPrintSelectDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == listBox_->viewport() && event->type() == QEvent::MouseButtonPress && selection_ != nullptr) {
    selection_->List().MousePressed(static_cast<QMouseEvent*>(event)->position().toPoint().x());
  }
  return QDialog::eventFilter(watched, event);
}

void TPrintSelectDlg::AllButtonClick() {
  if (selection_ == nullptr) return;
  selection_->List().All();
  ShowChecks();
}

void TPrintSelectDlg::NoneButtonClick() {
  if (selection_ == nullptr) return;
  selection_->List().None();
  ShowChecks();
}

void TPrintSelectDlg::OKBtnClick() {
  if (selection_ == nullptr || closed_) return;
  closed_ = true;
  bool written = true;
  ResultState = selection_->Ok(&written);
  CheckedAtOpen = selection_->CheckedAtOpen();
  if (!written) ShowAlert("Could not write " + LibraryManagerPath() + ".", 0, true);
  accept();
}

void TPrintSelectDlg::CancelBtnClick() {
  if (selection_ != nullptr && !closed_) {
    closed_ = true;
    ResultState = selection_->Cancel();
    ShowChecks();
  }
  QDialog::reject();
}

void TPrintSelectDlg::reject() { CancelBtnClick(); }

void TPrintSelectDlg::showEvent(QShowEvent* event) {
  FormActivate();
  QDialog::showEvent(event);
}

TPrintSelectOutcome RunPrintSelectDialog(int32_t mode, int32_t tableKind, QWidget* parent) {
  TPrintSelectDlg dialog(parent);
  dialog.Mode = mode;
  dialog.TableKind = tableKind;
  TPrintSelectOutcome outcome;
  outcome.Ok = dialog.exec() == QDialog::Accepted;
  outcome.ResultState = dialog.ResultState;
  outcome.CheckedAtOpen = dialog.CheckedAtOpen;
  return outcome;
}

bool RunLibrarySelectDialog(std::vector<TLibraryListItem>& items, QWidget* parent) {
  TPrintSelectDlg dialog(parent);
  dialog.Mode = kSelectLibraryFiles;
  dialog.LibraryItems = &items;
  return dialog.exec() == QDialog::Accepted;
}

TPrintProgressDlg::TPrintProgressDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrintProgressDlg"));
  setWindowTitle(QStringLiteral("Printing in progress..."));
  panel_ = new QLabel(QStringLiteral("Printing in progress..."), this);
  panel_->setAlignment(Qt::AlignCenter);
  panel_->setFrameShape(QFrame::Panel);
  panel_->setFrameShadow(QFrame::Sunken);
  panel_->setMinimumSize(240, 40);
  okBtn_ = new QPushButton(QStringLiteral("Abort"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_);
  layout->addWidget(okBtn_, 0, Qt::AlignHCenter);
  connect(okBtn_, &QPushButton::clicked, this, [this] {
    QApplication::beep();
    abortRequested_ = true;
  });
}

bool TPrintProgressDlg::Aborted() {
  // What the user did to the dialog since the last poll is handled now;
  // nothing else of the print run runs meanwhile.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const bool aborted = abortRequested_;
  abortRequested_ = false;
  return aborted;
}

void TPrintProgressDlg::keyPressEvent(QKeyEvent* event) {
  abortRequested_ = true;
  event->accept();
}

void TPrintProgressDlg::reject() { abortRequested_ = true; }

}  // namespace voq
