#pragma once
// The cross-hair of the Plot window's cursor read-out: while it runs a red
// cross-hair follows the mouse inside the plot frame (kept on the frame's
// nearest edge outside it), the mouse pointer is hidden, the window's
// caption shows the read-out of plotcalc/plot_readout.h, and every mouse
// event of the plot view and key press of the window is taken by it; the
// first key release ends it and gives the caption back.
//
// It is a small state machine over Qt events instead of a loop of its own:
// idle -> (StartPlotReadout) -> following -> (key release, or the window
// closing) -> idle.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "plotcalc/plot_readout.h"

class QAbstractScrollArea;
class QWidget;

namespace voq {

class TPlotReadoutSession : public QObject {
 public:
  // Starts on the shown 2-D plot of the Plot window (window: the one whose
  // caption shows the read-out; view: its plot view); Active() is false
  // when there is nothing to read (no curve, a 3-D plot).
  TPlotReadoutSession(QWidget& window, QAbstractScrollArea& view);
  ~TPlotReadoutSession() override;
  TPlotReadoutSession(const TPlotReadoutSession&) = delete;
  TPlotReadoutSession& operator=(const TPlotReadoutSession&) = delete;

  bool Active() const { return active_; }
  // The cross-hair's point in the view's client pixels.
  QPoint Point() const { return point_; }
  // The caption before the read-out.
  const QString& SavedCaption() const { return savedCaption_; }
  // Moves the cross-hair to a client point (clamped to the frame) and shows
  // its read-out.
  void MoveTo(QPoint client);
  // Ends the read-out: the cross-hair erased, the pointer shown, the
  // caption restored; the session deletes itself later.
  void End();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InsideForm(QObject* watched) const;

  QPointer<QWidget> form_;
  QPointer<QAbstractScrollArea> view_;
  QPointer<QWidget> viewport_;
  QWidget* overlay_ = nullptr;
  TPlotReadout readout_;
  QString savedCaption_;
  QPoint point_;
  bool active_ = false;
  bool tracking_ = false;
};

// The entry from the Plot window's key handler (Ctrl+Shift on a 2-D plot),
// StartPlotReadout(form, *form.View()): starts the read-out unless one runs
// already. Returns the session (owned by the window; it deletes itself when
// it ends), or nullptr when none started.
TPlotReadoutSession* StartPlotReadout(QWidget& window, QAbstractScrollArea& view);

}  // namespace voq
