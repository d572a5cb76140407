#include "shell/stand_alone_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/compile_driver.h"
#include "shell/main_window.h"

namespace voq {

namespace {

std::string S(const QString& s) { return s.toStdString(); }

const char* const kOptionCaptions[10] = {nullptr,
                                         "Equations Window visible",
                                         "Equations Window read-only",
                                         "Formatted Equations Window visible",
                                         "Diagram Window foremost at startup",
                                         "Maximize windows",
                                         "Allow access to Table menu",
                                         "Allow access to Plot menu",
                                         "Allow access to Lookup table",
                                         "Adjust Diagram Windows to Fit Screen"};

void Alert(const std::string& text) { ShowAlert(text, kAlertErrorOk, true); }

}  // namespace

TStdAloneMsgDlg::TStdAloneMsgDlg(const std::vector<std::string>& files, QWidget* parent) : QDialog(parent) {
  setObjectName("StdAloneMsgDlg");
  setWindowTitle("Notice!");
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      "External files read from the USERLIB folder, loaded with the Load Library command or used as "
      "lookup-table files are not part of the distributable program. Ship the following files with it:",
      this);
  text->setWordWrap(true);
  layout->addWidget(text);
  FileList = new QPlainTextEdit(this);
  FileList->setReadOnly(true);
  std::string all;
  for (const std::string& f : files) all += f + "\n";
  FileList->setPlainText(ToQt(all));
  layout->addWidget(FileList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Help shows the dialog's page of the program's help and leaves it open.
  HelpBtn = buttons->button(QDialogButtonBox::Help);
  HelpBtn->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
    if (auto* qt = dynamic_cast<QtPlatform*>(&Platform())) qt->OpenHelpContext(kHelpContext);
  });
  layout->addWidget(buttons);
  resize(460, 300);
}

TStandAloneDlg::TStandAloneDlg(QWidget* parent, std::string programFile)
    : QDialog(parent), programFile_(std::move(programFile)) {
  setObjectName("StandAloneDlg");
  setWindowTitle("Distributable Program Setup");
  auto* layout = new QVBoxLayout(this);
  TabSet = new QTabWidget(this);
  layout->addWidget(TabSet);

  auto* startup = new QWidget(TabSet);
  auto* form = new QFormLayout(startup);
  ExeName = new QLineEdit(startup);
  ExeName->setProperty("tag", 0);
  form->addRow("EXE Name", ExeName);
  for (size_t k = 1; k <= 3; ++k) {
    SplashLines[k] = new QLineEdit(startup);
    SplashLines[k]->setProperty("tag", 10);
    form->addRow(k == 1 ? "Splash screen lines" : "", SplashLines[k]);
  }
  ForceUS = new QCheckBox("Force US setting", startup);
  form->addRow(ForceUS);
  ShowMessage = new QCheckBox("Display following message at startup", startup);
  form->addRow(ShowMessage);
  StartupMessage = new QPlainTextEdit(startup);
  StartupMessage->setProperty("tag", 10);
  form->addRow(StartupMessage);
  connect(StartupMessage, &QPlainTextEdit::textChanged, this, [this] {
    // The record holds the message with its zero in 1024 bytes.
    const QString text = StartupMessage->toPlainText();
    if (text.toLocal8Bit().size() > static_cast<qsizetype>(kStartupTextLimit)) {
      QString cut = text;
      while (cut.toLocal8Bit().size() > static_cast<qsizetype>(kStartupTextLimit)) cut.chop(1);
      StartupMessage->setPlainText(cut);
      QTextCursor c = StartupMessage->textCursor();
      c.movePosition(QTextCursor::End);
      StartupMessage->setTextCursor(c);
      QApplication::beep();
    }
    if (StartupMessage->hasFocus()) ShowMessage->setChecked(true);
  });
  TabSet->addTab(startup, "Startup");

  for (int p = 1; p <= kDistributablePages; ++p) {
    auto* page = new QWidget(TabSet);
    auto* column = new QVBoxLayout(page);
    FileNames[p] = new QLineEdit(page);
    FileNames[p]->setProperty("tag", 100 + p);
    HelpFiles[p] = new QLineEdit(page);
    HelpFiles[p]->setProperty("tag", 200 + p);
    MenuTexts[p] = new QLineEdit(page);
    MenuTexts[p]->setProperty("tag", 400 + p);
    // The names take the page's whole width; the options follow them in two
    // columns, and the page's spare height goes below the options.
    auto* names = new QFormLayout;
    names->addRow("File name", FileNames[p]);
    names->addRow("Help file", HelpFiles[p]);
    names->addRow("Menu text", MenuTexts[p]);
    column->addLayout(names);
    column->addSpacing(8);
    auto* grid = new QGridLayout;
    for (int j = 1; j <= kDistributableOptions; ++j) {
      Options[p][j] = new QCheckBox(kOptionCaptions[j], page);
      grid->addWidget(Options[p][j], (j - 1) / 2, (j - 1) % 2);
    }
    column->addLayout(grid);
    column->addStretch(1);
    QCheckBox* maximize = Options[p][kOptMaximizeWindows];
    QCheckBox* fit = Options[p][kOptFitDiagramToScreen];
    connect(maximize, &QCheckBox::toggled, this, [fit](bool on) {
      fit->setEnabled(on);
      if (!on) fit->setChecked(false);
    });
    TabSet->addTab(page, QString("File %1").arg(p));
  }

  auto* row = new QHBoxLayout;
  Browse = new QPushButton("Browse", this);
  Browse->setFocusPolicy(Qt::NoFocus);
  auto* save = new QPushButton("Save MDI", this);
  auto* load = new QPushButton("Load MDI", this);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  for (QPushButton* b : {Browse, save, load}) row->addWidget(b);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(Browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveMDIFileClick(); });
  connect(load, &QPushButton::clicked, this, [this] { OpenVarInfoFileClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && isAncestorOf(now)) {
      lastField_ = now;
      UpdateBrowse();
    }
  });
  resize(560, 440);
}

