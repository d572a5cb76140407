#pragma once
// "Create LaTeX/PDF Report": the view of TMakeLatexModel. Create writes the
// report, runs the typesetter in the report's folder and waits for it,
// opens the PDF, tidies the typesetter's by-products and writes the
// settings file.
#include <QDialog>
#include <QGroupBox>

#include <functional>
#include <string>

#include "latex/latex_report.h"
#include "latex/latex_report_dialog_model.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voq {

// A group box that acts as a check box: a click on it is reported, and a
// disabled one draws its caption gray.
class TLatexSectionGroup : public QGroupBox {
 public:
  TLatexSectionGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}
  std::function<void()> OnClick;
  // The caption and enabled state of the model's box; gray 808080 when disabled.
  void ShowBox(const TLatexSectionBox& box);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TMakeLatexDlg : public QDialog {
 public:
  // settingsPath: where "VOQ_TEX.ini" is read and written.
  TMakeLatexDlg(TMakeLatexModel& model, LatexPictureHost& pictures, std::string settingsPath,
                QWidget* parent = nullptr);

  // Fills the model and the controls as the dialog is shown; a short or bad
  // settings file has its message shown and the dialog opens all the same.
  void FormActivate();
  void CreateBClick();
  void CancelBtnClick();

  // Opens the finished PDF (the program: the desktop's viewer).
  std::function<void(const std::string&)> OpenPdf;
  // The file dialogs (tests answer them): "" when cancelled.
  std::function<std::string(const std::string& current)> ChooseReportFile;
  std::function<std::string()> ChooseTypesetter;
  // The PATH the typesetter is looked for on.
  std::string SearchPath;

  QLineEdit* LatexFNE;
  QLineEdit* TitleE;
  QPushButton* Browse;
  TLatexSectionGroup* DiagramBox;
  QLineEdit* DiagramWidthE;
  QPushButton* inCmPDiag;
  TLatexSectionGroup* EquationsBox;
  QCheckBox* LineNumbersCB;
  QCheckBox* NoMultipleCB;
  QCheckBox* CommentsSeparateCB;
  QRadioButton* LeftJB;
  QRadioButton* CenterJB;
  TLatexSectionGroup* SolutionBox;
  QSpinBox* NSolnCols;
  TLatexSectionGroup* ArraysBox;
  QSpinBox* NArrayCols;
  TLatexSectionGroup* ParTableBox;
  QSpinBox* NParTableCols;
  TLatexSectionGroup* LookupTableBox;
  QSpinBox* NLookupCols;
  TLatexSectionGroup* IntegralTableBox;
  QSpinBox* NIntegralCols;
  TLatexSectionGroup* PlotsBox;
  QLineEdit* PlotWidthE;
  QPushButton* incmPPlot;
  QSpinBox* FontSizeV;
  QSpinBox* JPGQual;
  QCheckBox* PageNoCB;
  QCheckBox* ColorCB;
  QLineEdit* TextWidthE;
  QLineEdit* TextHeightE;
  QLineEdit* LeftMarginE;
  QLineEdit* TopMarginE;
  QPushButton* incmP;
  QCheckBox* doPDFCB;
  QCheckBox* ShowPDFCB;
  QCheckBox* DeleteTEXCB;
  QPushButton* ConfigureB;
  QPushButton* CreateB;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

 private:
  void ToControls();
  void FromControls();
  void ShowBoxes();
  bool RunTypesetter(const std::string& program, const std::string& folder);

  TMakeLatexModel& model_;
  LatexPictureHost& pictures_;
  std::string settingsPath_;
};

}  // namespace voq
