/*
 * Shows the dialog for adding or changing text, input, output and formatted-text items, with the
 * model's Controls as the state that widgets and model share. ExecuteDiagTextDlg measures the
 * window, activates the model and runs the dialog over it. Inside, handlers pass each user action
 * to the model, and Sync then writes Controls back to the widgets with loading_ set, so that those
 * writes are not taken for user actions. FromControls goes the other way and must run before the
 * model's Ok or Apply. The symbol grid works by press, drag and release, through eventFilter.
 */
#include "diagram/qt/diag_text_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/drop_down.h"
#include "diagram/qt/link_button_dlg.h"
#include "output/palette.h"
#include "output/symbol_font.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_text_format.h"
#include "plots/qt/symbol_grid_image.h"
#include "qtbase/color_dialog.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace diag_text_dlg {

// Translates a code of the Symbol font to its Unicode character, so that the captions built from
// it do not need that font. The result is a single 16-bit unit.
QString SymbolChar(uint8_t code) { return QString(QChar(char16_t(SymbolToUnicode(code)))); }

// The model keeps colours as signed 32-bit numbers. They are taken as TColorRef and converted
// before the channels are read, so Qt is handed red, green and blue one by one and does not depend
// on their order in the number.
QColor FromColorRef(int32_t color) {
  const TRgb rgb = ColorRefToRgb(TColorRef(color));
  return QColor(int(RedOf(rgb)), int(GreenOf(rgb)), int(BlueOf(rgb)));
}

void Swatch(QPushButton* button, int32_t color) {
  QPixmap swatch(36, 12);
  swatch.fill(FromColorRef(color));
  // The icon size has to follow the pixmap: a button draws its icon no larger than iconSize, and a
  // smaller style default would shrink the 36 by 12 swatch.
  button->setIcon(QIcon(swatch));
  button->setIconSize(swatch.size());
}

}  // namespace diag_text_dlg


