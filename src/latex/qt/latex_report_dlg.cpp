#include "latex/qt/latex_report_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"

namespace voq {
namespace latex_report_dlg {
namespace {

QString ToQtText(const std::string& s) { return QString::fromStdString(s); }
std::string FromQtText(const QString& s) { return s.toStdString(); }

// The current folder, kept and put back around the typesetter step.
class FolderKeeper {
 public:
  FolderKeeper() : folder_(std::filesystem::current_path(ec_)) {}
  void Restore() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::current_path(folder_, ec);
  }

 private:
  std::error_code ec_;
  std::filesystem::path folder_;
};

void RemoveIfThere(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace
}  // namespace latex_report_dlg

using namespace latex_report_dlg;

void TLatexSectionGroup::ShowBox(const TLatexSectionBox& box) {
  setTitle(ToQtText(box.Caption));
  setEnabled(box.Enabled);
  setStyleSheet(box.Enabled ? QString() : QStringLiteral("QGroupBox { color: #808080; }"));
}

void TLatexSectionGroup::mousePressEvent(QMouseEvent* event) {
  QGroupBox::mousePressEvent(event);
  // A click on the caption's line changes the mark; clicks further down
  // belong to the box's own controls.
  if (isEnabled() && event->button() == Qt::LeftButton && event->position().y() < fontMetrics().height() + 4 &&
      OnClick)
    OnClick();
}

TMakeLatexDlg::TMakeLatexDlg(TMakeLatexModel& model, LatexPictureHost& pictures, std::string settingsPath,
                             QWidget* parent)
    : QDialog(parent), model_(model), pictures_(pictures), settingsPath_(std::move(settingsPath)) {
  setObjectName("TMakeLatexDlg");
  setWindowTitle("Create LaTeX/PDF Report");
  setProperty("HelpContext", kLatexDialogHelpContext);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (const char* path = std::getenv("PATH")) SearchPath = path;

  auto* root = new QVBoxLayout(this);
  auto* files = new QGridLayout;
  files->addWidget(new QLabel("File Name", this), 0, 0);
  LatexFNE = new QLineEdit("VOQLatex.tex", this);
  files->addWidget(LatexFNE, 0, 1);
  Browse = new QPushButton("Browse", this);
  Browse->setAutoDefault(false);
  files->addWidget(Browse, 0, 2);
  files->addWidget(new QLabel("Title", this), 1, 0);
  TitleE = new QLineEdit(this);
  files->addWidget(TitleE, 1, 1, 1, 2);
  root->addLayout(files);

  auto spin = [this](int low, int high, int value) {
    auto* s = new QSpinBox(this);
    s->setRange(low, high);
    s->setValue(value);
    return s;
  };
  auto unitButton = [this]() {
    auto* b = new QPushButton("in", this);
    b->setAutoDefault(false);
    b->setFixedWidth(40);
    return b;
  };
  auto columnsBox = [&](const char* caption, QSpinBox*& field, int high, int value) {
    auto* box = new TLatexSectionGroup(caption, this);
    auto* form = new QFormLayout(box);
    field = spin(1, high, value);
    form->addRow("Number of columns", field);
    return box;
  };

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  root->addLayout(columns);

  DiagramBox = new TLatexSectionGroup("[X] Diagram", this);
  {
    auto* row = new QHBoxLayout(DiagramBox);
    row->addWidget(new QLabel("Diagram width", DiagramBox));
    DiagramWidthE = new QLineEdit("5.0", DiagramBox);
    row->addWidget(DiagramWidthE);
    inCmPDiag = unitButton();
    row->addWidget(inCmPDiag);
  }
  left->addWidget(DiagramBox);

  EquationsBox = new TLatexSectionGroup("[X] Equations", this);
  {
    auto* v = new QVBoxLayout(EquationsBox);
    LineNumbersCB = new QCheckBox("Include line numbers", EquationsBox);
    LineNumbersCB->setChecked(true);
    NoMultipleCB = new QCheckBox("One equation per line", EquationsBox);
    NoMultipleCB->setChecked(true);
    CommentsSeparateCB = new QCheckBox("Comments on new line", EquationsBox);
    v->addWidget(LineNumbersCB);
    v->addWidget(NoMultipleCB);
    v->addWidget(CommentsSeparateCB);
    auto* justification = new QGroupBox("Justification", EquationsBox);
    auto* h = new QHBoxLayout(justification);
    LeftJB = new QRadioButton("Left ", justification);
    LeftJB->setChecked(true);
    CenterJB = new QRadioButton("Center", justification);
    h->addWidget(LeftJB);
    h->addWidget(CenterJB);
    v->addWidget(justification);
  }
  left->addWidget(EquationsBox);
  SolutionBox = columnsBox("[X] Solution", NSolnCols, 8, 2);
  left->addWidget(SolutionBox);
  ArraysBox = columnsBox("[X] Arrays", NArrayCols, 20, 8);
  left->addWidget(ArraysBox);

  PlotsBox = new TLatexSectionGroup("[X] Plots", this);
  {
    auto* row = new QHBoxLayout(PlotsBox);
    row->addWidget(new QLabel("Width of plots", PlotsBox));
    PlotWidthE = new QLineEdit("5.0", PlotsBox);
    row->addWidget(PlotWidthE);
    incmPPlot = unitButton();
    row->addWidget(incmPPlot);
  }
  left->addWidget(PlotsBox);
  left->addStretch();

  ParTableBox = columnsBox("[X] Parametric Tables", NParTableCols, 20, 8);
  right->addWidget(ParTableBox);
  LookupTableBox = columnsBox("[X] Lookup Tables", NLookupCols, 20, 8);
  right->addWidget(LookupTableBox);
  IntegralTableBox = columnsBox("[X] Integral Tables", NIntegralCols, 20, 8);
  right->addWidget(IntegralTableBox);

  auto* document = new QGroupBox("Document Settings", this);
  {
    auto* g = new QGridLayout(document);
    g->addWidget(new QLabel("Font size", document), 0, 0);
    FontSizeV = spin(10, 12, 10);
    g->addWidget(FontSizeV, 0, 1);
    g->addWidget(new QLabel("JPG quality", document), 1, 0);
    JPGQual = spin(1, 99, 75);
    g->addWidget(JPGQual, 1, 1);
    PageNoCB = new QCheckBox("Number pages", document);
    PageNoCB->setChecked(true);
    ColorCB = new QCheckBox("Color", document);
    g->addWidget(PageNoCB, 0, 2);
    g->addWidget(ColorCB, 1, 2);
  }
  right->addWidget(document);

  auto* margins = new QGroupBox("Margins", this);
  {
    auto* g = new QGridLayout(margins);
    auto field = [&](const char* label, const char* value, int row, int col) {
      g->addWidget(new QLabel(label, margins), row, col);
      auto* e = new QLineEdit(value, margins);
      e->setMaximumWidth(70);
      g->addWidget(e, row, col + 1);
      return e;
    };
    TextWidthE = field("Text width", "6.5", 0, 0);
    TextHeightE = field("Text height", "9", 1, 0);
    LeftMarginE = field("Left margin", "1.0", 0, 2);
    TopMarginE = field("Top margin", "1.0", 1, 2);
    incmP = unitButton();
    g->addWidget(incmP, 0, 4);
  }
  right->addWidget(margins);

  auto* pdf = new QGroupBox("PDFLaTeX", this);
  {
    auto* g = new QGridLayout(pdf);
    doPDFCB = new QCheckBox("Create PDF document", pdf);
    ShowPDFCB = new QCheckBox("Display PDF document", pdf);
    DeleteTEXCB = new QCheckBox("Delete TEX and JPG files", pdf);
    for (QCheckBox* c : {doPDFCB, ShowPDFCB, DeleteTEXCB}) c->setChecked(true);
    g->addWidget(doPDFCB, 0, 0);
    g->addWidget(ShowPDFCB, 1, 0);
    g->addWidget(DeleteTEXCB, 2, 0);
    ConfigureB = new QPushButton("Setup", pdf);
    ConfigureB->setAutoDefault(false);
    g->addWidget(ConfigureB, 0, 1);
  }
  right->addWidget(pdf);
  right->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  CreateB = new QPushButton("Create", this);
  CreateB->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setAutoDefault(false);
  HelpBtn = new QPushButton("Help", this);
  HelpBtn->setAutoDefault(false);
  buttons->addWidget(CreateB);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  root->addLayout(buttons);

  ChooseReportFile = [this](const std::string& current) {
    QFileDialog dialog(this, "Select a filename for the LaTeX output", ToQtText(current));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("TeX");
    dialog.setNameFilters({"TeX files (*.tex)", "LaTeX files (*.ltx)", "All files (*)"});
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? FromQtText(dialog.selectedFiles().first())
               : std::string();
  };
  ChooseTypesetter = [this]() {
    QFileDialog dialog(this, "Select the PDFLaTeX application");
    dialog.setProperty("HelpContext", kLatexDialogHelpContext);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile("pdfLaTeX");
    dialog.setNameFilters({"All files (*)"});
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? FromQtText(dialog.selectedFiles().first())
               : std::string();
  };

  auto boxClick = [this](TLatexSectionGroup* box, std::function<void()> click) {
    box->OnClick = [this, click] {
      FromControls();
      click();
      ShowBoxes();
    };
  };
  boxClick(EquationsBox, [this] { model_.EquationsBoxClick(); });
  boxClick(ArraysBox, [this] { model_.ArraysBoxClick(); });
  boxClick(DiagramBox, [this] { model_.DiagramBoxClick(); });
  boxClick(SolutionBox, [this] { model_.SolutionBoxClick(); });
  boxClick(ParTableBox, [this] { model_.TableBoxClick(1); });
  boxClick(LookupTableBox, [this] { model_.TableBoxClick(2); });
  boxClick(IntegralTableBox, [this] { model_.IntegralTableBoxClick(); });
  boxClick(PlotsBox, [this] { model_.PlotsBoxClick(); });

  connect(incmP, &QPushButton::clicked, this, [this] {
    FromControls();
    model_.MarginUnitClick();
    ToControls();
  });
  for (QPushButton* unit : {inCmPDiag, incmPPlot})
    connect(unit, &QPushButton::clicked, this,
            [unit] { unit->setText(ToQtText(TMakeLatexModel::ToggledUnit(FromQtText(unit->text())))); });
  connect(doPDFCB, &QCheckBox::clicked, this, [this](bool on) {
    FromControls();
    model_.SetDoPdf(on);
    ToControls();
  });
  connect(Browse, &QPushButton::clicked, this, [this] {
    const std::string chosen = ChooseReportFile(FromQtText(LatexFNE->text()));
    if (!chosen.empty()) LatexFNE->setText(ToQtText(chosen));
  });
  connect(ConfigureB, &QPushButton::clicked, this, [this] {
    const std::string chosen = ChooseTypesetter();
    if (!chosen.empty()) model_.TypesetterPath = chosen;
  });
  connect(CreateB, &QPushButton::clicked, this, &TMakeLatexDlg::CreateBClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TMakeLatexDlg::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, [] {
    if (auto* qt = dynamic_cast<QtPlatform*>(&Platform())) qt->OpenHelpContext(kLatexDialogHelpContext);
  });
}

void TMakeLatexDlg::ShowBoxes() {
  DiagramBox->ShowBox(model_.DiagramBox);
  EquationsBox->ShowBox(model_.EquationsBox);
  SolutionBox->ShowBox(model_.SolutionBox);
  ArraysBox->ShowBox(model_.ArraysBox);
  ParTableBox->ShowBox(model_.ParTableBox);
  LookupTableBox->ShowBox(model_.LookupTableBox);
  IntegralTableBox->ShowBox(model_.IntegralTableBox);
  PlotsBox->ShowBox(model_.PlotsBox);
}

void TMakeLatexDlg::ToControls() {
  const TLatexReportOptions& o = model_.Options;
  LatexFNE->setText(ToQtText(o.ReportPath));
  TitleE->setText(ToQtText(o.Title));
  DiagramWidthE->setText(ToQtText(o.DiagramWidth));
  inCmPDiag->setText(ToQtText(o.DiagramWidthUnit));
  LineNumbersCB->setChecked(o.LineNumbers);
  NoMultipleCB->setChecked(o.OneEquationPerLine);
  CommentsSeparateCB->setChecked(o.CommentsOnNewLine);
  (o.LeftJustify ? LeftJB : CenterJB)->setChecked(true);
  NSolnCols->setValue(o.SolutionColumns);
  NArrayCols->setValue(o.ArrayColumns);
  NParTableCols->setValue(o.ParametricColumns);
  NLookupCols->setValue(o.LookupColumns);
  NIntegralCols->setValue(o.IntegralColumns);
  PlotWidthE->setText(ToQtText(o.PlotWidth));
  incmPPlot->setText(ToQtText(o.PlotWidthUnit));
  FontSizeV->setValue(o.FontSize);
  JPGQual->setValue(o.JpegQuality);
  PageNoCB->setChecked(o.NumberPages);
  ColorCB->setChecked(o.Color);
  TextWidthE->setText(ToQtText(o.TextWidth));
  TextHeightE->setText(ToQtText(o.TextHeight));
  LeftMarginE->setText(ToQtText(o.LeftMargin));
  TopMarginE->setText(ToQtText(o.TopMargin));
  incmP->setText(ToQtText(o.MarginUnit));
  doPDFCB->setChecked(model_.DoPdf);
  ShowPDFCB->setChecked(model_.ShowPdf);
  ShowPDFCB->setEnabled(model_.ShowPdfEnabled);
  DeleteTEXCB->setChecked(model_.DeleteTex);
  ShowBoxes();
}

void TMakeLatexDlg::FromControls() {
  TLatexReportOptions& o = model_.Options;
  o.ReportPath = FromQtText(LatexFNE->text());
  o.Title = FromQtText(TitleE->text());
  o.DiagramWidth = FromQtText(DiagramWidthE->text());
  o.DiagramWidthUnit = FromQtText(inCmPDiag->text());
  o.LineNumbers = LineNumbersCB->isChecked();
  o.OneEquationPerLine = NoMultipleCB->isChecked();
  o.CommentsOnNewLine = CommentsSeparateCB->isChecked();
  o.LeftJustify = LeftJB->isChecked();
  o.SolutionColumns = NSolnCols->value();
  o.ArrayColumns = NArrayCols->value();
  o.ParametricColumns = NParTableCols->value();
  o.LookupColumns = NLookupCols->value();
  o.IntegralColumns = NIntegralCols->value();
  o.PlotWidth = FromQtText(PlotWidthE->text());
  o.PlotWidthUnit = FromQtText(incmPPlot->text());
  o.FontSize = FontSizeV->value();
  o.JpegQuality = JPGQual->value();
  o.NumberPages = PageNoCB->isChecked();
  o.Color = ColorCB->isChecked();
  o.TextWidth = FromQtText(TextWidthE->text());
  o.TextHeight = FromQtText(TextHeightE->text());
  o.LeftMargin = FromQtText(LeftMarginE->text());
  o.TopMargin = FromQtText(TopMarginE->text());
  o.MarginUnit = FromQtText(incmP->text());
  model_.DoPdf = doPDFCB->isChecked();
  model_.ShowPdf = ShowPDFCB->isChecked();
  model_.DeleteTex = DeleteTEXCB->isChecked();
}

void TMakeLatexDlg::FormActivate() {
  FromControls();
  const std::string error = model_.Show(ReadLatexSettings(settingsPath_));
  ToControls();
  if (!error.empty()) ShowAlert(error, kAlertErrorOk, false);
}

void TMakeLatexDlg::CancelBtnClick() {
  model_.Cancel();
  reject();
}

bool TMakeLatexDlg::RunTypesetter(const std::string& program, const std::string& folder) {
  QProcess process;
  process.setProgram(ToQtText(program));
  QStringList arguments;
  for (const std::string& a : model_.TypesetterArguments()) arguments << ToQtText(a);
  process.setArguments(arguments);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : TMakeLatexModel::TypesetterEnvironment())
    environment.insert(ToQtText(name), ToQtText(value));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(ToQtText(folder.empty() ? std::string(".") : folder));
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  // The start and then the run are waited for on this thread with window
  // messages handled. The state is what is watched: a start or an end that
  // the messages handled already took in leaves nothing more for the waits
  // to report. A request to stop the calculation (the abort poll's) stops
  // the typesetter; the dialog then stays for another try.
  const int32_t errorBefore = CoreState.CalcErrorCode;
  CoreState.AbortRequested = false;  // a request left from an earlier calculation is not this run's
  bool stopped = false;
  const auto waitWhile = [&](QProcess::ProcessState state, auto wait) {
    try {
      while (!stopped && process.state() == state && !wait()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        CheckUserAbort();
        stopped = CoreState.AbortRequested;
      }
    } catch (...) {
      process.kill();
      process.waitForFinished(2000);
      throw;
    }
  };
  waitWhile(QProcess::Starting, [&process] { return process.waitForStarted(50); });
  const bool started = stopped || process.error() != QProcess::FailedToStart;
  if (!started) {
    std::error_code ec;
    if (!std::filesystem::exists(program, ec)) {
      SetMessageArg(1, program);
      ShowAlert(GetMessageText(kMsgFileNotFound), kAlertErrorOk, false);
    } else {
      // The system's reason where it can be had (a file that may not be
      // run gives EACCES), else Qt's code of the failure.
      const int code = ::access(program.c_str(), X_OK) != 0 ? errno : int(process.error());
      SetMessageArg(1, std::to_string(code));
      SetMessageArg(2, program + " " + FromQtText(arguments.join(' ')));
      ShowAlert(GetMessageText(kMsgProgramCallError), kAlertErrorOk, false);
    }
    return false;
  }
  waitWhile(QProcess::Running, [&process] { return process.waitForFinished(50); });
  if (stopped) {
    process.kill();
    process.waitForFinished(2000);
    CoreState.AbortRequested = false;
    CoreState.CalcErrorCode = errorBefore;
    return false;
  }
  return true;
}

void TMakeLatexDlg::CreateBClick() {
  FromControls();
  // An unnamed document gives no report name: nothing can be written.
  if (!model_.TakeOptions()) {
    ThrottledBeep();
    LatexFNE->setFocus();
    return;
  }
  // An earlier report of this name is replaced only when the user agrees
  // (asked once, naming its PDF when one is made, else the report).
  const std::string report = model_.Options.ReportPath;
  const std::string pdfPath = ChangeFileExt(report, ".pdf");
  std::error_code exists;
  const bool askPdf = model_.DoPdf && std::filesystem::exists(pdfPath, exists);
  if (!ReplaceExistingFileAllowed(askPdf ? pdfPath : report, "report")) {
    LatexFNE->setFocus();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = WriteLatexReport(model_.Options, pictures_);
  QApplication::restoreOverrideCursor();
  if (!written) return;  // the writer has shown why; the dialog stays for another try
  FolderKeeper remembered;
  const std::string folder = LatexReportFolder(report);
  if (model_.DoPdf) {
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(folder, ec)) std::filesystem::current_path(folder, ec);
    const std::string& pdf = pdfPath;
    RemoveIfThere(pdf);
    const std::string program = model_.FindTypesetter(SearchPath);
    if (program.empty()) {
      ShowAlert(model_.TypesetterMissingText(), kAlertWarningOk, false);
      remembered.Restore();
      return;
    }
    if (!RunTypesetter(program, folder)) {
      RemoveIfThere(pdf);  // what a stopped run may have left of it
      remembered.Restore();
      return;
    }
    remembered.Restore();
    // A cleared "Display PDF document" means the PDF is not opened.
    if (model_.ShowPdf) {
      if (std::filesystem::is_regular_file(pdf, ec)) {
        if (OpenPdf) OpenPdf(pdf);
      } else {
        SetMessageArg(1, pdf);
        ShowAlert(GetMessageText(kMsgFileNotFound), kAlertErrorOk, false);
      }
    }
    RemoveIfThere(ChangeFileExt(report, ".aux"));
    RemoveIfThere(ChangeFileExt(report, ".log"));
    if (model_.DeleteTex) {
      RemoveIfThere(report);
      for (const std::string& picture : model_.Options.PictureFiles) RemoveIfThere(folder + picture);
      model_.Options.PictureFiles.clear();
    }
  }
  WriteLatexSettings(settingsPath_, model_.SettingsLines());
  remembered.Restore();
  accept();
}

}  // namespace voq
