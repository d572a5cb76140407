/*
 * Builds three modal dialogs that edit the properties of diagram buttons. Each constructor copies
 * its exchange fields into the widgets and connects the buttons; OK copies the widgets back into
 * Fields, and the caller reads Fields after Run returns. Two of the dialogs report an outcome that
 * tells OK, Delete and Cancel apart, while the help dialog returns a bool and marks Delete by
 * empty fields. Browsing for a help file and confirming a plot button also reach beyond the
 * dialog, to the search path and the document's changed mark.
 */
#include "diagram/qt/button_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/search_path.h"
#include "diagram/qt/diagram_view_state.h"
#include "diagram/qt/link_button_dlg.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {
constexpr int kCalcDialogHelpContext = 249;
constexpr int kPlotDialogHelpContext = 246;

// The stretch comes first, so the buttons sit at the right edge in the order given.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}
}  // namespace

// --- Calculate Button Characteristics ----------------------------------------

TCalcButtonDlg::TCalcButtonDlg(const TCalcDialogChoice& fields, const std::vector<std::string>& tabCaptions,
                               int32_t shownTab, QWidget* parent)
    : QDialog(parent), Fields(fields) {
  setObjectName(QStringLiteral("TCalcButtonDlg"));
  setWindowTitle(QStringLiteral("Calculate Button Characteristics"));
  setProperty("HelpContext", kCalcDialogHelpContext);
  // Paired with the call in the destructor, so the hook sees the dialog as open for the object's
  // whole lifetime, not just while Run is executing.
  if (DiagramViewState.Seams.DiagramButtonDialogOpen != nullptr) DiagramViewState.Seams.DiagramButtonDialogOpen(true);
  Edit1 = new QLineEdit(ToQt(Fields.Caption));
  // QLineEdit cuts text that is already longer than the limit, so OK can hand back a shorter
  // caption than it was given.
  Edit1->setMaxLength(255);
  ShowBitmapB = new QCheckBox(QStringLiteral("Show bitmap"));
  ShowBitmapB->setChecked(Fields.ShowBitmap);
  SkipConfirmsCB = new QCheckBox(QStringLiteral("Skip confirmations"));
  SkipConfirmsCB->setChecked(Fields.SkipConfirmations);
  TableIDBox = new QComboBox;
  const TCalcTableList list = CalcTableEntries(tabCaptions, shownTab);
  for (const std::string& e : list.Entries) TableIDBox->addItem(ToQt(e));
  // Set after the entries are added, because a combo box cannot select an index that has no item
  // yet.
  TableIDBox->setCurrentIndex(list.Selected);
  TableIDBox->setEnabled(list.Enabled);

  auto* group = new QGroupBox(QStringLiteral("Action"));
  auto* actions = new QGridLayout(group);
  const char* names[] = {"Solve", "Solve Table", "Min/Max", "Min/Max Table"};
  // The loop index serves as the Action value, the index in ActionRB and the grid row at once, so
  // reordering the names would change what stored actions mean.
  for (int tag = 0; tag < 4; ++tag) {
    ActionRB[tag] = new QRadioButton(QString::fromLatin1(names[tag]));
    actions->addWidget(ActionRB[tag], tag, 0);
    // tag is captured by value, as the loop variable is gone by the time a click arrives.
    connect(ActionRB[tag], &QRadioButton::clicked, this, [this, tag] { RadioButton1Click(tag); });
  }
  // Reserves the table list's column, so the group keeps its width while the list is hidden.
  actions->setColumnMinimumWidth(1, 190);
  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  DeleteBtn = new QPushButton(QStringLiteral("Delete"));
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Caption")));
  top->addWidget(Edit1, 1);
  top->addWidget(ShowBitmapB);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(group);
  layout->addWidget(SkipConfirmsCB);
  layout->addLayout(ButtonRow({OKBtn, DeleteBtn, CancelBtn}));

  // The widgets are read back only here. Action is missing because RadioButton1Click has already
  // stored it.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Fields.Caption = FromQt(Edit1->text());
    Fields.ShowBitmap = ShowBitmapB->isChecked();
    Fields.SkipConfirmations = SkipConfirmsCB->isChecked();
    // An empty combo box reports -1, which is stored as 0.
    Fields.TableIndex = std::max(0, TableIDBox->currentIndex());
    outcome_ = Confirmed;
    accept();
  });
  // Leaves the outcome at the Cancelled that Run set. Fields.Action may already hold a newly
  // clicked choice, so the caller has to go by the outcome and not by Fields.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  // Resets caption, action and bitmap flag; SkipConfirmations and TableIndex keep the values the
  // dialog was opened with, whatever the widgets show.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    Fields.Caption = "Calculate";
    Fields.Action = 0;
    Fields.ShowBitmap = false;
    outcome_ = Deleted;
    accept();
  });
  // Keeps the index within the four radio buttons: an Action of -1 or 7 opens as 0, Solve.
  const int action = Fields.Action >= 0 && Fields.Action <= 3 ? Fields.Action : 0;
  ActionRB[action]->setChecked(true);
  // setChecked does not emit clicked, so the handler is called directly to store the action and
  // place the table list.
  RadioButton1Click(action);
}

