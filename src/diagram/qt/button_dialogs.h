#pragma once
// The Calculate, Help and show-plot button dialogs of the Diagram window:
// TCalcButtonDlg "Calculate Button Characteristics" (Delete returns Abort,
// which hides the button), THelpButtonInfoDlg "Help Button Information"
// (OK needs a file; Delete empties the fields and returns OK) and
// TDiagPlotButtonDlg "Show Plot Window Button" (Delete returns Yes). Each
// edits its exchange fields only; the caller applies them.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "diagram/button_dialogs.h"
#include "diagram/button_editing.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace voq {

class TCalcButtonDlg : public QDialog {
 public:
  // tabCaptions: the Parametric table window's tabs (empty without one);
  // shownTab its current tab (0-based).
  TCalcButtonDlg(const TCalcDialogChoice& fields, const std::vector<std::string>& tabCaptions, int32_t shownTab,
                 QWidget* parent = nullptr);
  ~TCalcButtonDlg() override;

  enum Outcome { Cancelled, Confirmed, Deleted };
  Outcome Run();
  TCalcDialogChoice Fields;

  QLineEdit* Edit1 = nullptr;
  QCheckBox* ShowBitmapB = nullptr;
  QRadioButton* ActionRB[4] = {};
  QComboBox* TableIDBox = nullptr;
  QCheckBox* SkipConfirmsCB = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void RadioButton1Click(int tag);
  Outcome outcome_ = Cancelled;
};

struct THelpDialogFields {
  std::string Caption = "Help";
  std::string HelpFileName;
  bool ShowBitmap = true;
};

class THelpButtonInfoDlg : public QDialog {
 public:
  explicit THelpButtonInfoDlg(const THelpDialogFields& fields, QWidget* parent = nullptr);
  // True for OK and for Delete (whose fields are empty).
  bool Run();
  THelpDialogFields Fields;
  // Chooses the help file; tests replace it.
  std::function<std::string()> BrowseFile;

  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* Browse = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
};

struct TPlotDialogFields {
  int32_t PlotNumber = -1;  // -1: a new button
  std::string Caption;
  bool ShowBitmap = true;
};

class TDiagPlotButtonDlg : public QDialog {
 public:
  // plotNames: the plots in tab order.
  TDiagPlotButtonDlg(const TPlotDialogFields& fields, const std::vector<std::string>& plotNames,
                     QWidget* parent = nullptr);
  enum Outcome { Cancelled, Confirmed, Deleted };
  Outcome Run();
  TPlotDialogFields Fields;

  QLineEdit* Edit1 = nullptr;
  QComboBox* PlotNameList = nullptr;
  QCheckBox* ShowBitmapB = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;

 private:
  Outcome outcome_ = Cancelled;
};

}  // namespace voq
