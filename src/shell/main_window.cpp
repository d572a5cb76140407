#include "shell/main_window.h"

#include "documents/distributable_file.h"
#include "documents/documents_state.h"
#include "qtbase/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/edit_commands.h"
#include "core/help_pages.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/program_flags.h"
#include "core/window_registry.h"
#include "diagram/qt/diagram_button_keys.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/rich_edit.h"
#include "documents/defaults_file.h"
#include "documents/documents_state.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "output/custom_colors.h"
#include "model/store_state.h"
#include "platform/help_map.h"
#include "platform/qt/qt_platform.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "qtbase/color_dialog.h"
#include "qtbase/gform.h"
#include "session/document_reset.h"
#include "session/menu_states.h"
#include "session/session_state.h"
#include "shell/about_box.h"
#include "shell/fatal_exit.h"
#include "shell/formatted_equations_window.h"
#include "session/menu_help_contexts.h"
#include "session/window_tables.h"
#include "shell/shell_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "units/constants.h"
#include "units/unit_table.h"
#include "units/units_state.h"

namespace voq {

namespace {

// Set on a child window once it has been placed on its first appearance.
constexpr const char* kPlacedProperty = "voqPlaced";

QIcon ButtonIcon(const char* glyph, QRgb colour) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor::fromRgba(colour));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QString::fromLatin1(glyph));
  painter.end();
  return QIcon(pixmap);
}

// The picture of an icon shipped in the data folder; null when missing.
// Each is read once, when the tool bar is made: the Unit System button
// draws its letters over its picture again later.
QPixmap DataIcon(const char* name) {
  std::map<std::string, QPixmap>& read = ShellState.DataIcons.Read;
  auto it = read.find(name);
  if (it != read.end()) return it->second;
  const std::string path = UnitsFileDirectory() + "/icons/" + name + ".png";
  const QPixmap picture(ToQt(path));
  if (!picture.isNull()) read.emplace(name, picture);
  return picture;
}

// A tool button's icon: its picture, or its badge when the picture is
// missing from the data folder.
QIcon ToolButtonIcon(const TButtonDef& def) {
  const QPixmap picture = DataIcon(def.Icon);
  return picture.isNull() ? ButtonIcon(def.Glyph, def.Colour) : QIcon(picture);
}

// The Unit System button: the locale picture with the unit system's
// letters in its lower right corner (images 9, SI, and 10, English).
QIcon UnitSystemIcon(int image) {
  const char* letters = image == 9 ? "SI" : "En";
  QPixmap picture = DataIcon("preferences-desktop-locale");
  if (picture.isNull()) return ButtonIcon(letters, 0xFF7A4FA0);
  picture = picture.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(9, 13, 15, 11);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x7A, 0x4F, 0xA0));
  painter.drawRoundedRect(box, 2, 2);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(8);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(letters));
  painter.end();
  return QIcon(picture);
}

bool StartsCommand(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
      return true;
    default:
      return false;
  }
}

// The top-level widget an event is for: a widget's window, or the widget
// whose native window receives the event before Qt hands it on to the
// widget under the mouse or with the focus.
QWidget* TargetWindow(QObject* target) {
  if (target->isWidgetType()) return static_cast<QWidget*>(target)->window();
  if (target->isWindowType()) {
    const auto* handle = static_cast<QWindow*>(target);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() == handle) return top;
    }
  }
  return nullptr;
}

// The windows whose Esc asks for an abort while a calculation runs: the
// main window with its child windows, and the Compiling and progress
// windows (marked voqCalculationInput), whose Abort buttons do the same.
bool EscAborts(const QWidget* window, const QWidget* main) {
  return window != nullptr && (window == main || window->property("voqCalculationInput").toBool());
}

}  // namespace

TVOQ_D* MainWindow() { return ShellState.Seams.MainWindow; }

