#pragma once
// TInsertVarintoRTFDlg: "Insert Variable into Formatted Text" (help context
// 396): the main program's variables ("Hide array variables" leaves out
// array elements) and the "Insertion type"; OK puts the reference "#",
// the type's digit, the name and a blank in place of the control's
// selection.
#include <QDialog>
#include <string>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace voq {

inline constexpr int kInsertVariableHelpContext = 396;

class TInsertVarintoRTFDlg : public QDialog {
 public:
  explicit TInsertVarintoRTFDlg(QWidget* parent = nullptr);

  // Fills ListBox1 with the names and selects the first.
  void FillVarList();
  // The chosen mode (1 to 4) and name; the reference OK inserts.
  int32_t Mode() const;
  std::string VariableName() const;

  QListWidget* ListBox1 = nullptr;
  QCheckBox* HideArrayElmtsCB = nullptr;
  QRadioButton* InsertionType[4] = {};
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
};

// InsertVariableRTFClick: the dialog over edit's selection (a formatted-text
// control's, rich_edit.h, whose pop-up menu opens it).
void InsertVariableRTFClick(QTextEdit& edit);
// The dialog's OK step on edit: the reference replaces the selection.
void InsertVariableReference(QTextEdit& edit, int32_t mode, const std::string& name);

}  // namespace voq
