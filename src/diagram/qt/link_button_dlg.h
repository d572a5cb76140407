#pragma once
// TDiagLinkButtonDlg: "Link Button Properties" (help context 320), the
// caption, the glyph list and the five link kinds with their fields; OK,
// Cancel and Delete (result Yes). Its fields are the model's
// (diagram/button_dialogs.h).
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "diagram/button_dialogs.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voq {

class TDiagLinkButtonDlg : public QDialog {
 public:
  TDiagLinkButtonDlg(const TLinkDialogModel& fields, const std::vector<std::string>& hotAreaNames,
                     QWidget* parent = nullptr);
  ~TDiagLinkButtonDlg() override;

  enum Outcome { Cancelled, Confirmed, Deleted };
  Outcome Run();
  // The exchange fields after OK.
  TLinkDialogModel Fields;

  // Chooses a file for a browse button: filter, default extension; an
  // empty answer chooses nothing. Tests replace it.
  std::function<std::string(const TLinkBrowse&)> BrowseFile;

  QLineEdit* Edit1 = nullptr;
  QComboBox* ImageBox = nullptr;
  QRadioButton* ExternalRB = nullptr;
  QLineEdit* ExternalEdit = nullptr;
  QPushButton* BrowseExt = nullptr;
  QRadioButton* OpenVOQRB = nullptr;
  QLineEdit* OpenVOQEdit = nullptr;
  QPushButton* BrowseVOQ = nullptr;
  QRadioButton* DistributableRB = nullptr;
  QSpinBox* DistribEdit = nullptr;
  QRadioButton* ChildWindowRB = nullptr;
  QComboBox* ChildNameList = nullptr;
  QRadioButton* PlayRB = nullptr;
  QLineEdit* MacroInfoEdit = nullptr;
  QPushButton* BrowseVMF = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;

 private:
  void KindChosen(int32_t kind);
  void Browse();
  void OKBtnClick();
  Outcome outcome_ = Cancelled;
};

}  // namespace voq