TVOQ_D::TVOQ_D(QWidget* parent)
    : QMainWindow(parent),
      mdi_(new QMdiArea),
      speedbar_(nullptr),
      equations_(nullptr),
      compiling_(nullptr),
      progress_(nullptr) {
  ShellState.Seams.MainWindow = this;
  setObjectName(QStringLiteral("VOQ_D"));
  setWindowTitle(QStringLiteral("VOQ"));
  // The program's own icon for the main window, its child windows and its
  // boxes, not the toolkit's.
  QApplication::setWindowIcon(ButtonIcon("V", 0xFF2E8B57));
  setWindowIcon(QApplication::windowIcon());
  mdi_->setBackground(QApplication::palette().brush(QPalette::Dark));
  setCentralWidget(mdi_);
  BuildMenus();
  BuildSpeedbar();
  BuildShortcuts();
  SetMenuHelpContexts();
  MakeChildWindows();
  idleTimer_.setSingleShot(true);
  idleTimer_.setInterval(0);
  connect(&idleTimer_, &QTimer::timeout, this, [this] { Idle(); });
  connect(&AutoSaveTimer, &QTimer::timeout, this, [this] {
    if (InCalculation()) return;
    if (AutoSaveCommand) AutoSaveCommand();
  });
  resize(1000, 700);
  InstallChildWindowCommands();
}

TVOQ_D::~TVOQ_D() {
  qApp->removeEventFilter(this);
  std::fill(ShellState.WindowList.begin(), ShellState.WindowList.end(), nullptr);
  if (ShellState.Seams.MainWindow == this) ShellState.Seams.MainWindow = nullptr;
}

void TVOQ_D::BuildMenus() {
  for (const TMenuDef& def : MenuDefinitions()) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(def.Caption));
    menu->setObjectName(QString::fromLatin1(def.Name));
    menus_[def.Name] = menu;
    for (const TMenuItem& item : def.Items) {
      if (item.Name == nullptr) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromLatin1(item.Caption));
      action->setObjectName(QString::fromLatin1(item.Name));
      actions_[item.Name] = action;
      const std::string name = item.Name;
      QString caption = QString::fromLatin1(item.Caption);
      caption.remove(QLatin1Char('&'));
      if (caption.endsWith(QStringLiteral("..."))) caption.chop(3);
      const std::string plain = caption.toStdString();
      connect(action, &QAction::triggered, this, [this, name, plain] { RunCommand(name, plain); });
    }
  }
  // The commands this window can carry out itself.
  SetHandler("Exit1", [this] { close(); });
  SetHandler("Tile1", [this] { mdi_->tileSubWindows(); });
  SetHandler("Cascade1", [this] { CascadeChildWindows(); });
  SetHandler("Equations1", [this] { ShowAndFocus(kEquationsWindow); });
  SetHandler("EqnWindowButton1", [this] { ShowAndFocus(kEquationsWindow); });
  SetHandler(WindowRegistration(kFormattedEquationsWindow).MenuItem, [] { ShowFormattedEquations(); });
  SetHandler(WindowRegistration(kFormattedEquationsWindow).Button, [] { ShowFormattedEquations(); });
  SetHandler("AboutVOQ1", [this] {
    TAboutBox box(this);
    box.show();
    box.WaitEvent();
  });
}

void TVOQ_D::BuildShortcuts() {
  for (const auto& [name, key] : MenuShortcuts()) {
    if (QAction* action = Action(name)) {
      action->setShortcut(QKeySequence(QString::fromStdString(key)));
      action->setShortcutContext(Qt::WindowShortcut);
    }
  }
}

void TVOQ_D::BuildSpeedbar() {
  speedbar_ = addToolBar(QStringLiteral("Speedbar"));
  speedbar_->setObjectName(QStringLiteral("Speedbar"));
  speedbar_->setMovable(false);
  speedbar_->setIconSize(QSize(24, 24));
  speedbar_->setCursor(Qt::ArrowCursor);
  int index = 0;
  for (const TButtonDef& def : ButtonDefinitions()) {
    // Separators between the groups.
    if (index == 3 || index == 6 || index == 9 || index == 14 || index == 19 || index == 29) {
      speedbar_->addSeparator();
    }
    ++index;
    QAction* action = speedbar_->addAction(ToolButtonIcon(def), QString::fromLatin1(def.Hint));
    action->setObjectName(QString::fromLatin1(def.Name));
    action->setToolTip(QString::fromLatin1(def.Hint));
    actions_[def.Name] = action;
    const std::string name = def.Name;
    const std::string hint = def.Hint;
    connect(action, &QAction::triggered, this, [this, name, hint] { RunCommand(name, hint); });
  }
}

