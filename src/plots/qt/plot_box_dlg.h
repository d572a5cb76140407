#pragma once
// TPlotBoxDlg, "Plot Object Characteristics" ("Diagram Object
// Characteristics" in its diagram mode): the view of plots/plot_objects.h's
// TPlotBoxModel over the rectangles, ellipses and pictures of a plot (or
// the objects of a diagram window). The colour panels open the program's
// colour dialog; the owner-drawn lists and the preview are drawn by the
// model's routines on the Qt canvas.
#include <QDialog>
#include <QImage>
#include <cstdint>
#include <functional>

#include "plots/plot_objects.h"
#include "plots/qt/plot_view_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace voq {

class TPlotBoxDlg : public QDialog {
 public:
  // The model must have been activated (TPlotBoxModel::Activate) on an
  // object and outlive the dialog.
  TPlotBoxDlg(TPlotBoxModel& model, QWidget* parent = nullptr);
  ~TPlotBoxDlg() override;

  // The colour chooser of the panels: the program's colour dialog unless
  // replaced; true with the chosen colour value.
  std::function<bool(QWidget* parent, uint32_t initial, uint32_t& chosen)> ChooseColor;

  QLabel* Image2() const { return image_; }
  QSlider* CurveBar() const { return curveBar_; }
  QPushButton* LineColorBox() const { return lineColor_; }
  QComboBox* LineBox() const { return lineBox_; }
  QPushButton* FillColorBox() const { return fillColor_; }
  QComboBox* FillStyleBox() const { return fillStyle_; }
  QCheckBox* OpaqueBox() const { return transparent_; }
  QGroupBox* BoundsG() const { return bounds_; }
  QLineEdit* LeftE() const { return left_; }
  QLineEdit* TopE() const { return top_; }
  QLineEdit* WidthE() const { return width_; }
  QLineEdit* HeightE() const { return height_; }
  QCheckBox* LockedBox() const { return locked_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* DeleteBtn() const { return delete_; }
  QPushButton* AlignBtn() const { return align_; }
  // The preview as last drawn.
  const QImage& Facsimile() const { return facsimile_; }

  void LineColorBoxClick();
  void FillColorBoxClick();
  void OKBtnClick();
  void DeleteClick();

 private:
  void FromModel();
  void DrawFacsimile();
  void PaintPanel(QPushButton* panel, int32_t colour);
  void FillListIcons();

  TPlotBoxModel& model_;
  QGroupBox* type_;
  QGroupBox* line_;
  QGroupBox* fill_;
  QGroupBox* bounds_;
  QGroupBox* size_;
  QLabel* image_;
  QSlider* curveBar_;
  QPushButton* lineColor_;
  QComboBox* lineBox_;
  QPushButton* fillColor_;
  QComboBox* fillStyle_;
  QCheckBox* transparent_;
  QLineEdit* left_;
  QLineEdit* top_;
  QLineEdit* width_;
  QLineEdit* height_;
  QCheckBox* locked_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* delete_;
  QPushButton* align_;
  QImage facsimile_;
  bool loading_ = false;
};

}  // namespace voq