void TStandAloneDlg::UpdateBrowse() {
  // Browse serves the file name and help file fields (tags 100 to 300) and
  // the fields without a tag.
  const QVariant tag = lastField_ != nullptr ? lastField_->property("tag") : QVariant();
  const int t = tag.isValid() ? tag.toInt() : 0;
  Browse->setEnabled((t >= 100 && t <= 300) || t < 1);
}

void TStandAloneDlg::FormActivate(const std::string& documentFullName) {
  Load(ProposedDistributableSetup(documentFullName));
  ForceUS->setChecked(false);
  ForceUS->setEnabled(CoreState.DecimalSeparator == '.');
  ShowMessage->setChecked(false);
}

void TStandAloneDlg::Load(const TDistributableSetup& s) {
  ExeName->setText(ToQt(s.ExeName));
  for (size_t k = 1; k <= 3; ++k) SplashLines[k]->setText(ToQt(s.SplashLines[k]));
  ForceUS->setChecked(s.ForceUS && CoreState.DecimalSeparator == '.');
  ForceUS->setEnabled(CoreState.DecimalSeparator == '.');
  StartupMessage->setPlainText(ToQt(s.StartupText));
  ShowMessage->setChecked(s.ShowMessage);
  for (int p = 1; p <= kDistributablePages; ++p) {
    FileNames[p]->setText(ToQt(s.Pages[p].FileName));
    HelpFiles[p]->setText(ToQt(s.Pages[p].HelpFile));
    MenuTexts[p]->setText(ToQt(s.Pages[p].MenuText));
    for (int j = 1; j <= kDistributableOptions; ++j) Options[p][j]->setChecked(s.Pages[p].Options[j]);
    Options[p][kOptFitDiagramToScreen]->setEnabled(s.Pages[p].Options[kOptMaximizeWindows]);
  }
}

