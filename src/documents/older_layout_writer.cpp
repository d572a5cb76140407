#include "documents/older_layout_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "diagram/diagram_items.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "documents/diagram_section.h"
#include "documents/document_bytes.h"
#include "documents/document_file.h"
#include "documents/document_files.h"
#include "documents/document_image.h"
#include "documents/document_sections.h"
#include "documents/documents_state.h"
#include "documents/older_layouts.h"
#include "documents/older_plot_entry.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plots_state.h"
#include "tables/table_model.h"
#include "tables/table_section.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

using namespace docbytes;

constexpr size_t kEntryHead = 75;
constexpr size_t kEntryWindow = 61;
constexpr size_t kEntryTextLength = 73;
constexpr int32_t kPictureMarker = 16;
constexpr int32_t kPictureEntryWindow = -2;

// A picture block's bits begin with the PNG signature: a picture this
// program made, which has no metafile form.
bool IsPngBlock(const std::vector<uint8_t>& block) {
  static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
  return block.size() >= 16 + 4 && std::memcmp(block.data() + 16, kPng, 4) == 0;
}

// --- Plots ----------------------------------------------------------------------

void PutRecordStart(std::vector<uint8_t>& out, const uint8_t* record, size_t n) {
  out.insert(out.end(), record, record + n);
}

void PutValues(std::vector<uint8_t>& out, const std::vector<Extended>& values, size_t n) {
  uint8_t b[10];
  for (size_t k = 0; k < n; ++k) {
    PackExtended(b, k < values.size() ? values[k] : Extended{0});
    out.insert(out.end(), b, b + 10);
  }
}

void PutOldCurve(std::vector<uint8_t>& out, const TPlotLineRecord& curve, const std::vector<Extended>& x,
                 const std::vector<Extended>& y) {
  uint8_t record[kPlotLineRecordSize];
  PackPlotLineRecord(curve, record);
  PutRecordStart(out, record, kOldCurveRecordSize);
  const size_t n = curve.NPoints > 0 ? size_t(curve.NPoints) : 0;
  PutValues(out, x, n);
  PutValues(out, y, n);
}

// Moves a rectangle's top and bottom up by the tab strip.
void Lift(TSmallRect& r) {
  r.Top = int16_t(r.Top - PlotsState.PlotTabStripHeight);
  r.Bottom = int16_t(r.Bottom - PlotsState.PlotTabStripHeight);
}

void PutOldPlotEntry(std::vector<uint8_t>& out, const TPlotRecord& plot) {
  int32_t entries = 0;
  for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next)
    entries += CurveErrorsFollow(*c) ? 2 : 1;
  Put16(out, entries);
  if (entries == 0) return;
  for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next) {
    PutOldCurve(out, *c, c->XValues, c->YValues);
    if (!CurveErrorsFollow(*c)) continue;
    TPlotLineRecord copy = *c;
    copy.Next = nullptr;
    copy.LineType = 0;
    copy.Symbol = 0;
    copy.CurveNumber = int16_t(-c->CurveNumber);
    PutOldCurve(out, copy, c->XErrors, c->YErrors);
  }
  Put16(out, int32_t(plot.TextItems.size()) + 1);
  uint8_t text[kPlotTextRecordSize];
  for (const auto& item : plot.TextItems) {
    TPlotTextRecord lifted = *item;
    Lift(lifted.TextRect);
    PackPlotTextRecord(lifted, text);
    PutRecordStart(out, text, kOldTextRecordSize);
  }
  TPlotTextRecord nameRecord;
  nameRecord.Text = plot.PlotName;
  nameRecord.LegendCurve = kPlotNameLegendCurve;
  nameRecord.ShowVarName = 0;
  nameRecord.ShowVarUnits = 0;
  PackPlotTextRecord(nameRecord, text);
  PutRecordStart(out, text, kOldTextRecordSize);
  Put16(out, int32_t(plot.Objects.size()));
  uint8_t object[kGraphicObjectRecordSize];
  for (const auto& o : plot.Objects) {
    TGraphicObjectRecord lifted = *o;
    Lift(lifted.ObjectRect);
    PackGraphicObjectRecord(lifted, object);
    PutRecordStart(out, object, kOldObjectRecordSize);
    if (o->ObjectKind == kPictureObjectKind) {
      Put32(out, int32_t(o->Picture.size()));
      out.insert(out.end(), o->Picture.begin(), o->Picture.end());
    }
  }
  TPlotAxesRecord axes = plot.Axes;
  Lift(axes.FrameRect);
  uint8_t block[kPlotAxesRecordSize];
  PackPlotAxesRecord(axes, block);
  PutRecordStart(out, block, kOldAxesRecordSize);
}

// --- Window layout --------------------------------------------------------------