// Builds the controls, lays them out, connects them and ends with a Sync that fills them from the
// model. The model is kept by reference, so it must outlive the dialog.
TDiagTextDlg::TDiagTextDlg(TDiagTextDlgModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("TDiagTextDlg"));
  setWindowTitle(QStringLiteral("Add Diagram Text Item"));
  setProperty("HelpContext", kDiagTextHelpContext);

  TypeGroup = new QGroupBox(QStringLiteral("Type"), this);
  TextRB = new QRadioButton(QStringLiteral("Text"), TypeGroup);
  FormattedTextRB = new QRadioButton(QStringLiteral("Formatted text"), TypeGroup);
  InputRB = new QRadioButton(QStringLiteral("Input variable"), TypeGroup);
  OutputRB = new QRadioButton(QStringLiteral("Output variable"), TypeGroup);
  auto* typeLayout = new QGridLayout(TypeGroup);
  typeLayout->addWidget(TextRB, 0, 0);
  typeLayout->addWidget(FormattedTextRB, 1, 0);
  typeLayout->addWidget(InputRB, 0, 1);
  typeLayout->addWidget(OutputRB, 1, 1);

  VariableList = new QGroupBox(QStringLiteral("Select input variable"), this);
  ListBox1 = new QListWidget(VariableList);
  ListBox1->setMinimumHeight(90);
  HideArrayVarsCB = new QCheckBox(QStringLiteral("Hide array variables"), VariableList);
  auto* listLayout = new QVBoxLayout(VariableList);
  listLayout->addWidget(ListBox1, 1);
  listLayout->addWidget(HideArrayVarsCB);

  textL = new QLabel(QStringLiteral("Text"), this);
  TextEdit = new QLineEdit(QStringLiteral("New Text"), this);
  TextEdit->setMaxLength(255);
  TextFormatBox = new QGroupBox(this);
  SubscriptB = new QPushButton(QStringLiteral("X\u2082"), TextFormatBox);
  SubscriptB->setToolTip(QStringLiteral("subscript"));
  SuperscriptB = new QPushButton(QStringLiteral("X\u00B2"), TextFormatBox);
  SuperscriptB->setToolTip(QStringLiteral("superscript"));
  using diag_text_dlg::SymbolChar;
  const QString captions[] = {SymbolChar('a') + ' ' + SymbolChar('b') + ' ' + SymbolChar('g'),
                              SymbolChar('D') + ' ' + SymbolChar('W') + ' ' + SymbolChar('S'),
                              SymbolChar(165) + ' ' + SymbolChar(182) + ' ' + SymbolChar(171)};
  const char* const hints[] = {"lowercase Greek letters", "uppercase Greek letters", "useful symbols"};
  auto* formatLayout = new QHBoxLayout(TextFormatBox);
  formatLayout->setContentsMargins(6, 4, 6, 4);
  formatLayout->addWidget(SubscriptB);
  formatLayout->addWidget(SuperscriptB);
  // Button k stands for symbol table k + 1, which is the number eventFilter passes to SymbolPress.
  // The buttons have no clicked handler; the event filter follows the mouse on them instead.
  for (int k = 0; k < 3; ++k) {
    SymbolB[size_t(k)] = new QPushButton(captions[k], TextFormatBox);
    SymbolB[size_t(k)]->setToolTip(QString::fromLatin1(hints[k]));
    SymbolB[size_t(k)]->installEventFilter(this);
    formatLayout->addWidget(SymbolB[size_t(k)]);
  }
  // The markup buttons work on the text's selection: they never take the
  // focus, which would take the selection away from the text.
  for (QPushButton* b : {SubscriptB, SuperscriptB, SymbolB[0], SymbolB[1], SymbolB[2]}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  formatLayout->addStretch(1);
  // The grid is a child of the dialog but goes into no layout, so SymbolPress can place it over
  // the other controls without moving them.
  Grid1 = new QLabel(this);
  Grid1->setFrameShape(QFrame::Box);
  Grid1->hide();

  ShowVarNameB = new QCheckBox(QStringLiteral("Include variable name"), this);
  ShowUnitsB = new QCheckBox(QStringLiteral("Include units"), this);
  DrawSubsB = new QCheckBox(QStringLiteral("Format display"), this);
  EditButton = new QPushButton(QStringLiteral("Edit"), this);
  EditButton->setAutoDefault(false);
  TabEdit = new QSpinBox(this);
  TabLabel = new QLabel(QStringLiteral("Tab order"), this);

  GroupBox3 = new QGroupBox(this);
  SFontBox = new QComboBox(GroupBox3);
  for (const char* f : {"Default", "Arial", "Times New Roman", "Courier New", "Symbol", "Century SchoolBk",
                        "Bookman Old Style", "MS Sans Serif"})
    SFontBox->addItem(QString::fromLatin1(f));
  SizeV = new QLineEdit(QStringLiteral("10"), GroupBox3);
  SizeV->setMaximumWidth(48);
  // The filter sees the box lose the focus, which is when a typed size is handed to the model.
  SizeV->installEventFilter(this);
  TextColorBox = new QPushButton(QStringLiteral("Text"), GroupBox3);
  TextColorBox->setObjectName(QStringLiteral("TextColorBox"));
  FillColorBox = new QPushButton(QStringLiteral("Fill"), GroupBox3);
  FillColorBox->setObjectName(QStringLiteral("FillColorBox"));
  TextColorBox->setAutoDefault(false);
  FillColorBox->setAutoDefault(false);
  OpaqueBox = new QCheckBox(QStringLiteral("Background"), GroupBox3);
  FrameBox = new QCheckBox(QStringLiteral("Frame text"), GroupBox3);
  // Radio buttons exclude one another among the children of one parent, so this widget makes the
  // two a group of their own. It also lets them take one grid cell, three rows high, beside Bold,
  // Italic and Underline.
  auto* orientation = new QWidget(GroupBox3);
  orientation->setObjectName(QStringLiteral("OrientationGroup"));
  HorizontalB = new QRadioButton(QStringLiteral("Horizontal"), orientation);
  VerticalB = new QRadioButton(QStringLiteral("Vertical"), orientation);
  auto* orientationLayout = new QVBoxLayout(orientation);
  orientationLayout->setContentsMargins(0, 0, 0, 0);
  orientationLayout->addWidget(HorizontalB);
  orientationLayout->addWidget(VerticalB);
  BoldBox = new QCheckBox(QStringLiteral("Bold"), GroupBox3);
  ItalicBox = new QCheckBox(QStringLiteral("Italic"), GroupBox3);
  UnderlineBox = new QCheckBox(QStringLiteral("Underline"), GroupBox3);
  auto* fontLayout = new QGridLayout(GroupBox3);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(QStringLiteral("Size"), GroupBox3));
  sizeRow->addWidget(SizeV);
  fontLayout->addWidget(SFontBox, 0, 0);
  fontLayout->addLayout(sizeRow, 0, 1);
  fontLayout->addWidget(TextColorBox, 1, 0);
  fontLayout->addWidget(FillColorBox, 1, 1);
  fontLayout->addWidget(OpaqueBox, 2, 0);
  fontLayout->addWidget(FrameBox, 2, 1);
  fontLayout->addWidget(orientation, 3, 0, 3, 1);
  fontLayout->addWidget(BoldBox, 3, 1);
  fontLayout->addWidget(ItalicBox, 4, 1);
  fontLayout->addWidget(UnderlineBox, 5, 1);

  PositionBox = new QGroupBox(QStringLiteral("Position"), this);
  LeftEdit = new QSpinBox(PositionBox);
  TopEdit = new QSpinBox(PositionBox);
  auto* positionLayout = new QGridLayout(PositionBox);
  positionLayout->addWidget(new QLabel(QStringLiteral("Left"), PositionBox), 0, 0);
  positionLayout->addWidget(LeftEdit, 0, 1);
  positionLayout->addWidget(new QLabel(QStringLiteral("Top"), PositionBox), 1, 0);
  positionLayout->addWidget(TopEdit, 1, 1);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  DeleteBtn = new QPushButton(QStringLiteral("Delete"), this);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  // A focused auto-default button would take Enter for itself. With this off, Enter stays with OK,
  // as it does for the other buttons that turn it off above.
  for (QPushButton* b : {DeleteBtn, ApplyBtn, CancelBtn}) b->setAutoDefault(false);

  // Left column: what the item shows; right column: how it looks. The
  // text's controls and the variable list take turns in one place.
  auto* textBlock = new QWidget(this);
  textBlock->setObjectName(QStringLiteral("TextBlock"));
  // Adding the three controls to this layout makes them children of textBlock instead of the
  // dialog, so Sync can hide their whole place by hiding the block.
  auto* textLayout = new QVBoxLayout(textBlock);
  textLayout->setContentsMargins(0, 0, 0, 0);
  textLayout->addWidget(textL);
  textLayout->addWidget(TextEdit);
  textLayout->addWidget(TextFormatBox);
  auto* kindPlace = new QGridLayout;
  kindPlace->addWidget(VariableList, 0, 0);
  kindPlace->addWidget(textBlock, 0, 0, Qt::AlignTop);
  auto* left = new QVBoxLayout;
  left->addWidget(TypeGroup);
  left->addLayout(kindPlace, 1);
  left->addWidget(ShowVarNameB);
  left->addWidget(ShowUnitsB);
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(DrawSubsB);
  editRow->addWidget(EditButton);
  editRow->addStretch(1);
  left->addLayout(editRow);
  auto* tabRow = new QHBoxLayout;
  tabRow->addWidget(TabEdit);
  tabRow->addWidget(TabLabel);
  tabRow->addStretch(1);
  left->addLayout(tabRow);
  left->addStretch(0);
  auto* right = new QVBoxLayout;
  right->addWidget(GroupBox3);
  right->addWidget(PositionBox);
  right->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addWidget(ApplyBtn);
  buttons->addWidget(CancelBtn);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(columns, 1);
  outer->addLayout(buttons);
  // One item's dialog keeps the place of every control its kinds of item
  // show, so that choosing text, an input, an output or a string variable
  // moves neither the controls nor OK and Apply.
  if (!model_.MultiEdit) {
    for (QWidget* w : {static_cast<QWidget*>(VariableList), textBlock, static_cast<QWidget*>(ShowVarNameB),
                       static_cast<QWidget*>(ShowUnitsB), static_cast<QWidget*>(DrawSubsB),
                       static_cast<QWidget*>(EditButton), static_cast<QWidget*>(TabEdit),
                       static_cast<QWidget*>(TabLabel)}) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      w->setSizePolicy(policy);
    }
  }

  // Changing the type toggles two radio buttons, one off and one on. Only the one going on counts,
  // so the model gets one click per change. The checks that Sync sets are dropped through
  // loading_.
  const auto type = [this](std::function<void()> click) {
    return [this, click](bool on) {
      if (loading_ || !on) return;
      click();
      Sync();
    };
  };
  connect(TextRB, &QRadioButton::toggled, this, type([this] { model_.TextClick(); }));
  connect(InputRB, &QRadioButton::toggled, this, type([this] { model_.InputClick(); }));
  connect(OutputRB, &QRadioButton::toggled, this, type([this] { model_.OutputClick(); }));
  // The order matters: EnsureRichEdit needs model_.FormattedObject, so it follows the model's
  // click, and it comes before Sync because Sync sets the visibility of the new box.
  connect(FormattedTextRB, &QRadioButton::toggled, this, [this](bool on) {
    if (loading_ || !on) return;
    model_.FormattedTextClick();
    EnsureRichEdit();
    Sync();
  });
  // This also fires when the program calls setText outside Sync, so text written back after a
  // markup or symbol button returns to the model here as well.
  connect(TextEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!loading_) model_.TextChanged(FromQt(t));
  });
  // The clicked signal comes from the user only, not from setChecked, so the handlers on it need
  // no loading_ test. Those on toggled, textChanged and currentRowChanged do.
  connect(HideArrayVarsCB, &QCheckBox::clicked, this, [this](bool on) {
    model_.HideArrayVarsClick(on);
    Sync();
  });
  // Clearing, filling and selecting rows in Sync all change the current row. Without the loading_
  // test each would count as a choice and call Sync again from within itself.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (loading_) return;
    model_.ListClick(row);
    Sync();
  });
  connect(ShowUnitsB, &QCheckBox::clicked, this, [this](bool on) {
    model_.UnitsClick(on);
    Sync();
  });
  connect(ShowVarNameB, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) model_.Controls.ShowName = on;
  });
  connect(DrawSubsB, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) model_.Controls.FormatDisplay = on;
  });
  connect(EditButton, &QPushButton::clicked, this, [this] {
    model_.EditClick();
    Sync();
  });
  connect(OpaqueBox, &QCheckBox::clicked, this, [this](bool on) {
    model_.OpaqueClick(on);
    Sync();
  });
  connect(FrameBox, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) model_.Controls.Framed = on;
  });
  // The two buttons exclude each other, so one signal covers both: on means vertical, off means
  // horizontal.
  connect(VerticalB, &QRadioButton::toggled, this, [this](bool on) {
    if (!loading_) model_.OrientationClick(on);
  });
  connect(TextColorBox, &QPushButton::clicked, this, [this] { ChooseColor(false); });
  connect(FillColorBox, &QPushButton::clicked, this, [this] { ChooseColor(true); });
  // Makes the handler of a markup button, which does nothing without a selection. Start and length
  // are read first because setText drops the selection. With the 2 selected in H2O, the model gets
  // start 1 and length 1.
  const auto wrap = [this](const char* code) {
    return [this, code] {
      if (!TextEdit->hasSelectedText()) return;
      const int start = TextEdit->selectionStart();
      const int length = int(TextEdit->selectedText().size());
      model_.WrapSelection(code, start, length);
      TextEdit->setText(ToQt(model_.Controls.Text));
      TextEdit->setFocus();
    };
  };
  connect(SubscriptB, &QPushButton::clicked, this, wrap("\\d"));
  connect(SuperscriptB, &QPushButton::clicked, this, wrap("\\u"));
  connect(OKBtn, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  // Comes last, since it touches nearly every control made above; loading_ keeps the handlers just
  // connected quiet.
  Sync();
}