void TVOQ_D::SetMenuHelpContexts() {
  setProperty("HelpContext", kMainWindowHelpContext);
  for (const auto& [name, context] : MenuHelpContexts()) {
    if (QMenu* menu = Menu(name)) {
      menu->setProperty("HelpContext", context);
      menu->menuAction()->setProperty("HelpContext", context);
    } else if (QAction* action = Action(name)) {
      action->setProperty("HelpContext", context);
    }
  }
}

QAction* TVOQ_D::Action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* TVOQ_D::Menu(const std::string& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

void TVOQ_D::SetHandler(const std::string& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
}

std::function<void()> TVOQ_D::Handler(const std::string& name) const {
  auto it = handlers_.find(name);
  return it != handlers_.end() ? it->second : std::function<void()>();
}

bool TVOQ_D::InCalculation() const { return Calculating || CalculationRuns(); }

bool TVOQ_D::CloseRefused(const QEvent& close) const {
  return Calculating || (close.spontaneous() && CalculationRuns());
}

void TVOQ_D::RunCommand(const std::string& name, const std::string& caption) {
  if (InCalculation()) return;
  auto it = handlers_.find(name);
  if (it != handlers_.end() && it->second) {
    // The Windows menu's commands leave their line in a macro being recorded.
    if (TablesState.MacroRecording) {
      const std::string line = WindowCommandMacroLine(name);
      if (!line.empty()) TablesState.MacroText += line + "\r\n";
    }
    GuardEventHandler([&] { it->second(); });
    // The tool bar follows what the command did (a document it changed
    // enables Save): the key that started it was let go while its dialog
    // was up, and no later event need come before the user looks.
    ScheduleIdle();
    return;
  }
  // A command whose part of the program is not built yet says so.
  ShowAlert("\"" + caption + "\" is not yet available.", kAlertInfoOk, false);
}

void TVOQ_D::FormCreate(const std::string& programDir) {
  QApplication::setApplicationName(QString::fromStdString(ShellState.InstanceTitle));
  // The shared colour dialog with the sixteen start colours, which a new
  // document carries until the dialog or a document read changes them. It
  // works on the document's list from now on: the windows that open it sit
  // below the documents and cannot name the list.
  DocumentsState.CustomColors = DefaultCustomColors();
  CreateColorDialog(this, {[] { return DocumentsState.CustomColors; },
                           [](std::vector<std::string> colors) { DocumentsState.CustomColors = std::move(colors); }});
  CoreState.SignificantDigits = 4;
  Exiting = false;
  SetProgramDirectory(programDir);
  // The folder and recent-file lists sit with the defaults, which are
  // stored and read in one folder.
  ReadDirectorySettings(DefaultsFileDirectory());
  RecentFiles.clear();
  if (!CoreState.DistributableMode && ModelState.Preferences.RecentFileCount > 0) {
    std::ifstream in(DefaultsFileDirectory() + "/VOQ.FNL", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      RecentFiles.push_back(line);
    }
  }
  InstallFatalExitHandler();
  qApp->installEventFilter(this);
  SetHelpFile();
  ConnectChildWindows();
  Calculating = false;
  DdeBusy = false;
  AutoSaveFileName.clear();
  if (ModelState.Preferences.AutosaveMinutes > 0 && !CoreState.DistributableMode) {
    AutoSaveTimer.setInterval(ModelState.Preferences.AutosaveMinutes * 60000);
    AutoSaveTimer.start();
  } else {
    AutoSaveTimer.stop();
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr && screen->size().width() < 700) {
    for (const char* name : {"PlotWindowButton", "IntegralButton", "ArraysButton"}) Action(name)->setVisible(false);
  }
  ScheduleIdle();
}

void TVOQ_D::SetHelpFile() {
  HelpFile = HelpManualFolder(UnitsFileDirectory(), LocaleLanguageName());
  // The Help menu, the Help buttons and F1 open this manual's sections.
  if (auto* manual = dynamic_cast<ManualHelpViewer*>(&CurrentHelpViewer())) manual->SetManualFolder(HelpFile);
}

void TVOQ_D::setCaption(const std::string& /*name*/) {
  std::string caption = CoreState.DistributableMode
                            ? DistributableCaption(DocumentsState.DistributableProgramFile,
                                                   DocumentsState.DistributableInfo, ShellState.DistributableFileIndex)
                            : "VOQ Professional Version:  " + FileName;
  if (ModelState.Preferences.ComplexMode != 0) caption += " - " + GetMessageText(kMsgComplexModeSuffix);
  if (caption == CaptionText) return;
  CaptionText = caption;
  setWindowTitle(ToQt(caption));
}

bool TVOQ_D::eventFilter(QObject* target, QEvent* event) {
  if (StartsCommand(event) || event->type() == QEvent::WindowActivate) ScheduleIdle();
  if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(target) != nullptr) {
    // A menu item's key runs its command here, known as chosen by its key:
    // the Ctrl of Ctrl+C is the key's own, not a Ctrl held over a click.
    const bool outer = commandByKey_;
    commandByKey_ = true;
    const bool handled = target->event(event);
    commandByKey_ = outer;
    return handled;
  }
  return CheckMessage(target, event);
}

