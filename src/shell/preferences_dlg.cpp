/*
 * Builds the Preferences dialog and moves the settings between its controls and
 * ModelState.Preferences. The constructor creates seven notebook pages with a matching tab bar,
 * connects the signals and calls FormActivate, which fills the controls and keeps a copy of the
 * record in saved_. Text boxes are checked when they are left and again on OK; only when all of
 * them pass do the Apply methods write the record and the states derived from it. RefreshWindows
 * then brings the open windows up to date. Store does the same as OK and also writes the defaults
 * file, while Cancel closes without applying.
 */
#include "shell/preferences_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <sstream>

#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "documents/defaults_file.h"
#include "documents/file_commands.h"
#include "documents/preferences_fields.h"
#include "language/language_state.h"
#include "language/statement_preparation.h"
#include "model/display_fonts.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/palette.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/gform.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The entries of the lists, in the order of the stored indices.
const QStringList kScreenFonts = {"MS Sans Serif", "Arial",        "Times New Roman",   "Courier New",
                                  "MS LineDraw",   "Century SchoolBk", "Bookman Old Style", "System"};
const QStringList kScreenSizes = {"Default", "8", "10", "12", "14", "18", "24"};
// Printer and plot fonts share the same order, with Default at 0, but differ in the spelling at
// index 5. The screen list above has no Default entry, so its indices cannot be exchanged with
// these.
const QStringList kPrinterFonts = {"Default", "Arial",            "Times New Roman",   "Courier New",
                                   "Symbol",  "Century Schoolbook", "Bookman Old Style", "MS Sans Serif"};
const QStringList kPlotFonts = {"Default", "Arial",          "Times New Roman",   "Courier New",
                                "Symbol",  "Century SchoolBk", "Bookman Old Style", "MS Sans Serif"};
// The same index means different sizes on screen and paper: index 3 is 12 in kScreenSizes but 11
// here. A stored size index therefore has to be read with its own list.
const QStringList kPrinterSizes = {"Default", "9", "10", "11", "12", "14", "16"};
const QStringList kSpacings = {"Single", "1.5", "Double"};
const QStringList kCases = {"as typed", "in lower case", "in upper case"};
// The two kinds of comment the Equations window colours: every comment,
// in braces or quotes, and one whose first character is "!".
const QString kPlainComments = QStringLiteral("Plain comments");
const QString kBangComments = QStringLiteral("Comments beginning with !");
const QStringList kScreenCommentStyles = {"plain", "italic", "bold", "underline"};
// Bold and italic change places between screen and print: index 1 is italic in
// kScreenCommentStyles but bold here. The table styles below differ in the same way, so a style
// index must not be copied from one setting to the other.
const QStringList kPrintedCommentStyles = {"plain", "bold", "italic", "underline"};
const QStringList kScreenTableStyles = {"plain", "italic", "bold"};
const QStringList kPrintedTableStyles = {"plain", "bold", "italic"};
// The position in a colour list is the palette index itself, which is what gets stored for comment
// and table colours.
constexpr int kPaletteEntries = 16;
// Titles, captions, line edits and Browse buttons share one index, which is also the position in
// DirectorySettings: 0 default files, 1 user library, 2 macros.
const char* const kFolderTitles[3] = {"Select Default File Folder", "Select User Library Folder",
                                      "Select Macro File Folder"};
const char* const kFolderCaptions[3] = {"Default file folder", "Additional user library folder",
                                        "Default macro folder"};

// The parent given here owns the list, so callers never delete it.
QComboBox* MakeList(QWidget* parent, const QStringList& entries) {
  auto* box = new QComboBox(parent);
  box->addItems(entries);
  return box;
}

// A list of the sixteen palette colours, each entry a filled rectangle
// framed in white.
QComboBox* MakeColorList(QWidget* parent) {
  auto* box = new QComboBox(parent);
  const QSize swatch(56, 14);
  box->setIconSize(swatch);
  for (int i = 0; i < kPaletteEntries; ++i) {
    QPixmap pixmap(swatch);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    const TRgb rgb = PaletteColorRGB(i);
    // The fill starts 2 pixels in and is 4 smaller each way, so a 56 by 14 swatch holds a 52 by 10
    // block of colour. The white left around it keeps neighbouring entries apart.
    painter.fillRect(QRect(QPoint(2, 2), swatch - QSize(4, 4)),
                     QColor(int(RedOf(rgb)), int(GreenOf(rgb)), int(BlueOf(rgb))));
    // The painter has to finish before the pixmap is copied into the icon.
    painter.end();
    box->addItem(QIcon(pixmap), QString());
  }
  // The extra 40 pixels leave room for the arrow and the frame beside the swatch.
  box->setMinimumWidth(swatch.width() + 40);
  return box;
}

// A stored index outside the list selects the first entry: 9 in a list of seven becomes 0. OK then
// stores that 0, so an out-of-range value does not survive the dialog.
void SetIndex(QComboBox* box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0); }
// Qt reports -1 for a list without a selection; it is stored as 0, so no negative index reaches
// the record.
int16_t IndexOf(const QComboBox* box) { return static_cast<int16_t>(std::max(0, box->currentIndex())); }
uint8_t Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

QSpinBox* MakeSpin(QWidget* parent, const TSpinRange& range) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(range.Low, range.High);
  spin->setSingleStep(range.Step);
  spin->setMinimumWidth(70);
  return spin;
}

// The clipboard resolution's spin box shows its text, not its index.
class TResolutionSpin : public QSpinBox {
 public:
  explicit TResolutionSpin(QWidget* parent) : QSpinBox(parent) {
    // The range covers indices, not resolutions. The overrides below translate between an index
    // and its text.
    setRange(kResolutionRange.Low, kResolutionRange.High);
    setMinimumWidth(100);
  }

