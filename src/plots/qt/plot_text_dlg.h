#pragma once
// TPlotTextDlg, "Format Text Item" ("Format Selected Text Items" for
// several): the view of plots/plot_text_format.h's TPlotTextModel. The
// preview is drawn by the model on the Qt canvas; a press on a symbol
// button shows its grid, the drag highlights a cell and the release
// inserts it.
#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>

#include "plots/plot_text_format.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voq {

class TPlotTextDlg : public QDialog {
 public:
  // The model must have been opened and outlive the dialog.
  TPlotTextDlg(TPlotTextModel& model, QWidget* parent = nullptr);
  ~TPlotTextDlg() override;

  QLabel* PreviewBox() const { return preview_; }
  QRadioButton* TextRB() const { return textRB_; }
  QRadioButton* VOQVarRB() const { return varRB_; }
  QLineEdit* TextEdit() const { return text_; }
  QComboBox* VariableBox() const { return variables_; }
  QCheckBox* ShowVarNameCB() const { return showName_; }
  QCheckBox* ShowVarUnitsCB() const { return showUnits_; }
  QCheckBox* AutoUpdateCB() const { return autoUpdate_; }
  QComboBox* SFontBox() const { return font_; }
  QLineEdit* SizeV() const { return size_; }
  QComboBox* ColorBox() const { return color_; }
  QPushButton* SubscriptB() const { return subscript_; }
  QPushButton* SuperscriptB() const { return superscript_; }
  QPushButton* SymbolButton(int table) const { return symbols_[static_cast<size_t>(table - 1)]; }
  QLabel* SymbolGrid() const { return grid_; }
  QCheckBox* BoldBox() const { return bold_; }
  QCheckBox* ItalicBox() const { return italic_; }
  QCheckBox* UnderlineBox() const { return underline_; }
  QCheckBox* OpaqueBox() const { return opaque_; }
  QCheckBox* FrameBox() const { return frame_; }
  QRadioButton* HorizontalRB() const { return horizontal_; }
  QRadioButton* VerticalRB() const { return vertical_; }
  QRadioButton* AngleRB() const { return angle_; }
  QSpinBox* AngleSpin() const { return angleSpin_; }
  QComboBox* LegendBox() const { return legend_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* ApplyBtn() const { return apply_; }
  QPushButton* DeleteBtn() const { return delete_; }
  QPushButton* CancelBtn() const { return cancel_; }
  const QImage& Preview() const { return picture_; }
  // Asks the Plot window to repaint (an applied item shows at once).
  std::function<void()> Repaint;

  void PaintTextPaint();
  void OKBtnClick();
  void ApplyBtnClick();
  void DeleteBtnClick();
  void CancelBtnClick();
  // The symbol grid's gestures in the grid's coordinates: the press shows
  // table's grid, the release picks the cell and hides it.
  void SymbolPress(int table);
  void SymbolMove(const QPoint& inGrid);
  void SymbolRelease(const QPoint& inGrid);
  // The grid's cell size in pixels: 18 at 96 dpi.
  int CellSize() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void FromModel();
  void ToModel();
  void ShowState();
  void DrawSymbolGrid(int highlighted);

  TPlotTextModel& model_;
  bool loading_ = false;
  int table_ = 0;
  QLabel* preview_;
  QGroupBox* textGroup_;
  QRadioButton* textRB_;
  QRadioButton* varRB_;
  QLineEdit* text_;
  QWidget* variablePanel_;
  QComboBox* variables_;
  QCheckBox* showName_;
  QCheckBox* showUnits_;
  QCheckBox* autoUpdate_;
  QComboBox* font_;
  QLineEdit* size_;
  QComboBox* color_;
  QPushButton* subscript_;
  QPushButton* superscript_;
  std::array<QPushButton*, 3> symbols_{};
  QLabel* grid_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QCheckBox* opaque_;
  QCheckBox* frame_;
  QRadioButton* horizontal_;
  QRadioButton* vertical_;
  QRadioButton* angle_;
  QSpinBox* angleSpin_;
  QLabel* legendLabel_;
  QComboBox* legend_;
  QPushButton* ok_;
  QPushButton* apply_;
  QPushButton* delete_;
  QPushButton* cancel_;
  QImage picture_;
};


}  // namespace voq
