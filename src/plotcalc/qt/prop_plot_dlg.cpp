/*
 * Shows the property plot dialog and passes user actions between its widgets and model_, which
 * holds the choices and their rules. A typical handler first calls Collect to copy what was typed
 * and ticked into the model, then the model method for the action, then Refresh to write the model
 * back to the widgets. While Refresh runs, refreshing_ keeps the signals of its own changes from
 * being taken for user input. OK hands the model's choices to builder_, and the dialog closes only
 * if a plot was made; otherwise the rejected edit, if one is named, gets the focus.
 */
#include "plotcalc/qt/prop_plot_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <initializer_list>

#include "core/messages.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/property_plot_axes.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

// The kind buttons' captions by kind (4, the psychrometric chart, has none).
constexpr std::array<const char*, 7> kKindCaptions = {"T - s", "T - v", "P - v", "P - h", nullptr, "h - s", "T - h"};
// Object names of the kind buttons, parallel to kKindCaptions: both arrays need their null at the
// same index, since only the caption is tested before a button is made.
constexpr std::array<const char*, 7> kKindNames = {"TSB", "TVB", "PVB", "PHB", nullptr, "HSB", "THB"};

// Tag t (1..6, 11..16) to its slot 0..11.
int32_t Slot(int32_t tag) { return tag >= 1 && tag <= 6 ? tag - 1 : tag >= 11 && tag <= 16 ? tag - 5 : -1; }
// Inverse of Slot for slots 0..11: slot 5 gives tag 6, slot 6 gives tag 11 and slot 11 gives tag
// 16. The slot is not checked.
int32_t TagOf(int32_t slot) { return slot < 6 ? slot + 1 : slot + 5; }

}  // namespace