 protected:
  QString textFromValue(int value) const override { return QString::fromLatin1(ResolutionText(value).c_str()); }
  // Tries each index in the range until its text matches exactly. Text matching none keeps the
  // present value.
  int valueFromText(const QString& text) const override {
    for (int i = kResolutionRange.Low; i <= kResolutionRange.High; ++i)
      if (text == QString::fromLatin1(ResolutionText(i).c_str())) return i;
    return value();
  }
  // Unmatched text is Intermediate and not Invalid, because Qt would refuse the keystroke for
  // Invalid and a partly typed entry could never be completed.
  QValidator::State validate(QString& text, int&) const override {
    for (int i = kResolutionRange.Low; i <= kResolutionRange.High; ++i)
      if (text == QString::fromLatin1(ResolutionText(i).c_str())) return QValidator::Acceptable;
    return QValidator::Intermediate;
  }
};

// Pages get their notebook index from the order of these calls, and that order has to match the
// tab names added in the constructor, since TabSetClick uses one index for both.
QWidget* Page(QStackedWidget* notebook) {
  auto* page = new QWidget;
  notebook->addWidget(page);
  return page;
}

// Qt returns an empty string when the user cancels. folder is then left unchanged and false is
// returned, so the caller keeps its text.
bool RunFolderDialog(QWidget* owner, const std::string& title, std::string& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(owner, ToQt(title), ToQt(folder));
  if (chosen.isEmpty()) return false;
  folder = FromQt(chosen);
  return true;
}

}  // namespace

TTextSpin::TTextSpin(QWidget* parent) : QAbstractSpinBox(parent) {
  setMinimumWidth(90);
  setKeyboardTracking(true);
}

// The box holds free text and knows no value of its own, so the arrows hand the step count to the
// Step callback, which works out and writes the new text. Selecting it afterwards lets typing
// replace it at once.
void TTextSpin::stepBy(int steps) {
  if (Step) Step(steps);
  lineEdit()->selectAll();
}

QString TTextSpin::Text() const { return lineEdit()->text(); }
void TTextSpin::SetText(const QString& text) { lineEdit()->setText(text); }
// Focus comes first, then the whole text is selected, so the next keystroke replaces the refused
// entry.
void TTextSpin::SelectForCorrection() {
  setFocus(Qt::OtherFocusReason);
  lineEdit()->selectAll();
}

