#pragma once
// TIndexDlg, "Select Problem": the problems of one chapter of the loaded
// textbook file, under the book's three heading lines. OK (or a double
// click) gives the chosen problem's document file, name and help file to
// the textbook menu; Help shows the problem's help when its file is found,
// in the textbook's folder first. The file is read by textbook_file.h.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/textbook_file.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace voq {

class HelpLauncher;

// The help file a problem names, as it is opened: a name without a folder
// is taken in folder first, then on the search path; a ".HLP" file that does
// not exist here is its same-named ".htm" page. Empty when none is found.
std::string FindProblemHelpFile(const std::string& folder, const std::string& helpFile);

class TIndexDlg : public QDialog {
 public:
  explicit TIndexDlg(QWidget* parent = nullptr);

  void FormActivate();
  void theListClick();
  void OKBtnClick();
  void theListDblClick();
  void HelpBtnClick();

  // Set by the caller before the dialog is shown.
  int32_t ChapterNumber = 0;
  std::string TextbookFileName;
  // Filled when the dialog is shown.
  std::string TextbookFolder;
  std::vector<std::string> ProblemNames;
  std::vector<TTextbookProblem> Problems;
  // The results.
  std::string ProblemFile;
  std::string ProblemHelpFile;
  std::string ProblemName;
  // The help window's launcher (not owned; nullptr: the desktop's).
  HelpLauncher* Launcher = nullptr;

  QLabel* Label(int i) const { return labels_[i]; }
  QListWidget* theList() const { return list_; }
  QPushButton* OKBtn() const { return okBtn_; }
  QPushButton* CancelBtn() const { return cancelBtn_; }
  QPushButton* HelpBtn() const { return helpBtn_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* labels_[3];
  QListWidget* list_;
  QPushButton* okBtn_;
  QPushButton* cancelBtn_;
  QPushButton* helpBtn_;
};

}  // namespace voq
