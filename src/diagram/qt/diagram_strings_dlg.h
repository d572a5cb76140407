#pragma once
// TGetDiagramStrings: "Enter allowable strings for ...", the entries of a
// drop-down typed one a line or read from a text file.
#include <QDialog>

#include "diagram/drop_down.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace voq {

class TGetDiagramStrings : public QDialog {
 public:
  TGetDiagramStrings(const TDiagramStringsFields& fields, QWidget* parent = nullptr);

  // The fields as the user left them.
  TDiagramStringsFields Fields() const;

  QPlainTextEdit* theChoices = nullptr;
  QCheckBox* CB1 = nullptr;
  QLineEdit* FileNameEdit = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FileModeChanged(bool fromFile);
  void LoadFile(const std::string& path);
  void BrowseForFile();
  void Arrange();

  TDiagramStringsFields fields_;
  bool browsing_ = false;
};

}  // namespace voq
