#include "shell/index_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "shell/add_help_dlg.h"

namespace voq {

namespace {

bool FoundOnPath(const std::string& name, std::string& resolved) {
  if (!FileExistsOnPath(name, &resolved)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(resolved, ec);
}

}  // namespace

std::string FindProblemHelpFile(const std::string& folder, const std::string& helpFile) {
  if (helpFile.empty()) return std::string();
  std::string path = helpFile;
  if (path.find_first_of("/\\") == std::string::npos) path = folder + path;
  std::string resolved;
  if (FoundOnPath(path, resolved)) return resolved;
  // Help files of the old help engine are shown from their ".htm" pages.
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && UpperCaseText(path.substr(dot)) == ".HLP") {
    for (const char* ext : {".htm", ".HTM"}) {
      if (FoundOnPath(path.substr(0, dot) + ext, resolved)) return resolved;
    }
  }
  return std::string();
}

TIndexDlg::TIndexDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("IndexDlg"));
  setWindowTitle(QStringLiteral("Select Problem"));
  setProperty("helpContext", 192);
  setModal(true);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(10, 8, 10, 8);
  top->setSpacing(4);
  for (int i = 0; i < 3; ++i) {
    labels_[i] = new QLabel;
    labels_[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    labels_[i]->setAlignment(Qt::AlignHCenter);
    top->addWidget(labels_[i]);
  }
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("theList"));
  top->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  okBtn_ = new QPushButton(QStringLiteral("OK"));
  okBtn_->setObjectName(QStringLiteral("OKBtn"));
  okBtn_->setDefault(true);
  cancelBtn_ = new QPushButton(QStringLiteral("Cancel"));
  cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  helpBtn_ = new QPushButton(QStringLiteral("&Help"));
  helpBtn_->setObjectName(QStringLiteral("HelpBtn"));
  helpBtn_->setAutoDefault(false);
  cancelBtn_->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(okBtn_);
  buttons->addWidget(cancelBtn_);
  buttons->addWidget(helpBtn_);
  buttons->addStretch(1);
  top->addLayout(buttons);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { theListClick(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { theListDblClick(); });
  connect(okBtn_, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { reject(); });
  connect(helpBtn_, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  const double scale = logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0;
  resize(static_cast<int>(406 * scale), static_cast<int>(226 * scale));
}

void TIndexDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
  okBtn_->setFocus();
}

void TIndexDlg::FormActivate() {
  helpBtn_->setEnabled(false);
  // The caption names the problem file field, empty on the first showing;
  // without one the dialog keeps its own caption.
  setWindowTitle(ProblemFile.empty() ? QStringLiteral("Select Problem")
                                     : QStringLiteral("Select problem from ") + ToQt(ProblemFile));
  ProblemFile.clear();
  TextbookFolder = TextbookFolderOf(TextbookFileName);
  ProblemNames.clear();
  Problems.clear();
  list_->clear();
  std::string text;
  {
    std::ifstream in(TextbookFileName, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  const TTextbookChapter chapter = ReadTextbookChapter(text, ChapterNumber);
  for (int i = 0; i < 3; ++i) labels_[i]->setText(ToQt(chapter.Headings[static_cast<size_t>(i)]));
  list_->blockSignals(true);
  for (const TTextbookProblem& p : chapter.Problems) {
    ProblemNames.push_back(p.Name);
    Problems.push_back(p);
    list_->addItem(ToQt(p.Name));
  }
  // No problem is chosen until the user picks one: the list must not take
  // its first item when it gets the focus.
  list_->setCurrentIndex(QModelIndex());
  list_->blockSignals(false);
  if (chapter.BadLine) {
    SetMessageArg(1, TextbookFileName);
    ShowAlert(GetMessageText(kMsgFileError), kAlertErrorOk, true);
  }
  okBtn_->setEnabled(false);
  if (list_->count() == 1) {
    list_->setCurrentRow(0);
    okBtn_->setEnabled(true);
  }
}

void TIndexDlg::theListClick() {
  okBtn_->setEnabled(list_->currentRow() >= 0);
  helpBtn_->setEnabled(false);
  ProblemHelpFile.clear();
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(Problems.size())) return;
  ProblemHelpFile = FindProblemHelpFile(TextbookFolder, Problems[static_cast<size_t>(row)].HelpFile);
  helpBtn_->setEnabled(!ProblemHelpFile.empty());
}

void TIndexDlg::OKBtnClick() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(Problems.size())) return;
  ProblemName = ProblemNames[static_cast<size_t>(row)];
  ProblemFile = Problems[static_cast<size_t>(row)].File;
}

void TIndexDlg::theListDblClick() {
  if (list_->currentRow() < 0) return;
  OKBtnClick();
  accept();
}

void TIndexDlg::HelpBtnClick() {
  std::error_code ec;
  if (ProblemHelpFile.empty() || !std::filesystem::is_regular_file(ProblemHelpFile, ec)) return;
  TAddHelpDlg help(this);
  if (Launcher != nullptr) help.SetLauncher(Launcher);
  help.HelpFileName = ProblemHelpFile;
  const QListWidgetItem* item = list_->currentItem();
  help.ItemName = GetMessageText(kMsgHelpFor) + (item != nullptr ? FromQt(item->text()) : "");
  help.SearchText.clear();
  help.BlockMode = false;
  help.JoinLines = false;
  help.ListingMode = false;
  if (help.SetupWindow() && !help.ShownExternally) help.exec();
}

}  // namespace voq
