/*
 * Builds a distributable program by appending to a copy of the program file a unit table, the
 * model files, the defaults and, last, a record of where those parts begin. Reading goes the other
 * way: a marker in the last four bytes identifies such a file, the record before it is unpacked,
 * and its positions are checked against the file size. The same record layout, without the marker,
 * serves the setup files written and read by the Mdi functions, which also accept an older layout.
 * RecognizeDistributableProgram puts a record that was read into the shared documents, units and
 * core state, and ForgetDistributableProgram resets the same state. Errors go out both as a
 * returned code and through CoreState.
 */
#include "documents/distributable_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "documents/defaults_file.h"
#include "documents/document_bytes.h"
#include "documents/documents_state.h"
#include "units/unit_table.h"
#include "units/units_state.h"

namespace voq {

using docbytes::Get16;
using docbytes::Get32;
using docbytes::GetShortString;
using docbytes::Set16;
using docbytes::Set32;
using docbytes::SetShortString;

namespace {

// Offsets of the current record.
constexpr size_t kOffFlag = 2;
// The text field: 1024 bytes.
constexpr size_t kOffText = 3;
// The offsets are file format: fields follow one another without padding, so a changed width moves
// all that come after it. With six slots the names take 6 * 256 = 1536 bytes, which puts the menu
// texts at 1041 + 1536 = 2577.
constexpr size_t kOffProgramSize = 1027;
constexpr size_t kOffUnitTablePos = 1031;
constexpr size_t kOffDefaultsPos = 1035;
constexpr size_t kOffFileCount = 1039;
constexpr size_t kOffFileNames = 1041;
constexpr size_t kOffMenuTexts = 2577;
constexpr size_t kOffPositions = 4113;
constexpr size_t kOffHelpFiles = 4137;
constexpr size_t kOffOptions = 5673;
constexpr size_t kOffReserved13 = 5727;
constexpr size_t kOffSplash = 5805;
constexpr size_t kOffReserved16 = 6573;
constexpr size_t kOffReserved32 = 6621;
constexpr size_t kOffReserved6717 = 6717;
constexpr size_t kOffForceUS = 6718;
constexpr size_t kOffReserved6719 = 6719;
// One byte more than the longest text the short string calls are given, 255, because the length is
// stored in front of the characters.
constexpr size_t kShortField = 256;

// Offsets of the older 3342-byte record.
constexpr size_t kOldFileNames = 1041;
// The older record has narrower text fields, so offsets agree only up to 1040. Six names of 81
// bytes take 486, which puts the menu texts at 1041 + 486 = 1527 instead of 2577.
constexpr size_t kOldNameField = 81;
constexpr size_t kOldMenuTexts = 1527;
constexpr size_t kOldMenuField = 129;
constexpr size_t kOldPositions = 2301;
constexpr size_t kOldHelpFiles = 2325;
constexpr size_t kOldOptions = 2811;
constexpr size_t kOldReserved13 = 2865;
constexpr size_t kOldSplash = 2943;
constexpr size_t kOldReserved16 = 3186;
// From here the older record holds the same last fields as the current one has from 6717: one
// reserved byte, the US settings flag, then the remaining reserved bytes.
constexpr size_t kOldTailBytes = 3330;

// Stops at the first zero or after n bytes, so a field filled to its end without a zero is still
// read within bounds.
std::string GetZeroTerminated(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

// The fields both layouts store at the same offsets (0..1040).
void UnpackHead(const uint8_t* b, TDistributableInfo& info) {
  info.Version = Get16(b);
  info.ShowMessageFlag = b[kOffFlag];
  info.StartupText = GetZeroTerminated(b + kOffText, kStartupTextLimit);
  info.ProgramSize = Get32(b + kOffProgramSize);
  info.UnitTablePos = Get32(b + kOffUnitTablePos);
  info.DefaultsPos = Get32(b + kOffDefaultsPos);
  info.FileCount = Get16(b + kOffFileCount);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Accepts both separators whatever the platform, since stored names may come from Windows paths. A
// path that ends in a separator gives an empty name.
std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool WriteBytes(std::ostream& out, const std::vector<uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A position in the output as a record field; the record keeps 32 bits.
bool Position32(std::ostream& out, int32_t& field) {
  // On a stream that has already failed tellp gives -1, so this refuses earlier write errors as
  // well as outputs beyond 2 GB. The field is left unchanged on failure.
  const std::streamoff at = out.tellp();
  if (at < 0 || at > INT32_MAX) return false;
  field = static_cast<int32_t>(at);
  return true;
}

}  // namespace

// The buffer starts out zeroed, so texts shorter than their fields end in zeros and repeated
// builds give the same bytes. Any field added here needs its counterpart in
// UnpackDistributableInfo at the same offset.
std::vector<uint8_t> PackDistributableInfo(const TDistributableInfo& info) {
  std::vector<uint8_t> b(kDistributableInfoSize, 0);
  Set16(b.data(), info.Version);
  b[kOffFlag] = info.ShowMessageFlag;
  // The message keeps its terminating zero inside the 1024-byte field.
  const size_t textLen = std::min(info.StartupText.size(), kStartupTextLimit);
  std::memcpy(b.data() + kOffText, info.StartupText.data(), textLen);
  Set32(b.data() + kOffProgramSize, info.ProgramSize);
  Set32(b.data() + kOffUnitTablePos, info.UnitTablePos);
  Set32(b.data() + kOffDefaultsPos, info.DefaultsPos);
  Set16(b.data() + kOffFileCount, info.FileCount);
  for (int n = 1; n <= kDistributableSlots; ++n) {
    // Slots count from 1 in the structure but from 0 in the record.
    const size_t k = static_cast<size_t>(n - 1);
    SetShortString(b.data() + kOffFileNames + kShortField * k, info.FileNames[n], kShortField - 1);
    SetShortString(b.data() + kOffMenuTexts + kShortField * k, info.MenuTexts[n], kShortField - 1);
    Set32(b.data() + kOffPositions + 4 * k, info.FilePositions[n]);
    SetShortString(b.data() + kOffHelpFiles + kShortField * k, info.HelpFiles[n], kShortField - 1);
    // Options are stored option by option, with six slot bytes for each, not slot by slot. Option
    // 2 of slot 3 lies at 5673 + 6 * 1 + 2 = 5681.
    for (int j = 1; j <= kDistributableOptions; ++j)
      b[kOffOptions + 6 * static_cast<size_t>(j - 1) + k] = info.FileOptions[j][n];
    std::memcpy(b.data() + kOffReserved13 + 13 * k, info.Reserved13[n].data(), 13);
    for (size_t i = 0; i < 4; ++i) {
      Set16(b.data() + kOffReserved16 + 8 * k + 2 * i, info.Reserved16[n][i]);
      Set32(b.data() + kOffReserved32 + 16 * k + 4 * i, info.Reserved32[n][i]);
    }
  }
  for (size_t k = 1; k <= 3; ++k)
    SetShortString(b.data() + kOffSplash + kShortField * (k - 1), info.SplashLines[k], kShortField - 1);
  b[kOffReserved6717] = info.Reserved6717;
  b[kOffForceUS] = info.ForceUSSettings;
  std::memcpy(b.data() + kOffReserved6719, info.Reserved6719.data(), info.Reserved6719.size());
  return b;
}

// A null or short buffer is refused before info is touched. Otherwise info is reset first, so
// nothing of its earlier content survives. The values themselves are not checked here;
// ReadDistributableInfo does that for positions and the count.
bool UnpackDistributableInfo(const uint8_t* b, size_t size, TDistributableInfo& info) {
  if (b == nullptr || size < kDistributableInfoSize) return false;
  info = TDistributableInfo{};
  UnpackHead(b, info);
  for (int n = 1; n <= kDistributableSlots; ++n) {
    const size_t k = static_cast<size_t>(n - 1);
    info.FileNames[n] = GetShortString(b + kOffFileNames + kShortField * k, kShortField - 1);
    info.MenuTexts[n] = GetShortString(b + kOffMenuTexts + kShortField * k, kShortField - 1);
    info.FilePositions[n] = Get32(b + kOffPositions + 4 * k);
    info.HelpFiles[n] = GetShortString(b + kOffHelpFiles + kShortField * k, kShortField - 1);
    for (int j = 1; j <= kDistributableOptions; ++j)
      info.FileOptions[j][n] = b[kOffOptions + 6 * static_cast<size_t>(j - 1) + k];
    std::memcpy(info.Reserved13[n].data(), b + kOffReserved13 + 13 * k, 13);
    for (size_t i = 0; i < 4; ++i) {
      info.Reserved16[n][i] = Get16(b + kOffReserved16 + 8 * k + 2 * i);
      info.Reserved32[n][i] = Get32(b + kOffReserved32 + 16 * k + 4 * i);
    }
  }
  for (size_t k = 1; k <= 3; ++k)
    info.SplashLines[k] = GetShortString(b + kOffSplash + kShortField * (k - 1), kShortField - 1);
  info.Reserved6717 = b[kOffReserved6717];
  info.ForceUSSettings = b[kOffForceUS];
  std::memcpy(info.Reserved6719.data(), b + kOffReserved6719, info.Reserved6719.size());
  return true;
}

// Brings the 3342-byte record into the same structure, so callers need not know which layout was
// read. The Version stays as stored, and a null or short buffer leaves info unchanged.
bool UnpackOldDistributableInfo(const uint8_t* b, size_t size, TDistributableInfo& info) {
  if (b == nullptr || size < kOldDistributableInfoSize) return false;
  info = TDistributableInfo{};
  UnpackHead(b, info);
  for (int n = 1; n <= kDistributableSlots; ++n) {
    const size_t k = static_cast<size_t>(n - 1);
    info.FileNames[n] = GetShortString(b + kOldFileNames + kOldNameField * k, kOldNameField - 1);
    info.MenuTexts[n] = GetShortString(b + kOldMenuTexts + kOldMenuField * k, kOldMenuField - 1);
    info.FilePositions[n] = Get32(b + kOldPositions + 4 * k);
    info.HelpFiles[n] = GetShortString(b + kOldHelpFiles + kOldNameField * k, kOldNameField - 1);
    for (int j = 1; j <= kDistributableOptions; ++j)
      info.FileOptions[j][n] = b[kOldOptions + 6 * static_cast<size_t>(j - 1) + k];
    std::memcpy(info.Reserved13[n].data(), b + kOldReserved13 + 13 * k, 13);
    for (size_t i = 0; i < 4; ++i) {
      info.Reserved16[n][i] = Get16(b + kOldReserved16 + 8 * k + 2 * i);
      info.Reserved32[n][i] = info.Reserved16[n][i];
    }
  }
  for (size_t k = 1; k <= 3; ++k)
    info.SplashLines[k] = GetShortString(b + kOldSplash + kOldNameField * (k - 1), kOldNameField - 1);
  info.Reserved6717 = b[kOldTailBytes];
  info.ForceUSSettings = b[kOldTailBytes + 1];
  std::memcpy(info.Reserved6719.data(), b + kOldTailBytes + 2, info.Reserved6719.size());
  return true;
}

// Turns a help file name into the stored form, where a leading ".." stands for the program's own
// directory; DistributableHelpPath resolves it. A rooted path loses its drive and first folder:
// "C:\Calc\help\a.hlp" becomes "..\help\a.hlp". A plain "a.hlp" becomes "..\a.hlp". An empty name
// stays empty, meaning no help file.
std::string RelativeHelpFileName(const std::string& text, bool fromBrowse) {
  std::string s = TrimSpace(text);
  if (s.empty()) return s;
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') s.erase(0, 2);
  if (!s.empty() && IsSeparator(s[0])) {
    const char separator = s[0];
    s.erase(0, 1);
    // Searching starts after the leading separator has been removed, so this finds the end of the
    // first folder. The separator found is kept, to follow the "..".
    const size_t next = s.find_first_of("\\/");
    // A name straight under the root has no first folder to replace: it is
    // taken as lying in the program's directory.
    if (next == std::string::npos) return std::string("..") + separator + s;
    return ".." + s.substr(next);
  }
  // A typed name that already contains a step upward is kept as it is. One from browsing gets the
  // prefix regardless: "..\a.hlp" becomes "..\..\a.hlp".
  const bool relative = s.find("..\\") != std::string::npos || s.find("../") != std::string::npos;
  if (fromBrowse || !relative) s = "..\\" + s;
  return s;
}

// Adds ".EXE" to a name without an extension, changing the caller's string. An existing extension
// must be ".EXE" in upper or lower case and is left as typed; any other gives error 420.
int32_t CheckDistributableExeName(std::string& name) {
  // Only the last path part is searched for a dot, so "v1.2\Calc" counts as having no extension
  // and becomes "v1.2\Calc.EXE".
  const std::string base = BaseName(name);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) {
    name += ".EXE";
    return 0;
  }
  std::string ext = UpperCaseByLocale(base.substr(dot));
  if (ext == ".EXE") return 0;
  SetCalcError(420);
  return 420;
}

// Options are numbered from 1, so element 0 is unused. Those not set here stay false through the
// value initialization.
std::array<bool, 10> DefaultDistributableOptions() {
  std::array<bool, 10> o{};
  o[kOptEquationsVisible] = true;
  o[kOptEquationsReadOnly] = true;
  o[kOptFormattedVisible] = true;
  return o;
}

// Appends one model file and records in slot n its position and its name without the path. An
// unreadable source gives error 374 with the name, a failed output 101. Slot n must be a valid
// slot; it is not checked here.
bool CopyModelFile(int n, const std::string& fileName, std::ostream& out, TDistributableInfo& info) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    SetCalcError(374, fileName);
    return false;
  }
  // The position must be taken before the copy, because it marks where the model's first byte will
  // lie.
  if (!Position32(out, info.FilePositions[n])) {
    SetCalcError(101);
    return false;
  }
  info.FileNames[n] = BaseName(fileName);
  out << in.rdbuf();
  // Inserting a stream buffer that yields no characters sets the failbit of the output, so an
  // empty model file also ends in error 101.
  if (!out || in.bad()) {
    SetCalcError(101);
    return false;
  }
  return true;
}

// Returns nothing; failure shows in the state of the stream, which the caller must test
// afterwards. A position that does not fit the record therefore sets badbit explicitly.
void WriteUnitTable(std::ostream& out, TDistributableInfo& info) {
  if (!Position32(out, info.UnitTablePos)) {
    out.setstate(std::ios::badbit);
    return;
  }
  WriteBytes(out, PackUnitBlock());
}

namespace {

// The build's body; the caller puts the output in place only when it succeeds.
int32_t WriteDistributable(const TDistributableSetup& setup, const std::string& programFile, std::ostream& out,
                           TDistributableInfo& info) {
  std::ifstream program(programFile, std::ios::binary);
  std::error_code ec;
  const auto programSize = std::filesystem::file_size(programFile, ec);
  // Sizes and positions in the record are signed 32-bit values, so a larger program is refused
  // before anything is copied.
  if (!program || ec || programSize > static_cast<uintmax_t>(INT32_MAX)) {
    SetMessageArg(1, ec ? ec.message() : "cannot open");
    SetMessageArg(2, programFile);
    CoreState.CalcErrorCode = 355;
    return 355;
  }
  // The whole program file: an executable's size need not be a multiple of
  // any block size, and a cut-off tail would corrupt the copy.
  out << program.rdbuf();
  // The output starts empty, so its position after the copy equals the number of bytes written.
  // The comparison catches a copy that stopped early without an error on the stream.
  if (!out || static_cast<uintmax_t>(out.tellp()) != programSize) {
    SetCalcError(101);
    return 101;
  }

  // From here info is filled step by step, so after a failed build it may hold a partial record.
  info = TDistributableInfo{};
  info.Version = kDistributableInfoVersion;
  info.ShowMessageFlag = setup.ShowMessage ? 1 : 0;
  info.StartupText = setup.StartupText.substr(0, kStartupTextLimit);
  info.ProgramSize = static_cast<int32_t>(programSize);
  info.ForceUSSettings = setup.ForceUS ? 1 : 0;
  for (size_t k = 1; k <= 3; ++k) info.SplashLines[k] = setup.SplashLines[k];

  WriteUnitTable(out, info);
  if (!out) {
    SetCalcError(101);
    return 101;
  }
  info.FileCount = 0;
  for (int page = 1; page <= kDistributablePages; ++page) {
    const TDistributablePage& p = setup.Pages[static_cast<size_t>(page)];
    const std::string fileName = TrimSpace(p.FileName);
    // Blank pages take no slot, so the stored models are numbered without gaps: with pages 1 and 3
    // filled, page 3 becomes model 2. A page number must not be used as a model number.
    if (fileName.empty()) continue;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
      SetCalcError(374, fileName);
      return 374;
    }
    const int n = ++info.FileCount;
    info.HelpFiles[n] = RelativeHelpFileName(p.HelpFile);
    info.MenuTexts[n] = TrimLeftBlanks(p.MenuText);
    // CopyModelFile has already set the error, so its code is passed on rather than replaced.
    if (!CopyModelFile(n, fileName, out, info)) return CoreState.CalcErrorCode;
    for (int j = 1; j <= kDistributableOptions; ++j) info.FileOptions[j][n] = p.Options[j] ? 1 : 0;
  }
  // The position is taken first and the defaults are written only if it fits; the order of the two
  // conditions matters.
  if (!Position32(out, info.DefaultsPos) || !SaveDefaultsFile(true, out)) {
    SetCalcError(101);
    return 101;
  }
  // The record is packed only now because it holds the positions of all the parts written before
  // it.
  std::vector<uint8_t> tail = PackDistributableInfo(info);
  // Makes room behind the record for the marker. ReadDistributableInfo finds the marker in the
  // last four bytes and counts back from the file's end to the record, so nothing may be written
  // after this tail.
  tail.resize(kDistributableTailSize);
  Set32(tail.data() + kDistributableInfoSize, kDistributableTrailer);
  if (!WriteBytes(out, tail)) {
    SetCalcError(101);
    return 101;
  }
  return 0;
}

// A file that could not be written: the alert's text, naming the file, is
// prepared in MessageText (error 100).
int32_t WriteFailure(const TReplacingOutput& out) {
  // A stream can fail without a result code of its own; a general I/O error is named then.
  const int32_t code = out.Result() != 0 ? out.Result() : kMsgUnexpectedIOError;
  CoreState.MessageText = FileWriteErrorText(out.FileName(), code);
  CoreState.CalcErrorCode = kMsgPreparedText;
  return kMsgPreparedText;
}

}  // namespace