int TDiagTextDlg::CellSize() const { return SymbolGridCellSize(*this); }

void TDiagTextDlg::EnsureRichEdit() {
  // The box is made at most once, and only when there is an object to edit and an editor has been
  // supplied. Otherwise aRichEdit stays null, which Sync allows for.
  if (aRichEdit != nullptr || model_.FormattedObject == nullptr ||
      !DiagramViewState.Seams.DiagTextFormattedEditor.Create)
    return;
  aRichEdit = DiagramViewState.Seams.DiagTextFormattedEditor.Create(this, *model_.FormattedObject);
  if (aRichEdit == nullptr) return;
  aRichEdit->setMinimumSize(300, 120);
  // Here layout() is the outer column, its first item is the pair of columns, and the first item
  // of that is the left column. Index 1 puts the box just below TypeGroup. The walk relies on the
  // order in which the constructor adds these layouts.
  if (auto* columns = qobject_cast<QBoxLayout*>(layout()))
    if (auto* first = qobject_cast<QBoxLayout*>(columns->itemAt(0)->layout()))
      if (auto* left = qobject_cast<QBoxLayout*>(first->itemAt(0)->layout())) left->insertWidget(1, aRichEdit, 1);
}

// Copies the model's Controls to the widgets and then settles the focus and the dialog's size.
// Handlers call it after a model action that may have changed more than the control the user
// touched.
void TDiagTextDlg::Sync() {
  const TDiagTextControls& c = model_.Controls;
  loading_ = true;
  setWindowTitle(ToQt(c.Caption));
  setProperty("HelpContext", c.HelpContext);
  TypeGroup->setVisible(c.TypeGroupVisible);
  TextRB->setChecked(c.Type == TDiagTextType::Text);
  FormattedTextRB->setChecked(c.Type == TDiagTextType::FormattedText);
  InputRB->setChecked(c.Type == TDiagTextType::Input);
  OutputRB->setChecked(c.Type == TDiagTextType::Output);
  FormattedTextRB->setEnabled(c.FormattedTextEnabled);
  InputRB->setEnabled(c.InputEnabled);
  OutputRB->setEnabled(c.OutputEnabled);

  VariableList->setVisible(c.VariableListVisible);
  VariableList->setTitle(ToQt(c.ListCaption));
  // The list is refilled only when its names differ, as clearing it would lose the scroll position
  // at each Sync. The counts are compared first, so item(k) exists for every entry the lambda
  // looks at.
  if (ListBox1->count() != int(c.List.size()) ||
      std::any_of(c.List.begin(), c.List.end(), [this, k = 0](const TDiagTextVarEntry& e) mutable {
        return ListBox1->item(k++)->text() != ToQt(e.Name);
      })) {
    ListBox1->clear();
    for (const TDiagTextVarEntry& e : c.List) ListBox1->addItem(ToQt(e.Name));
  }
  ListBox1->setCurrentRow(c.ListIndex);
  HideArrayVarsCB->setChecked(c.HideArrayVars);
  HideArrayVarsCB->setEnabled(c.HideArrayVarsEnabled);

  textL->setVisible(c.TextLabelVisible && c.TextVisible);
  TextEdit->setVisible(c.TextVisible);
  // The text's place is empty (and lets the clicks through to the list)
  // while none of its controls is shown.
  if (QWidget* block = findChild<QWidget*>(QStringLiteral("TextBlock")))
    block->setVisible(c.TextVisible || c.TextFormatVisible);
  // Set only when different: setText moves the caret to the end and drops the selection and the
  // undo history.
  if (FromQt(TextEdit->text()) != c.Text) TextEdit->setText(ToQt(c.Text));
  TextFormatBox->setVisible(c.TextFormatVisible);
  if (!c.TextFormatVisible) Grid1->hide();
  if (aRichEdit != nullptr) aRichEdit->setVisible(c.RichEditVisible);

  ShowVarNameB->setVisible(c.ShowNameVisible);
  ShowVarNameB->setChecked(c.ShowName);
  ShowUnitsB->setVisible(c.ShowUnitsVisible);
  ShowUnitsB->setText(ToQt(c.UnitsCaption));
  ShowUnitsB->setChecked(c.ShowUnits);
  EditButton->setVisible(c.EditVisible);
  DrawSubsB->setVisible(c.FormatDisplayVisible);
  DrawSubsB->setChecked(c.FormatDisplay);
  TabEdit->setVisible(c.TabVisible);
  TabLabel->setVisible(c.TabVisible);
  // The range goes in before the value, because a spin box clamps a value to the range it has at
  // that moment. A TabMax of 5 gives 1 to 5, and a TabMax of 0 gives 0 to 0.
  TabEdit->setRange(std::min(1, c.TabMax), std::max(0, c.TabMax));
  TabEdit->setValue(c.TabPosition);

  GroupBox3->setVisible(c.FontGroupVisible);
  SFontBox->setCurrentIndex(c.FontIndex);
  // A size still being typed is left alone; CommitSize hands it to the model later.
  if (!SizeV->hasFocus()) SizeV->setText(ToQt(c.Size));
  OpaqueBox->setChecked(c.Opaque);
  FrameBox->setChecked(c.Framed);
  HorizontalB->setChecked(!c.Vertical);
  VerticalB->setChecked(c.Vertical);
  HorizontalB->setEnabled(c.OrientationEnabled);
  VerticalB->setEnabled(c.OrientationEnabled);
  BoldBox->setChecked(c.Bold);
  ItalicBox->setChecked(c.Italic);
  UnderlineBox->setChecked(c.Underline);
  PositionBox->setVisible(c.PositionVisible);
  // A negative maximum becomes 0, which leaves 0 as the only position. As with the tab order, the
  // ranges must precede the values.
  LeftEdit->setRange(0, std::max(0, c.LeftMax));
  TopEdit->setRange(0, std::max(0, c.TopMax));
  LeftEdit->setValue(c.Left);
  TopEdit->setValue(c.Top);
  DeleteBtn->setVisible(c.DeleteVisible);
  ApplyBtn->setVisible(c.ApplyVisible);
  SyncColors();
  loading_ = false;
  if (c.TextFocused && c.TextVisible) {
    // Once, when the text box came up: later changes leave the focus alone.
    TextEdit->setFocus();
    model_.Controls.TextFocused = false;
  }
  // Shown, the dialog only grows (the formatted-text box needs room): it
  // never shrinks under the user's hand.
  if (isVisible()) {
    // Width and height are compared separately: a dialog of 500 by 300 with a hint of 450 by 340
    // becomes 500 by 340.
    resize(size().expandedTo(sizeHint()));
  } else {
    adjustSize();
  }
}