TCalcButtonDlg::~TCalcButtonDlg() {
  if (DiagramViewState.Seams.DiagramButtonDialogOpen != nullptr) DiagramViewState.Seams.DiagramButtonDialogOpen(false);
}

void TCalcButtonDlg::RadioButton1Click(int tag) {
  Fields.Action = tag;
  // The table list stands beside the table actions only.
  auto* grid = static_cast<QGridLayout*>(ActionRB[0]->parentWidget()->layout());
  // Taken out first because the list moves between rows: tag 1 puts it in row 1 and tag 3 in row
  // 3. On the first call it is not in the grid yet, and the removal does nothing.
  grid->removeWidget(TableIDBox);
  if (tag == 1 || tag == 3) {
    grid->addWidget(TableIDBox, tag, 1);
    TableIDBox->show();
  } else {
    TableIDBox->hide();
  }
}

TCalcButtonDlg::Outcome TCalcButtonDlg::Run() {
  // Reset on each run, so closing the window or pressing Escape counts as Cancelled even after an
  // earlier OK.
  outcome_ = Cancelled;
  exec();
  return outcome_;
}

// --- Help Button Information ---------------------------------------------------

THelpButtonInfoDlg::THelpButtonInfoDlg(const THelpDialogFields& fields, QWidget* parent)
    : QDialog(parent), Fields(fields) {
  setObjectName(QStringLiteral("THelpButtonInfoDlg"));
  setWindowTitle(QStringLiteral("Help Button Information"));
  Edit1 = new QLineEdit(ToQt(Fields.Caption));
  Edit2 = new QLineEdit(ToQt(Fields.HelpFileName));
  for (QLineEdit* e : {Edit1, Edit2}) e->setMaxLength(255);
  Browse = new QPushButton(QStringLiteral("Browse"));
  CheckBox1 = new QCheckBox(QStringLiteral("Show bitmap"));
  CheckBox1->setChecked(Fields.ShowBitmap);
  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  DeleteBtn = new QPushButton(QStringLiteral("Delete"));
  // A replaceable default: the click handler looks BrowseFile up when Browse is pressed, so a
  // function assigned after construction takes effect.
  BrowseFile = [this] {
    return FromQt(QFileDialog::getOpenFileName(
        this, QStringLiteral("Browse for help file"), QString(),
        QStringLiteral("Help files (*.hlp);;Text files (*.txt);;HTML files (*.htm);;All files (*)")));
  };
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Button Caption:")), 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(CheckBox1, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Help File Name:")), 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(Browse, 1, 2);
  grid->setColumnMinimumWidth(1, 240);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow({OKBtn, CancelBtn, DeleteBtn}));

  auto refresh = [this] { OKBtn->setEnabled(!Edit2->text().isEmpty()); };
  // textChanged fires only on later edits, so the initial state of OK is set by hand.
  refresh();
  connect(Edit2, &QLineEdit::textChanged, this, refresh);
  connect(Browse, &QPushButton::clicked, this, [this] {
    const std::string chosen = BrowseFile ? BrowseFile() : std::string();
    // Empty means the file dialog was cancelled or no browse function is set; the name already
    // typed stays.
    if (chosen.empty()) return;
    // Setting the text emits textChanged, which enables OK.
    Edit2->setText(ToQt(chosen));
    // Passes on the folder alone, "/h" for "/h/a.hlp". It happens at once, so a later Cancel does
    // not take it back, and a name typed by hand adds no folder.
    AddSearchDirectory(FromQt(QFileInfo(ToQt(chosen)).absolutePath()));
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Fields.Caption = FromQt(Edit1->text());
    Fields.HelpFileName = FromQt(Edit2->text());
    Fields.ShowBitmap = CheckBox1->isChecked();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  // Accepts like OK, but with an empty file name, which OK cannot return because it is disabled
  // while that field is empty. That is how a caller tells the two apart.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    Fields.Caption.clear();
    Fields.HelpFileName.clear();
    accept();
  });
}

