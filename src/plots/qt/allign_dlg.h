#pragma once
// TAllignDlg ("Alignment"): how the selected items of the Plot window and
// the Diagram window line up, horizontally and vertically; it sits in the
// plots' Qt half, which the diagram's Qt half sits on, so both windows
// reach it. Its rules are the Qt-free
// TAllignDlgModel of plots/plot_align.h; the choice comes back in AlignTags.
#include <QDialog>
#include <array>
#include <cstdint>

#include "plots/plot_align.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace voq {

class TAllignDlg : public QDialog {
 public:
  // itemCount: the number of selected items (Space Equally needs three).
  explicit TAllignDlg(int32_t itemCount, QWidget* parent = nullptr);

  QGroupBox* HorzBox() const { return horzBox_; }
  QGroupBox* VertBox() const { return vertBox_; }
  // The option buttons by tag (0 No change ... 4 Space Equally).
  QRadioButton* HorzButton(int32_t tag) const { return horz_[size_t(tag)]; }
  QRadioButton* VertButton(int32_t tag) const { return vert_[size_t(tag)]; }
  TAllignDlgModel& Model() { return model_; }

  void FormActivate();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TAllignDlgModel model_;
  QGroupBox* horzBox_;
  QGroupBox* vertBox_;
  QButtonGroup* horzGroup_;
  QButtonGroup* vertGroup_;
  std::array<QRadioButton*, 5> horz_{};
  std::array<QRadioButton*, 5> vert_{};
};

}  // namespace voq