void TDiagTextDlg::SyncColors() {
  diag_text_dlg::Swatch(TextColorBox, model_.Controls.TextColor);
  diag_text_dlg::Swatch(FillColorBox, model_.Controls.FillColor);
}

void TDiagTextDlg::ChooseColor(bool fill) {
  TDiagTextControls& c = model_.Controls;
  uint32_t chosen = 0;
  // The program's colour dialog, on the custom colours the program named
  // (the document's).
  if (!ExecuteColorDialog(this, uint32_t(fill ? c.FillColor : c.TextColor), chosen)) return;
  // The fill colour goes through a model method, while the text colour is a plain field. The Sync
  // below redraws both swatches and shows what the method changed.
  if (fill) {
    model_.FillColorChosen(int32_t(chosen));
  } else {
    c.TextColor = int32_t(chosen);
  }
  Sync();
}

// Collects values into Controls just before Ok or Apply. The font, the bold, italic and underline
// boxes, the tab order and the position have no handlers, so this is where the model gets them.
void TDiagTextDlg::FromControls() {
  TDiagTextControls& c = model_.Controls;
  c.ShowName = ShowVarNameB->isChecked();
  c.FormatDisplay = DrawSubsB->isChecked();
  c.TabPosition = TabEdit->value();
  c.FontIndex = SFontBox->currentIndex();
  c.Framed = FrameBox->isChecked();
  c.Bold = BoldBox->isChecked();
  c.Italic = ItalicBox->isChecked();
  c.Underline = UnderlineBox->isChecked();
  c.Left = LeftEdit->value();
  c.Top = TopEdit->value();
}