// Builds all widgets first and connects them to the model, then activates the model and refreshes
// once. Captions, units and visibility come from that last Refresh, so many widgets are created
// empty here.
TPropPlotDlg::TPropPlotDlg(MacroRecorder* recorder, QWidget* parent) : QDialog(parent), recorder_(recorder) {
  setObjectName(QStringLiteral("TPropPlotDlg"));
  setWindowTitle(QStringLiteral("Property Plot Information"));
  setModal(true);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

  // Left: the fluids, Fluid Info and the reference state.
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListBox1"));
  list_->setMinimumWidth(150);
  fluidInfo_ = new QPushButton(QStringLiteral("Fluid Info"), this);
  fluidInfo_->setObjectName(QStringLiteral("FluidInfo"));
  referenceBox_ = new QGroupBox(QStringLiteral("Reference"), this);
  referenceBox_->setObjectName(QStringLiteral("ReferenceBox"));
  referenceList_ = new QComboBox(referenceBox_);
  referenceList_->setObjectName(QStringLiteral("ReferenceList"));
  referenceList_->addItems(
      {QStringLiteral("DFT"), QStringLiteral("NBP"), QStringLiteral("ASH"), QStringLiteral("IIR")});
  (new QVBoxLayout(referenceBox_))->addWidget(referenceList_);
  auto* left = new QVBoxLayout;
  left->addWidget(list_, 1);
  left->addWidget(fluidInfo_);
  left->addWidget(referenceBox_);

  // Middle: the kind buttons, or the psychrometric chart's entries.
  plotType_ = new QGroupBox(QStringLiteral("Type"), this);
  plotType_->setObjectName(QStringLiteral("PlotTypeGB"));
  auto* typeGrid = new QGridLayout(plotType_);
  int32_t place = 0;
  // place counts only the buttons made, so the skipped kind 4 leaves no gap. The grid fills
  // downwards in threes: kinds 0, 1, 2 in the first column and 3, 5, 6 in the second, kind 5
  // having place 4 and so row 1, column 1.
  for (uint8_t k = 0; k < 7; ++k) {
    if (kKindCaptions[k] == nullptr) continue;
    kinds_[k] = new QRadioButton(QString::fromLatin1(kKindCaptions[k]), plotType_);
    kinds_[k]->setObjectName(QString::fromLatin1(kKindNames[k]));
    typeGrid->addWidget(kinds_[k], place % 3, place / 3);
    ++place;
    connect(kinds_[k], &QRadioButton::clicked, this, [this, k] {
      if (refreshing_) return;
      // Collect must come before the model call: the Refresh that follows overwrites every edit
      // and box, and input not yet in the model would be lost.
      Collect();
      model_.KindClick(k);
      Refresh();
    });
  }
  pressureGB_ = new QGroupBox(QStringLiteral("Pressure"), this);
  pressureGB_->setObjectName(QStringLiteral("PressureGB"));
  pressure_ = new QLineEdit(pressureGB_);
  pressure_->setObjectName(QStringLiteral("PressureV"));
  pressureUnits_ = new QLabel(pressureGB_);
  pressureUnits_->setObjectName(QStringLiteral("PressureUnits"));
  auto* pressureRow = new QHBoxLayout(pressureGB_);
  pressureRow->addWidget(pressure_);
  pressureRow->addWidget(pressureUnits_);
  temperatureGB_ = new QGroupBox(QStringLiteral("Temperature"), this);
  temperatureGB_->setObjectName(QStringLiteral("TemperatureGB"));
  tLow_ = new QLineEdit(temperatureGB_);
  tLow_->setObjectName(QStringLiteral("TLowEB"));
  tHigh_ = new QLineEdit(temperatureGB_);
  tHigh_->setObjectName(QStringLiteral("THighEB"));
  tempUnits1_ = new QLabel(temperatureGB_);
  tempUnits1_->setObjectName(QStringLiteral("TempUnits1"));
  tempUnits2_ = new QLabel(temperatureGB_);
  tempUnits2_->setObjectName(QStringLiteral("TempUnits2"));
  auto* tGrid = new QGridLayout(temperatureGB_);
  tGrid->addWidget(new QLabel(QStringLiteral("from"), temperatureGB_), 0, 0);
  tGrid->addWidget(tLow_, 0, 1);
  tGrid->addWidget(tempUnits1_, 0, 2);
  tGrid->addWidget(new QLabel(QStringLiteral("to"), temperatureGB_), 1, 0);
  tGrid->addWidget(tHigh_, 1, 1);
  tGrid->addWidget(tempUnits2_, 1, 2);
  mollier_ = new QCheckBox(QStringLiteral("Mollier format"), this);
  mollier_->setObjectName(QStringLiteral("MollierCB"));
  auto* middle = new QVBoxLayout;
  middle->addWidget(plotType_);
  middle->addWidget(pressureGB_);
  middle->addWidget(temperatureGB_);
  middle->addWidget(mollier_);
  middle->addStretch(1);

  // Right: the two groups of lines and the quality box.
  auto* right = new QVBoxLayout;
  for (int32_t g = 0; g < 2; ++g) {
    // A placeholder title; Refresh replaces it with the model's caption.
    group_[size_t(g)] = new QGroupBox(QStringLiteral("[X] Include lines of "), this);
    group_[size_t(g)]->setObjectName(g == 0 ? QStringLiteral("GroupBox1") : QStringLiteral("GroupBox2"));
    // A group box that is not checkable has no click signal, so clicks on its caption are caught
    // in eventFilter.
    group_[size_t(g)]->installEventFilter(this);
    auto* grid = new QGridLayout(group_[size_t(g)]);
    for (int32_t i = 0; i < 6; ++i) {
      // Group 0 takes slots 0..5 and group 1 slots 6..11. For example g = 1, i = 2 gives slot 8
      // and tag 13, hence CheckBox13, Edit13 and ULabel13.
      const int32_t slot = g * 6 + i;
      const int32_t tag = TagOf(slot);
      auto* check = new QCheckBox(group_[size_t(g)]);
      check->setObjectName(QStringLiteral("CheckBox%1").arg(tag));
      check->setMinimumWidth(60);
      auto* edit = new QLineEdit(group_[size_t(g)]);
      edit->setObjectName(QStringLiteral("Edit%1").arg(tag));
      edit->setMinimumWidth(80);
      edit->installEventFilter(this);
      auto* unit = new QLabel(group_[size_t(g)]);
      unit->setObjectName(QStringLiteral("ULabel%1").arg(tag));
      unit->setMinimumWidth(70);
      grid->addWidget(check, i, 0);
      grid->addWidget(edit, i, 1);
      grid->addWidget(unit, i, 2);
      checks_[size_t(slot)] = check;
      edits_[size_t(slot)] = edit;
      units_[size_t(slot)] = unit;
      connect(edit, &QLineEdit::editingFinished, this, [this, tag] {
        // editingFinished also comes when an edit loses the focus, which hiding its group during
        // Refresh can cause; without this test the handler would start a Refresh inside the
        // running one.
        if (refreshing_) return;
        Collect();
        model_.EditExit(tag);
        Refresh();
      });
    }
    right->addWidget(group_[size_t(g)]);
  }
  quality_ = new QCheckBox(this);
  quality_->setObjectName(QStringLiteral("doQualityB"));
  connect(quality_, &QCheckBox::toggled, this, [this](bool on) {
    // toggled is emitted for setChecked too, not just for a click, so the change made by Refresh
    // has to be filtered out.
    if (!refreshing_) model_.doQualityBClick(on);
  });
  right->addWidget(quality_);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(middle);
  columns->addLayout(right);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(columns);
  outer->addLayout(buttons);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing the list or moving its current row from Refresh emits this signal as well; row is
    // -1 when no row is current.
    if (refreshing_ || row < 0) return;
    Collect();
    model_.ItemIndex = row;
    model_.ListBox1Click();
    Refresh();
  });
  connect(fluidInfo_, &QPushButton::clicked, this, [this] { FluidInfoClick(); });
  // activated is emitted only when the user picks an item, not by setCurrentIndex, so no
  // refreshing_ test is needed.
  connect(referenceList_, &QComboBox::activated, this, [this](int item) {
    Collect();
    model_.ReferenceListChange(item);
    Refresh();
  });
  connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // The boxes that come and go with the fluid keep their room: the dialog's
  // size and the OK and Cancel buttons stay put, so that a click aimed at
  // OK after a choice of fluid still lands on it.
  for (QWidget* w : std::initializer_list<QWidget*>{quality_, group_[1], referenceBox_}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }

  // Each opening is a new dialog: the list rebuilt and the last plot's
  // choices restored.
  model_.FormActivate();
  Refresh();
}

