#pragma once
// TPlotLineDlg, "Plot Line Characteristics" ("Diagram Line
// Characteristics" in its diagram mode): the view of
// plots/plot_line_format.h's TPlotLineModel over the selected line. The
// sample picture is drawn by DrawArrowHeads; a press on it picks the
// arrow type of its row; the colour panel opens the program's colour
// dialog.
#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>

#include "plots/plot_line_format.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace voq {

class TPlotLineDlg : public QDialog {
 public:
  // The model must have been activated on a line and outlive the dialog.
  TPlotLineDlg(TPlotLineModel& model, QWidget* parent = nullptr);
  ~TPlotLineDlg() override;

  std::function<bool(QWidget* parent, uint32_t initial, uint32_t& chosen)> ChooseColor;

  QLabel* SolidArrowImage() const { return image_; }
  QRadioButton* ArrowButton(int type) const { return arrows_[static_cast<size_t>(type)]; }
  QPushButton* LineColorBox() const { return color_; }
  QComboBox* LineBox() const { return lineBox_; }
  QSlider* SizeBar() const { return sizeBar_; }
  QCheckBox* MoveableB() const { return moveable_; }
  QCheckBox* DoubleArrowB() const { return double_; }
  QLineEdit* StartXE() const { return startX_; }
  QLineEdit* StartYE() const { return startY_; }
  QLineEdit* EndXE() const { return endX_; }
  QLineEdit* EndYE() const { return endY_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* DeleteBtn() const { return delete_; }
  QPushButton* AllignBtn() const { return align_; }
  const QImage& Samples() const { return samples_; }

  void DrawArrowHeads();
  void LineColorBoxClick();
  void OKBtnClick();
  void DeleteClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaintPanel();

  TPlotLineModel& model_;
  QLabel* image_;
  std::array<QRadioButton*, 5> arrows_{};
  QPushButton* color_;
  QComboBox* lineBox_;
  QSlider* sizeBar_;
  QCheckBox* moveable_;
  QCheckBox* double_;
  QLineEdit* startX_;
  QLineEdit* startY_;
  QLineEdit* endX_;
  QLineEdit* endY_;
  QPushButton* ok_;
  QPushButton* delete_;
  QPushButton* cancel_;
  QPushButton* align_;
  QImage samples_;
};


}  // namespace voq