// Offers the typed size to the model. If it is refused, the box gets the focus back with its text
// selected for retyping, and the false result tells the caller to stop.
bool TDiagTextDlg::CommitSize() {
  if (model_.SizeExit(FromQt(SizeV->text()))) return true;
  SizeV->setFocus();
  SizeV->selectAll();
  return false;
}

// Enter can press OK while the size box still has the focus, so no FocusOut has come to commit the
// size. OkClick and ApplyClick ask here first.
bool TDiagTextDlg::SizePending() const {
  // The box not yet left: focused, or holding text the model has not taken.
  return SizeV->hasFocus() || FromQt(SizeV->text()) != model_.Controls.Size;
}

// A refused size or a StayOpen answer from the model keeps the dialog open; after StayOpen, Sync
// shows the state the model left.
void TDiagTextDlg::OkClick() {
  if (SizePending() && !CommitSize()) return;
  FromControls();
  if (model_.Ok() == TDiagTextResult::StayOpen) {
    Sync();
    return;
  }
  // A negative index means there is no added object to commit. It is tested before the cast to
  // size_t, where it would turn into a huge number, and the list size is checked before the list
  // is indexed.
  if (model_.AddedObjectIndex >= 0 && Window != nullptr && DiagramViewState.Seams.DiagTextFormattedEditor.Commit &&
      size_t(model_.AddedObjectIndex) < DiagramState.MainDiagram.ObjectList.size())
    DiagramViewState.Seams.DiagTextFormattedEditor.Commit(
        aRichEdit, DiagramState.MainDiagram.ObjectList[size_t(model_.AddedObjectIndex)], *Window);
  accept();
}

