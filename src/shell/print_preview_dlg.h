#pragma once
// TPreviewDlg, "Print Preview": a frameless window over the whole screen
// that shows each finished page of a preview job scaled to the screen and
// waits there for Next, Back, Cancel (Done after the last page) or a zoom.
// It keeps no pages: Back makes the Print dialog run the job again up to
// the wanted page. It talks to the print loops only through PrintPageState.
#include <QImage>
#include <QWidget>
#include <functional>

#include "shell/print_surfaces.h"

class QEventLoop;
class QLabel;
class QPushButton;
class QScrollArea;

namespace voq {

class TPreviewDlg : public QWidget, public PreviewPageView {
 public:
  explicit TPreviewDlg(QWidget* parent = nullptr);
  ~TPreviewDlg() override;

  // PreviewPageView: the page's size lays the window out; Draw shows the
  // page; WaitEvent runs a nested event loop until a button or key has set
  // PrintPageState.
  void SetPageSize(int32_t width, int32_t height) override;
  void Draw(const QImage& page) override;
  void WaitEvent() override;

  // Lays the window out for the page and the screen.
  void SetSize();
  // The job's last page is shown next: Next is disabled and Cancel reads
  // "Done".
  void LastPage();

  void NextBtnClick();
  void BackBtnClick();
  void CancelBtnClick();
  void ZoomBtnClick();
  void FormKeyDown(QKeyEvent* event);

  bool Zoomed() const { return zoomed_; }
  bool Waiting() const { return loop_ != nullptr; }
  // Called by Cancel: the Print dialog's run is to stop.
  std::function<void()> OnCancel;

  QPushButton* NextBtn() const { return nextBtn_; }
  QPushButton* BackBtn() const { return backBtn_; }
  QPushButton* CancelBtn() const { return cancelBtn_; }
  QPushButton* ZoomBtn() const { return zoomBtn_; }
  QScrollArea* ScrollBox() const { return scrollBox_; }
  QLabel* PageImage() const { return pageImage_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Closed while the job waits (Alt+F4): the job is cancelled, not left
  // waiting for a window that is gone.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowImage();

  int32_t pageWidth_ = 850;
  int32_t pageHeight_ = 1100;
  QImage page_;
  bool zoomed_ = false;
  QEventLoop* loop_ = nullptr;
  QPushButton* nextBtn_;
  QPushButton* backBtn_;
  QPushButton* cancelBtn_;
  QPushButton* zoomBtn_;
  QScrollArea* scrollBox_;
  QLabel* pageImage_;
};

}  // namespace voq
