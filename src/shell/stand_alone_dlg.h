#pragma once
// "Distributable Program Setup" (TStandAloneDlg) and its "Notice!" dialog
// (TStdAloneMsgDlg): the view of the setup model in
// documents/distributable_setup.h.
#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "documents/distributable_setup.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace voq {

class TVOQ_D;

class TStdAloneMsgDlg : public QDialog {
 public:
  TStdAloneMsgDlg(const std::vector<std::string>& files, QWidget* parent);
  QPlainTextEdit* FileList = nullptr;
  QPushButton* HelpBtn = nullptr;
  static constexpr int kHelpContext = 187;
};

class TStandAloneDlg : public QDialog {
 public:
  explicit TStandAloneDlg(QWidget* parent, std::string programFile);
  // The proposal for the open document.
  void FormActivate(const std::string& documentFullName);
  void Load(const TDistributableSetup& setup);
  TDistributableSetup Fields() const;
  // Checks the name, shows the "Notice!" dialog and builds; the dialog
  // closes only after a build.
  void OKBtnClick();
  void SaveMDIFileClick();
  void OpenVarInfoFileClick();
  void BrowseClick();

  QTabWidget* TabSet = nullptr;
  QLineEdit* ExeName = nullptr;
  std::array<QLineEdit*, 4> SplashLines{};
  QCheckBox* ForceUS = nullptr;
  QCheckBox* ShowMessage = nullptr;
  QPlainTextEdit* StartupMessage = nullptr;
  std::array<QLineEdit*, 6> FileNames{};
  std::array<QLineEdit*, 6> HelpFiles{};
  std::array<QLineEdit*, 6> MenuTexts{};
  std::array<std::array<QCheckBox*, 10>, 6> Options{};
  QPushButton* Browse = nullptr;

 private:
  void UpdateBrowse();
  std::string programFile_;
  QWidget* lastField_ = nullptr;
};

// The File menu's "Make Distributable Program...": the equations compiled
// afresh, then the dialog, whatever the compile reported.
void StandAlone1Click(TVOQ_D& window);
void InstallStandAloneCommand(TVOQ_D& window);

}  // namespace voq