bool THelpButtonInfoDlg::Run() { return exec() == QDialog::Accepted; }

// --- Show Plot Window Button ----------------------------------------------------

TDiagPlotButtonDlg::TDiagPlotButtonDlg(const TPlotDialogFields& fields, const std::vector<std::string>& plotNames,
                                       QWidget* parent)
    : QDialog(parent), Fields(fields) {
  setObjectName(QStringLiteral("TDiagPlotButtonDlg"));
  setWindowTitle(QStringLiteral("Show Plot Window Button"));
  setProperty("HelpContext", kPlotDialogHelpContext);
  // Plot numbers count from 1: with three plots, 1 to 3 are existing, while -1, 0 or 4 are treated
  // as a new button, with the default caption, the first plot and no Delete.
  const bool existing = Fields.PlotNumber >= 1 && size_t(Fields.PlotNumber) <= plotNames.size();
  Edit1 = new QLineEdit(existing ? ToQt(Fields.Caption) : QStringLiteral("Show plot"));
  Edit1->setMaxLength(255);
  PlotNameList = new QComboBox;
  for (size_t k = 0; k < plotNames.size(); ++k)
    PlotNameList->addItem(QString::number(k + 1) + ". " + ToQt(plotNames[k]));
  PlotNameList->setCurrentIndex(existing ? Fields.PlotNumber - 1 : 0);
  ShowBitmapB = new QCheckBox(QStringLiteral("Show bitmap"));
  ShowBitmapB->setChecked(Fields.ShowBitmap);
  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  DeleteBtn = new QPushButton(QStringLiteral("Delete"));
  DeleteBtn->setVisible(existing);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Button Caption")), 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(PlotNameList, 1, 0, 1, 2);
  grid->addWidget(ShowBitmapB, 2, 0, 1, 2);
  grid->setColumnMinimumWidth(1, 220);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow({OKBtn, CancelBtn, DeleteBtn}));
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Fields.Caption = FromQt(Edit1->text());
    Fields.ShowBitmap = ShowBitmapB->isChecked();
    // Back from the 0-based list position to the 1-based plot number.
    Fields.PlotNumber = PlotNameList->currentIndex() + 1;
    // Marks the document on every OK, even when no field was altered; Delete and Cancel do not
    // mark it here.
    MarkDocumentChanged();
    outcome_ = Confirmed;
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  // Fields stay as they were handed in; the outcome alone reports the deletion.
  connect(DeleteBtn, &QPushButton::clicked, this, [this] {
    outcome_ = Deleted;
    accept();
  });
}

TDiagPlotButtonDlg::Outcome TDiagPlotButtonDlg::Run() {
  // Cancel sets no outcome of its own and relies on this reset.
  outcome_ = Cancelled;
  exec();
  return outcome_;
}

}  // namespace voq
