// The setup dialog's model: the proposal for the open document, the dialog's
// fields through an ".MDI" file, and the "Notice!" dialog's file list.
#include "documents/distributable_setup.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "documents/user_libraries.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "session/engine.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// The open document fills page 1 only, and its path with the extension replaced becomes the
// program name. Options are preset on all pages, even those without a file.
TEST(DistributableSetupTest, ProposalForTheOpenDocument) {
  const TDistributableSetup s = ProposedDistributableSetup("/home/u/Boiler.voq");
  EXPECT_EQ(s.ExeName, "/home/u/Boiler.EXE");
  EXPECT_EQ(s.Pages[1].FileName, "/home/u/Boiler.voq");
  EXPECT_EQ(s.Pages[1].MenuText, "Boiler");
  EXPECT_TRUE(s.Pages[1].HelpFile.empty());
  EXPECT_TRUE(s.Pages[2].FileName.empty());
  EXPECT_EQ(s.SplashLines[1], "This is a special purpose version of VOQ");
  // Searching backwards from position 0 tests for a prefix, so the text may go on after this
  // sentence.
  EXPECT_EQ(s.StartupText.rfind("Place your startup message here using up to 1024 characters.", 0), 0u);
  EXPECT_TRUE(s.Pages[5].Options[kOptEquationsVisible]);
  EXPECT_FALSE(s.Pages[5].Options[kOptMaximizeWindows]);
  // A name without folder or extension.
  EXPECT_EQ(ProposedDistributableSetup("Untitled").ExeName, "Untitled.EXE");
}

// Sends a setup through the record and the file and back again. Names and texts must return
// exactly as typed, because trimming and relative help names belong to the build.
TEST(DistributableSetupTest, MdiFileRestoresEveryField) {
  TDistributableSetup s = ProposedDistributableSetup("/m/A.VOQ");
  s.ShowMessage = true;
  s.ForceUS = true;
  s.SplashLines[3] = "third";
  for (int p = 1; p <= 5; ++p) {
    s.Pages[p].FileName = "/m/F" + std::to_string(p) + ".VOQ";
    s.Pages[p].HelpFile = "X:\\h" + std::to_string(p) + ".htm";  // as typed, not made relative
    s.Pages[p].MenuText = " M" + std::to_string(p);
    // Gives the pages differing patterns: page 1 has options 3, 6 and 9 on, page 3 has all nine.
    for (int j = 1; j <= 9; ++j) s.Pages[p].Options[j] = (j * p) % 3 == 0;
  }
  // The process number in the name keeps test runs at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("voq_setup_test_" + std::to_string(::getpid()) + ".MDI");
  ASSERT_EQ(WriteMdiFile(file.string(), s.ExeName, MdiInfoFromSetup(s)), 0);
  std::string name;
  TDistributableInfo info;
  ASSERT_EQ(ReadMdiFile(file.string(), name, info), 0);
  fs::remove(file);
  const TDistributableSetup back = SetupFromMdiInfo(info, name);
  EXPECT_EQ(back.ExeName, s.ExeName);
  EXPECT_EQ(back.ShowMessage, s.ShowMessage);
  EXPECT_EQ(back.StartupText, s.StartupText);
  EXPECT_EQ(back.ForceUS, s.ForceUS);
  EXPECT_EQ(back.SplashLines, s.SplashLines);
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(back.Pages[p].FileName, s.Pages[p].FileName);
    EXPECT_EQ(back.Pages[p].HelpFile, s.Pages[p].HelpFile);
    EXPECT_EQ(back.Pages[p].MenuText, s.Pages[p].MenuText);
    EXPECT_EQ(back.Pages[p].Options, s.Pages[p].Options) << p;
  }
}

// The option byte is set for all three versions, but in a version 1 record it is ignored. The
// maximise option is the control: it is honoured in each version.
TEST(DistributableSetupTest, OptionNineOnlyFromVersionTwo) {
  TDistributableInfo info;
  info.FileOptions[kOptFitDiagramToScreen][1] = 1;
  info.FileOptions[kOptMaximizeWindows][1] = 1;
  for (int16_t version : {1, 2, 3}) {
    info.Version = version;
    const TDistributableSetup s = SetupFromMdiInfo(info, "p");
    EXPECT_EQ(s.Pages[1].Options[kOptFitDiagramToScreen], version >= 2) << version;
    EXPECT_TRUE(s.Pages[1].Options[kOptMaximizeWindows]);
  }
}

TEST(DistributableSetupTest, NoticeListsLibrariesOnceThenFluidFiles) {
  // Starts from a freshly reset engine, since the list is built from shared library and catalogue
  // state.
  ResetEngineState();
  // In the second entry a character with code 1 separates the library from its help file, and only
  // the library may be listed. The first entry is repeated to show that duplicates are dropped.
  DocumentsState.LibraryFileList = {"/lib/A.LIB", std::string("/lib/B.LIB\1") + "/lib/B.htm", "/lib/A.LIB"};
  // The last row is used so that its file comes last in the list. The size test keeps the unsigned
  // subtraction from wrapping on an empty catalogue.
  const size_t row = PropertiesState.SubstanceCatalog.size() > 0 ? PropertiesState.SubstanceCatalog.size() - 1 : 0;
  ASSERT_FALSE(PropertiesState.SubstanceCatalog.empty());
  const std::string saved = PropertiesState.SubstanceCatalog[row].FileName;
  PropertiesState.SubstanceCatalog[row].FileName = "/fluids/X.MHE";
  const std::vector<std::string> files = DistributableNoticeFiles();
  // The shared catalogue is restored before the checks, so a failed assertion cannot leave the
  // changed name behind.
  PropertiesState.SubstanceCatalog[row].FileName = saved;
  DocumentsState.LibraryFileList.clear();
  // At least three, not exactly, because other catalogue rows may add files between the libraries
  // and the last entry.
  ASSERT_GE(files.size(), 3u);
  EXPECT_EQ(files[0], "/lib/A.LIB");
  EXPECT_EQ(files[1], "/lib/B.LIB");
  EXPECT_EQ(files.back(), "/fluids/X.MHE");
}

}  // namespace
}  // namespace voq