// The connections made with this as context would end by themselves only in the QObject base
// destructor, which runs after model_ and the other fields are destroyed. They are therefore cut
// here, while the widgets still exist.
TPropPlotDlg::~TPropPlotDlg() {
  // The edits lose the focus while the base class hides the dialog, after
  // this object's fields are gone: they must no longer reach them.
  for (QLineEdit* edit : edits_) {
    edit->disconnect(this);
    edit->removeEventFilter(this);
  }
  for (QGroupBox* group : group_) group->removeEventFilter(this);
  quality_->disconnect(this);
  list_->disconnect(this);
}

// Gives null for kinds of 7 and above, and the constructor makes no button for kind 4, so the
// caller must test the result.
QRadioButton* TPropPlotDlg::KindButton(uint8_t kind) const { return kind < 7 ? kinds_[kind] : nullptr; }
QCheckBox* TPropPlotDlg::CheckBox(int32_t tag) const {
  const int32_t s = Slot(tag);
  return s < 0 ? nullptr : checks_[size_t(s)];
}
QLineEdit* TPropPlotDlg::Edit(int32_t tag) const {
  const int32_t s = Slot(tag);
  return s < 0 ? nullptr : edits_[size_t(s)];
}
QLabel* TPropPlotDlg::UnitLabel(int32_t tag) const {
  const int32_t s = Slot(tag);
  return s < 0 ? nullptr : units_[size_t(s)];
}