// Returns 0 on success. An unreadable program (355) or a missing model (374) keeps its own
// message, while a failed output comes back as kMsgPreparedText with the text in MessageText.
int32_t BuildDistributableProgram(const TDistributableSetup& setup, const std::string& programFile,
                                  TDistributableInfo& info) {
  ClearCalcError();
  // The program is written beside the target and put in place only when
  // complete: a failed build keeps the program built before.
  TReplacingOutput out(setup.ExeName);
  if (!out) return WriteFailure(out);
  const int32_t result = WriteDistributable(setup, programFile, out, info);
  // Code 101 is used inside the build for a failed output. It is not returned as such but turned
  // into the message that names the target file.
  if (result != 0 && result != 101) return result;
  if (result == 101 || !out.Commit()) return WriteFailure(out);
  std::error_code ec;
  using std::filesystem::perms;
  // Gives the result mode 0755, because a newly written file need not be executable. A failure
  // here is ignored: the program is complete, and some file systems keep no such permissions.
  std::filesystem::permissions(setup.ExeName,
                               perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                   perms::others_exec,
                               ec);
  return 0;
}

// Tells an ordinary program from a damaged one: kNotDistributable comes back without a message,
// while 355 carries the reason and the file name. After "damaged record" info already holds the
// values that were refused, so callers must use it only when the result is 0.
int32_t ReadDistributableInfo(const std::string& programFile, TDistributableInfo& info) {
  std::ifstream in(programFile, std::ios::binary);
  auto fail = [&](const std::string& why) {
    SetMessageArg(1, why);
    SetMessageArg(2, programFile);
    CoreState.CalcErrorCode = 355;
    return 355;
  };
  if (!in) return fail("cannot open");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Too short to hold the marker; a failed size query, which gives -1, ends here too.
  if (size < 4) return kNotDistributable;
  uint8_t trailer[4];
  in.seekg(size - 4);
  if (!in.read(reinterpret_cast<char*>(trailer), 4)) return fail("read error");
  // The marker is tested before the length, so a short file without it is an ordinary program, and
  // one with it is reported as damaged.
  if (Get32(trailer) != kDistributableTrailer) return kNotDistributable;
  if (size < static_cast<std::streamoff>(kDistributableTailSize)) return fail("file too short");
  std::vector<uint8_t> record(kDistributableInfoSize);
  in.seekg(size - static_cast<std::streamoff>(kDistributableTailSize));
  if (!in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size())))
    return fail("read error");
  UnpackDistributableInfo(record.data(), record.size(), info);
  // Positions and counts come from the file: keep them inside it.
  const std::streamoff recordAt = size - static_cast<std::streamoff>(kDistributableTailSize);
  // Position 0 and the start of the record itself are both accepted, so a position inside the
  // record or the marker is refused.
  auto inside = [&](int32_t pos) { return pos >= 0 && pos <= recordAt; };
  if (info.FileCount < 0 || info.FileCount > kDistributableSlots || !inside(info.UnitTablePos) ||
      !inside(info.DefaultsPos))
    return fail("damaged record");
  // Only the slots in use are checked. Positions past FileCount may hold anything, which is why
  // DistributableModelPosition refuses those numbers.
  for (int n = 1; n <= info.FileCount; ++n)
    if (!inside(info.FilePositions[n])) return fail("damaged record");
  return 0;
}

