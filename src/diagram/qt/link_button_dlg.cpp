#include "diagram/qt/link_button_dlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/search_path.h"
#include "diagram/diagram_buttons.h"
#include "diagram/hot_areas.h"
#include "diagram/qt/button_glyphs.h"
#include "diagram/qt/diagram_view_state.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {
constexpr int kLinkDialogHelpContext = 320;

// "Applications (*)|*|All files (*.*)|*.*" as a Qt name filter list.
QString QtFilter(const std::string& filter) {
  const QStringList parts = ToQt(filter).split('|');
  QStringList out;
  for (int k = 0; k + 1 < parts.size(); k += 2) out << parts[k] + " (" + parts[k + 1] + ")";
  return out.join(";;");
}
}  // namespace

TDiagLinkButtonDlg::TDiagLinkButtonDlg(const TLinkDialogModel& fields, const std::vector<std::string>& hotAreaNames,
                                       QWidget* parent)
    : QDialog(parent), Fields(fields) {
  setObjectName(QStringLiteral("TDiagLinkButtonDlg"));
  setWindowTitle(QStringLiteral("Link Button Properties"));
  setProperty("HelpContext", kLinkDialogHelpContext);
  if (DiagramViewState.Seams.DiagramButtonDialogOpen != nullptr) DiagramViewState.Seams.DiagramButtonDialogOpen(true);
  Fields.Activate(hotAreaNames);
  BrowseFile = [this](const TLinkBrowse& b) {
    return FromQt(QFileDialog::getOpenFileName(this, QString(), QString(), QtFilter(b.Filter)));
  };

  Edit1 = new QLineEdit(ToQt(Fields.Caption));
  Edit1->setMaxLength(255);
  ImageBox = new QComboBox;
  ImageBox->setIconSize(QSize(kGlyphSize, kGlyphSize));
  for (int k = 0; k < kLinkGlyphCount; ++k) ImageBox->addItem(QIcon(LinkButtonGlyph(k)), QString::number(k));
  ImageBox->setCurrentIndex(Fields.ImageIndex >= 0 && Fields.ImageIndex < kLinkGlyphCount ? Fields.ImageIndex : 0);

  ExternalRB = new QRadioButton(QStringLiteral("Start External Program"));
  ExternalEdit = new QLineEdit(ToQt(Fields.ExternalText));
  BrowseExt = new QPushButton(QStringLiteral("Browse"));
  OpenVOQRB = new QRadioButton(QStringLiteral("Open VOQ File"));
  OpenVOQEdit = new QLineEdit(ToQt(Fields.ModelFileText));
  BrowseVOQ = new QPushButton(QStringLiteral("Browse"));
  DistributableRB = new QRadioButton(QStringLiteral("Open Distributable File"));
  DistribEdit = new QSpinBox;
  DistribEdit->setRange(1, 5);
  DistribEdit->setValue(Fields.DistributableNumber);
  ChildWindowRB = new QRadioButton(QStringLiteral("Open Child Window"));
  ChildNameList = new QComboBox;
  for (const std::string& name : Fields.ChildNames) ChildNameList->addItem(ToQt(name));
  ChildNameList->setCurrentIndex(Fields.ChildSelection);
  ChildWindowRB->setEnabled(Fields.ChildWindowEnabled);
  PlayRB = new QRadioButton(QStringLiteral("Play Macro (adapted)"));
  MacroInfoEdit = new QLineEdit(ToQt(Fields.MacroText));
  BrowseVMF = new QPushButton(QStringLiteral("Browse"));
  for (QLineEdit* e : {ExternalEdit, OpenVOQEdit, MacroInfoEdit}) e->setMaxLength(255);

  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  DeleteBtn = new QPushButton(QStringLiteral("Delete"));
  DeleteBtn->setVisible(Fields.DeleteShown);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Button Caption")), 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Button Bitmap")), 0, 2);
  grid->addWidget(ImageBox, 0, 3);
  const QRadioButton* radios[] = {ExternalRB, OpenVOQRB, DistributableRB, ChildWindowRB, PlayRB};
  QWidget* fieldsOf[] = {ExternalEdit, OpenVOQEdit, DistribEdit, ChildNameList, MacroInfoEdit};
  QPushButton* browses[] = {BrowseExt, BrowseVOQ, nullptr, nullptr, BrowseVMF};
  for (int k = 0; k < 5; ++k) {
    grid->addWidget(const_cast<QRadioButton*>(radios[k]), k + 1, 0);
    grid->addWidget(fieldsOf[k], k + 1, 1, 1, 2);
    if (browses[k] != nullptr) {
      grid->addWidget(browses[k], k + 1, 3);
      connect(browses[k], &QPushButton::clicked, this, [this] { Browse(); });
    }
    connect(radios[k], &QRadioButton::clicked, this, [this, k] { KindChosen(k + 1); });
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 220);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(DeleteBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    outcome_ = Deleted;
    accept();
  });
  const bool macroBrowse = Fields.MacroBrowseEnabled;
  KindChosen(Fields.LinkKind);
  // An existing button keeps the macro browse button off until its kind is
  // chosen again.
  if (Fields.DeleteShown) BrowseVMF->setEnabled(macroBrowse && Fields.LinkKind == kMacroLink);
}