// Writes the whole model to the widgets. Anything typed or ticked since the last Collect is
// overwritten.
void TPropPlotDlg::Refresh() {
  refreshing_ = true;
  // The items are rebuilt only when their number differs from the model's, so an ordinary refresh
  // leaves them in place. This must precede setCurrentRow, which needs the rows to exist.
  if (list_->count() != static_cast<int>(model_.FluidItems.size())) {
    list_->clear();
    for (const auto& item : model_.FluidItems) list_->addItem(ToQt(item.first));
  }
  list_->setCurrentRow(model_.ItemIndex);
  plotType_->setVisible(model_.PlotTypeVisible);
  // Radio buttons with one parent exclude each other, and Qt ignores unchecking the one that is
  // checked; the old button goes off when the new one goes on. If PlotKind is 4 no button matches,
  // and the last one stays checked.
  for (uint8_t k = 0; k < 7; ++k)
    if (kinds_[k] != nullptr) kinds_[k]->setChecked(model_.PlotKind == k);
  if (kinds_[kPropertyPlotTh] != nullptr) kinds_[kPropertyPlotTh]->setEnabled(model_.THBEnabled);
  pressureGB_->setVisible(model_.PsychrometricVisible);
  temperatureGB_->setVisible(model_.PsychrometricVisible);
  mollier_->setVisible(model_.PsychrometricVisible);
  mollier_->setChecked(model_.MollierChecked);
  pressure_->setText(ToQt(model_.PressureText));
  pressureUnits_->setText(ToQt(model_.PressureUnits));
  tLow_->setText(ToQt(model_.TLowText));
  tHigh_->setText(ToQt(model_.THighText));
  tempUnits1_->setText(ToQt(model_.TempUnits));
  tempUnits2_->setText(ToQt(model_.TempUnits));
  group_[0]->setTitle(ToQt(model_.GroupBox1Caption));
  group_[1]->setTitle(ToQt(model_.GroupBox2Caption));
  group_[1]->setVisible(model_.GroupBox2Visible);
  // One pass fills both groups: index i is a line of the first group, 6 + i the same line of the
  // second.
  for (size_t i = 0; i < 6; ++i) {
    checks_[i]->setText(ToQt(model_.Caption1));
    checks_[i]->setChecked(model_.Checked1[i]);
    edits_[i]->setText(ToQt(model_.Texts1[i]));
    units_[i]->setText(ToQt(model_.Units1));
    checks_[6 + i]->setText(ToQt(model_.Caption2));
    checks_[6 + i]->setChecked(model_.Checked2[i]);
    edits_[6 + i]->setText(ToQt(model_.Texts2[i]));
    units_[6 + i]->setText(ToQt(model_.Units2));
  }
  quality_->setVisible(model_.QualityVisible);
  quality_->setChecked(model_.QualityChecked);
  quality_->setText(ToQt(model_.QualityCaption));
  referenceBox_->setVisible(model_.ReferenceVisible);
  referenceList_->setCurrentIndex(model_.ReferenceItem);
  refreshing_ = false;
}

// Copies the editable texts and boxes into the model. The fluid row, plot kind and reference state
// are left out because their own handlers pass them on. The line check boxes, the Mollier box and
// the pressure and temperature edits have no handler, so this is their only way into the model.
void TPropPlotDlg::Collect() {
  for (size_t i = 0; i < 6; ++i) {
    model_.Checked1[i] = checks_[i]->isChecked();
    model_.Texts1[i] = FromQt(edits_[i]->text());
    model_.Checked2[i] = checks_[6 + i]->isChecked();
    model_.Texts2[i] = FromQt(edits_[6 + i]->text());
  }
  model_.QualityChecked = quality_->isChecked();
  model_.MollierChecked = mollier_->isChecked();
  model_.PressureText = FromQt(pressure_->text());
  model_.TLowText = FromQt(tLow_->text());
  model_.THighText = FromQt(tHigh_->text());
}