TDistributableSetup TStandAloneDlg::Fields() const {
  TDistributableSetup s;
  s.ExeName = S(ExeName->text().trimmed());
  for (size_t k = 1; k <= 3; ++k) s.SplashLines[k] = S(SplashLines[k]->text());
  s.ForceUS = ForceUS->isChecked();
  s.ShowMessage = ShowMessage->isChecked();
  s.StartupText = S(StartupMessage->toPlainText()).substr(0, kStartupTextLimit);
  for (int p = 1; p <= kDistributablePages; ++p) {
    s.Pages[p].FileName = S(FileNames[p]->text());
    s.Pages[p].HelpFile = S(HelpFiles[p]->text());
    s.Pages[p].MenuText = S(MenuTexts[p]->text());
    for (int j = 1; j <= kDistributableOptions; ++j) s.Pages[p].Options[j] = Options[p][j]->isChecked();
  }
  return s;
}

void TStandAloneDlg::OKBtnClick() {
  TDistributableSetup s = Fields();
  if (CheckDistributableExeName(s.ExeName) != 0) {
    Alert(GetMessageText(420));
    return;
  }
  ExeName->setText(ToQt(s.ExeName));
  TStdAloneMsgDlg notice(DistributableNoticeFiles(), this);
  if (notice.exec() != QDialog::Accepted) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TDistributableInfo info;
  const int32_t result = BuildDistributableProgram(s, programFile_, info);
  QApplication::restoreOverrideCursor();
  if (result != 0) {
    Alert(result == kMsgPreparedText ? CoreState.MessageText : GetMessageText(result));
    return;
  }
  accept();
}

void TStandAloneDlg::SaveMDIFileClick() {
  const QString name = QFileDialog::getSaveFileName(this, "Save Make Distributable Information File", QString(),
                                                    "Make Distributable Info (*.MDI)");
  if (name.isEmpty()) return;
  QDir::setCurrent(QFileInfo(name).absolutePath());
  const TDistributableSetup s = Fields();
  if (WriteMdiFile(S(name), s.ExeName, MdiInfoFromSetup(s)) != 0)
    Alert(CoreState.CalcErrorCode == kMsgPreparedText ? CoreState.MessageText
                                                      : GetMessageText(CoreState.CalcErrorCode));
}

void TStandAloneDlg::OpenVarInfoFileClick() {
  const QString name = QFileDialog::getOpenFileName(this, "Load Make Distributable Information File.", QString(),
                                                    "Make Distributable Information File(*.MDI)");
  if (name.isEmpty()) return;
  std::string program;
  TDistributableInfo info;
  if (ReadMdiFile(S(name), program, info) != 0) {
    Alert(GetMessageText(CoreState.CalcErrorCode));
    return;
  }
  Load(SetupFromMdiInfo(info, program));
}

void TStandAloneDlg::BrowseClick() {
  const int tag = lastField_ != nullptr ? lastField_->property("tag").toInt() : 0;
  const bool help = tag >= 201 && tag <= 205;
  const int page = help ? tag - 200 : (tag >= 101 && tag <= 105 ? tag - 100 : TabSet->currentIndex());
  if (page < 1 || page > kDistributablePages) return;
  const QString name = QFileDialog::getOpenFileName(
      this, QString(), QString(),
      help ? "Help files (*.HLP);;Text files (*.TXT);;HTML files (*.HTM)" : "VOQ files (*.VOQ)");
  if (name.isEmpty()) return;
  QDir::setCurrent(QFileInfo(name).absolutePath());
  if (help) {
    HelpFiles[page]->setText(ToQt(RelativeHelpFileName(S(name), true)));
    return;
  }
  FileNames[page]->setText(name);
  QString menu = QFileInfo(name).fileName();
  const int at = menu.indexOf(".VOQ", 0, Qt::CaseInsensitive);
  if (at >= 0) menu.remove(at, 4);
  MenuTexts[page]->setText(menu);
}

void StandAlone1Click(TVOQ_D& window) {
  ModelState.EquationsCompiled = false;
  EnsureCompiled(false);
  ClearCalcError();
  TStandAloneDlg dialog(&window, QCoreApplication::applicationFilePath().toStdString());
  dialog.FormActivate(window.FileName);
  dialog.exec();
}

void InstallStandAloneCommand(TVOQ_D& window) {
  window.SetHandler("StandAlone1", [&window] { StandAlone1Click(window); });
}

}  // namespace voq
