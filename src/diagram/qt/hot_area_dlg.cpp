#include "diagram/qt/hot_area_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

TModifyHotAreaDlg::TModifyHotAreaDlg(size_t index, QWidget* parent) : QDialog(parent), index_(index) {
  setObjectName(QStringLiteral("TModifyHotAreaDlg"));
  setWindowTitle(QStringLiteral("Modify Hot Area Information"));
  setProperty("HelpContext", kModifyHotAreaHelpContext);
  fields_ = ModifyHotAreaFields(index);

  NameBox = new QLineEdit(ToQt(fields_.Name));
  NameBox->setMaxLength(255);
  EnabledRB = new QCheckBox(QStringLiteral("Enabled"));
  EnabledRB->setChecked(fields_.Enabled);
  LeftBox = new QLineEdit(ToQt(fields_.Left));
  TopBox = new QLineEdit(ToQt(fields_.Top));
  WidthBox = new QLineEdit(ToQt(fields_.Width));
  HeightBox = new QLineEdit(ToQt(fields_.Height));
  AccessedFromBox = new QComboBox;
  for (const std::string& caption : fields_.AccessedFromCaptions) AccessedFromBox->addItem(ToQt(caption));
  AccessedFromBox->setCurrentIndex(fields_.AccessedFromIndex);
  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  DeleteBtn = new QPushButton(QStringLiteral("Delete"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Name")), 0, 0);
  grid->addWidget(NameBox, 0, 1, 1, 3);
  grid->addWidget(EnabledRB, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Left")), 2, 0);
  grid->addWidget(LeftBox, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Top")), 2, 2);
  grid->addWidget(TopBox, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("Width")), 3, 0);
  grid->addWidget(WidthBox, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Height")), 3, 2);
  grid->addWidget(HeightBox, 3, 3);
  grid->addWidget(new QLabel(QStringLiteral("Accessed from")), 4, 0);
  grid->addWidget(AccessedFromBox, 4, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DeleteBtn);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    outcome_ = Deleted;
    accept();
  });
  // "Enabled" has the focus at activation.
  EnabledRB->setFocus();
}

TModifyHotAreaDlg::Outcome TModifyHotAreaDlg::Run() {
  outcome_ = Cancelled;
  exec();
  return outcome_;
}

void TModifyHotAreaDlg::OKBtnClick() {
  TModifyHotAreaFields f = fields_;
  f.Name = FromQt(NameBox->text());
  f.Enabled = EnabledRB->isChecked();
  f.Left = FromQt(LeftBox->text());
  f.Top = FromQt(TopBox->text());
  f.Width = FromQt(WidthBox->text());
  f.Height = FromQt(HeightBox->text());
  f.AccessedFromIndex = AccessedFromBox->currentIndex();
  QLineEdit* refused = nullptr;
  switch (ApplyModifyHotArea(index_, f)) {
    case THotAreaField::Left:
      refused = LeftBox;
      break;
    case THotAreaField::Top:
      refused = TopBox;
      break;
    case THotAreaField::Width:
      refused = WidthBox;
      break;
    case THotAreaField::Height:
      refused = HeightBox;
      break;
    case THotAreaField::None:
      break;
  }
  if (refused != nullptr) {
    // A box without a whole number beeps and takes the focus.
    Platform().Beep();
    refused->setFocus();
    refused->selectAll();
    return;
  }
  outcome_ = Changed;
  accept();
}

}  // namespace voq
