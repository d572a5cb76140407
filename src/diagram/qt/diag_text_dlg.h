#pragma once
// TDiagTextDlg: "Add Diagram Text Item" (help context 245), the dialog that
// adds a text, input or output item or a formatted-text object to a
// diagram window, modifies one item, or changes several selected items at
// once. A thin view over TDiagTextDlgModel (diagram/diag_text_dlg_model.h).
#include <QDialog>
#include <array>
#include <functional>

#include "diagram/diag_text_dlg_model.h"
#include "diagram/qt/diagram_view_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voq {

class TDiagramForm;

class TDiagTextDlg : public QDialog {
 public:
  TDiagTextDlg(TDiagTextDlgModel& model, QWidget* parent = nullptr);

  // The controls, named as the program knows them.
  QGroupBox* TypeGroup = nullptr;
  QRadioButton* TextRB = nullptr;
  QRadioButton* FormattedTextRB = nullptr;
  QRadioButton* InputRB = nullptr;
  QRadioButton* OutputRB = nullptr;
  QGroupBox* VariableList = nullptr;
  QListWidget* ListBox1 = nullptr;
  QCheckBox* HideArrayVarsCB = nullptr;
  QLabel* textL = nullptr;
  QLineEdit* TextEdit = nullptr;
  QCheckBox* ShowVarNameB = nullptr;
  QCheckBox* ShowUnitsB = nullptr;
  QCheckBox* DrawSubsB = nullptr;
  QPushButton* EditButton = nullptr;
  QSpinBox* TabEdit = nullptr;
  QLabel* TabLabel = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QComboBox* SFontBox = nullptr;
  QLineEdit* SizeV = nullptr;
  QPushButton* TextColorBox = nullptr;
  QPushButton* FillColorBox = nullptr;
  QCheckBox* OpaqueBox = nullptr;
  QCheckBox* FrameBox = nullptr;
  QRadioButton* HorizontalB = nullptr;
  QRadioButton* VerticalB = nullptr;
  QCheckBox* BoldBox = nullptr;
  QCheckBox* ItalicBox = nullptr;
  QCheckBox* UnderlineBox = nullptr;
  QGroupBox* PositionBox = nullptr;
  QSpinBox* LeftEdit = nullptr;
  QSpinBox* TopEdit = nullptr;
  QGroupBox* TextFormatBox = nullptr;
  QPushButton* SubscriptB = nullptr;
  QPushButton* SuperscriptB = nullptr;
  std::array<QPushButton*, 3> SymbolB{};
  QLabel* Grid1 = nullptr;
  QWidget* aRichEdit = nullptr;  // the formatted-text box, when one was made
  QPushButton* OKBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* ApplyBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  // The symbol grid's cell size: 18 pixels at 96 dpi.
  int CellSize() const;
  // The grid of table (1..3) shown under its button, and a release at a
  // point of the grid (outside it: nothing inserted).
  void SymbolPress(int table);
  void SymbolRelease(const QPoint& inGrid);

  // The window the dialog serves, for the formatted-text editor's commit.
  TDiagramForm* Window = nullptr;

  // Cancel, Esc and the close box: every item back as it was.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Sync();
  void SyncColors();
  void DrawSymbolGrid(int highlighted);
  bool CommitSize();
  bool SizePending() const;
  void FromControls();
  void OkClick();
  void ApplyClick();
  void DeleteClick();
  void ChooseColor(bool fill);
  void EnsureRichEdit();

  TDiagTextDlgModel& model_;
  bool loading_ = false;
  int table_ = 1;
};

// Opens the dialog over window: item nullptr adds an item, otherwise it is
// modified (or, with several items selected, their common look changed).
// The window is repainted and its drop-downs brought up to date. True
// when the dialog closed with OK or Delete.
bool ExecuteDiagTextDlg(TDiagramForm& window, TDiagramItemRecord* item);

}  // namespace voq