TDiagLinkButtonDlg::~TDiagLinkButtonDlg() {
  if (DiagramViewState.Seams.DiagramButtonDialogOpen != nullptr) DiagramViewState.Seams.DiagramButtonDialogOpen(false);
}

void TDiagLinkButtonDlg::KindChosen(int32_t kind) {
  Fields.LinkKind = kind;
  QRadioButton* radios[] = {ExternalRB, OpenVOQRB, DistributableRB, ChildWindowRB, PlayRB};
  if (kind >= 1 && kind <= 5) radios[kind - 1]->setChecked(true);
  ExternalEdit->setEnabled(kind == kProgramLink);
  BrowseExt->setEnabled(kind == kProgramLink);
  OpenVOQEdit->setEnabled(kind == kModelFileLink);
  BrowseVOQ->setEnabled(kind == kModelFileLink);
  DistribEdit->setEnabled(kind == kDistributableModelLink);
  ChildNameList->setEnabled(kind == kChildWindowLink);
  MacroInfoEdit->setEnabled(kind == kMacroLink);
  BrowseVMF->setEnabled(kind == kMacroLink);
}

void TDiagLinkButtonDlg::Browse() {
  const TLinkBrowse browse = LinkBrowseFilter(Fields.LinkKind);
  if (browse.Filter.empty() || !BrowseFile) return;
  const std::string chosen = BrowseFile(browse);
  if (chosen.empty()) return;
  AddSearchDirectory(FromQt(QFileInfo(ToQt(chosen)).absolutePath()));
  QLineEdit* field = Fields.LinkKind == kProgramLink    ? ExternalEdit
                     : Fields.LinkKind == kModelFileLink ? OpenVOQEdit
                                                         : MacroInfoEdit;
  field->setText(ToQt(chosen));
}

void TDiagLinkButtonDlg::OKBtnClick() {
  Fields.Caption = FromQt(Edit1->text());
  Fields.ExternalText = FromQt(ExternalEdit->text());
  Fields.ModelFileText = FromQt(OpenVOQEdit->text());
  Fields.DistributableNumber = DistribEdit->value();
  Fields.ChildSelection = ChildNameList->currentIndex();
  Fields.MacroText = FromQt(MacroInfoEdit->text());
  Fields.LinkTarget = Fields.TargetOfKind();
  Fields.ImageIndex = ImageBox->currentIndex();
  outcome_ = Confirmed;
  accept();
}

TDiagLinkButtonDlg::Outcome TDiagLinkButtonDlg::Run() {
  outcome_ = Cancelled;
  exec();
  return outcome_;
}

}  // namespace voq