// Takes the same steps as OK up to the model, but the dialog stays open, so the controls are
// refreshed and the diagram is repainted behind it.
void TDiagTextDlg::ApplyClick() {
  if (SizePending() && !CommitSize()) return;
  FromControls();
  model_.Apply();
  Sync();
  if (Window != nullptr) Window->Repaint();
}

// Closes by accept and not by reject, which would run the model's Cancel; ExecuteDiagTextDlg
// therefore returns true.
void TDiagTextDlg::DeleteClick() {
  model_.Delete();
  accept();
}

// The model's Cancel has to run before the base class ends exec, because ExecuteDiagTextDlg goes
// on to the model's Finish after that.
void TDiagTextDlg::reject() {
  model_.Cancel();
  QDialog::reject();
}

void TDiagTextDlg::keyPressEvent(QKeyEvent* event) {
  // Keys reach the dialog itself only when no control takes them.
  if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter &&
      focusWidget() == nullptr) {
    Platform().Beep();
    return;
  }
  // The base class turns Escape into reject and Enter into a press of the default button.
  QDialog::keyPressEvent(event);
}

// Draws the grid of table_ with one cell highlighted, or none for 0. No layout sizes the label, so
// it is resized to the image here.
void TDiagTextDlg::DrawSymbolGrid(int highlighted) {
  const QImage image = SymbolGridImage(table_, CellSize(), palette().color(QPalette::Button), highlighted);
  Grid1->setPixmap(QPixmap::fromImage(image));
  Grid1->resize(image.size());
}