bool TVOQ_D::CtrlHeldForCommand() const {
  return !commandByKey_ && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
}

bool TVOQ_D::CheckMessage(QObject* target, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && platform_ != nullptr && !key->isAutoRepeat()) {
      platform_->SetEscHeld(type == QEvent::KeyPress);
    }
  }
  if (InCalculation() && StartsCommand(event)) {
    // The main window and its child windows start no command inside a
    // calculation; every other window (the alerts and questions, the
    // Compiling and progress windows, a dialog the solve opens) is the
    // calculation's own and takes its input, so it can be answered.
    const QWidget* window = TargetWindow(target);
    const bool escape = type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (escape && EscAborts(window, this)) {
      RequestCalculationAbort();
      return true;
    }
    if (window == this) return true;
  }
  if (type != QEvent::KeyPress || ShellState.KeyDialogOpen) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Enter in the Plot window commits the focused control's edit (the focus
  // goes to the window's off-screen input and back) and goes no further.
  // Tab, Enter and the arrows of the Diagram window wait for that window;
  // Esc outside a calculation does nothing.
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !ShellState.DialogOpen &&
      PlotWindowTakesEnter(target)) {
    return true;
  }
  // Enter and the arrows on the Diagram window's focused button.
  if (!ShellState.DialogOpen) {
    auto* diagram = dynamic_cast<TDiagramForm*>(mdi_->activeSubWindow());
    if (diagram != nullptr && diagram->isVisible() && DiagramButtonKey(*diagram, *key)) return true;
  }
  // Tab in the Diagram window moves among its inputs and goes no further;
  // in a formatted-text control it is the text's.
  if (key->key() == Qt::Key_Tab && !ShellState.DialogOpen && FocusedRichEdit() == nullptr) {
    auto* diagram = dynamic_cast<TDiagramForm*>(mdi_->activeSubWindow());
    if (diagram != nullptr && diagram->isVisible()) {
      diagram->RespondtoTabKey();
      return true;
    }
  }
  if ((key->modifiers() & Qt::KeypadModifier) != 0 &&
      (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma || key->key() == Qt::Key_Delete) &&
      (key->text() == QStringLiteral(".") || key->text() == QStringLiteral(","))) {
    // The keypad's decimal key types the decimal separator of the locale.
    const QString wanted = QString(QLatin1Char(CoreState.DecimalSeparator == ',' ? ',' : '.'));
    if (key->text() == wanted) return false;
    QKeyEvent replaced(QEvent::KeyPress, CoreState.DecimalSeparator == ',' ? Qt::Key_Comma : Qt::Key_Period,
                       key->modifiers(), wanted, key->isAutoRepeat(), static_cast<ushort>(key->count()));
    QCoreApplication::sendEvent(target, &replaced);
    return true;
  }
  return false;
}

