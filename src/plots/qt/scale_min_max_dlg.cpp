#include "plots/qt/scale_min_max_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "plots/surface_limits.h"
#include "plots/surface_panel.h"

namespace voq {

TScaleMinMax::TScaleMinMax(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ScaleMinMax"));
  setModal(true);
  auto* grid = new QGridLayout(this);
  MinEdit = new QLineEdit(this);
  MinEdit->setObjectName(QStringLiteral("MinEdit"));
  MaxEdit = new QLineEdit(this);
  MaxEdit->setObjectName(QStringLiteral("MaxEdit"));
  for (QLineEdit* e : {MinEdit, MaxEdit}) e->setMinimumWidth(120);
  grid->addWidget(new QLabel(QStringLiteral("Minimum Value"), this), 0, 0);
  grid->addWidget(MinEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Maximum Value"), this), 1, 0);
  grid->addWidget(MaxEdit, 1, 1);
  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  grid->addLayout(buttons, 2, 0, 1, 2);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TScaleMinMax::SetValues(Extended min, Extended max) {
  MinEdit->setText(QString::fromStdString(PanelNumberText(min)));
  MaxEdit->setText(QString::fromStdString(PanelNumberText(max)));
}

void TScaleMinMax::OKBtnClick() {
  Extended min = 0, max = 0;
  const int bad = ReadLimitFields(MinEdit->text().toStdString(), MaxEdit->text().toStdString(), min, max);
  if (bad != 0) {
    QLineEdit* field = bad == 1 ? MinEdit : MaxEdit;
    field->setFocus();
    field->selectAll();
    return;
  }
  Min = min;
  Max = max;
  accept();
}

}  // namespace voq
