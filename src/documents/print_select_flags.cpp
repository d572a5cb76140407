#include "documents/print_select_flags.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/core_state.h"
#include "core/file_replace.h"
#include "core/program_flags.h"
#include "documents/documents_state.h"
#include "documents/user_libraries.h"
#include "model/external_routines.h"
#include "output/solution_listing.h"
#include "plots/plots_state.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

std::vector<std::unique_ptr<TTableHeaderRecord>>* TablesOf(int32_t kind) {
  if (kind < 1 || kind >= int32_t(TablesState.TableLists.size())) return nullptr;
  return TablesState.TableLists[size_t(kind)].get();
}

int32_t CountChecked(const std::vector<bool>& checks) {
  return int32_t(std::count(checks.begin(), checks.end(), true));
}

}  // namespace

void SetPrintDiagramWindows(PrintDiagramWindows* windows) { DocumentsState.Seams.DiagramPrintWindows = windows; }
PrintDiagramWindows* CurrentPrintDiagramWindows() { return DocumentsState.Seams.DiagramPrintWindows; }

std::string UserlibPrefix() { return WithTrailingSeparator(CoreState.ProgramDirectory) + "USERLIB" + kPathSeparator; }
std::string LibraryManagerPath() { return UserlibPrefix() + kLibraryManagerFile; }

TPrintSelection::TPrintSelection(int32_t mode, int32_t tableKind) : mode_(mode), tableKind_(tableKind) {}
TPrintSelection::TPrintSelection(std::vector<TLibraryListItem>* items)
    : mode_(kSelectLibraryFiles), tableKind_(0), outerItems_(items) {}

void TPrintSelection::Fill() {
  std::vector<std::string> names;
  std::vector<bool> checks;
  switch (mode_) {
    case kSelectSolutionTabs: {
      const TSolutionState& state = SolutionState();
      for (size_t i = 0; i < state.Tabs.size(); ++i) {
        names.push_back(state.Tabs[i].Name);
        checks.push_back(SolutionTabPrints(state, i));
      }
      break;
    }
    case kSelectParametricTables:
    case kSelectLookupTables:
      if (auto* tables = TablesOf(tableKind_)) {
        for (auto& header : *tables) {
          header->PrintSelectedSaved = header->PrintSelected;
          names.push_back(header->Name);
          checks.push_back(header->PrintSelected != 0);
        }
      }
      break;
    case kSelectDiagramWindows:
      if (DocumentsState.Seams.DiagramPrintWindows != nullptr) {
        names.push_back("Main Diagram Window");
        checks.push_back(DocumentsState.Seams.DiagramPrintWindows->MainDiagramFlag());
        const std::vector<std::string> children = DocumentsState.Seams.DiagramPrintWindows->ChildNames();
        for (size_t i = 0; i < children.size(); ++i) {
          names.push_back(children[i]);
          checks.push_back(DocumentsState.Seams.DiagramPrintWindows->ChildFlag(i));
        }
      }
      break;
    case kSelectPlots:
      for (size_t i = 0; i < PlotsState.PlotList.size(); ++i) {
        TPlotRecord& plot = *PlotsState.PlotList[i];
        plot.PrintSelectedSaved = plot.PrintSelected;
        names.push_back(PlotSelectItemName(plot.PlotName, int32_t(i) + 1));
        checks.push_back(plot.PrintSelected);
      }
      break;
    case kSelectIntegralTables:
      if (const TTableForm* form = TablesState.TableForms[size_t(kIntegralTableKind)].get()) {
        for (size_t i = 0; i < form->TabCaptions.size(); ++i) {
          names.push_back(form->TabCaptions[i]);
          checks.push_back(i + 1 < SessionState.PrintSelection.size() && SessionState.PrintSelection[i + 1]);
        }
      }
      break;
    case kSelectLibraryFiles: {
      library_.clear();
      if (outerItems_ != nullptr) {
        library_ = *outerItems_;
      } else if (std::ifstream in(LibraryManagerPath(), std::ios::binary); in) {
        std::ostringstream text;
        text << in.rdbuf();
        library_ = ParseLibraryManagerList(text.str(), UserlibPrefix());
      }
      for (const TLibraryListItem& item : library_) {
        names.push_back(item.Name);
        checks.push_back(item.Load);
      }
      break;
    }
    default: break;
  }
  list_.Fill(std::move(names), std::move(checks));
  checkedAtOpen_ = list_.CheckedAtOpen();
}

void TPrintSelection::Store(const std::vector<bool>& checks) {
  switch (mode_) {
    case kSelectSolutionTabs:
      for (size_t i = 0; i < checks.size(); ++i) SetSolutionTabPrints(SolutionState(), i, checks[i]);
      break;
    case kSelectParametricTables:
    case kSelectLookupTables:
      if (auto* tables = TablesOf(tableKind_)) {
        for (size_t i = 0; i < checks.size() && i < tables->size(); ++i)
          (*tables)[i]->PrintSelected = checks[i] ? 1 : 0;
      }
      break;
    case kSelectDiagramWindows:
      if (DocumentsState.Seams.DiagramPrintWindows != nullptr && !checks.empty()) {
        DocumentsState.Seams.DiagramPrintWindows->SetMainDiagramFlag(checks[0]);
        for (size_t i = 1; i < checks.size(); ++i)
          DocumentsState.Seams.DiagramPrintWindows->SetChildFlag(i - 1, checks[i]);
      }
      break;
    case kSelectPlots:
      for (size_t i = 0; i < checks.size() && i < PlotsState.PlotList.size(); ++i)
        PlotsState.PlotList[i]->PrintSelected = checks[i];
      break;
    case kSelectIntegralTables:
      for (size_t i = 0; i < checks.size() && i + 1 < SessionState.PrintSelection.size(); ++i)
        SessionState.PrintSelection[i + 1] = checks[i];
      break;
    default: break;
  }
}

uint8_t TPrintSelection::Ok(bool* written) {
  const std::vector<bool>& checks = list_.Checks();
  if (written != nullptr) *written = true;
  if (mode_ == kSelectLibraryFiles) {
    for (size_t i = 0; i < checks.size() && i < library_.size(); ++i) library_[i].Load = checks[i];
    if (outerItems_ != nullptr) {
      *outerItems_ = library_;
    } else {
      const bool saved = SaveFileBytes(LibraryManagerPath(), LibraryManagerListText(library_));
      if (written != nullptr) *written = saved;
    }
  } else {
    Store(checks);
  }
  if (mode_ == kSelectIntegralTables) {
    // Only the first hundred tabs have a flag.
    checkedAtOpen_ =
        CountChecked(std::vector<bool>(checks.begin(), checks.begin() + std::min<size_t>(checks.size(), 100)));
  }
  return list_.OkResultState();
}

uint8_t TPrintSelection::Cancel() {
  const uint8_t state = list_.Cancel();
  switch (mode_) {
    case kSelectParametricTables:
    case kSelectLookupTables:
      if (auto* tables = TablesOf(tableKind_)) {
        for (auto& header : *tables) header->PrintSelected = header->PrintSelectedSaved;
      }
      break;
    case kSelectPlots:
      for (auto& plot : PlotsState.PlotList) plot->PrintSelected = plot->PrintSelectedSaved;
      break;
    case kSelectLibraryFiles: break;
    default: Store(list_.Checks()); break;
  }
  return state;
}

}  // namespace voq
