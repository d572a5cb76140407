#pragma once
// TMacroWindow: the Macro window, a child window of the main window that
// holds the macro being built. While it is open the commands the user gives
// record their macro lines into it; Play runs its text; closing it offers
// to save a changed text to its macro file.
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "qtbase/gform.h"

class QPlainTextEdit;
class QPushButton;

namespace voq {

class TMacroWindow : public TGForm {
 public:
  explicit TMacroWindow(QWidget* parent = nullptr);
  ~TMacroWindow() override;

  QPlainTextEdit* MacroMemo() const { return memo_; }
  QPushButton* PlayB() const { return play_; }
  QPushButton* HelpB() const { return help_; }

  // The memo's lines, and the memo filled with lines (unmodified).
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  int32_t LineCount() const;
  std::string Line(int32_t index) const;

  void PlayBClick();
  // Selects the whole line (0-based).
  void SelectLine(int32_t line);
  void FormResize();
  // Appends the lines the commands recorded since the last call.
  void TakeRecordedLines();

  // What Help shows (the main window's help file and context).
  std::function<void()> OnHelp;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* client_;
  QPlainTextEdit* memo_;
  QPushButton* play_;
  QPushButton* help_;
  QTimer recordTimer_;
};

}  // namespace voq