// Today's entries 1 to 8, the table windows shrunk by the 20 pixels the
// reader adds, and an entry per plot at the Plot window's place with the
// plot's size (its height without the tab strip and the 10 the reader adds).
void PutOldWindowLayout(std::vector<uint8_t>& out, int32_t plots) {
  std::vector<uint8_t> now;
  WriteWindowLayout(now);
  const int32_t w = Get16(now.data());
  std::vector<std::vector<uint8_t>> entries;
  for (int32_t k = 0; k < w; ++k) {
    const uint8_t* e = now.data() + 2 + size_t(k) * kWindowLayoutEntrySize;
    entries.emplace_back(e, e + kWindowLayoutEntrySize);
  }
  int32_t active = Get16(now.data() + 2 + size_t(w) * kWindowLayoutEntrySize);
  entries.resize(9, std::vector<uint8_t>(kWindowLayoutEntrySize, 0));
  const std::vector<uint8_t> plotWindow = entries[8];
  entries.resize(8);
  for (int32_t table : {4, 6, 8}) {
    uint8_t* e = entries[size_t(table - 1)].data();
    Set16(e + 4, Get16(e + 4) - 20);
    Set16(e + 6, Get16(e + 6) - 20);
  }
  const int32_t current = std::clamp(PlotsState.CurrentPlotNumber, 1, std::max(plots, 1));
  for (int32_t p = 1; p <= plots; ++p) {
    const TPlotRecord& plot = *PlotsState.PlotList[size_t(p - 1)];
    std::vector<uint8_t> e(kWindowLayoutEntrySize, 0);
    const int32_t left = Get16(plotWindow.data());
    const int32_t top = Get16(plotWindow.data() + 2);
    Set16(e.data(), left);
    Set16(e.data() + 2, top);
    Set16(e.data() + 4, left + plot.Axes.WindowWidth);
    Set16(e.data() + 6, top + plot.Axes.WindowHeight - PlotsState.PlotTabStripHeight - 10);
    if (p == current) {
      e[8] = plotWindow[8];
      Set16(e.data() + 13, Get16(plotWindow.data() + 13));
    }
    entries.push_back(std::move(e));
  }
  const int32_t magnitude = active < 0 ? -active : active;
  if (magnitude == 9) {
    const int32_t number = plots > 0 ? 8 + current : 1;
    active = active < 0 ? -number : number;
  } else if (magnitude > 8) {
    active = 1;
  }
  Put16(out, int32_t(entries.size()));
  for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
  Put16(out, active);
}

// --- Diagram --------------------------------------------------------------------

// Today's entry section with every hot-area picture block taken out (the
// entry stays, followed by nothing) and handed to the caller.
bool PutOldDiagramEntries(std::vector<uint8_t>& out, const std::vector<int16_t>* numbers, TOldLayoutImage& image) {
  std::vector<uint8_t> now;
  WriteDiagramEntrySection(now, numbers);
  // The main picture block stays in the section.
  const int32_t marker = Get32(now.data());
  size_t at = 4;
  if (marker == kPictureMarker) at += 12 + size_t(Get32(now.data() + 12));
  at += 2;
  const int32_t count = Get16(now.data() + at - 2);
  out.insert(out.end(), now.begin(), now.begin() + std::ptrdiff_t(at));
  int32_t window = 0;  // the hot area whose entries are being written
  for (int32_t k = 0; k < count; ++k) {
    if (at + kEntryHead > now.size()) return false;
    const uint8_t* head = now.data() + at;
    const int32_t entryWindow = Get16(head + kEntryWindow);
    const size_t length = kEntryHead + size_t(Get16(head + kEntryTextLength)) + 1;
    if (at + length > now.size()) return false;
    if (entryWindow == -1) ++window;
    out.insert(out.end(), head, head + length);
    at += length;
    if (entryWindow != kPictureEntryWindow) continue;
    // The picture block after the entry.
    if (at + 4 > now.size()) return false;
    size_t blockSize = 4;
    if (Get32(now.data() + at) == kPictureMarker) blockSize = 16 + size_t(Get32(now.data() + at + 12));
    if (at + blockSize > now.size()) return false;
    TOldLayoutPicture picture;
    picture.Window = window;
    picture.Block.assign(now.begin() + std::ptrdiff_t(at), now.begin() + std::ptrdiff_t(at + blockSize));
    at += blockSize;
    if (blockSize == 4) continue;  // an entry without a picture
    if (IsPngBlock(picture.Block)) {
      image.LostPictures.push_back(window);
    } else {
      image.Pictures.push_back(std::move(picture));
    }
  }
  out.insert(out.end(), now.begin() + std::ptrdiff_t(at), now.end());
  return true;
}

// 67-byte object records; a group's members are not written (the group's
// own record stays), a picture or formatted text is followed by its stream.
void PutOldObjects(std::vector<uint8_t>& out) {
  Put16(out, int32_t(DiagramState.MainDiagram.ObjectList.size()));
  uint8_t record[kGraphicObjectRecordSize];
  for (const TGraphicObjectRecord& object : DiagramState.MainDiagram.ObjectList) {
    PackGraphicObjectRecord(object, record);
    PutRecordStart(out, record, kOldObjectRecordSize);
    if (object.ObjectKind == kPictureObjectKind) {
      Put32(out, int32_t(object.Picture.size()));
      out.insert(out.end(), object.Picture.begin(), object.Picture.end());
    } else if (object.ObjectKind == kFormattedTextObjectKind) {
      const std::vector<uint8_t> none;
      const std::vector<uint8_t>& stream = object.RichText != nullptr ? object.RichText->Stream : none;
      Put32(out, int32_t(stream.size()));
      out.insert(out.end(), stream.begin(), stream.end());
    }
  }
}