// Raises DialogOpen for the dialog's whole lifetime; the destructor lowers it. The order of the
// work matters: pages before tabs, controls before the connections that capture them, and
// FormActivate last, when everything it fills exists.
TPreferencesDlg::TPreferencesDlg(QWidget* parent) : QDialog(parent) {
  ShellState.DialogOpen = true;
  setObjectName(QStringLiteral("PreferencesDlg"));
  setWindowTitle(QStringLiteral("Preferences"));
  setModal(true);
  setProperty("helpContext", 41);
  // The folder chooser is a replaceable callback. The Browse handlers test it before calling, so
  // an empty one simply makes the buttons do nothing.
  ChooseFolder = [this](const std::string& title, std::string& folder) { return RunFolderDialog(this, title, folder); };

  notebook_ = new QStackedWidget(this);

  // "Options": how the program compiles, solves and runs.
  {
    QWidget* page = Page(notebook_);
    allowEqualB_ = new QCheckBox(QStringLiteral("Allow = in function/procedure equations"), page);
    hideSolutionB_ = new QCheckBox(QStringLiteral("Hide Solution window after change"), page);
    tableSumRowB_ = new QCheckBox(QStringLiteral("Include a Sum row in the Parametric table"), page);
    useArrayWindowB_ = new QCheckBox(QStringLiteral("Place array variables in the Arrays Window"), page);
    localVarsB_ = new QCheckBox(QStringLiteral("Show function/procedure/module values"), page);
    warningsB_ = new QCheckBox(QStringLiteral("Display warning messages"), page);
    resUnitsCB_ = new QCheckBox(QStringLiteral("Check Units automatically"), page);
    speedbarCB_ = new QCheckBox(QStringLiteral("Display menu speedbar"), page);
    fileListBox_ = new QCheckBox(QStringLiteral("Maintain list of most recent files in File menu"), page);
    autosaveCB_ = new QCheckBox(QStringLiteral("Autosave every"), page);
    minuteEd_ = MakeSpin(page, kAutosaveRange);
    auto* autosave = new QHBoxLayout;
    autosave->addWidget(autosaveCB_);
    autosave->addWidget(minuteEd_);
    autosave->addWidget(new QLabel(QStringLiteral("minutes"), page));
    autosave->addStretch();
    auto* layout = new QVBoxLayout(page);
    for (QWidget* w : std::initializer_list<QWidget*>{allowEqualB_, hideSolutionB_, tableSumRowB_, useArrayWindowB_,
                                                      localVarsB_, warningsB_, resUnitsCB_, speedbarCB_, fileListBox_})
      layout->addWidget(w);
    layout->addLayout(autosave);
    layout->addStretch();
  }

  // "General": the screen font and the table values' colours and styles.
  {
    QWidget* page = Page(notebook_);
    auto* fontGroup = new QGroupBox(QStringLiteral("Screen font"), page);
    sFontBox_ = MakeList(fontGroup, kScreenFonts);
    sizeSBox_ = MakeList(fontGroup, kScreenSizes);
    auto* fontForm = new QFormLayout(fontGroup);
    fontForm->addRow(QStringLiteral("Font"), sFontBox_);
    fontForm->addRow(QStringLiteral("Size"), sizeSBox_);
    subscriptsB_ = new QCheckBox(QStringLiteral("Display subscripts and Greek symbols"), page);
    auto* tableGroup = new QGroupBox(QStringLiteral("Table values"), page);
    enteredTableColorBox_ = MakeColorList(tableGroup);
    enteredTableStyleBox_ = MakeList(tableGroup, kScreenTableStyles);
    calculatedTableColorBox_ = MakeColorList(tableGroup);
    calculatedTableStyleBox_ = MakeList(tableGroup, kScreenTableStyles);
    auto* grid = new QGridLayout(tableGroup);
    grid->addWidget(new QLabel(QStringLiteral("Colour"), tableGroup), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Style"), tableGroup), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Entered"), tableGroup), 1, 0);
    grid->addWidget(enteredTableColorBox_, 1, 1);
    grid->addWidget(enteredTableStyleBox_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Calculated"), tableGroup), 2, 0);
    grid->addWidget(calculatedTableColorBox_, 2, 1);
    grid->addWidget(calculatedTableStyleBox_, 2, 2);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fontGroup);
    layout->addWidget(subscriptsB_);
    layout->addWidget(tableGroup);
    layout->addStretch();
  }

  // "Equations": case, wrapping, comments and tab stops of the Equations window.
  {
    QWidget* page = Page(notebook_);
    funcNamesBox_ = MakeList(page, kCases);
    keywordBox_ = MakeList(page, kCases);
    auto* caseForm = new QFormLayout;
    caseForm->addRow(QStringLiteral("Display function names"), funcNamesBox_);
    caseForm->addRow(QStringLiteral("Display keywords"), keywordBox_);
    uniformcaseB_ = new QCheckBox(QStringLiteral("Display uniform case for variable names"), page);
    wordwrapB_ = new QCheckBox(QStringLiteral("Wrap long lines in the Equations window"), page);
    showLineBreakB_ = new QCheckBox(QStringLiteral("Display line-break indicator"), page);
    auto* commentGroup = new QGroupBox(QStringLiteral("Comments"), page);
    commentColorBox1_ = MakeColorList(commentGroup);
    commentColorBox2_ = MakeColorList(commentGroup);
    commentStyleBox1_ = MakeList(commentGroup, kScreenCommentStyles);
    commentStyleBox2_ = MakeList(commentGroup, kScreenCommentStyles);
    auto* grid = new QGridLayout(commentGroup);
    grid->addWidget(new QLabel(QStringLiteral("Colour"), commentGroup), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Style"), commentGroup), 0, 2);
    grid->addWidget(new QLabel(kPlainComments, commentGroup), 1, 0);
    grid->addWidget(commentColorBox1_, 1, 1);
    grid->addWidget(commentStyleBox1_, 1, 2);
    grid->addWidget(new QLabel(kBangComments, commentGroup), 2, 0);
    grid->addWidget(commentColorBox2_, 2, 1);
    grid->addWidget(commentStyleBox2_, 2, 2);
    grid->setColumnStretch(3, 1);
    // A text spin box is used because the value shown is a length in the document's units while
    // the record keeps a 16-bit tab width; FormActivate and ApplyDisplaySettings convert between
    // the two.
    tabWidthSpin_ = new TTextSpin(page);
    tabWidthSpin_->setObjectName(QStringLiteral("TabWidthSpin"));
    tabUnit_ = new QLabel(page);
    auto* tab = new QHBoxLayout;
    tab->addWidget(new QLabel(QStringLiteral("Tab width"), page));
    tab->addWidget(tabWidthSpin_);
    tab->addWidget(tabUnit_);
    tab->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(caseForm);
    layout->addWidget(uniformcaseB_);
    layout->addWidget(wordwrapB_);
    layout->addWidget(showLineBreakB_);
    layout->addWidget(commentGroup);
    layout->addLayout(tab);
    layout->addStretch();
  }

  // "Printer".
  {
    QWidget* page = Page(notebook_);
    pFontBox_ = MakeList(page, kPrinterFonts);
    sizePBox_ = MakeList(page, kPrinterSizes);
    pSpacingBox_ = MakeList(page, kSpacings);
    pCommentsBox1_ = MakeList(page, kPrintedCommentStyles);
    pCommentsBox2_ = MakeList(page, kPrintedCommentStyles);
    pEnteredHiliteTableBox_ = MakeList(page, kPrintedTableStyles);
    pCalcHiliteTableBox_ = MakeList(page, kPrintedTableStyles);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Printer font"), pFontBox_);
    form->addRow(QStringLiteral("Font size"), sizePBox_);
    form->addRow(QStringLiteral("Line spacing"), pSpacingBox_);
    form->addRow(kPlainComments, pCommentsBox1_);
    form->addRow(kBangComments, pCommentsBox2_);
    form->addRow(QStringLiteral("Entered table values"), pEnteredHiliteTableBox_);
    form->addRow(QStringLiteral("Calculated table values"), pCalcHiliteTableBox_);
    printIndentEqnsCB_ = new QCheckBox(QStringLiteral("Indent long lines in Equations window"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(printIndentEqnsCB_);
    layout->addStretch();
  }

  // "Plots": the defaults of new plots and of their clipboard copies.
  {
    QWidget* page = Page(notebook_);
    auto* sizeGroup = new QGroupBox(QStringLiteral("Plot size"), page);
    spinWidth_ = new TTextSpin(sizeGroup);
    spinHeight_ = new TTextSpin(sizeGroup);
    widthUnit_ = new QLabel(sizeGroup);
    heightUnit_ = new QLabel(sizeGroup);
    auto* sizeGrid = new QGridLayout(sizeGroup);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Width"), sizeGroup), 0, 0);
    sizeGrid->addWidget(spinWidth_, 0, 1);
    sizeGrid->addWidget(widthUnit_, 0, 2);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Height"), sizeGroup), 1, 0);
    sizeGrid->addWidget(spinHeight_, 1, 1);
    sizeGrid->addWidget(heightUnit_, 1, 2);
    sizeGrid->setColumnStretch(3, 1);
    auto* axisGroup = new QGroupBox(QStringLiteral("Axes"), page);
    spinMajor_ = MakeSpin(axisGroup, kTickSizeRange);
    spinMinor_ = MakeSpin(axisGroup, kTickSizeRange);
    plotFontBox_ = MakeList(axisGroup, kPlotFonts);
    plotFontSize_ = new TTextSpin(axisGroup);
    boldBox_ = new QCheckBox(QStringLiteral("Bold"), axisGroup);
    italicBox_ = new QCheckBox(QStringLiteral("Italic"), axisGroup);
    borderThick_ = new QCheckBox(QStringLiteral("Thick border"), axisGroup);
    gridCheckBox_ = new QCheckBox(QStringLiteral("Grid lines"), axisGroup);
    auto* axisGrid = new QGridLayout(axisGroup);
    axisGrid->addWidget(new QLabel(QStringLiteral("Major tick size"), axisGroup), 0, 0);
    axisGrid->addWidget(spinMajor_, 0, 1);
    axisGrid->addWidget(new QLabel(QStringLiteral("Minor tick size"), axisGroup), 1, 0);
    axisGrid->addWidget(spinMinor_, 1, 1);
    axisGrid->addWidget(new QLabel(QStringLiteral("Axis font"), axisGroup), 2, 0);
    axisGrid->addWidget(plotFontBox_, 2, 1);
    axisGrid->addWidget(plotFontSize_, 2, 2);
    axisGrid->addWidget(boldBox_, 3, 1);
    axisGrid->addWidget(italicBox_, 3, 2);
    axisGrid->addWidget(borderThick_, 4, 1);
    axisGrid->addWidget(gridCheckBox_, 4, 2);
    axisGrid->setColumnStretch(3, 1);
    auto* clipGroup = new QGroupBox(QStringLiteral("Clipboard copies"), page);
    colorCB_ = new QCheckBox(QStringLiteral("Copy in color"), clipGroup);
    // Radio buttons with the same parent exclude each other, so these three form one choice
    // through clipGroup. The i and j buttons have their own group box and are not affected.
    pictureRB_ = new QRadioButton(QStringLiteral("Picture"), clipGroup);
    bitmapRB_ = new QRadioButton(QStringLiteral("Bitmap"), clipGroup);
    bothRB_ = new QRadioButton(QStringLiteral("Both"), clipGroup);
    spinResolution_ = new TResolutionSpin(clipGroup);
    auto* clipGrid = new QGridLayout(clipGroup);
    clipGrid->addWidget(colorCB_, 0, 0);
    clipGrid->addWidget(pictureRB_, 0, 1);
    clipGrid->addWidget(bitmapRB_, 0, 2);
    clipGrid->addWidget(bothRB_, 0, 3);
    clipGrid->addWidget(new QLabel(QStringLiteral("Resolution"), clipGroup), 1, 0);
    clipGrid->addWidget(spinResolution_, 1, 1, 1, 2);
    clipGrid->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sizeGroup);
    layout->addWidget(axisGroup);
    layout->addWidget(clipGroup);
    layout->addStretch();
  }

  // "Complex".
  {
    QWidget* page = Page(notebook_);
    doComplexBox_ = new QCheckBox(QStringLiteral("Do complex algebra"), page);
    auto* symbolGroup = new QGroupBox(QStringLiteral("Imaginary operator"), page);
    ibutton_ = new QRadioButton(QStringLiteral("i"), symbolGroup);
    jbutton_ = new QRadioButton(QStringLiteral("j"), symbolGroup);
    auto* symbols = new QHBoxLayout(symbolGroup);
    symbols->addWidget(ibutton_);
    symbols->addWidget(jbutton_);
    symbols->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(doComplexBox_);
    layout->addWidget(symbolGroup);
    layout->addStretch();
  }

  // "Directories": the three folders of DirectorySettings.
  {
    QWidget* page = Page(notebook_);
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 3; ++i) {
      folders_[i] = new QLineEdit(page);
      folders_[i]->setMinimumWidth(260);
      browse_[i] = new QPushButton(QStringLiteral("Browse..."), page);
      // Each folder takes two grid rows, caption above edit: for i = 1 the caption is in row 2 and
      // the edit and button in row 3. The three folders fill rows 0 to 5, so row 6 takes the spare
      // height.
      grid->addWidget(new QLabel(QString::fromLatin1(kFolderCaptions[i]), page), 2 * i, 0, 1, 2);
      grid->addWidget(folders_[i], 2 * i + 1, 0);
      grid->addWidget(browse_[i], 2 * i + 1, 1);
    }
    grid->setRowStretch(6, 1);
  }

  tabSet_ = new QTabBar(this);
  tabSet_->setShape(QTabBar::RoundedSouth);
  tabSet_->setExpanding(false);
  // The names stand in the order in which the pages were created above. A new page needs its name
  // at the same position here, or the tabs after it open the wrong page.
  for (const char* name : {"Options", "General", "Equations", "Printer", "Plots", "Complex", "Directories"})
    tabSet_->addTab(QString::fromLatin1(name));

  okBtn_ = new QPushButton(QStringLiteral("OK"), this);
  store_ = new QPushButton(QStringLiteral("Store"), this);
  cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
  // Enter triggers OK, not Store, so the defaults file is written only on an explicit choice.
  okBtn_->setDefault(true);
  // Store rewrites the defaults file, which only a writable one allows.
  store_->setVisible(ModelState.DefaultsWritable == 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okBtn_);
  buttons->addWidget(store_);
  buttons->addWidget(cancelBtn_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(notebook_);
  layout->addWidget(tabSet_);
  layout->addLayout(buttons);

  // The spin arrows of the boxes that hold text.
  spinWidth_->Step = [this](int steps) {
    widthUnits_ = StepPlotUnits(widthUnits_, steps);
    ShowPlotSizes();
  };
  spinHeight_->Step = [this](int steps) {
    heightUnits_ = StepPlotUnits(heightUnits_, steps);
    ShowPlotSizes();
  };
  plotFontSize_->Step = [this](int steps) {
    // The step starts from the text in the box, with the stored size of text kind 1 as the initial
    // value. Only the box changes here; the record waits for OK.
    int32_t size = ModelState.Preferences.PlotTextSize[1];
    ReadAxisFontSize(FromQt(plotFontSize_->Text()), size);
    // The sum is clamped, so holding an arrow stops at the end of kAxisFontSizeRange.
    size = ClampToRange(size + steps, kAxisFontSizeRange);
    plotFontSize_->SetText(QString::number(size));
  };
  tabWidthSpin_->Step = [this](int steps) {
    // The stored width is first converted to the length shown, then the typed text is read over
    // it, so the arrows go on from what the user typed.
    Extended shown = TabWidthShown(saved_.TabWidth, siUnits_, pixelsPerInch_);
    ReadLengthText(FromQt(tabWidthSpin_->Text()), shown);
    tabWidthSpin_->SetText(ToQt(LengthText(StepTabWidth(shown, steps))));
  };

  // Connected after the tabs were added: the first tab becomes current by itself and would
  // otherwise call TabSetClick during construction.
  connect(tabSet_, &QTabBar::currentChanged, this, [this](int page) { TabSetClick(page); });
  connect(wordwrapB_, &QCheckBox::clicked, this, [this] { WordwrapBClick(); });
  connect(minuteEd_, &QSpinBox::editingFinished, this, [this] { MinuteEdExit(); });
  connect(browse_[0], &QPushButton::clicked, this, [this] { Browse1Click(); });
  connect(browse_[1], &QPushButton::clicked, this, [this] { Browse2Click(); });
  connect(browse_[2], &QPushButton::clicked, this, [this] { Browse3Click(); });
  for (TTextSpin* box : {spinWidth_, spinHeight_, plotFontSize_, tabWidthSpin_})
    connect(box, &QAbstractSpinBox::editingFinished, this, [this, box] { BoxExit(box); });
  connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(store_, &QPushButton::clicked, this, [this] { StoreClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  FormActivate();
}

// Lowers the flag on every way out, whether the dialog was accepted, cancelled or destroyed
// without being shown.
TPreferencesDlg::~TPreferencesDlg() { ShellState.DialogOpen = false; }

// Loads every page from the live record and resets the comparison values the Apply methods use.
// Anything typed before is overwritten, so it must run before the user edits.
void TPreferencesDlg::FormActivate() {
  const TPreferencesRecord& p = ModelState.Preferences;
  // A copy, not a reference: the Apply methods overwrite the live record, and ApplyProgramOptions
  // still needs the old sum-row setting to see whether it changed.
  saved_ = p;
  // The unit system and the screen resolution are fixed here for the dialog's lifetime, so lengths
  // are shown and read back with the same conversion.
  siUnits_ = ModelState.DocumentSettings.UnitSystem == 0;
  pixelsPerInch_ = DirectiveWindowServices().ScreenPixelsPerInch();
  TabSetClick(tabSet_->currentIndex() < 0 ? 0 : tabSet_->currentIndex());

  // "Options".
  allowEqualB_->setChecked(p.AllowEqualInFunctions != 0);
  hideSolutionB_->setChecked(p.HideSolutionAfterChange != 0);
  tableSumRowB_->setChecked(p.TableSumRow != 0);
  useArrayWindowB_->setChecked(p.UseArraysWindow != 0);
  localVarsB_->setChecked(p.ShowLocalVariables != 0);
  warningsB_->setChecked(p.WarningsB != 0);
  resUnitsCB_->setChecked(p.CheckUnitsAutomatically != 0);
  // The record stores whether the bar is hidden while the box asks whether to display it, so the
  // sense is turned round here and back again in ApplyProgramOptions.
  speedbarCB_->setChecked(p.SpeedBarHidden == 0);
  fileListBox_->setChecked(p.RecentFileCount > 0);
  // The single stored minutes value is split into a tick and a number; AutosaveMinutesOf joins
  // them again on OK.
  const TAutosaveField autosave = AutosaveFieldOf(p.AutosaveMinutes);
  autosaveCB_->setChecked(autosave.Ticked);
  minuteEd_->setValue(autosave.Minutes);

  // "General".
  SetIndex(sFontBox_, p.DisplayFont);
  SetIndex(sizeSBox_, p.DisplayFontSize);
  subscriptsB_->setChecked(p.ShowSubscripts != 0);
  SetIndex(enteredTableColorBox_, p.EnteredTableColor);
  SetIndex(calculatedTableColorBox_, p.CalculatedTableColor);
  SetIndex(enteredTableStyleBox_, p.EnteredTableStyle);
  SetIndex(calculatedTableStyleBox_, p.CalculatedTableStyle);

  // "Equations".
  SetIndex(funcNamesBox_, p.FunctionNameCase);
  SetIndex(keywordBox_, p.KeywordCase);
  uniformcaseB_->setChecked(p.UniformVariableCase != 0);
  wordwrapB_->setChecked(p.WrapLongLines != 0);
  showLineBreakB_->setChecked(p.ShowLineBreak != 0);
  // Called directly because the box is connected through clicked, which setChecked does not emit.
  // Without it the line-break box could be enabled although wrapping is off.
  WordwrapBClick();
  SetIndex(commentColorBox1_, p.CommentColor1);
  SetIndex(commentColorBox2_, p.CommentColor2);
  SetIndex(commentStyleBox1_, p.CommentStyle1);
  SetIndex(commentStyleBox2_, p.CommentStyle2);
  // The text shown is remembered: as long as the box still holds it, ApplyDisplaySettings leaves
  // the stored width alone and avoids a round trip through the displayed text.
  shownTabWidth_ = ToQt(LengthText(TabWidthShown(p.TabWidth, siUnits_, pixelsPerInch_)));
  tabWidthSpin_->SetText(shownTabWidth_);
  tabUnit_->setText(QString::fromLatin1(LengthUnitLabel(siUnits_)));

  // "Printer".
  SetIndex(pFontBox_, p.PrinterFont);
  SetIndex(sizePBox_, p.PrinterFontSize);
  SetIndex(pSpacingBox_, p.PrintLineSpacing);
  SetIndex(pCommentsBox1_, p.PrintCommentStyle1);
  SetIndex(pCommentsBox2_, p.PrintCommentStyle2);
  SetIndex(pEnteredHiliteTableBox_, p.PrintEnteredTableStyle);
  SetIndex(pCalcHiliteTableBox_, p.PrintCalculatedTableStyle);
  printIndentEqnsCB_->setChecked(p.PrintIndentEquations != 0);

  // "Plots".
  widthUnits_ = p.PlotWidth;
  heightUnits_ = p.PlotHeight;
  ShowPlotSizes();
  // Taken from the boxes after ShowPlotSizes has filled them, so BoxAccepts compares with exactly
  // the text the user saw.
  shownWidth_ = spinWidth_->Text();
  shownHeight_ = spinHeight_->Text();
  spinMajor_->setValue(ClampToRange(p.PlotMajorTickSize, kTickSizeRange));
  spinMinor_->setValue(ClampToRange(p.PlotMinorTickSize, kTickSizeRange));
  // The dialog shows one font for plot text and takes kind 1 as its representative.
  // ApplyPlotSettings writes the result to all four kinds, so kinds that differed before become
  // equal.
  SetIndex(plotFontBox_, p.PlotTextFont[1]);
  plotFontSize_->SetText(QString::number(p.PlotTextSize[1]));
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // The style unpacks into three flags, but the page has boxes only for bold and italic; underline
  // is not shown.
  UnpackTextStyle(p.PlotTextStyle[1], bold, italic, underline);
  boldBox_->setChecked(bold);
  italicBox_->setChecked(italic);
  borderThick_->setChecked(p.PlotBorderThick != 0);
  // The stored sense is inverted: 0 ticks the box and any other value clears it.
  gridCheckBox_->setChecked(p.PlotGridLines == 0);
  colorCB_->setChecked(p.PlotCopyInColor != 0);
  pictureRB_->setChecked(p.PlotCopyFormat == 0);
  bitmapRB_->setChecked(p.PlotCopyFormat == 1);
  // Every value from 2 up selects Both, so a larger stored number still leaves one button chosen;
  // OK writes it back as 2.
  bothRB_->setChecked(p.PlotCopyFormat >= 2);
  spinResolution_->setValue(ClampToRange(p.ClipboardResolution, kResolutionRange));

  // "Complex".
  doComplexBox_->setChecked(p.ComplexMode != 0);
  ibutton_->setChecked(p.ImaginaryJ == 0);
  jbutton_->setChecked(p.ImaginaryJ != 0);

  // "Directories": the list is padded to its three entries first.
  while (ShellState.DirectorySettings.size() < 3) ShellState.DirectorySettings.emplace_back();
  // The position in DirectorySettings decides which folder is meant, which is why the list was
  // padded: all three indices can be read even when fewer folders were stored.
  for (int i = 0; i < 3; ++i) folders_[i]->setText(ToQt(ShellState.DirectorySettings[size_t(i)]));
}

// The plot size is kept as whole units in widthUnits_ and heightUnits_. The boxes show it as a
// length converted with the document's unit system and the screen resolution, so both texts are
// always rebuilt from the counts.
void TPreferencesDlg::ShowPlotSizes() {
  spinWidth_->SetText(ToQt(LengthText(LengthOfPlotUnits(widthUnits_, siUnits_, pixelsPerInch_))));
  spinHeight_->SetText(ToQt(LengthText(LengthOfPlotUnits(heightUnits_, siUnits_, pixelsPerInch_))));
  const QString unit = QString::fromLatin1(LengthUnitLabel(siUnits_));
  widthUnit_->setText(unit);
  heightUnit_->setText(unit);
}

// Reached from a tab change and also from Refuse, which starts from the page. An index outside the
// notebook is ignored, including the -1 a tab bar reports without a current tab.
void TPreferencesDlg::TabSetClick(int page) {
  if (page < 0 || page >= notebook_->count()) return;
  notebook_->setCurrentIndex(page);
  // Changing the tab emits currentChanged and calls this method again with the same page. The test
  // ends that second call, so the two controls stay in step without looping.
  if (tabSet_->currentIndex() != page) tabSet_->setCurrentIndex(page);
}

// The indicator only has meaning for wrapped lines. Its box is disabled but keeps its tick, which
// is still stored on OK.
void TPreferencesDlg::WordwrapBClick() { showLineBreakB_->setEnabled(wordwrapB_->isChecked()); }

// Leaving the minutes box sets the tick from the number, so entering a time switches autosave on
// without a second click and 0 switches it off.
void TPreferencesDlg::MinuteEdExit() { autosaveCB_->setChecked(minuteEd_->value() > 0); }

void TPreferencesDlg::Browse1Click() {
  // The folder now in the box is the dialog's starting point. The box is rewritten only after a
  // choice, so a cancelled chooser changes nothing; the two methods below work alike for their
  // folders.
  std::string folder = FromQt(folders_[0]->text());
  if (ChooseFolder && ChooseFolder(kFolderTitles[0], folder)) folders_[0]->setText(ToQt(folder));
}

void TPreferencesDlg::Browse2Click() {
  std::string folder = FromQt(folders_[1]->text());
  if (ChooseFolder && ChooseFolder(kFolderTitles[1], folder)) folders_[1]->setText(ToQt(folder));
}

void TPreferencesDlg::Browse3Click() {
  std::string folder = FromQt(folders_[2]->text());
  if (ChooseFolder && ChooseFolder(kFolderTitles[2], folder)) folders_[2]->setText(ToQt(folder));
}

void TPreferencesDlg::Refuse(QWidget* field) {
  // Bring the field's page into view, then select it for correction.
  for (int page = 0; page < notebook_->count(); ++page) {
    // isAncestorOf finds the page at any depth, which matters because the plot size boxes sit
    // inside group boxes and not directly on the page.
    if (notebook_->widget(page)->isAncestorOf(field)) TabSetClick(page);
  }
  ThrottledBeep();
  // The parameter is a general widget; only text spin boxes offer the selection, and for another
  // field the page change and the beep are all that happens.
  if (auto* spin = dynamic_cast<TTextSpin*>(field)) spin->SelectForCorrection();
}

// Tells whether the text of a box can be read. For width and height it also takes the value over
// into the unit counts; for font size and tab width it only tests, and the Apply methods read the
// text again.
bool TPreferencesDlg::BoxAccepts(TTextSpin* box) {
  // A box left as it was shown keeps its stored value exactly.
  if (box == spinWidth_ || box == spinHeight_) {
    const bool width = box == spinWidth_;
    int32_t& units = width ? widthUnits_ : heightUnits_;
    if (box->Text() == (width ? shownWidth_ : shownHeight_)) return true;
    // Read into a local first, so refused text cannot disturb the unit count.
    int32_t read = units;
    if (!ReadPlotLength(FromQt(box->Text()), siUnits_, pixelsPerInch_, read)) return false;
    units = read;
    return true;
  }
  if (box == plotFontSize_) {
    int32_t size = 0;
    return ReadAxisFontSize(FromQt(box->Text()), size);
  }
  if (box == tabWidthSpin_) {
    int16_t tab = 0;
    return box->Text() == shownTabWidth_ || ReadTabWidth(FromQt(box->Text()), siUnits_, pixelsPerInch_, tab);
  }
  return true;
}

// Stops at the first bad box, so the user is sent to one field at a time. OKBtnClick calls this
// before the first Apply method, and a refusal therefore leaves the preferences record untouched.
bool TPreferencesDlg::CheckEntries() {
  for (TTextSpin* box : {spinWidth_, spinHeight_, plotFontSize_, tabWidthSpin_}) {
    if (!BoxAccepts(box)) {
      Refuse(box);
      return false;
    }
  }
  return true;
}

void TPreferencesDlg::BoxExit(TTextSpin* box) {
  // A hidden dialog must not beep or grab the focus. When the focus has just moved to Cancel, the
  // entry is about to be discarded, and a refusal would pull the user back and block the way out.
  if (!isVisible() || QApplication::focusWidget() == cancelBtn_) return;
  if (!BoxAccepts(box)) Refuse(box);
}

// Relies on CheckEntries having passed: by then widthUnits_ and heightUnits_ hold the accepted
// sizes and the font size text is known to be readable.
void TPreferencesDlg::ApplyPlotSettings() {
  TPreferencesRecord& p = ModelState.Preferences;
  p.PlotMajorTickSize = static_cast<int16_t>(spinMajor_->value());
  p.PlotMinorTickSize = static_cast<int16_t>(spinMinor_->value());
  p.PlotWidth = static_cast<int16_t>(widthUnits_);
  p.PlotHeight = static_cast<int16_t>(heightUnits_);
  p.PlotCopyInColor = Flag(colorCB_);
  p.ClipboardResolution = static_cast<int16_t>(spinResolution_->value());
  // Picture gives 0 and Bitmap 1; anything else counts as Both and gives 2, matching the way
  // FormActivate sets the buttons.
  p.PlotCopyFormat = pictureRB_->isChecked() ? 0 : bitmapRB_->isChecked() ? 1 : 2;
  p.PlotBorderThick = Flag(borderThick_);
  int32_t size = p.PlotTextSize[1];
  ReadAxisFontSize(FromQt(plotFontSize_->Text()), size);
  int16_t style = 0;
  // Underline is packed as false because the page has no box for it, so OK clears it for all plot
  // text.
  PackTextStyle(style, boldBox_->isChecked(), italicBox_->isChecked(), false);
  // One axis font for all four kinds of plot text.
  for (size_t k = 0; k < 4; ++k) {
    p.PlotTextFont[k] = IndexOf(plotFontBox_);
    p.PlotTextSize[k] = static_cast<int16_t>(size);
    p.PlotTextStyle[k] = style;
  }
  // Inverted as in FormActivate: a ticked box stores 0 and a cleared one stores -1.
  p.PlotGridLines = gridCheckBox_->isChecked() ? 0 : -1;
}

// Writes the settings that affect drawing on screen. It must run before RefreshWindows, which
// redraws the windows from the fonts and colours stored here.
void TPreferencesDlg::ApplyDisplaySettings() {
  TPreferencesRecord& p = ModelState.Preferences;
  p.CommentColor1 = IndexOf(commentColorBox1_);
  p.CommentColor2 = IndexOf(commentColorBox2_);
  p.CommentStyle1 = IndexOf(commentStyleBox1_);
  p.CommentStyle2 = IndexOf(commentStyleBox2_);
  p.WrapLongLines = Flag(wordwrapB_);
  p.ShowLineBreak = Flag(showLineBreakB_);
  p.EnteredTableColor = IndexOf(enteredTableColorBox_);
  p.CalculatedTableColor = IndexOf(calculatedTableColorBox_);
  p.EnteredTableStyle = IndexOf(enteredTableStyleBox_);
  p.CalculatedTableStyle = IndexOf(calculatedTableStyleBox_);
  p.DisplayFont = IndexOf(sFontBox_);
  p.DisplayFontSize = IndexOf(sizeSBox_);
  // The dialog has no Richardson box: the stored integration settings'
  // flag starts cleared again.
  p.IntegrationRichardson = 0;
  if (tabWidthSpin_->Text() != shownTabWidth_) {
    // The text is read into a local and stored only when the reading succeeds, so the record never
    // takes a half-read value.
    int16_t tab = p.TabWidth;
    if (ReadTabWidth(FromQt(tabWidthSpin_->Text()), siUnits_, pixelsPerInch_, tab)) p.TabWidth = tab;
  }
  // Rebuilds the display fonts only after the new font and size indices are in the record, and
  // before RefreshWindows has the windows use them.
  CreateDisplayFonts();
}

// Only the record is written; no window is redrawn for these settings. The comment and table
// styles are indices into the printed lists, whose order differs from the screen lists.
void TPreferencesDlg::ApplyPrinterSettings() {
  TPreferencesRecord& p = ModelState.Preferences;
  p.PrinterFont = IndexOf(pFontBox_);
  p.PrinterFontSize = IndexOf(sizePBox_);
  p.PrintLineSpacing = IndexOf(pSpacingBox_);
  p.PrintCommentStyle1 = IndexOf(pCommentsBox1_);
  p.PrintCommentStyle2 = IndexOf(pCommentsBox2_);
  p.PrintEnteredTableStyle = IndexOf(pEnteredHiliteTableBox_);
  p.PrintCalculatedTableStyle = IndexOf(pCalcHiliteTableBox_);
  p.PrintIndentEquations = Flag(printIndentEqnsCB_);
}

// The preference is stored even without a main window; the timer, which belongs to that window, is
// then left out.
void TPreferencesDlg::ApplyAutosave() {
  TAutosaveField field;
  field.Ticked = autosaveCB_->isChecked();
  field.Minutes = minuteEd_->value();
  ModelState.Preferences.AutosaveMinutes = AutosaveMinutesOf(field);
  TVOQ_D* window = MainWindow();
  if (window == nullptr) return;
  // An interval of 0 means no autosave. DistributableMode forces it whatever the user entered, yet
  // the chosen minutes stay in the record.
  const int32_t interval = CoreState.DistributableMode ? 0 : AutoSaveInterval(ModelState.Preferences.AutosaveMinutes);
  if (interval > 0) {
    window->AutoSaveTimer.setInterval(interval);
    window->AutoSaveTimer.start();
  } else {
    window->AutoSaveTimer.stop();
  }
}

// Writes the remaining options and passes on those that take effect outside the record. The sum
// row is compared with saved_, so an open Parametric table is changed only when the setting really
// differs.
void TPreferencesDlg::ApplyProgramOptions() {
  TPreferencesRecord& p = ModelState.Preferences;
  p.SpeedBarHidden = SpeedBarHiddenOf(speedbarCB_->isChecked());
  p.AllowEqualInFunctions = Flag(allowEqualB_);
  p.ShowLocalVariables = Flag(localVarsB_);
  p.HideSolutionAfterChange = Flag(hideSolutionB_);
  p.TableSumRow = Flag(tableSumRowB_);
  // An open Parametric table gains or loses its sum row at once.
  if (p.TableSumRow != saved_.TableSumRow && TablesState.TableForms[size_t(kParametricTableKind)] != nullptr)
    DirectiveWindowServices().ApplyTableSumRow(p.TableSumRow != 0);
  p.UseArraysWindow = Flag(useArrayWindowB_);
  p.WarningsB = Flag(warningsB_);
  // The flag in CoreState is a second copy of the setting and has to change together with the
  // record.
  CoreState.ShowWarningMessages = p.WarningsB != 0;
  p.CheckUnitsAutomatically = Flag(resUnitsCB_);
  p.RecentFileCount = RecentFileCountOf(fileListBox_->isChecked());
  p.FunctionNameCase = static_cast<uint8_t>(IndexOf(funcNamesBox_));
  p.KeywordCase = static_cast<uint8_t>(IndexOf(keywordBox_));
  p.UniformVariableCase = Flag(uniformcaseB_);
  p.ShowSubscripts = Flag(subscriptsB_);
}

void TPreferencesDlg::ApplyComplexAlgebra() {
  TPreferencesRecord& p = ModelState.Preferences;
  p.ComplexMode = Flag(doComplexBox_);
  // The question appears only when complex algebra is on and the angle unit is 0, the case where
  // Yes switches the document to unit 1. Any other answer leaves the angle unit alone but still
  // turns complex mode on.
  if (p.ComplexMode != 0 && ModelState.DocumentSettings.AngleUnit == 0 &&
      ShowAlert(GetMessageText(kMsgComplexRadiansQuestion), kAlertWarningYesNo, true) == kResultYes) {
    SetAngleUnit(ModelState.DocumentSettings, 1);
  }
  // The main program unit keeps its own complex flag, which has to follow the record; before a
  // main unit exists there is nothing to update.
  if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UnitComplexMode = p.ComplexMode;
  p.ImaginaryJ = jbutton_->isChecked() ? 1 : 0;
  // The language code takes the letter itself, not the flag, so it is set in the same step: 1
  // gives 'j' and 0 gives 'i'.
  LanguageState.ComplexLetter = p.ImaginaryJ != 0 ? 'j' : 'i';
}

// The list is rebuilt in the order of the edit boxes. An empty box still adds an empty entry,
// because leaving it out would shift the later folders to the wrong index.
void TPreferencesDlg::ApplyDirectories() {
  ShellState.DirectorySettings.clear();
  for (QLineEdit* folder : folders_) ShellState.DirectorySettings.push_back(FromQt(folder->text()));
}

// Must run after all Apply methods, since it reads the new arrays setting and the rebuilt fonts.
// It touches only windows that exist.
void TPreferencesDlg::RefreshWindows() {
  // A slot may be empty, so null is accepted. The descendants are updated one by one along with
  // the form, so nested views are repainted too.
  auto repaint = [](TGForm* form) {
    if (form == nullptr) return;
    form->update();
    for (QWidget* w : form->findChildren<QWidget*>()) w->update();
  };
  // The result listings are laid out again at their next paint, in the new fonts.
  for (int slot : {kSolutionWindow, kResidualsWindow, kFormattedEquationsWindow, kDiagramWindow, kPlotWindow})
    repaint(ShellState.WindowList[size_t(slot)]);
  // The Arrays window goes when array variables no longer belong there.
  if (ModelState.Preferences.UseArraysWindow == 0) {
    if (auto* arrays = WindowAs<TTableWindow>(kArraysTableWindow)) {
      // The slot is emptied before the delete, so WindowList never holds a pointer to a freed
      // window.
      ShellState.WindowList[kArraysTableWindow] = nullptr;
      delete arrays;
    }
  }
  for (int32_t kind = 1; kind <= 4; ++kind) {
    const int32_t tag = TableKindToWindowTag(kind);
    // A kind without a window of its own yields no positive tag and is skipped.
    if (tag <= 0) continue;
    if (auto* table = WindowAs<TTableWindow>(tag)) {
      // The grid's font is set for the window's own resolution, with 96 dots per inch when none is
      // reported. Refresh comes afterwards, so the table is laid out with the new font.
      table->Grid().SetFont(table->logicalDpiX() > 0 ? table->logicalDpiX() : 96);
      table->Refresh();
    }
  }
  if (TVOQ_D* window = MainWindow()) {
    if (TEquationForm* equations = window->EquationForm()) {
      equations->SetFontInfo();
      equations->update();
    }
  }
}

// Validates first, then applies, refreshes and closes. The return value tells StoreClick whether
// the settings were taken; false means the dialog is still open on a refused box.
bool TPreferencesDlg::OKBtnClick() {
  if (!CheckEntries()) return false;
  ApplyPlotSettings();
  ApplyDisplaySettings();
  ApplyPrinterSettings();
  ApplyAutosave();
  ApplyProgramOptions();
  ApplyComplexAlgebra();
  ApplyDirectories();
  RefreshWindows();
  MarkDocumentChanged();
  accept();
  return true;
}

// Goes through OK first, so the defaults are taken from checked and applied values. After a
// refusal nothing is stored and the dialog stays open.
void TPreferencesDlg::StoreClick() {
  if (!OKBtnClick()) return;
  ModelState.StoredPreferences = ModelState.Preferences;
  // SaveDefaultsFile needs a stream to write to; what it puts there is dropped.
  std::ostringstream unused;
  SaveDefaultsFile(false, unused);
}

// The call is qualified on purpose: a plain reject() would reach the override below, which calls
// back here without end.
void TPreferencesDlg::CancelBtnClick() { QDialog::reject(); }

// Qt calls this for Escape and for the window's close button, so those ways out behave exactly
// like Cancel.
void TPreferencesDlg::reject() { CancelBtnClick(); }

}  // namespace voq