// Returns 0 when there is no model n. That cannot be mistaken for a model in a built file, since
// the program's own bytes come first. The cast relies on the position not being negative, as
// ReadDistributableInfo has checked.
size_t DistributableModelPosition(const TDistributableInfo& info, int n) {
  if (n < 1 || n > info.FileCount || n > kDistributableSlots) return 0;
  return static_cast<size_t>(info.FilePositions[n]);
}

// Stores a setup as a name field of kMdiNameSize bytes followed by the record, with no marker.
int32_t WriteMdiFile(const std::string& path, const std::string& programName, const TDistributableInfo& info) {
  // Works on a copy, so the caller keeps its program size and positions, which mean nothing in a
  // setup file. The count is set to the number of pages, whatever the caller's record says.
  TDistributableInfo stored = info;
  stored.Version = kDistributableInfoVersion;
  stored.ProgramSize = 0;
  stored.FileCount = kDistributablePages;
  stored.FilePositions.fill(0);
  std::vector<uint8_t> bytes(kMdiNameSize, 0);
  SetShortString(bytes.data(), programName, kMdiNameSize - 1);
  const std::vector<uint8_t> record = PackDistributableInfo(stored);
  bytes.insert(bytes.end(), record.begin(), record.end());
  TReplacingOutput out(path);
  if (!out || !WriteBytes(out, bytes) || !out.Commit()) return WriteFailure(out);
  return 0;
}