bool WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  TCheckedFileWriter writer(fileName);
  return writer.Open() && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

}  // namespace

TOldLayoutImage WriteOldDocumentImage(const std::string& text, bool purge) {
  TOldLayoutImage image;
  std::vector<uint8_t>& out = image.Bytes;
  const std::string header = DocumentHeaderText(ModelState.Preferences.ComplexMode != 0, kOldLayoutVersion,
                                                CoreState.DecimalSeparator, DocumentsState.PrinterLandscape);
  WriteDocumentStart(header, text, out);
  std::vector<uint8_t> settings;
  WriteSettingsSections(settings);
  // The first 15 bytes of the settings record.
  settings.erase(settings.begin() + std::ptrdiff_t(kOldDocumentSettingsSize),
                 settings.begin() + std::ptrdiff_t(kStoredDocumentSettingsSize));
  out.insert(out.end(), settings.begin(), settings.end());
  std::vector<int16_t> numbers;
  if (purge) numbers = PurgedVariableNumbers();
  const std::vector<int32_t> wideNumbers(numbers.begin(), numbers.end());
  if (ModelState.MainProgramUnit != nullptr) {
    WriteVariableSection(*ModelState.MainProgramUnit, out, purge ? &numbers : nullptr);
  } else {
    Put16(out, 0);
  }
  WriteTableSection(out, TableKindToWindowTag(kParametricTableKind), purge, purge ? &wideNumbers : nullptr);
  if (TTableForm* lookup = TablesState.TableForms[kLookupTableKind].get()) lookup->SwitchToTab(0);
  WriteTableSection(out, TableKindToWindowTag(kLookupTableKind), false);
  WriteTableSection(out, TableKindToWindowTag(kArraysTableKind), false);
  const int32_t plots = std::min<int32_t>(int32_t(PlotsState.PlotList.size()), kOldLayoutMaxPlots);
  Put16(out, plots);
  for (int32_t p = 0; p < plots; ++p) PutOldPlotEntry(out, *PlotsState.PlotList[size_t(p)]);
  WriteMinMaxSection(out);
  PutOldWindowLayout(out, plots);
  if (!PutOldDiagramEntries(out, purge ? &numbers : nullptr, image)) image.Complete = false;
  WriteStringBlock(out);
  PutOldObjects(out);
  WriteProgramUnits(out);
  WriteUncertaintySection(out, purge);
  WriteCustomColors(out);
  return image;
}

std::vector<uint8_t> WriteOldLibraryImage(const std::string& text) {
  std::string mark = "$SB1-";
  if (CoreState.DecimalSeparator != '.') mark += CoreState.DecimalSeparator;
  mark += ModelState.Preferences.ComplexMode != 0 ? 'C' : 'X';
  mark += kOldLayoutVersion;
  mark += '\r';
  std::vector<uint8_t> out(31, 0);
  SetShortString(out.data(), mark, 30);
  Put32(out, int32_t(text.size()) + 1);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  WriteProgramUnits(out);
  return out;
}

std::string OldLayoutPictureFileName(const std::string& documentFile, int32_t window) {
  const size_t slash = documentFile.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : documentFile.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? documentFile : documentFile.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return folder + UpperCaseByLocale(name) + "_" + std::to_string(window) + ".WMF";
}

bool WriteDocumentOldFormat(const std::string& fileName, bool purge) {
  const std::string text = Equations().GetText();
  const bool library = DocumentExtension(fileName) == ".LIB" && ModelState.ProgramUnitList.size() > 1;
  TOldLayoutImage image;
  try {
    if (library) {
      image.Bytes = WriteOldLibraryImage(text);
    } else {
      image = WriteOldDocumentImage(text, purge);
    }
  } catch (const std::bad_alloc&) {
    SetCalcError(kMsgOutOfMemory);
    ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
    return false;
  }
  if (!image.Complete) {
    SetCalcError(kMsgUnexpectedIOError, "100");
    ShowAlert(GetMessageText(kMsgUnexpectedIOError), kAlertErrorOk, true);
    return false;
  }
  if (!WriteBytes(fileName, image.Bytes)) return false;
  for (const TOldLayoutPicture& picture : image.Pictures) {
    if (!WriteBytes(OldLayoutPictureFileName(fileName, picture.Window), picture.Block)) return false;
  }
  if (!image.LostPictures.empty()) {
    std::string windows;
    for (int32_t w : image.LostPictures) windows += (windows.empty() ? "" : ", ") + std::to_string(w);
    const bool one = image.LostPictures.size() == 1;
    ShowAlert(one ? "The picture of Diagram window " + windows +
                        " was made by this version and has no form in the older format: it was not saved."
                  : "The pictures of Diagram windows " + windows +
                        " were made by this version and have no form in the older format: they were not saved.",
              kAlertWarningOk, false);
  }
  return true;
}

}  // namespace voq
