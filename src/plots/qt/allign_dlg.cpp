/*
 * Shows a modal dialog with two rows of five exclusive choices, one horizontal and one vertical,
 * and hands the chosen pair to model_ on OK. Each choice is a number from 0 to 4 that serves as
 * button id and array index alike. FormActivate puts the choices back to their start, and Cancel
 * closes without passing them on.
 */
#include "plots/qt/allign_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "plots/plots_state.h"

namespace voq {

TAllignDlg::TAllignDlg(int32_t itemCount, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAllignDlg"));
  setWindowTitle(QStringLiteral("Alignment"));
  setProperty("HelpContext", kAlignHelpContext);
  setModal(true);
  // Set before FormActivate runs at the end, where the model is asked whether equal spacing is
  // possible.
  model_.ItemCount = itemCount;
  const auto group = [this](const char* name, const QString& caption, const std::array<const char*, 5>& names,
                            const std::array<QString, 5>& texts, std::array<QRadioButton*, 5>& buttons,
                            QButtonGroup*& ids) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(box);
    ids = new QButtonGroup(box);
    // tag ties the button to its choice: the last one, "Space Equally", is stored at index 4 and
    // checkedId later returns 4 for it.
    for (int tag = 0; tag < 5; ++tag) {
      auto* b = new QRadioButton(texts[size_t(tag)], box);
      if (names[size_t(tag)] != nullptr) b->setObjectName(QString::fromLatin1(names[size_t(tag)]));
      b->setProperty("Tag", tag);
      ids->addButton(b, tag);
      column->addWidget(b);
      buttons[size_t(tag)] = b;
    }
    return box;
  };
  horzBox_ = group("HorzBox", QStringLiteral("Horizontal"), {"NC_H", nullptr, nullptr, nullptr, "SpaceHEqual"},
                   {QStringLiteral("No change"), QStringLiteral("Left sides"), QStringLiteral("Right sides"),
                    QStringLiteral("Centers"), QStringLiteral("Space Equally")},
                   horz_, horzGroup_);
  vertBox_ = group("VertBox", QStringLiteral("Vertical"), {"NC_V", nullptr, nullptr, nullptr, "SpaceVEqual"},
                   {QStringLiteral("No change"), QStringLiteral("Tops"), QStringLiteral("Bottoms"),
                    QStringLiteral("Centers"), QStringLiteral("Space Equally")},
                   vert_, vertGroup_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  // OK goes through OKBtnClick, not straight to accept, so the model has the choice before the
  // dialog closes.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(horzBox_);
  boxes->addWidget(vertBox_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addWidget(buttons);
  FormActivate();
}

void TAllignDlg::FormActivate() {
  model_.FormActivate();
  // Moves the check mark away from "Space Equally" before that button may be disabled, so a
  // disabled choice is not left checked.
  horz_[kAlignNoChange]->setChecked(true);
  vert_[kAlignNoChange]->setChecked(true);
  const bool spacing = model_.SpaceEquallyEnabled();
  horz_[kAlignSpaceEqually]->setEnabled(spacing);
  vert_[kAlignSpaceEqually]->setEnabled(spacing);
}

void TAllignDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Repeats the constructor's call, so a dialog shown again starts from "No change" and not from
  // its previous choice.
  FormActivate();
}

void TAllignDlg::OKBtnClick() {
  model_.OKBtnClick(horzGroup_->checkedId(), vertGroup_->checkedId());
  accept();
}

}  // namespace voq