// The program name and info are changed only on success; an unreadable or short file leaves both
// as they were.
int32_t ReadMdiFile(const std::string& path, std::string& programName, TDistributableInfo& info) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetCalcError(374, path);
    return 374;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto damaged = [&] {
    SetMessageArg(1, "file too short");
    SetMessageArg(2, path);
    CoreState.CalcErrorCode = 355;
    return 355;
  };
  // Two bytes beyond the name are enough to read the version. The unpacking functions then check
  // the full length of the layout it selects.
  if (bytes.size() < kMdiNameSize + 2) return damaged();
  const uint8_t* record = bytes.data() + kMdiNameSize;
  const size_t size = bytes.size() - kMdiNameSize;
  const int16_t version = Get16(record);
  // Versions up to 2 have the 3342-byte layout. A later version is read in the current layout and
  // needs its full size, so a file long enough only for the older one is reported as too short.
  const bool ok = version <= 2 ? UnpackOldDistributableInfo(record, size, info)
                               : UnpackDistributableInfo(record, size, info);
  if (!ok) return damaged();
  programName = GetShortString(bytes.data(), kMdiNameSize - 1);
  return 0;
}

}  // namespace voq

namespace voq {

// Earlier state is dropped first, so any result other than 0 leaves the distributable mode off.
int32_t RecognizeDistributableProgram(const std::string& programFile) {
  ForgetDistributableProgram();
  // Reads into a local record, so the values of a refused file never reach the shared state.
  TDistributableInfo info;
  const int32_t result = ReadDistributableInfo(programFile, info);
  if (result != 0) return result;
  DocumentsState.DistributableInfo = info;
  DocumentsState.DistributableProgramFile = programFile;
  // The unit table is not loaded here; the units state gets only the file and the offset where
  // WriteUnitTable put the block.
  UnitsState.DistributableUnitsBlock.File = programFile;
  UnitsState.DistributableUnitsBlock.Offset = info.UnitTablePos;
  CoreState.DistributableMode = true;
  return 0;
}

// Must reset everything RecognizeDistributableProgram sets, or a later ordinary program would run
// with the earlier one's record or unit table.
void ForgetDistributableProgram() {
  DocumentsState.DistributableInfo = TDistributableInfo{};
  DocumentsState.DistributableProgramFile.clear();
  UnitsState.DistributableUnitsBlock = TDistributableUnitsBlock{};
  CoreState.DistributableMode = false;
}

// The first parameter starting with "/1" to "/5" decides; what follows the digit is ignored, so
// "/2x" selects model 2. Without such a parameter the answer is 1, even when no model is stored.
int DistributableModelFromParams(const std::vector<std::string>& params, const TDistributableInfo& info) {
  for (const std::string& p : params) {
    if (p.size() < 2 || p[0] != '/' || p[1] < '1' || p[1] > '5') continue;
    const int n = p[1] - '0';
    // A number past the stored models would open nothing: model 1 instead.
    return n <= info.FileCount ? n : 1;
  }
  return 1;
}

// Finds a model by name without regard to path or case. When two slots hold the same name the
// lower number wins; 0 means not found or an empty name.
int DistributableModelNumber(const TDistributableInfo& info, const std::string& name) {
  const std::string wanted = UpperCaseByLocale(BaseName(TrimSpace(name)));
  if (wanted.empty()) return 0;
  for (int n = 1; n <= info.FileCount && n <= kDistributableSlots; ++n)
    if (UpperCaseByLocale(info.FileNames[n]) == wanted) return n;
  return 0;
}

}  // namespace voq