// Watches the two group boxes and the twelve line edits. A press on a group only records its
// height, and the release acts on it; a press on an edit goes to the model at once. The event is
// then passed on, so the edit still places its cursor.
bool TPropPlotDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (size_t g = 0; g < 2; ++g) {
      if (watched == group_[g]) groupDownY_[g] = static_cast<QMouseEvent*>(event)->position().toPoint().y();
    }
    for (size_t s = 0; s < 12; ++s) {
      if (watched == edits_[s]) {
        Collect();
        model_.EditMouseDown(TagOf(static_cast<int32_t>(s)));
        Refresh();
      }
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    for (size_t g = 0; g < 2; ++g) {
      if (watched != group_[g]) continue;
      Collect();
      // Only a click that began on the caption line switches the group.
      const int32_t y = groupDownY_[g] * 96 / std::max(1, logicalDpiY());
      model_.GroupBoxClick(static_cast<int32_t>(g) + 1, y);
      // Drops the recorded press, so that a release without a press of its own does not reuse the
      // old height.
      groupDownY_[g] = 99;
      Refresh();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Plain F1 is consumed even when OpenHelp is unset. Other keys go to QDialog, which lets Escape
// cancel and Enter press the default button.
void TPropPlotDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (OpenHelp) OpenHelp(kHelpContext);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The model answers with either a help topic or a text to show; the topic takes precedence, and
// with neither nothing happens.
void TPropPlotDlg::FluidInfoClick() {
  const TFluidInfoRequest info = model_.FluidInfoClick();
  if (info.HelpContext > 0) {
    if (OpenHelp) OpenHelp(info.HelpContext);
  } else if (!info.Text.empty()) {
    ShowAlert(info.Text, 1, false);
  }
}

// Puts the user back in the edit that the builder refused, with its text selected so that typing
// replaces it. Three tags stand for the pressure and temperature edits; others go through Edit,
// and a tag without an edit is ignored.
void TPropPlotDlg::Reject(int32_t tag) {
  QLineEdit* edit = tag == kPressureEditTag ? pressure_
                    : tag == kTLowEditTag   ? tLow_
                    : tag == kTHighEditTag  ? tHigh_
                                            : Edit(tag);
  if (edit == nullptr) return;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void TPropPlotDlg::OKBtnClick() {
  Collect();
  TPropertyPlotChoices choices = model_.Choices();
  // Without a catalog row there is nothing to plot; the dialog stays open and no message is given
  // here.
  if (choices.CatalogRow <= 0) return;
  // Override cursors form a stack, so this one needs its restore before either way out below.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  outcome_ = builder_.OKBtnClick(choices, recorder_, ShowPlot);
  QApplication::restoreOverrideCursor();
  if (outcome_.Made) {
    accept();
    return;
  }
  // The dialog stays open with the input kept. A tag of 0 means that no single edit is to blame,
  // and the focus is left alone.
  if (outcome_.RejectedTag != 0) Reject(outcome_.RejectedTag);
}

// Runs the dialog modally and returns when it is closed. The two callbacks are set after
// construction, so the constructor cannot use them, but they must be in place before exec. The
// result of exec is not needed, since a plot that was made is reported through showPlot.
void PropertyPlot1Click(QWidget* parent, MacroRecorder* recorder, const std::function<void(int32_t)>& showPlot,
                        const std::function<void(int32_t)>& openHelp) {
  TPropPlotDlg dialog(recorder, parent);
  dialog.ShowPlot = showPlot;
  dialog.OpenHelp = openHelp;
  dialog.exec();
}

}  // namespace voq
