#pragma once
// The Qt implementation of the platform services: alerts on QMessageBox,
// the key state from the application, the system clipboard, QFileDialog,
// the override cursor. The keyboard poll of a long calculation lets the
// event loop run once; the main window's event filter has then already
// turned an Esc into an abort request and swallowed other input.
#include <QString>
#include <chrono>
#include <functional>
#include <random>
#include <string>

#include "platform/platform.h"

namespace voq {

class QtPlatform : public PlatformServices {
 public:
  QtPlatform();
  int32_t TickCount() override;
  int ShowAlertBox(const std::string& text, int kind, int32_t helpContext) override;
  int ShowQuestionBox(const std::string& caption, const std::string& text, int kind) override;
  bool TakeEscKeyDown() override;
  bool CtrlKeyDown() override;
  bool ShiftKeyDown() override;
  bool EscKeyDown() override;
  bool AltKeyDown() override;
  void Beep() override;
  bool GetClipboardText(std::string& text) override;
  bool SetClipboardText(const std::string& text) override;
  bool AskSaveFileName(const std::string& title, const std::string& filter, int filterIndex,
                       std::string& path) override;
  bool AskOpenFileName(const std::string& title, const std::string& filter, int filterIndex,
                       std::string& path) override;
  bool AskNewOrExistingFileName(const std::string& title, const std::string& filter, int filterIndex,
                                std::string& path) override;
  void SetBusyCursor(int cursor) override;
  void ProcessPendingMessages() override;
  void WaitForMessages(int32_t milliseconds) override;
  double RandomUniform() override;

  // The event filter saw an Esc key-down since the last poll.
  void NoteEscKeyDown() { escPending_ = true; }
  // Whether Esc is held now (the filter tracks press and release).
  void SetEscHeld(bool held) { escHeld_ = held; }
  // Opens the help of a context, as the boxes' Help buttons do (the
  // program's help viewer, help_viewer.h).
  void OpenHelpContext(int32_t helpContext);
  // The button a test presses in the next alerts (0: the user answers).
  void SetScriptedAnswer(int answer) { scriptedAnswer_ = answer; }
  // Nobody can answer (a macro runs without a display): no box or file
  // dialog is shown. An alert's text goes to stderr; a question is answered
  // as a script wants it, No (else Cancel; the save question No), and said
  // on stderr with its answer; a file dialog is declined.
  void SetNobodyAnswers(bool nobody) { nobodyAnswers_ = nobody; }
  bool NobodyAnswers() const override { return nobodyAnswers_; }
  // How many alerts and file dialogs nobody saw: what each said was for a
  // person (a question's scripted answer is the script's choice).
  int64_t UnansweredStops() const { return unansweredStops_; }
  // Text and kind of the last alert shown.
  const std::string& LastAlertText() const { return lastAlertText_; }
  int LastAlertKind() const { return lastAlertKind_; }
  // The caption of the last box ("VOQ" for an alert).
  const std::string& LastAlertCaption() const { return lastAlertCaption_; }
  int AlertCount() const { return alertCount_; }

 private:
  // The open dialog; mustExist refuses a name of no file.
  bool AskFileToOpen(const std::string& title, const std::string& filter, int filterIndex, std::string& path,
                     bool mustExist);
  // Runs a box with the caption, text, icon and the kind's buttons (and a
  // Help button for helpContext > 0); gives the answer.
  int RunBox(const std::string& caption, const std::string& text, int kind, int icon, int32_t helpContext);

  std::chrono::steady_clock::time_point start_;
  bool escPending_ = false;
  bool escHeld_ = false;
  int busyCursor_ = 0;
  int scriptedAnswer_ = 0;
  bool nobodyAnswers_ = false;
  int64_t unansweredStops_ = 0;
  std::string lastAlertText_;
  std::string lastAlertCaption_;
  int lastAlertKind_ = -1;
  int alertCount_ = 0;
  std::mt19937_64 random_;
};

// Whether the program shows its windows to nobody: a platform without a
// display (offscreen, minimal).
bool NoDisplay();

// Every modal window shown (a message box, a question, a dialog, a file
// dialog) waits for its person: from its showing to its hiding the
// calculation watchdog holds (platform/foreign_calls.h,
// HoldCalculationWatchdog), whichever part of the program raised it.
// Installed once on the application; later calls do nothing.
void InstallBoxWaitWatch();

// Registers the installed faces (DejaVu, else Liberation) that stand for
// the Windows faces documents and preferences name, for the screen and the
// printer alike. Called once; later calls do nothing.
void InstallFontSubstitutions();
// The Unicode face the Symbol font's codes are drawn from.
QString SymbolUnicodeFamily();

// The one Windows-1252 conversion of the Qt program: bytes to the text a
// widget shows and back, a character the code page lacks becoming '?'.
// Windows above platform/qt call it as ToQt and FromQt (qtbase/qt_text.h).
QString FromCp1252(const std::string& bytes);
std::string ToCp1252(const QString& text);

}  // namespace voq