namespace voq {

// A number outside the slots gives a caption without a model name instead of failing. For model 2
// named "Pump.voq" the text ends in "2. Pump".
std::string DistributableCaption(const std::string& programFile, const TDistributableInfo& info, int n) {
  std::string name = n >= 1 && n <= kDistributableSlots ? info.FileNames[n] : std::string();
  std::string upper = UpperCaseByLocale(name);
  const size_t cut = upper.find(".VOQ");
  // The place found in the upper-case copy is used in the original, which relies on the conversion
  // keeping byte positions. Everything from the first ".VOQ" on is dropped, so "a.voq.bak" becomes
  // "a".
  if (cut != std::string::npos) name.erase(cut);
  return "VOQ Distributable  " + programFile + "   " + std::to_string(n) + ". " + name;
}

// Resolves the form made by RelativeHelpFileName. An invalid number or a model without help gives
// an empty string; whether the file exists is not checked.
std::string DistributableHelpPath(const TDistributableInfo& info, int n, const std::string& programDirectory) {
  if (n < 1 || n > info.FileCount || n > kDistributableSlots) return std::string();
  std::string help = TrimSpace(info.HelpFiles[n]);
  if (help.empty()) return help;
  // Only the two dots are removed and the separator stays, so programDirectory should come without
  // one at its end: "..\a.hlp" with "/opt/calc" gives "/opt/calc\a.hlp", and the next step makes
  // that "/opt/calc/a.hlp".
  if (help.rfind("..\\", 0) == 0 || help.rfind("../", 0) == 0) help = programDirectory + help.substr(2);
  std::replace(help.begin(), help.end(), '\\', '/');
  return help;
}

}  // namespace voq