void TVOQ_D::RequestCalculationAbort() {
  // The error and the request are all the solvers read; a key noted for
  // the next poll would outlive a calculation that ends first and cancel
  // the next one.
  CoreState.CalcErrorCode = kMsgCancelled;
  CoreState.AbortRequested = true;
}

void TVOQ_D::ScheduleIdle() {
  if (!idleTimer_.isActive()) idleTimer_.start();
}

bool TVOQ_D::ToolBarHidden() const { return ModelState.Preferences.SpeedBarHidden != 0; }

void TVOQ_D::Idle() {
  // Inside a calculation the event loop runs only for the abort poll: the
  // tool bar waits, and Calculating belongs to the command that set it.
  if (InCalculation()) return;
  if (QMdiSubWindow* active = mdi_->activeSubWindow()) {
    if (auto* form = dynamic_cast<TGForm*>(active)) CoreState.ActiveChildWindow = form->Tag;
  }
  if (ToolBarHidden()) return;
  UpdateEditButtons();
  UpdateUnitSystemButton();
  UpdateCalculateButtons();
  UpdatePlotButtons();
  UpdateWindowButtons();
  Calculating = false;
  DdeBusy = false;
}

void TVOQ_D::SetEnabled(const char* name, bool enabled) {
  if (QAction* action = Action(name); action != nullptr && action->isEnabled() != enabled) action->setEnabled(enabled);
}

void TVOQ_D::UpdateEditButtons() {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  auto* form = dynamic_cast<TGForm*>(active);
  if (form == nullptr) {
    SetEnabled("Cutbutton1", false);
    SetEnabled("CopyButton1", false);
    SetEnabled("PasteButton1", false);
    return;
  }
  std::string clip;
  const bool clipboardText = platform_ != nullptr && platform_->GetClipboardText(clip);
  switch (form->Tag) {
    case kEquationsWindow:
      if (CoreState.DistributableMode) {
        SetEnabled("CopyButton1", false);
        SetEnabled("PasteButton1", false);
      } else {
        const bool selection = EquationsSelection();
        SetEnabled("CopyButton1", selection);
        SetEnabled("Cutbutton1", selection);
        SetEnabled("PasteButton1", clipboardText);
      }
      break;
    case kSolutionWindow:
    case kResidualsWindow:
      SetEnabled("Cutbutton1", false);
      SetEnabled("CopyButton1", true);
      break;
    default:
      break;
  }
  QAction* save = Action("SaveButton1");
  if (SessionState.DocumentUnchanged && save->isEnabled()) save->setEnabled(false);
  if (!SessionState.DocumentUnchanged && !save->isEnabled() && !CoreState.DistributableMode) save->setEnabled(true);
  if (CoreState.DistributableMode) {
    SetEnabled("PasteButton1", false);
    SetEnabled("SaveButton1", false);
  }
  if (ModelState.Preferences.ComplexMode != 0) {
    SetEnabled("Constants1", false);
  } else if (UnitsState.ConstantsList.size() > 1) {
    SetEnabled("Constants1", true);
  }
  setCaption(FileName);
}

void TVOQ_D::UpdateUnitSystemButton() {
  const int wanted = ModelState.DocumentSettings.UnitSystem == 0 ? 9 : 10;
  if (wanted == unitSystemImage_) return;
  unitSystemImage_ = wanted;
  Action("UnitSystemButton1")->setIcon(UnitSystemIcon(wanted));
}

void TVOQ_D::UpdateCalculateButtons() {
  SetEnabled("SolveTableButton1", ShellState.WindowList[kParametricTableWindow] != nullptr);
  const bool hasVariables = ModelState.MainProgramUnit != nullptr && ModelState.CurrentProgramUnit != nullptr &&
                            ModelState.CurrentProgramUnit->UsedVariableCount > 0;
  SetEnabled("UpdateGuessesButton1", hasVariables && ModelState.SolutionAvailable);
}

