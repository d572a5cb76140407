#include "diagram/qt/insert_variable_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "diagram/formatted_text.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

TInsertVarintoRTFDlg::TInsertVarintoRTFDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TInsertVarintoRTFDlg"));
  setWindowTitle(QStringLiteral("Insert Variable into Formatted Text"));
  setProperty("HelpContext", kInsertVariableHelpContext);
  ListBox1 = new QListWidget;
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setMinimumSize(180, 200);
  HideArrayElmtsCB = new QCheckBox(QStringLiteral("Hide array variables"));
  auto* group = new QGroupBox(QStringLiteral("Insertion type"));
  auto* groupLayout = new QVBoxLayout(group);
  const char* captions[4] = {"Value only", "Value and units", "Variable name=value", "Units only"};
  for (int i = 0; i < 4; ++i) {
    InsertionType[i] = new QRadioButton(QString::fromLatin1(captions[i]));
    groupLayout->addWidget(InsertionType[i]);
  }
  InsertionType[0]->setChecked(true);
  groupLayout->addStretch(1);
  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));

  auto* left = new QVBoxLayout;
  left->addWidget(ListBox1);
  left->addWidget(HideArrayElmtsCB);
  auto* right = new QVBoxLayout;
  right->addWidget(group);
  right->addStretch(1);
  right->addWidget(OKBtn);
  right->addWidget(CancelBtn);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  connect(HideArrayElmtsCB, &QCheckBox::toggled, this, [this] { FillVarList(); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { accept(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  FillVarList();
}

void TInsertVarintoRTFDlg::FillVarList() {
  ListBox1->clear();
  for (const std::string& name : InsertVariableNames(HideArrayElmtsCB->isChecked()))
    ListBox1->addItem(ToQt(name));
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  OKBtn->setEnabled(ListBox1->count() > 0);
}

int32_t TInsertVarintoRTFDlg::Mode() const {
  for (int i = 0; i < 4; ++i)
    if (InsertionType[i]->isChecked()) return i + 1;
  return 1;
}

std::string TInsertVarintoRTFDlg::VariableName() const {
  const QListWidgetItem* item = ListBox1->currentItem();
  return item == nullptr ? std::string() : FromQt(item->text());
}

void InsertVariableReference(QTextEdit& edit, int32_t mode, const std::string& name) {
  if (name.empty()) return;
  QTextCursor cursor = edit.textCursor();
  cursor.insertText(ToQt(voq::InsertVariableReference(mode, name)));
  edit.setTextCursor(cursor);
}

void InsertVariableRTFClick(QTextEdit& edit) {
  TInsertVarintoRTFDlg dialog(&edit);
  if (dialog.exec() != QDialog::Accepted) return;
  InsertVariableReference(edit, dialog.Mode(), dialog.VariableName());
}

}  // namespace voq
