#include "documents/distributable_setup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/text_utils.h"
#include "documents/user_libraries.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "tables/table_section.h"
#include "tables/tables_state.h"

namespace voq {

TDistributableSetup ProposedDistributableSetup(const std::string& documentFullName) {
  TDistributableSetup setup;
  const std::filesystem::path doc(documentFullName);
  std::string folder = doc.parent_path().string();
  if (!folder.empty()) folder += '/';
  setup.ExeName = folder + doc.stem().string() + ".EXE";
  setup.SplashLines = {"", "This is a special purpose version of VOQ",
                       "that has been developed to run specific problems.",
                       "This program may be freely distributed."};
  setup.StartupText = kDefaultStartupMessage;
  for (int p = 1; p <= kDistributablePages; ++p) setup.Pages[p].Options = DefaultDistributableOptions();
  setup.Pages[1].FileName = documentFullName;
  std::string menu = doc.filename().string();
  std::string upper = UpperCaseByLocale(menu);
  const size_t cut = upper.find(".VOQ");
  if (cut != std::string::npos) menu.erase(cut, 4);
  setup.Pages[1].MenuText = documentFullName.empty() ? std::string() : menu;
  return setup;
}

std::vector<std::string> DistributableNoticeFiles() {
  std::vector<std::string> files;
  for (const std::string& entry : DocumentsState.LibraryFileList) {
    // An entry may carry its help file after the character 1.
    const std::string path = entry.substr(0, entry.find('\1'));
    if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
  }
  for (const TExternalFunctionRecord* f = ModelState.ExternalFunctionList; f != nullptr; f = f->Next)
    files.push_back(f->FilePath);
  for (const TExternalProcedureRecord* p = ModelState.ExternalProcedureList; p != nullptr; p = p->Next)
    files.push_back(p->FilePath);
  for (const auto& lookup : TablesState.LookupFileList)
    if (lookup) files.push_back(lookup->FileName);
  for (const TFluidCatalogRecord& fluid : PropertiesState.SubstanceCatalog)
    if (!fluid.FileName.empty()) files.push_back(fluid.FileName);
  return files;
}

TDistributableInfo MdiInfoFromSetup(const TDistributableSetup& setup) {
  TDistributableInfo info;
  info.ShowMessageFlag = setup.ShowMessage ? 1 : 0;
  info.StartupText = setup.StartupText.substr(0, kStartupTextLimit);
  info.ForceUSSettings = setup.ForceUS ? 1 : 0;
  for (size_t k = 1; k <= 3; ++k) info.SplashLines[k] = setup.SplashLines[k];
  for (int n = 1; n <= kDistributablePages; ++n) {
    const TDistributablePage& p = setup.Pages[static_cast<size_t>(n)];
    info.FileNames[n] = p.FileName;
    info.HelpFiles[n] = p.HelpFile;
    info.MenuTexts[n] = p.MenuText;
    for (int j = 1; j <= kDistributableOptions; ++j) info.FileOptions[j][n] = p.Options[j] ? 1 : 0;
  }
  return info;
}

TDistributableSetup SetupFromMdiInfo(const TDistributableInfo& info, const std::string& programName) {
  TDistributableSetup setup;
  setup.ExeName = programName;
  setup.ShowMessage = info.ShowMessageFlag != 0;
  setup.StartupText = info.StartupText;
  setup.ForceUS = info.ForceUSSettings != 0;
  for (size_t k = 1; k <= 3; ++k) setup.SplashLines[k] = info.SplashLines[k];
  for (int n = 1; n <= kDistributablePages; ++n) {
    TDistributablePage& p = setup.Pages[static_cast<size_t>(n)];
    p.FileName = info.FileNames[n];
    p.HelpFile = info.HelpFiles[n];
    p.MenuText = info.MenuTexts[n];
    for (int j = 1; j <= kDistributableOptions; ++j)
      p.Options[j] = info.FileOptions[j][n] != 0 && (j != kOptFitDiagramToScreen || info.Version >= 2);
  }
  return setup;
}

}  // namespace voq