// Remembers the table for the drag and release that follow, and opens the grid with its top left
// corner at the button's bottom left. It is raised because sibling controls could otherwise cover
// it.
void TDiagTextDlg::SymbolPress(int table) {
  table_ = std::clamp(table, 1, 3);
  DrawSymbolGrid(0);
  QPushButton* b = SymbolB[size_t(table_ - 1)];
  Grid1->move(b->mapTo(this, QPoint(0, b->height())));
  Grid1->raise();
  Grid1->show();
}

void TDiagTextDlg::SymbolRelease(const QPoint& inGrid) {
  if (!Grid1->isVisible()) return;
  // Hidden before the tests below, so that a release closes the grid even when it picks nothing.
  Grid1->hide();
  // The cell rule divides toward zero: a point just left of or above the
  // grid would still pick a cell of its first column or row.
  if (!QRect(QPoint(0, 0), Grid1->size()).contains(inGrid)) return;
  const int cell = SymbolGridCell(inGrid.x(), inGrid.y(), CellSize());
  if (cell == 0) return;
  int32_t caret = 0;
  // The markup buttons take no focus, so the cursor is still where the user left it in the text.
  // The model returns the new caret, which is set after setText because setText moves it to the
  // end.
  model_.InsertSymbol(table_, cell, TextEdit->cursorPosition(), caret);
  TextEdit->setText(ToQt(model_.Controls.Text));
  TextEdit->setCursorPosition(caret);
  TextEdit->setFocus();
}

