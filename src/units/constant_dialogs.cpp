#include "units/constant_dialogs.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/text_utils.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "units/unit_expressions.h"
#include "units/unit_table.h"
#include "units/units_state.h"

namespace voq {

namespace {

// A tab inside a field would split it when the file is read again.
std::string FieldText(std::string s, size_t length) {
  for (char& c : s) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return s.substr(0, length);
}

// The result code ReportIOError expects of a failed write: 5 access
// denied, 101 disk full, else the errno itself.

// The same constant (the list holds copies, so identity is by content).
bool SameConstant(const TConstantRecord& a, const TConstantRecord& b) {
  return a.Name == b.Name && a.Description == b.Description && a.SIValueText == b.SIValueText &&
         a.SIUnits == b.SIUnits && a.EnglishValueText == b.EnglishValueText && a.EnglishUnits == b.EnglishUnits;
}

std::string ExponentialText(Extended x) { return RealToStr(TDisplayFormat{kStyleExponential, 6}, x); }

void Refuse(int32_t message) { ShowAlert(GetMessageText(message), kAlertWarningOk, true); }

}  // namespace

std::string ConstantsFilePath() {
  return (std::filesystem::path(UnitsFileDirectory()) / "Constants.txt").string();
}

bool WriteConstantsFile(const std::string& path) {
  std::string text = std::string(kConstantsFileHeader) + "\r\n";
  for (const TConstantRecord& c : UnitsState.ConstantsList) {
    text += c.Name + "\t" + c.Description + "\t" + c.SIValueText + "\t" + c.SIUnits + "\t" + c.EnglishValueText +
            "\t" + c.EnglishUnits + "\r\n";
  }
  return SaveFileBytes(path, text);
}

// --- Constants ---------------------------------------------------------------------

TConstantDlgModel::TConstantDlgModel() : backup_(UnitsState.ConstantsList) {}

const char* TConstantDlgModel::HeaderText(int column) {
  static constexpr const char* kHeaders[kColumnCount] = {"Name", "Description", "Value", "Units"};
  return column >= 0 && column < kColumnCount ? kHeaders[column] : "";
}

std::string TConstantDlgModel::CellText(int column, int32_t row) const {
  if (row == 0) return HeaderText(column);
  if (row < 1 || row > static_cast<int32_t>(UnitsState.ConstantsList.size())) return std::string();
  const TConstantRecord& c = UnitsState.ConstantsList[static_cast<size_t>(row - 1)];
  switch (column) {
    case 0: return !c.Name.empty() && c.Name.back() == '#' ? c.Name : c.Name + "#";
    case 1: return c.Description;
    case 2: return CurrentConstantValueText(c);
    case 3: return CurrentConstantUnits(c);
    default: return std::string();
  }
}

bool TConstantDlgModel::GridMouseDown(int column, int32_t row) {
  if (row != 0 || column < 0 || column >= kColumnCount) return false;
  SortDirection = column == SortColumn ? -SortDirection : 1;
  SortConstants(column, SortDirection);
  SortColumn = column;
  return true;
}

bool TConstantDlgModel::PasteBtnClick(int32_t row) {
  if (row < 1 || row > static_cast<int32_t>(UnitsState.ConstantsList.size())) return false;
  const std::string name = CellText(0, row);
  KeepList();
  Platform().SetClipboardText(name);
  Equations().InsertAtCaret(name);
  return true;
}

void TConstantDlgModel::AddConstant(const TConstantRecord& constant) {
  UnitsState.ConstantsList.push_back(constant);
  added_ = true;
}

bool TConstantDlgModel::StoreBtnClick() {
  KeepList();
  return WriteConstantsFile(ConstantsFilePath());
}

void TConstantDlgModel::CancelBtnClick() { UnitsState.ConstantsList = backup_; }

void TConstantDlgModel::KeepList() {
  bool moved = UnitsState.ConstantsList.size() < backup_.size();
  for (size_t j = 0; !moved && j < backup_.size(); ++j) moved = !SameConstant(UnitsState.ConstantsList[j], backup_[j]);
  backup_.clear();
  if (!moved) return;
  ClearCompiledEquations();
  ModelState.EquationsCompiled = false;
}

// --- Add New Constant --------------------------------------------------------------

void TNewConstDlgModel::FormActivate() {
  ConvertEnabled = false;
  FocusField = TNewConstField::None;
}

void TNewConstDlgModel::ValueChanged() {
  const bool si = TrimSpace(SIValueE).empty();
  const bool english = TrimSpace(EngValueE).empty();
  ConvertEnabled = si != english;
}

void TNewConstDlgModel::ApplyConvert() {
  CoreState.CalcErrorCode = 0;
  FocusField = TNewConstField::None;
  // A value field: empty gives the blank value; text that is no number is
  // refused with the field focused.
  auto readValue = [&](const std::string& field, TNewConstField which, std::string& text, Extended& value) {
    text = TrimSpace(field);
    if (text.empty()) {
      value = BlankValue;
      return true;
    }
    bool ok = false;
    value = ParseReal(text, ok);
    if (ok) return true;
    SetMessageArg(1, text);
    Refuse(kMsgIllegalCharacters);
    FocusField = which;
    CoreState.CalcErrorCode = 100;
    return false;
  };
  if (!readValue(SIValueE, TNewConstField::SIValue, SIValueText, SIValue)) return;
  if (!readValue(EngValueE, TNewConstField::EngValue, EngValueText, EngValue)) return;
  SIUnits = TrimSpace(SIUnitsE);
  EngUnits = TrimSpace(EngUnitsE);
  if (SIUnits.empty() != EngUnits.empty()) {
    const bool siMissing = SIUnits.empty();
    SetMessageArg(1, siMissing ? "SI" : "English");
    Refuse(kMsgEnterUnits);
    FocusField = siMissing ? TNewConstField::SIUnits : TNewConstField::EngUnits;
    CoreState.CalcErrorCode = kMsgEnterUnits;
    return;
  }
  const bool siBlank = IsBlank(SIValue);
  const bool englishBlank = IsBlank(EngValue);
  Extended factor = 1;
  std::string factorText;
  if (!siBlank && englishBlank) {
    ConvertUnitFactor(SIUnits, EngUnits, factor, factorText);
    if (CoreState.CalcErrorCode == 0) {
      EngValue = SIValue * factor;
      EngValueText = ExponentialText(EngValue);
    }
  } else if (siBlank && !englishBlank) {
    ConvertUnitFactor(EngUnits, SIUnits, factor, factorText);
    if (CoreState.CalcErrorCode == 0) {
      SIValue = EngValue * factor;
      SIValueText = ExponentialText(SIValue);
    }
  } else if (!siBlank && !englishBlank) {
    ConvertUnitFactor(EngUnits, SIUnits, factor, factorText);
    if (CoreState.CalcErrorCode == 0 && std::fabs(SIValue - EngValue * factor) > std::fabs(SIValue * 0.001L)) {
      if (ShowAlert(GetMessageText(kMsgConstantUnitsInconsistent), kAlertInfoYesNo, true) != kResultYes) {
        CoreState.CalcErrorCode = 100;
        FocusField = TNewConstField::EngValue;
      }
      return;
    }
  }
  if (CoreState.CalcErrorCode != 0) {
    ShowAlert(GetMessageText(CoreState.CalcErrorCode), kAlertWarningOk, true);
    FocusField = TNewConstField::SIUnits;
  }
}

bool TNewConstDlgModel::ConvertBtnClick() {
  ApplyConvert();
  const bool converted = CoreState.CalcErrorCode == 0;
  // The dialog's errors are its own: none is left for the next command.
  CoreState.CalcErrorCode = 0;
  if (!converted) return false;
  SIValueE = SIValueText;
  EngValueE = EngValueText;
  ValueChanged();
  return true;
}

bool TNewConstDlgModel::OKBtnClick() {
  FocusField = TNewConstField::None;
  std::string name = TrimLeftBlanks(NameE);
  if (name.empty()) {
    FocusField = TNewConstField::Name;
    return false;
  }
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (name.back() != '#' || first < 'A' || first > 'Z') {
    Refuse(kMsgConstantNameForm);
    FocusField = TNewConstField::Name;
    return false;
  }
  // Cut to the stored length, the name keeps its final "#".
  if (name.size() > kConstantNameLength) name = name.substr(0, kConstantNameLength - 1) + "#";
  if (FindConstantPosition(name) >= 0) {
    Refuse(kMsgConstantNameInUse);
    FocusField = TNewConstField::Name;
    return false;
  }
  ApplyConvert();
  const bool accepted = CoreState.CalcErrorCode == 0;
  CoreState.CalcErrorCode = 0;
  if (!accepted) return false;
  // A constant without any value would be written as a line the next
  // start-up cannot read: a value is required.
  if (IsBlank(SIValue) && IsBlank(EngValue)) {
    Platform().Beep();
    FocusField = TNewConstField::SIValue;
    return false;
  }
  NewRecord = TConstantRecord{};
  NewRecord.Name = FieldText(name, kConstantNameLength);
  NewRecord.Description = FieldText(DescriptE, kConstantDescriptionLength);
  NewRecord.SIValueText = FieldText(SIValueText, kConstantFieldLength);
  NewRecord.EnglishValueText = FieldText(EngValueText, kConstantFieldLength);
  NewRecord.SIValue = SIValue;
  NewRecord.EnglishValue = EngValue;
  NewRecord.SIUnits = FieldText(SIUnits, kConstantFieldLength);
  NewRecord.EnglishUnits = FieldText(EngUnits, kConstantFieldLength);
  return true;
}

}  // namespace voq
