#pragma once
// TTabInfoDlg: the modal dialog of one table tab: its title and its
// position among the tabs, and the buttons that duplicate or delete it.
// Modal results: 1 OK, 2 Cancel, 4 Duplicate, 6 Delete. TQtTableDialogs is
// the table windows' TableGridDialogs in the program: the tab dialog is
// this one, the column format and Sort dialogs those of
// tables/qt/table_edit_dlgs.h, Alter Values TTableChgDlg of
// tables/qt/alter_values_dlg.h.
#include <QDialog>
#include <functional>
#include <string>

#include "tables/qt/table_view_state.h"
#include "tables/table_grid.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace voq {

class TTabInfoDlg : public QDialog {
 public:
  explicit TTabInfoDlg(QWidget* parent = nullptr);

  // The caller's settings: caption, title, position and its maximum (the
  // spin is disabled when there is one tab).
  void Setup(const std::string& caption, const std::string& title, int32_t position, int32_t tabCount);
  std::string Title() const;
  int32_t Position() const;
  // The dialog of a Plot window tab: its Delete removes a plot, which no
  // compiled equation names, so the equations stay compiled.
  void SetPlotMode() { plotMode_ = true; }
  // The dialog of an Integral table run's tab: only the title may change.
  void SetRunTab();

  QLineEdit* TitleEdit() const { return titleEdit_; }
  QSpinBox* SpinPos() const { return spinPos_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* DuplicateBtn() const { return duplicate_; }

 private:
  QLineEdit* titleEdit_;
  QSpinBox* spinPos_;
  QPushButton* delete_;
  QPushButton* duplicate_;
  bool plotMode_ = false;
};

class TQtTableDialogs : public TableGridDialogs {
 public:
  explicit TQtTableDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  int32_t TabInfo(const std::string& caption, std::string& title, int32_t& position, int32_t tabCount) override;
  int32_t RunTabInfo(const std::string& caption, std::string& title, int32_t position, int32_t tabCount) override;
  // The column format dialog (TFormatTableDlg) and the Sort dialog
  // (TSortForm), tables/qt/table_edit_dlgs.cpp.
  void ColumnFormat(TTableGrid& grid, int32_t column) override;
  void Sort(TTableGrid& grid, int32_t column) override;
  // Alter Values of a column (TTableChgDlg), tables/qt/alter_values_dlg.cpp.
  void AlterValues(TTableGrid& grid, int32_t column) override;
  // Insert Column of a parametric table goes to InsertVariables; the other
  // edits run on the grid.
  void TableEdit(TTableGrid& grid, const std::string& item, const std::string& caption) override;

 private:
  QWidget* parent_;
};

}  // namespace voq