bool TDiagTextDlg::eventFilter(QObject* watched, QEvent* event) {
  // Losing the focus commits the size, except during a Sync or while the dialog is hidden. The
  // event itself is not swallowed, so the line edit still handles it.
  if (watched == SizeV && event->type() == QEvent::FocusOut && !loading_) {
    if (isVisible() && !CommitSize()) return false;
  }
  for (int k = 0; k < 3; ++k) {
    if (watched != SymbolB[size_t(k)]) continue;
    // Qt keeps sending the mouse to the button that was pressed, in that button's coordinates, so
    // the point goes through the dialog to the grid. Under a button 24 high, (10, 30) in the
    // button is (10, 6) in the grid.
    const auto inGrid = [&](QEvent* e) {
      const auto* m = static_cast<QMouseEvent*>(e);
      return Grid1->mapFrom(this, SymbolB[size_t(k)]->mapTo(this, m->position().toPoint()));
    };
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        SymbolPress(k + 1);
        // Swallowing the mouse events keeps the button from going down and from emitting a click
        // of its own.
        return true;
      case QEvent::MouseMove:
        if (Grid1->isVisible()) {
          const QPoint at = inGrid(event);
          const bool inside = QRect(QPoint(0, 0), Grid1->size()).contains(at);
          // Off the grid, 0 clears the highlight, matching a release there, which inserts nothing.
          DrawSymbolGrid(inside ? SymbolGridCell(at.x(), at.y(), CellSize()) : 0);
        }
        return true;
      case QEvent::MouseButtonRelease:
        SymbolRelease(inGrid(event));
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool ExecuteDiagTextDlg(TDiagramForm& window, TDiagramItemRecord* item) {
  TDiagTextWindow place;
  place.WindowNumber = window.Model.WindowNumber;
  const auto* scroll = qobject_cast<QScrollArea*>(window.widget());
  // In a scroll area the visible part is the viewport; without one the whole view counts, and the
  // scroll fields keep their defaults.
  const QSize client = scroll != nullptr ? scroll->viewport()->size() : window.View()->size();
  place.ClientWidth = client.width();
  place.ClientHeight = client.height();
  if (scroll != nullptr) {
    place.ScrollX = scroll->horizontalScrollBar()->value();
    place.ScrollY = scroll->verticalScrollBar()->value();
  }
  // The place point is asked for only when adding, so changing an item does not take it.
  if (item == nullptr) {
    if (const std::optional<QPoint> at = window.Editing().TakePlacePoint()) {
      place.HasPlacePoint = true;
      place.PlaceX = at->x();
      place.PlaceY = at->y();
    }
  }
  TDiagTextDlgModel model(item, place);
  // Formatted text is offered only with both hooks set: one makes the box and the other stores
  // what was typed in it.
  model.FormattedTextAvailable = bool(DiagramViewState.Seams.DiagTextFormattedEditor.Create) &&
                                 bool(DiagramViewState.Seams.DiagTextFormattedEditor.Commit);
  TDiagramForm* target = &window;
  model.EditStrings = [target](TDiagramItemRecord& edited) { target->EditStrings(&edited); };
  model.Activate();
  bool accepted = false;
  if (DiagramViewState.Seams.DiagramButtonDialogOpen != nullptr) DiagramViewState.Seams.DiagramButtonDialogOpen(true);
  {
    // The inner block destroys the dialog, which refers to the model, before the hook hears that
    // it closed and before the model finishes.
    TDiagTextDlg dialog(model, &window);
    dialog.Window = &window;
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (DiagramViewState.Seams.DiagramButtonDialogOpen != nullptr) DiagramViewState.Seams.DiagramButtonDialogOpen(false);
  // Runs after Cancel as well as after OK and Delete, as does the refresh of the window below.
  model.Finish(&window.ContentExtent);
  window.Editing().UnselectAll();
  window.SyncDropDowns();
  // Follows SyncDropDowns, so the boxes match the items by now. Items without a box give null and
  // are passed over. The font comes before the width, since the width of text depends on its font.
  for (const auto& p : DiagramState.MainDiagram.ItemList)
    if (TDropDown* box = window.DropDownOf(p.get())) {
      box->ApplyItemFont();
      box->FitWidth();
    }
  window.Repaint();
  return accepted;
}

}  // namespace voq
