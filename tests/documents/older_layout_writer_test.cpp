// Saving in the 5.182 layout through the files: the hot-area pictures
// beside the document, what the user is told, and the file read back.
#include "documents/older_layout_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/calc_state.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "documents/diagram_section.h"
#include "documents/document_files.h"
#include "documents/document_image.h"
#include "file_bytes.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/document_reset.h"

namespace voq {
namespace older_layout_writer_test {

namespace fs = std::filesystem;

void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(uint32_t(v) >> (8 * k)));
}
// A diagram entry: the 75-byte head (kind at 0, window at 61, text length
// at 73) and the text as a short string.
void Entry(std::vector<uint8_t>& out, uint8_t kind, int32_t window, const std::string& text) {
  std::vector<uint8_t> head(kDiagramEntryHeadSize, 0);
  head[0] = kind;
  head[61] = uint8_t(window);
  head[62] = uint8_t(window >> 8);
  head[73] = uint8_t(text.size());
  out.insert(out.end(), head.begin(), head.end());
  out.push_back(uint8_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}
// The diagram's entries: no main picture, the three fixed buttons, and two
// hot areas, each with a picture of its own (picture block: int32 16,
// mapping mode, extents, a spare word, int32 S and S bytes).
std::vector<uint8_t> DiagramWithPictures(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
  std::vector<uint8_t> out;
  Put32(out, 0);
  Put16(out, 7);
  Entry(out, 3, 0, "Calculate");
  Entry(out, 5, 0, "Save");
  Entry(out, 8, 0, "Load");
  for (const auto* bits : {&first, &second}) {
    Entry(out, 0, -1, "Detail");
    Entry(out, 0, -2, "picture");
    Put32(out, 16);
    for (int k = 0; k < 4; ++k) Put16(out, 8 + k);
    Put32(out, int32_t(bits->size()));
    out.insert(out.end(), bits->begin(), bits->end());
  }
  return out;
}

class OlderLayoutWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("voq_oldlayout_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPlatform(&platform);
    SetEquationsEditor(&editor);
  }
  void TearDown() override {
    SetPlatform(nullptr);
    SetEquationsEditor(nullptr);
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void LoadDiagram(const std::vector<uint8_t>& entries) {
    size_t pos = 0;
    ASSERT_TRUE(ReadDiagramEntrySection(entries.data(), entries.size(), pos));
  }

  fs::path dir;
  ScriptedPlatform platform;
  InMemoryEquationsEditor editor;
};

TEST(OldLayoutPictureFileNameTest, IsTheUpperCasedNameAndTheWindowBesideTheDocument) {
  struct Case {
    const char* document;
    int32_t window;
    const char* expected;
  };
  const Case cases[] = {
      {"/home/a/Boiler.voq", 2, "/home/a/BOILER_2.WMF"},
      {"cycle.v2.VOQ", 11, "CYCLE.V2_11.WMF"},
      {"/x/noext", 1, "/x/NOEXT_1.WMF"},
  };
  for (const Case& c : cases) EXPECT_EQ(OldLayoutPictureFileName(c.document, c.window), c.expected) << c.document;
}

// A metafile picture goes to its file, byte for byte as its block; a PNG
// picture of this program has no metafile form: no file, and the user is
// told which window lost it. The file reads back as 5.182 with the picture
// taken from its file.
TEST_F(OlderLayoutWriterTest, HotAreaPicturesGoBesideTheDocument) {
  const std::vector<uint8_t> metafile = {1, 0, 9, 0, 0, 3};
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  LoadDiagram(DiagramWithPictures(metafile, png));
  editor.SetText("a = 1");
  ASSERT_TRUE(bool(DocumentFormatHooks().WriteDocumentOldFormat));
  ASSERT_TRUE(SaveDocumentFile(Path("Plant.voq"), true, false, false));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text,
            "The picture of Diagram window 2 was made by this version and has no form in the older format: "
            "it was not saved.");
  EXPECT_FALSE(fs::exists(Path("PLANT_2.WMF")));
  const std::vector<uint8_t> expected = {16, 0, 0, 0, 8, 0, 9, 0, 10, 0, 11, 0, 6, 0, 0, 0, 1, 0, 9, 0, 0, 3};
  const std::string stored = testing::ReadFileBytes(Path("PLANT_1.WMF"));
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), expected);
  const std::string document = testing::ReadFileBytes(Path("Plant.voq"));
  EXPECT_EQ(document.substr(0, 7), std::string("\x06X5.182", 7));

  ResetDocument();
  platform.alerts.clear();
  ASSERT_TRUE(ReadDocumentFile(Path("Plant.voq"), false));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(editor.GetText(), "a = 1");
  ASSERT_EQ(DiagramState.MainDiagram.HotAreaList.size(), 2u);
  const TDiagramKeptEntry& first = DiagramState.MainDiagram.HotAreaList[0].Stored.at(0);
  EXPECT_EQ(std::vector<uint8_t>(first.end() - std::ptrdiff_t(expected.size()), first.end()), expected);
  // The second window's picture was lost: the entry holds none.
  const TDiagramKeptEntry& second = DiagramState.MainDiagram.HotAreaList[1].Stored.at(0);
  EXPECT_EQ(std::vector<uint8_t>(second.end() - 4, second.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// Cut at every 61st byte, a 5.182 file reports an error and never crashes.
TEST_F(OlderLayoutWriterTest, TruncatedOlderFilesReportAnError) {
  LoadDiagram(DiagramWithPictures({1, 2, 3}, {4, 5, 6}));
  const TOldLayoutImage image = WriteOldDocumentImage("a = 1\r\nb = a", false);
  for (size_t n = 0; n < image.Bytes.size(); n += 61) {
    ResetDocument();
    ClearCalcError();
    const TDocumentReadResult r = ReadDocumentImage(image.Bytes.data(), n);
    EXPECT_TRUE(!r.Read || r.FailedSection != 0) << n;
    EXPECT_NE(CoreState.CalcErrorCode, 0) << n;
  }
}

}  // namespace older_layout_writer_test
}  // namespace voq