void TVOQ_D::UpdatePlotButtons() {
  const bool tableWindow = ShellState.WindowList[4] != nullptr || ShellState.WindowList[6] != nullptr ||
                           ShellState.WindowList[8] != nullptr || ShellState.WindowList[10] != nullptr;
  // The Plot window's tabs are its plots.
  const bool plotTabs = ShellState.WindowList[kPlotWindow] != nullptr && !PlotsState.PlotList.empty();
  SetEnabled("NewPlotButton1", tableWindow);
  SetEnabled("OverlayPlotButton1", tableWindow && plotTabs);
  SetEnabled("AddPlotTextButton1", plotTabs);
  SetEnabled("PropertyPlotButton1", true);
}

void TVOQ_D::UpdateWindowButtons() {
  const bool solution = ModelState.SolutionAvailable || ModelState.SolutionStarted;
  SetEnabled("SolnWindowButton1", solution);
  SetEnabled("ResButton", solution);
  // The Integral table a solve made has its view only once it is shown.
  SetEnabled("IntegralButton", ShellState.WindowList[kIntegralTableWindow] != nullptr ||
                                   TablesState.TableForms[kIntegralTableKind] != nullptr);
  if (!PlotsState.PlotList.empty()) SetEnabled("PlotWindowButton", true);
  SetEnabled("ArraysButton", ShellState.WindowList[kArraysTableWindow] != nullptr);
  SetEnabled("LookupButton", ShellState.WindowList[kLookupTableWindow] != nullptr);
}

bool TVOQ_D::WindowExists(int window) {
  return window >= 1 && static_cast<size_t>(window) < ShellState.WindowList.size() &&
         ShellState.WindowList[static_cast<size_t>(window)] != nullptr;
}

void TVOQ_D::ShowWindow(int window) {
  if (!WindowExists(window)) return;
  TGForm* form = ShellState.WindowList[static_cast<size_t>(window)];
  const bool firstShow = !form->property(kPlacedProperty).toBool();
  form->Show();
  // The toolkit places a new child window at a free spot of the client
  // area, but keeps its size: in a small client area (a small screen, or
  // the display scaled 2x) the Solution window opened with its lower part
  // out of sight. On its first appearance it is fitted inside the area;
  // afterwards it stays where the user puts it.
  if (window == kSolutionWindow && firstShow) {
    form->setProperty(kPlacedProperty, true);
    FitInsideClientArea(*form, mdi_->viewport()->size());
  }
  mdi_->setActiveSubWindow(form);
}

void FitInsideClientArea(QWidget& window, const QSize& client) {
  if (client.isEmpty()) return;
  const QRect now = window.geometry();
  const QSize size = now.size().boundedTo(client).expandedTo(window.minimumSize());
  const int x = std::clamp(now.x(), 0, std::max(0, client.width() - size.width()));
  const int y = std::clamp(now.y(), 0, std::max(0, client.height() - size.height()));
  const QRect fitted(QPoint(x, y), size);
  if (fitted != now) window.setGeometry(fitted);
}

void TVOQ_D::CascadeChildWindows() {
  // Each shown window one title bar lower and to the right of the one
  // behind it, at the size the user gave it (the toolkit's own cascade
  // shrinks them all).
  const int step = mdi_->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mdi_) + 4;
  int offset = 0;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::StackingOrder)) {
    if (!w->isVisible() || w->isMinimized()) continue;
    if (w->isMaximized()) w->showNormal();
    const QSize size = w->size();
    w->setGeometry(QRect(QPoint(offset, offset), size));
    w->raise();
    offset += step;
  }
}

void TVOQ_D::ShowAndFocus(int window) {
  if (!WindowExists(window)) return;
  ShowWindow(window);
  TGForm* form = ShellState.WindowList[static_cast<size_t>(window)];
  if (form->widget() != nullptr) form->widget()->setFocus();
  form->update();
  CoreState.ActiveChildWindow = window;
}

void TVOQ_D::SetEquationsHideSelection(bool /*hide*/) {
  // A plain text editor keeps its selection visible when it loses the focus.
}

void TVOQ_D::closeEvent(QCloseEvent* event) {
  if (CloseRefused(*event)) {
    event->ignore();
    return;
  }
  if (!Exiting && ExitCommand) {
    ExitCommand();
    if (!Exiting) {
      event->ignore();
      return;
    }
  }
  Exiting = true;
  event->accept();
}

}  // namespace voq
