#include "macros/qt/macro_form.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include "core/core_state.h"
#include "core/file_replace.h"
#include "core/messages.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/macros_state.h"
#include "platform/platform.h"
#include "qtbase/qt_text.h"
#include "tables/tables_state.h"

namespace voq {

TMacroWindow::TMacroWindow(QWidget* parent) : TGForm(parent) {
  setObjectName(QStringLiteral("MacroWindow"));
  Tag = kMacroWindowTag;
  setProperty("HelpContext", 337);
  setAttribute(Qt::WA_DeleteOnClose);
  client_ = new QWidget;
  memo_ = new QPlainTextEdit(client_);
  memo_->setObjectName(QStringLiteral("MacroMemo"));
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The failing line a Play selects stays visible while the alert has the focus.
  QPalette palette = memo_->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  memo_->setPalette(palette);
  play_ = new QPushButton(QStringLiteral("Play"), client_);
  play_->setObjectName(QStringLiteral("PlayB"));
  help_ = new QPushButton(QStringLiteral("Help"), client_);
  help_->setObjectName(QStringLiteral("HelpB"));
  for (QPushButton* b : {play_, help_}) b->resize(kMacroButtonWidth, kMacroButtonHeight);
  setWidget(client_);
  client_->installEventFilter(this);
  connect(play_, &QPushButton::clicked, this, [this] { PlayBClick(); });
  connect(help_, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp();
  });
  // Lines recorded by the commands reach the memo as they come.
  recordTimer_.setInterval(100);
  connect(&recordTimer_, &QTimer::timeout, this, [this] { TakeRecordedLines(); });
  recordTimer_.start();
  memo_->setFocus();
  MacrosState.MacroWindow = this;
}

TMacroWindow::~TMacroWindow() {
  if (MacrosState.MacroWindow == this) {
    MacrosState.MacroWindow = nullptr;
    TablesState.MacroRecording = false;
  }
}

std::vector<std::string> TMacroWindow::Lines() const {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < LineCount(); ++i) lines.push_back(Line(i));
  return lines;
}

void TMacroWindow::SetLines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list.push_back(ToQt(line));
  memo_->setPlainText(list.join(QLatin1Char('\n')));
  memo_->document()->setModified(false);
}

int32_t TMacroWindow::LineCount() const {
  // An empty memo has one empty block and no line.
  if (memo_->document()->isEmpty()) return 0;
  return memo_->document()->blockCount();
}

std::string TMacroWindow::Line(int32_t index) const {
  return FromQt(memo_->document()->findBlockByNumber(index).text());
}

void TMacroWindow::TakeRecordedLines() {
  if (!TablesState.MacroRecording || TablesState.MacroText.empty()) return;
  for (const std::string& line : TakeRecordedMacroLines()) memo_->appendPlainText(ToQt(line));
  // Recorded lines are a change: closing asks to save them.
  memo_->document()->setModified(true);
}

void TMacroWindow::PlayBClick() {
  TakeRecordedLines();
  TablesState.MacroRecording = false;
  CoreState.MacroPlayingFromWindow = true;
  RunMacro(kMacroWindowSource, false);
  CoreState.MacroPlayingFromWindow = false;
  // What the played commands recorded is not part of the macro.
  TablesState.MacroText.clear();
  TablesState.MacroRecording = true;
}

void TMacroWindow::SelectLine(int32_t line) {
  const QTextBlock block = memo_->document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  memo_->setTextCursor(cursor);
}

void TMacroWindow::FormResize() {
  const TMacroWindowLayout l = MacroWindowLayout(client_->width(), client_->height(), play_->width(), play_->height());
  play_->move(l.PlayLeft, l.PlayTop);
  help_->move(l.HelpLeft, l.HelpTop);
  memo_->setGeometry(0, 0, l.MemoWidth, l.MemoHeight);
}

bool TMacroWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) FormResize();
  return TGForm::eventFilter(watched, event);
}

void TMacroWindow::closeEvent(QCloseEvent* event) {
  TakeRecordedLines();
  if (memo_->document()->isModified() &&
      ShowAlert(MacroSaveQuestion(MacrosState.MacroFileName), kAlertInfoYesNo, false) == kResultYes) {
    const int32_t code = WriteMacroFileLines(MacrosState.MacroFileName, Lines());
    if (code != 0) {
      // The text would be lost with the window: it stays open instead.
      ReportFileWriteError(MacrosState.MacroFileName, code);
      event->ignore();
      return;
    }
    memo_->document()->setModified(false);
  }
  recordTimer_.stop();
  TablesState.MacroRecording = false;
  if (MacrosState.MacroWindow == this) MacrosState.MacroWindow = nullptr;
  TGForm::closeEvent(event);
}

}  // namespace voq
