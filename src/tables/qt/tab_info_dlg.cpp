#include "tables/qt/tab_info_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "model/program_units.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

TTabInfoDlg::TTabInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TabInfoDlg"));
  setModal(true);
  titleEdit_ = new QLineEdit(this);
  titleEdit_->setMinimumWidth(220);
  spinPos_ = new QSpinBox(this);
  spinPos_->setRange(1, 999);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Title:"), titleEdit_);
  form->addRow(QStringLiteral("Tab &position:"), spinPos_);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  duplicate_ = new QPushButton(QStringLiteral("D&uplicate"), this);
  delete_ = new QPushButton(QStringLiteral("&Delete"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(duplicate_);
  buttons->addWidget(delete_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(duplicate_, &QPushButton::clicked, this, [this] { done(4); });
  connect(delete_, &QPushButton::clicked, this, [this] {
    // The compiled equations may name the deleted table's columns.
    if (!plotMode_) ClearCompiledEquations();
    done(6);
  });
}

void TTabInfoDlg::Setup(const std::string& caption, const std::string& title, int32_t position, int32_t tabCount) {
  setWindowTitle(ToQt(caption));
  titleEdit_->setText(ToQt(title));
  spinPos_->setRange(1, std::max(1, tabCount));
  spinPos_->setValue(position);
  spinPos_->setEnabled(tabCount > 1);
  titleEdit_->selectAll();
  titleEdit_->setFocus();
}

void TTabInfoDlg::SetRunTab() {
  spinPos_->setEnabled(false);
  duplicate_->setEnabled(false);
  delete_->setEnabled(false);
}

std::string TTabInfoDlg::Title() const { return FromQt(titleEdit_->text()); }

int32_t TTabInfoDlg::Position() const { return spinPos_->value(); }

int32_t TQtTableDialogs::TabInfo(const std::string& caption, std::string& title, int32_t& position,
                                 int32_t tabCount) {
  if (TableViewState.DialogOpenChanged != nullptr) TableViewState.DialogOpenChanged(true);
  TTabInfoDlg dialog(parent_);
  dialog.Setup(caption, title, position, tabCount);
  const int result = dialog.exec();
  if (result == 1) {
    title = dialog.Title();
    position = dialog.Position();
  }
  if (TableViewState.DialogOpenChanged != nullptr) TableViewState.DialogOpenChanged(false);
  return result;
}

void TQtTableDialogs::TableEdit(TTableGrid& grid, const std::string& item, const std::string& caption) {
  TTableForm* f = grid.Form();
  const bool insert = item == "InsertColumn1" || item == "InsertColumntotheLeft1";
  if (insert && f != nullptr && f->TableKind == kParametricTableKind && TableViewState.InsertVariables) {
    // A parametric column is a variable: the added ones go after the
    // selection's right column, or before its left one.
    const int32_t position = item == "InsertColumn1" ? f->Selection.Right : f->Selection.Left - 1;
    TableViewState.InsertVariables(std::max(position, 0));
    return;
  }
  TableGridDialogs::TableEdit(grid, item, caption);
}

int32_t TQtTableDialogs::RunTabInfo(const std::string& caption, std::string& title, int32_t position,
                                    int32_t tabCount) {
  if (TableViewState.DialogOpenChanged != nullptr) TableViewState.DialogOpenChanged(true);
  TTabInfoDlg dialog(parent_);
  dialog.Setup(caption, title, position, tabCount);
  dialog.SetRunTab();
  const int result = dialog.exec();
  if (result == 1) title = dialog.Title();
  if (TableViewState.DialogOpenChanged != nullptr) TableViewState.DialogOpenChanged(false);
  return result;
}

}  // namespace voq
