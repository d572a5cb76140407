#include "shell/func_info_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "documents/library_manager.h"
#include "language/function_catalog.h"
#include "language/language_state.h"
#include "language/property_calls.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"
#include "platform/dynamic_library.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "qtbase/qt_text.h"
#include "shell/add_help_dlg.h"

namespace voq {

namespace {

// The program directory current for a while, the former one back after.
class ProgramDirectoryScope {
 public:
  ProgramDirectoryScope() : saved_(CurrentDirectoryPath()) {
    if (!CoreState.ProgramDirectory.empty()) SetCurrentDirectoryPath(CoreState.ProgramDirectory);
  }
  ~ProgramDirectoryScope() {
    if (!saved_.empty()) SetCurrentDirectoryPath(saved_);
  }
  ProgramDirectoryScope(const ProgramDirectoryScope&) = delete;
  ProgramDirectoryScope& operator=(const ProgramDirectoryScope&) = delete;

 private:
  std::string saved_;
};

}  // namespace

TFuncInfoDlg::TFuncInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FuncInfoDlg"));
  setWindowTitle(QStringLiteral("Function Information"));
  setProperty("helpContext", 36);
  setModal(true);

  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 8, 8, 8);
  top->setSpacing(6);
  auto* choices = new QGridLayout;
  choices->setHorizontalSpacing(12);
  choices->setVerticalSpacing(2);
  const char* names[5] = {"Mathfunctions", "ThermoFunctions", "Userlibrary", "Externalfunctions", "SolidLiquidRB"};
  const char* captions[5] = {"Math functions", "Fluid properties", "VOQ library routines", "External routines",
                             "Solid/liquid properties"};
  const int rows[5] = {0, 0, 1, 1, 0};
  const int cols[5] = {0, 1, 0, 1, 2};
  for (int i = 0; i < 5; ++i) {
    radios_[i] = new QRadioButton(QString::fromLatin1(captions[i]));
    radios_[i]->setObjectName(QString::fromLatin1(names[i]));
    choices->addWidget(radios_[i], rows[i], cols[i]);
  }
  top->addLayout(choices);

  stack_ = new QStackedWidget;
  auto* lists = new QWidget;
  auto* listRow = new QHBoxLayout(lists);
  listRow->setContentsMargins(0, 0, 0, 0);
  listBox1_ = new QListWidget;
  listBox1_->setObjectName(QStringLiteral("ListBox1"));
  listBox2_ = new QListWidget;
  listBox2_->setObjectName(QStringLiteral("ListBox2"));
  listRow->addWidget(listBox1_, 3);
  listRow->addWidget(listBox2_, 2);
  outline_ = new QTreeWidget;
  outline_->setObjectName(QStringLiteral("Outline1"));
  outline_->setHeaderHidden(true);
  outline_->setColumnCount(1);
  stack_->addWidget(lists);
  stack_->addWidget(outline_);
  top->addWidget(stack_, 1);

  auto* exampleRow = new QHBoxLayout;
  auto* exLabel = new QLabel(QStringLiteral("Ex:"));
  example_ = new QLineEdit;
  example_->setObjectName(QStringLiteral("Example"));
  exLabel->setBuddy(example_);
  exampleRow->addWidget(exLabel);
  exampleRow->addWidget(example_, 1);
  top->addLayout(exampleRow);

  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(6);
  buttons->setVerticalSpacing(4);
  auto button = [](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  helpBtn_ = button("HelpBtn", "Function Info");
  autoLoadBtn_ = button("AutoLoadBtn", "Auto Load");
  view_ = button("View", "View Code");
  fluidInfo_ = button("FluidInfo", "Fluid Info");
  okBtn_ = button("OKBtn", "Paste");
  okBtn_->setDefault(true);
  okBtn_->setProperty("helpContext", 502);
  cancelBtn_ = button("CancelBtn", "Done");
  buttons->addWidget(helpBtn_, 0, 0);
  buttons->addWidget(fluidInfo_, 0, 1);
  buttons->addWidget(okBtn_, 0, 2);
  buttons->addWidget(autoLoadBtn_, 1, 0);
  buttons->addWidget(view_, 1, 1);
  buttons->addWidget(cancelBtn_, 1, 2);
  top->addLayout(buttons);

  connect(radios_[0], &QRadioButton::clicked, this, [this] { MathfunctionsClick(); });
  connect(radios_[1], &QRadioButton::clicked, this, [this] { ThermoFunctionsClick(); });
  connect(radios_[2], &QRadioButton::clicked, this, [this] { UserlibraryClick(); });
  connect(radios_[3], &QRadioButton::clicked, this, [this] { ExternalfunctionsClick(); });
  connect(radios_[4], &QRadioButton::clicked, this, [this] { SolidLiquidRBClick(); });
  connect(listBox1_, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) ListBox1Click();
  });
  connect(listBox2_, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) ListBox2Click();
  });
  connect(outline_, &QTreeWidget::currentItemChanged, this, [this] {
    if (!filling_) Outline1Click();
  });
  connect(okBtn_, &QPushButton::clicked, this, [this] { PasteClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { reject(); });
  connect(helpBtn_, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  connect(fluidInfo_, &QPushButton::clicked, this, [this] { FluidInfoClick(); });
  connect(view_, &QPushButton::clicked, this, [this] { ViewClick(); });
  connect(autoLoadBtn_, &QPushButton::clicked, this, [this] { AutoLoadBtnClick(); });

  // The client area of 397 by 293 pixels at 96 dpi, scaled to the screen.
  const double scale = logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0;
  resize(static_cast<int>(397 * scale), static_cast<int>(293 * scale));
  FormCreate();
}

void TFuncInfoDlg::FormCreate() {
  ListMode = kFuncInfoNone;
  SelectedItems.fill(0);
  SelectedSubstance = 0;
  SelectedMaterial = 0;
  std::error_code ec;
  radios_[4]->setEnabled(std::filesystem::is_directory(SolidLiquidFolder(CoreState.ProgramDirectory), ec));
}

void TFuncInfoDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TFuncInfoDlg::FormActivate() {
  SelectedItems[0] = ExternalFunctionTotal();
  radios_[2]->setEnabled(LibraryRoutinesExist());
  radios_[3]->setEnabled(ExternalRoutinesExist());
  const int32_t mode = ListMode;
  // The list of the mode shown last is built afresh: what it lists may have
  // changed while the dialog was hidden.
  ListMode = kFuncInfoNone;
  switch (mode) {
    case kFuncInfoProperties:
      radios_[1]->setChecked(true);
      ThermoFunctionsClick();
      break;
    case kFuncInfoLibrary:
      radios_[2]->setChecked(true);
      UserlibraryClick();
      break;
    case kFuncInfoExternal:
      radios_[3]->setChecked(true);
      ExternalfunctionsClick();
      break;
    case kFuncInfoSolidLiquid:
      radios_[4]->setChecked(true);
      SolidLiquidRBClick();
      break;
    default:
      radios_[0]->setChecked(true);
      MathfunctionsClick();
      break;
  }
}

void TFuncInfoDlg::FillList(QListWidget* list, const std::vector<TFuncInfoEntry>& entries) {
  list->clear();
  for (const TFuncInfoEntry& e : entries) {
    auto* item = new QListWidgetItem(ToQt(e.Text), list);
    item->setData(Qt::UserRole, e.Data);
  }
}

void TFuncInfoDlg::SelectRow(QListWidget* list, int32_t row) {
  if (list->count() == 0) return;
  if (row < 0 || row >= list->count()) row = 0;
  list->setCurrentRow(row);
}

void TFuncInfoDlg::FillOutline(const std::vector<TOutlineItem>& items) {
  outline_->clear();
  outlineItems_.clear();
  for (const TOutlineItem& o : items) {
    QTreeWidgetItem* item = nullptr;
    if (o.Parent >= 0 && o.Parent < static_cast<int32_t>(outlineItems_.size())) {
      item = new QTreeWidgetItem(outlineItems_[static_cast<size_t>(o.Parent)]);
    } else {
      item = new QTreeWidgetItem(outline_);
    }
    item->setText(0, ToQt(o.Label));
    item->setData(0, Qt::UserRole, o.Data);
    outlineItems_.push_back(item);
  }
  outline_->expandAll();
}

void TFuncInfoDlg::ShowMode(int32_t mode) {
  ListMode = mode;
  const bool tree = mode == kFuncInfoLibrary || mode == kFuncInfoExternal;
  stack_->setCurrentIndex(tree ? 1 : 0);
  listBox2_->setVisible(mode == kFuncInfoProperties || mode == kFuncInfoSolidLiquid);
  autoLoadBtn_->setVisible(tree);
  fluidInfo_->setText(mode == kFuncInfoSolidLiquid ? QStringLiteral("Property Info") : QStringLiteral("Fluid Info"));
  fluidInfo_->setEnabled(mode == kFuncInfoProperties || mode == kFuncInfoSolidLiquid);
}

void TFuncInfoDlg::MathfunctionsClick() {
  if (ListMode == kFuncInfoMath) return;
  filling_ = true;
  ShowMode(kFuncInfoMath);
  FillList(listBox1_, BuiltinFunctionEntries());
  listBox2_->clear();
  SelectRow(listBox1_, SelectedItems[kFuncInfoMath]);
  filling_ = false;
  SetExample();
}

void TFuncInfoDlg::ThermoFunctionsClick() {
  if (ListMode == kFuncInfoProperties) return;
  filling_ = true;
  ShowMode(kFuncInfoProperties);
  FillList(listBox1_, PropertyFunctionEntries());
  FillList(listBox2_, SubstanceEntries());
  SelectRow(listBox1_, SelectedItems[kFuncInfoProperties]);
  SelectRow(listBox2_, SelectedSubstance);
  filling_ = false;
  SetExample();
}

void TFuncInfoDlg::UserlibraryClick() {
  if (ListMode == kFuncInfoLibrary) return;
  filling_ = true;
  ShowMode(kFuncInfoLibrary);
  FillOutline(LibraryOutline(groupHelpFiles_));
  const int32_t k = SelectedItems[kFuncInfoLibrary];
  if (!outlineItems_.empty())
    outline_->setCurrentItem(
        outlineItems_[k >= 0 && k < static_cast<int32_t>(outlineItems_.size()) ? static_cast<size_t>(k) : 0]);
  filling_ = false;
  SetExample();
}

void TFuncInfoDlg::ExternalfunctionsClick() {
  if (ListMode == kFuncInfoExternal) return;
  filling_ = true;
  ShowMode(kFuncInfoExternal);
  FillOutline(ExternalOutline());
  const int32_t k = SelectedItems[kFuncInfoExternal];
  if (!outlineItems_.empty())
    outline_->setCurrentItem(
        outlineItems_[k >= 0 && k < static_cast<int32_t>(outlineItems_.size()) ? static_cast<size_t>(k) : 0]);
  filling_ = false;
  SetExample();
}

bool TFuncInfoDlg::FillSolidLiquid() {
  const std::string path = SolidLiquidListFile(CoreState.ProgramDirectory);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<TFuncInfoEntry> entries;
  for (const std::string& line : SolidLiquidProperties(text.str(), ModelState.DocumentSettings.UnitSystem != 0))
    entries.push_back({line, 0});
  std::stable_sort(entries.begin(), entries.end(), [](const TFuncInfoEntry& a, const TFuncInfoEntry& b) {
    return QString::compare(ToQt(a.Text), ToQt(b.Text), Qt::CaseInsensitive) < 0;
  });
  FillList(listBox1_, entries);
  return true;
}

void TFuncInfoDlg::SolidLiquidRBClick() {
  if (ListMode == kFuncInfoSolidLiquid) return;
  filling_ = true;
  if (!FillSolidLiquid()) {
    filling_ = false;
    SetMessageArg(1, SolidLiquidListFile(CoreState.ProgramDirectory));
    ShowAlert(GetMessageText(kMsgFileNotFound), kAlertWarningOk, true);
    radios_[4]->setChecked(false);
    radios_[4]->setEnabled(false);
    radios_[1]->setChecked(true);
    ThermoFunctionsClick();
    return;
  }
  ShowMode(kFuncInfoSolidLiquid);
  SelectRow(listBox1_, SelectedItems[kFuncInfoSolidLiquid]);
  FillMaterials();
  filling_ = false;
  SetExample();
}

void TFuncInfoDlg::FillMaterials() {
  listBox2_->clear();
  QListWidgetItem* item = listBox1_->currentItem();
  if (item == nullptr) return;
  const std::string key = MaterialKey(FromQt(item->text()));
  std::vector<TFuncInfoEntry> entries;
  for (const std::string& m : SolidLiquidMaterials(SolidLiquidFolder(CoreState.ProgramDirectory), key))
    entries.push_back({m, 0});
  FillList(listBox2_, entries);
  SelectRow(listBox2_, SelectedMaterial);
}

void TFuncInfoDlg::ListBox1Click() {
  SelectedItems[static_cast<size_t>(ListMode)] = listBox1_->currentRow();
  if (ListMode == kFuncInfoSolidLiquid) {
    filling_ = true;
    FillMaterials();
    filling_ = false;
  }
  SetExample();
}

void TFuncInfoDlg::ListBox2Click() {
  if (ListMode == kFuncInfoProperties) SelectedSubstance = listBox2_->currentRow();
  if (ListMode == kFuncInfoSolidLiquid) SelectedMaterial = listBox2_->currentRow();
  SetExample();
}

void TFuncInfoDlg::Outline1Click() {
  QTreeWidgetItem* current = outline_->currentItem();
  for (size_t k = 0; k < outlineItems_.size(); ++k) {
    if (outlineItems_[k] == current) SelectedItems[static_cast<size_t>(ListMode)] = static_cast<int32_t>(k);
  }
  SetExample();
}

int32_t TFuncInfoDlg::OutlineData() const {
  const QTreeWidgetItem* item = outline_->currentItem();
  return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TFuncInfoDlg::SetExampleText(const std::string& text) { example_->setText(ToQt(WithArgumentSeparator(text))); }

void TFuncInfoDlg::SetExample() {
  view_->setVisible(false);
  CodeFileName.clear();
  helpBtn_->setEnabled(true);
  const QListWidgetItem* one = listBox1_->currentItem();
  const QListWidgetItem* two = listBox2_->currentItem();
  switch (ListMode) {
    case kFuncInfoMath:
      SetExampleText(one != nullptr ? BuiltinExample(one->data(Qt::UserRole).toInt()) : std::string());
      break;
    case kFuncInfoProperties:
      SetExampleText(one != nullptr && two != nullptr
                         ? PropertyExample(one->data(Qt::UserRole).toInt(), two->data(Qt::UserRole).toInt())
                         : std::string());
      break;
    case kFuncInfoLibrary: {
      view_->setVisible(true);
      if (outline_->currentItem() == nullptr) {
        SetExampleText(NothingSelectedText(ListMode));
        helpBtn_->setEnabled(false);
        view_->setEnabled(false);
        break;
      }
      const int32_t data = OutlineData();
      SetExampleText(data > 0 ? LibraryExample(data, CodeFileName) : std::string());
      helpBtn_->setEnabled(data != 0);
      view_->setEnabled(data > 0 && !CodeFileName.empty());
      break;
    }
    case kFuncInfoExternal: {
      if (outline_->currentItem() == nullptr) {
        SetExampleText(NothingSelectedText(ListMode));
        break;
      }
      std::string text;
      if (ExternalExample(OutlineData(), text)) SetExampleText(text);
      break;
    }
    case kFuncInfoSolidLiquid:
      if (one == nullptr) {
        SetExampleText(NothingSelectedText(ListMode));
        break;
      }
      SetExampleText(SolidLiquidExample(FromQt(one->text()),
                                        two != nullptr ? FromQt(two->text()) : std::string(),
                                        listBox2_->count() > 0));
      break;
    default:
      break;
  }
}

void TFuncInfoDlg::PasteClick() {
  const QString text = example_->text();
  QApplication::clipboard()->setText(text);
  if (InsertAtCaret) InsertAtCaret(FromQt(text));
  done(QDialog::Accepted);
}

void TFuncInfoDlg::ShowAddHelp(const std::string& file, const std::string& item, bool block) {
  TAddHelpDlg help(this);
  if (Launcher != nullptr) help.SetLauncher(Launcher);
  help.HelpFileName = file;
  help.ItemName = item;
  help.SearchText.clear();
  help.BlockMode = block;
  help.JoinLines = true;
  help.ListingMode = false;
  if (help.SetupWindow() && !help.ShownExternally) help.exec();
}

void TFuncInfoDlg::HelpBtnClick() {
  switch (ListMode) {
    case kFuncInfoMath:
    case kFuncInfoProperties: {
      int32_t context = 36;
      if (const QListWidgetItem* one = listBox1_->currentItem()) {
        const int32_t data = one->data(Qt::UserRole).toInt();
        const auto& record = ListMode == kFuncInfoMath
                                 ? LanguageState.Catalogues.BuiltinFunctionTable[static_cast<size_t>(data)]
                                 : LanguageState.Catalogues.PropertyFunctionTable[static_cast<size_t>(data)];
        if (record) context = record->HelpContext;
      }
      ProgramDirectoryScope scope;
      if (ShowHelpContext) ShowHelpContext(context);
      break;
    }
    case kFuncInfoLibrary: {
      const int32_t data = OutlineData();
      if (data > kFuncInfoUnitBase) {
        const size_t u = static_cast<size_t>(data - kFuncInfoUnitBase);
        if (u >= ModelState.ProgramUnitList.size() || ModelState.ProgramUnitList[u] == nullptr) break;
        const TProgramUnitRecord& unit = *ModelState.ProgramUnitList[u];
        if (unit.HelpFile.size() > 2) {
          ShowAddHelp(unit.HelpFile, unit.UpperName, false);
        } else {
          ShowAddHelp(unit.LibraryFile, unit.UpperName, true);
        }
      } else if (data > 0) {
        const TRoutineRecord* r = RoutineAt(data);
        if (r == nullptr || r->LibraryTexts[0].empty() || r->LibraryTexts[1].empty()) break;
        if (r->LibraryTexts[1].size() > 2) {
          ShowAddHelp(r->LibraryTexts[1], r->UpperName, false);
        } else {
          ShowAddHelp(r->LibraryTexts[0], r->UpperName, true);
        }
      } else if (data < 0 && static_cast<size_t>(-data) <= groupHelpFiles_.size()) {
        ShowAddHelp(groupHelpFiles_[static_cast<size_t>(-data - 1)], std::string(), false);
      }
      break;
    }
    case kFuncInfoExternal: {
      const int32_t data = OutlineData();
      int32_t n = 0;
      for (const TExternalFunctionRecord* f = ModelState.ExternalFunctionList; f != nullptr; f = f->Next) {
        if (++n == data) ShowAddHelp(f->HelpPath, f->Name, false);
      }
      for (const TExternalProcedureRecord* p = ModelState.ExternalProcedureList; p != nullptr; p = p->Next) {
        if (++n == data) ShowAddHelp(p->HelpPath, p->Name, false);
      }
      break;
    }
    case kFuncInfoSolidLiquid:
      ShowAddHelp(SolidLiquidHelpFile(CoreState.ProgramDirectory), std::string(), false);
      break;
    default:
      break;
  }
}

void TFuncInfoDlg::FluidInfoClick() {
  if (ListMode == kFuncInfoSolidLiquid) {
    HelpBtnClick();
    return;
  }
  if (ListMode != kFuncInfoProperties) return;
  const QListWidgetItem* two = listBox2_->currentItem();
  if (two == nullptr) return;
  const int32_t row = two->data(Qt::UserRole).toInt();
  if (row < 1 || row >= static_cast<int32_t>(PropertiesState.SubstanceCatalog.size())) return;
  const int32_t context = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].HelpContext;
  if (context > 0) {
    ProgramDirectoryScope scope;
    if (ShowHelpContext) ShowHelpContext(context);
  } else if (context < 0 && static_cast<size_t>(-context) <= PropertiesState.FluidDescriptions.size()) {
    ShowAlert(PropertiesState.FluidDescriptions[static_cast<size_t>(-context - 1)], kAlertInfoOk, false);
  }
}

void TFuncInfoDlg::ViewClick() {
  TAddHelpDlg help(this);
  if (Launcher != nullptr) help.SetLauncher(Launcher);
  help.HelpFileName = CodeFileName;
  help.ItemName = CodeFileName;
  std::string search = FromQt(example_->text());
  if (search.find("CALL ") != std::string::npos) search.erase(0, 5);
  help.SearchText = search;
  help.BlockMode = false;
  help.JoinLines = false;
  help.ListingMode = true;
  if (help.SetupWindow()) help.exec();
}

void TFuncInfoDlg::AutoLoadBtnClick() {
  if (!EditLibraryManager(CoreState.ProgramDirectory)) return;
  std::error_code ec;
  if (!std::filesystem::exists(LibraryManagerPath(CoreState.ProgramDirectory), ec)) return;
  if (ApplyManager) ApplyManager();
  radios_[2]->setEnabled(LibraryRoutinesExist());
  ListMode = kFuncInfoNone;
  radios_[2]->setChecked(true);
  UserlibraryClick();
}

}  // namespace voq
