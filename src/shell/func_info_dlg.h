#pragma once
// TFuncInfoDlg, "Function Information": everything that can be called in an
// equation, in five lists chosen by radio buttons (built-in functions,
// property functions with the substances, library routines, external
// routines, solid and liquid properties with their materials), the example
// call of the selection, which Paste puts at the Equations window's caret,
// and the help or the code of the selection. One instance is made at
// start-up and shown modally again and again; it remembers the list it
// showed and the selection in each. The lists and examples are built by
// function_info.h; this class shows them.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "documents/function_info.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace voq {

class HelpLauncher;

class TFuncInfoDlg : public QDialog {
 public:
  explicit TFuncInfoDlg(QWidget* parent = nullptr);

  void FormCreate();
  void FormActivate();
  void MathfunctionsClick();
  void ThermoFunctionsClick();
  void UserlibraryClick();
  void ExternalfunctionsClick();
  void SolidLiquidRBClick();
  void ListBox1Click();
  void ListBox2Click();
  void Outline1Click();
  void SetExample();
  void PasteClick();
  void HelpBtnClick();
  void FluidInfoClick();
  void ViewClick();
  void AutoLoadBtnClick();

  int32_t ListMode = kFuncInfoNone;
  // [0] the number of external functions; [1..5] the selection of each mode
  // (a list row, or an outline item's place).
  std::array<int32_t, 7> SelectedItems{};
  std::string CodeFileName;
  int32_t SelectedSubstance = 0;
  int32_t SelectedMaterial = 0;

  // What the dialog reaches outside itself; the program sets them.
  // Paste: the text put at the Equations window's caret.
  std::function<void(const std::string& text)> InsertAtCaret;
  // The program's help at a context (the help engine's topic).
  std::function<void(int32_t context)> ShowHelpContext;
  // Auto Load after the editor's OK: ApplyLibraryManager with the windows.
  std::function<void()> ApplyManager;
  // The launcher the help and listing window hands pages to (not owned;
  // nullptr: the desktop's browser).
  HelpLauncher* Launcher = nullptr;

  QRadioButton* Mathfunctions() const { return radios_[0]; }
  QRadioButton* ThermoFunctions() const { return radios_[1]; }
  QRadioButton* Userlibrary() const { return radios_[2]; }
  QRadioButton* Externalfunctions() const { return radios_[3]; }
  QRadioButton* SolidLiquidRB() const { return radios_[4]; }
  QListWidget* ListBox1() const { return listBox1_; }
  QListWidget* ListBox2() const { return listBox2_; }
  QTreeWidget* Outline1() const { return outline_; }
  QLineEdit* Example() const { return example_; }
  QPushButton* HelpBtn() const { return helpBtn_; }
  QPushButton* AutoLoadBtn() const { return autoLoadBtn_; }
  QPushButton* View() const { return view_; }
  QPushButton* FluidInfo() const { return fluidInfo_; }
  QPushButton* OKBtn() const { return okBtn_; }
  QPushButton* CancelBtn() const { return cancelBtn_; }
  // The data of the selected outline item (0 when none).
  int32_t OutlineData() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowMode(int32_t mode);
  void FillList(QListWidget* list, const std::vector<TFuncInfoEntry>& entries);
  void FillOutline(const std::vector<TOutlineItem>& items);
  void SelectRow(QListWidget* list, int32_t row);
  void SetExampleText(const std::string& text);
  void ShowAddHelp(const std::string& file, const std::string& item, bool block);
  void FillMaterials();
  bool FillSolidLiquid();

  std::array<QRadioButton*, 5> radios_{};
  QStackedWidget* stack_;
  QListWidget* listBox1_;
  QListWidget* listBox2_;
  QTreeWidget* outline_;
  QLineEdit* example_;
  QPushButton* helpBtn_;
  QPushButton* autoLoadBtn_;
  QPushButton* view_;
  QPushButton* fluidInfo_;
  QPushButton* okBtn_;
  QPushButton* cancelBtn_;
  std::vector<QTreeWidgetItem*> outlineItems_;
  std::vector<std::string> groupHelpFiles_;
  bool filling_ = false;
};

}  // namespace voq
