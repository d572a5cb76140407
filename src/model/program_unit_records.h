#pragma once
// The records of the program store, the types alone: program units, their
// variables and letter defaults, and the equation records of each unit.
// The store's state and the modules that work on single records hold and
// read them without the store's operations (program_units.h).
//
// Indexing: arrays of fixed size numbered from 1 (variables, parameter
// lists, the used and unknown lists, the hash slots), where an index of 0
// means "none", are stored with one spare element in front, so
// VariableHandles[i] is variable i and element 0 is unused (UnknownList[0]
// and BlockEnds[0] hold what the blocking puts there). The growable blocks
// of an equation (Code, Constants, StringOperands) are 0-based and hold
// exactly what is in use.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/extended.h"
#include "model/equation_parts.h"
#include "model/integral_records.h"
#include "model/name_slot_index.h"

namespace voq {

struct TOccurrenceRecord;
struct TLocalVariableRecord;

inline constexpr int32_t kMaxVariablesPerUnit = 10000;
inline constexpr int32_t kNameHashSlots = 14000;
inline constexpr int32_t kMaxNameLength = 30;
inline constexpr int32_t kMaxUnitParameters = 300;
inline constexpr int32_t kIntegralSlotCount = 6;

// Four int32 of a screen area (left, top, right, bottom).
struct TScreenRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TScreenRect&) const = default;
};

// UnknownPosition values other than a position in UnknownList.
inline constexpr int16_t kNotUnknown = 0;
inline constexpr int16_t kDeterminedVariable = -1;
// The Block of an equation never to be solved alone: a constant assignment
// the compiler already applied, before any line was solved.
inline constexpr int32_t kNeverSolveAloneBlock = -32766;
inline constexpr int16_t kSetFromParametricTable = -2;
inline constexpr int16_t kIntegrationVariable = -3;

// One variable. Strings hold Windows-1252 bytes and are at most 30 characters.
struct TVariableRecord {
  // The stored part (122 bytes in documents, see PackVariableRecord).
  std::string Name;
  Extended Value = BlankValue;
  Extended Guess = 1;
  Extended LowerLimit = 0;
  Extended UpperLimit = 0;
  uint8_t Mark = 0;
  int16_t UnknownPosition = 0;
  uint8_t Style = 0;
  int16_t Digits = 0;
  std::string Units;
  int16_t GuessVariable = 0;
  int16_t LowerVariable = 0;
  int16_t UpperVariable = 0;
  int16_t Block = 0;
  int16_t ArrayRow = -32766;
  int16_t ArrayColumn = 0;
  int16_t DisplayCode = 1;
  // Kept in memory only.
  std::string UpperName;
  std::array<int16_t, 2> WindowWords{};  // the result and document windows' own
  uint8_t IsString = 0;
  uint8_t UnitsInferred = 0;
  int16_t CommonVariable = 0;
  TScreenRect ScreenRect;
  Extended Uncertainty = BlankValue;
  uint8_t UncertaintyIsRelative = 0;
  uint8_t SpareByte = 0;
  int16_t UncertaintyKind = -32760;
  int16_t MeasuredMark = 0;
  uint8_t ComplexPart = 0;
  int16_t PartnerVariable = 0;
};

// Stored layout of the first part of a variable record, byte offsets.
inline constexpr size_t kStoredVariableSize = 122;
namespace variable_offsets {
inline constexpr size_t Name = 0;
inline constexpr size_t Value = 31;
inline constexpr size_t Guess = 41;
inline constexpr size_t LowerLimit = 51;
inline constexpr size_t UpperLimit = 61;
inline constexpr size_t Mark = 71;
inline constexpr size_t UnknownPosition = 72;
inline constexpr size_t Style = 74;
inline constexpr size_t Digits = 75;
inline constexpr size_t Units = 77;
inline constexpr size_t GuessVariable = 108;
inline constexpr size_t LowerVariable = 110;
inline constexpr size_t UpperVariable = 112;
inline constexpr size_t Block = 114;
inline constexpr size_t ArrayRow = 116;
inline constexpr size_t ArrayColumn = 118;
inline constexpr size_t DisplayCode = 120;
}  // namespace variable_offsets

// Default guess, limits, display format and units for names beginning with
// one letter. 64 bytes stored.
struct TLetterDefaultRecord {
  Extended Guess = 1;
  Extended LowerLimit = -InfinityValue;
  Extended UpperLimit = InfinityValue;
  uint8_t Style = 3;
  int16_t Digits = 4;
  std::string Units;
  bool operator==(const TLetterDefaultRecord&) const = default;
};
inline constexpr size_t kStoredLetterDefaultSize = 64;
// The 26 records "A" to "Z" one after the other, as the defaults file and
// default variable information files hold them.
inline constexpr size_t kStoredLetterDefaultBlockSize = 26 * kStoredLetterDefaultSize;

// One compiled statement. The record owns the chains it points at (substance
// objects, call lists, integral terms, series, the DUPLICATE description and
// the branch pair) and DisposeEquationRecord frees them, so it is never
// copied: two copies would free them twice. A move hands everything over to
// the target and leaves the source pointing at the same chains: only the
// source record itself may be freed after it (TakeReusableEquation).
struct TEquationRecord {
  TEquationRecord() = default;
  TEquationRecord(const TEquationRecord&) = delete;
  TEquationRecord& operator=(const TEquationRecord&) = delete;
  TEquationRecord(TEquationRecord&&) = default;
  TEquationRecord& operator=(TEquationRecord&&) = default;

  // The statement text; none when it is not to be matched again; a leading
  // "~" marks a record that is never reused.
  std::optional<std::string> Text;
  // Constant pool, string operands and code, each holding exactly the
  // elements in use: the vectors keep their own counts, and a stored layout
  // that carries a count or a capacity in bytes computes it from them when
  // packing.
  std::vector<Extended> Constants;
  std::vector<int32_t> StringOperands;
  std::vector<int32_t> Code;
  TSubstanceBase* SubstanceChain = nullptr;
  TArgumentListRecord* CallLists = nullptr;
  TArgumentListRecord* BuiltinCallLists = nullptr;
  TIntegralTermRecord* IntegralTerms = nullptr;
  Extended Residual = BlankValue;
  Extended ResidualScale = 0;
  Extended RelativeResidual = BlankValue;
  // An equation with a side of zero has no right side to measure its
  // residual against: the size of its terms where the solver last measured
  // them (the sum over its unknowns of |x dF/dx|), 0 when not measured.
  Extended TermScale = 0;
  // The part of those terms its given values make (|w dF/dw| over the
  // variables it reads that the solve does not move), measured once per
  // solve where the unknowns' part is small; negative when not measured.
  Extended GivenTermScale = -1;
  // Whether the left side was 0 where the block's solve began: only a side
  // written as zero is one; a left side that an iteration brings to exactly
  // 0 (w = 1E-30*c stepped from 1 to 0, where 1 - (1 - 2E-30) is 0) is
  // still measured against its right side.
  uint8_t LeftZeroAtStart = 1;
  TEquationRecord* Next = nullptr;
  uint8_t SolvedAlone = 0;
  // The variable a line solved alone fixed: the compiler's assignment's
  // target or the one-unknown search's unknown. A later block's judgement
  // traces the values it is given back through it; a line may read others
  // that no line fixed (a table's inputs), so what it reads cannot tell.
  int32_t SolvedVariable = 0;
  int32_t TextStart = 0;
  int32_t TextEnd = 0;
  int32_t LineNumber = 0;
  int32_t Block = 0;
  std::array<int16_t, 2> WindowWords{};  // the result windows' own
  TBranchPair* BranchPair = nullptr;
  TEquationRecord* JumpTarget = nullptr;
  int32_t Label = 0;
  // The Formatted Equations window's: the statement's place at its last
  // layout, the user's offset from its computed place, and its selection.
  TScreenRect DisplayRect;
  int16_t OffsetX = 0;
  int16_t OffsetY = 0;
  uint8_t Selected = 0;
  uint8_t SpareByte = 0;
  TSumRecord* SeriesChain = nullptr;
  uint8_t DuplicateRepeat = 0;
  TDuplicateDescription* DuplicateDescription = nullptr;
  uint8_t NotFromWindow = 0;
  std::array<int16_t, 2> SpareWords{};
  std::array<int32_t, 2> SpareLongs{};
  uint8_t TrySolveAlone = 1;
  int32_t CalledUnit = 0;
  uint8_t EquationKind = 0;
  uint8_t LeftIsRealPart = 0;
  uint8_t LeftIsImaginaryPart = 0;
  // Routine bodies: the local an array-element assignment target resolved to
  // while the statement ran (cleared at the start of each evaluation), and
  // the right side as evaluated at the last "=", which the statement walk
  // assigns directly instead of value - residual (that difference loses the
  // new value when the old one is much larger).
  TLocalVariableRecord* AssignedLocal = nullptr;
  Extended RightSide = 0;
};

// One program unit.
//
// A count beside a fixed table is not the table's size: the table keeps its
// full size for the unit's life (a TUnitTable's memory only follows what it
// holds) and the count says how many entries, from
// [1], are in use (VariableCount of VariableHandles, UsedVariableCount of
// UsedVariableList, UnknownCount of UnknownList, BlockCount of BlockEnds).
// The routines that raise these counts (AddVariable, RegisterVariableUse,
// the blocking, whose every block holds an unknown) stop at the table's last
// slot. IntegralCount may pass the six IntegralSlots; their readers stop at
// the sixth. Growable vectors (SavedGuesses, CallTexts, CommonVariables)
// keep their own counts.
// Where a unit's occurrence entries live: chunks of records handed out in
// order and given back all at once when the unit's lists are freed. A
// blocking run makes tens of thousands of entries and frees them together;
// one allocation per entry cost more than the blocking's own work, and
// entries made one after another now lie side by side for the walks along
// a row.
class TOccurrenceArena {
 public:
  TOccurrenceArena() = default;
  TOccurrenceArena(const TOccurrenceArena&) = delete;
  TOccurrenceArena& operator=(const TOccurrenceArena&) = delete;
  // A default record; null when memory ran out.
  TOccurrenceRecord* Allocate();
  // Every record handed out is free again; the chunks are kept for reuse.
  // Under the address sanitizer the freed records are poisoned until handed
  // out again, so a pointer kept past the release is still caught.
  void ReleaseAll();

 private:
  struct ChunkDeleter {
    size_t Size = 0;  // records in the chunk
    void operator()(TOccurrenceRecord* chunk) const;
  };
  std::vector<std::unique_ptr<TOccurrenceRecord, ChunkDeleter>> chunks_;
  size_t chunk_ = 0;  // the chunk records come from
  size_t used_ = 0;   // records of it handed out
};

// A table of a unit indexed 0 .. size() - 1 whose memory follows what it
// holds. Every unit may hold 10,000 variables, but most hold a few: a
// program of thousands of small MODULEs must not pay the limit for each.
// Entries live in pages of PageSize made when one of them is first reached
// for writing (a non-const operator[]); an entry never written reads as the
// table's fill value (T{} unless assign gave another). A page stays where it
// was made, so a reference to an entry stays valid while others are added,
// as it did in a table of full size.
template <typename T, size_t PageSize = 64>
class TUnitTable {
 public:
  TUnitTable() = default;
  TUnitTable(const TUnitTable& other) { *this = other; }
  TUnitTable& operator=(const TUnitTable& other) {
    if (this == &other) return *this;
    size_ = other.size_;
    fill_ = other.fill_;
    pages_.clear();
    pages_.resize(other.pages_.size());
    for (size_t p = 0; p < other.pages_.size(); ++p) {
      if (other.pages_[p] == nullptr) continue;
      pages_[p] = std::make_unique<T[]>(PageSize);
      std::copy(other.pages_[p].get(), other.pages_[p].get() + PageSize, pages_[p].get());
    }
    return *this;
  }
  TUnitTable(TUnitTable&&) noexcept = default;
  TUnitTable& operator=(TUnitTable&&) noexcept = default;

  // size entries, each value.
  void assign(size_t size, const T& value) {
    size_ = size;
    fill_ = value;
    pages_.clear();
  }
  // Every entry the fill value again, the size kept and the memory given back.
  void Clear() { pages_.clear(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](size_t i) const {
    const size_t p = i / PageSize;
    if (p < pages_.size()) {
      if (const T* page = pages_[p].get(); page != nullptr) [[likely]]
        return page[i % PageSize];
    }
    return fill_;
  }
  T& operator[](size_t i) {
    const size_t p = i / PageSize;
    if (p < pages_.size()) {
      if (T* page = pages_[p].get(); page != nullptr) [[likely]]
        return page[i % PageSize];
    }
    return MakeEntry(i);
  }
  // Pages made (for the tests of memory).
  size_t PageCount() const {
    size_t n = 0;
    for (const auto& page : pages_) n += page != nullptr ? 1 : 0;
    return n;
  }

 private:
  // The page of entry i made (kept out of line: the common access finds
  // its page made).
  [[gnu::noinline]] T& MakeEntry(size_t i) {
    const size_t p = i / PageSize;
    if (p >= pages_.size()) pages_.resize(p + 1);
    if (pages_[p] == nullptr) {
      pages_[p] = std::make_unique<T[]>(PageSize);
      std::fill(pages_[p].get(), pages_[p].get() + PageSize, fill_);
    }
    return pages_[p][i % PageSize];
  }

  size_t size_ = 0;
  T fill_{};
  std::vector<std::unique_ptr<T[]>> pages_;
};

// The same for a table that fills from its start (the variables, the used
// and unknown lists): the entries written so far and those before them, in
// one block that grows as entries are written, so reading one costs what
// it costs in a plain array. An entry past the block reads as the fill
// value. Growing moves the block: no reference to an entry is kept while
// a later one is written.
template <typename T>
class TDenseUnitTable {
 public:
  void assign(size_t size, const T& value) {
    size_ = size;
    fill_ = value;
    data_ = std::vector<T>();
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Entries held in memory (for the tests of memory).
  size_t Held() const { return data_.size(); }
  const T& operator[](size_t i) const { return i < data_.size() ? data_[i] : fill_; }
  T& operator[](size_t i) {
    if (i < data_.size()) [[likely]]
      return data_[i];
    return Grow(i);
  }

 private:
  [[gnu::noinline]] T& Grow(size_t i) {
    data_.resize(i + 1, fill_);
    return data_[i];
  }

  size_t size_ = 0;
  T fill_{};
  std::vector<T> data_;
};

struct TProgramUnitRecord {
  std::string Name;
  uint8_t IsLibraryUnit = 0;
  // A unit loaded from a library file: that file's path, and its help file
  // ("$" when the help lies in the library text itself).
  std::string LibraryFile;
  std::string HelpFile;
  uint8_t Defined = 0;
  uint8_t HeaderHasColon = 1;
  uint8_t Merged = 0;
  uint8_t IsSubprogram = 0;
  uint8_t IsPrivate = 0;
  int16_t UnitIndex = 0;
  int16_t CallerIndex = 0;
  int16_t InputCount = 0;
  int16_t OutputCount = 0;
  int16_t EquationCount = 0;
  int16_t VariableCount = 0;
  int32_t BlockStart = 0;
  int32_t BlockEnd = 0;
  // Carried with a MODULE/SUBPROGRAM in documents, [1..6].
  std::array<uint8_t, 7> DocumentBytes{};
  std::array<int16_t, 7> DocumentWords{};
  std::array<Extended, 7> DocumentReals{};
  std::string UpperName;
  std::vector<Extended> SavedGuesses;
  std::string Title;
  std::string HeaderText;
  TEquationRecord* FirstEquation = nullptr;
  TEquationRecord* LastEquation = nullptr;
  int16_t CallCount = 0;
  std::array<int16_t, kMaxUnitParameters + 1> ParameterList{};  // [1..300]
  std::array<int16_t, kMaxUnitParameters + 1> OutputList{};     // [1..300]
  TDenseUnitTable<TVariableRecord*> VariableHandles;  // [1..10,000]
  TUnitTable<int16_t> NameHash;                   // [0..14,000], slot 0 never used
  // Look-up aids of the name hash, in no stored layout. The hash mixes only a
  // few characters of a name, so names of a real model crowd a few hundred
  // home slots and a plain probe walks long runs of occupied slots. These
  // answer VarHashSlot with exactly the slot the probe would give: where
  // each name stands, and skip pointers over runs of slots known to be
  // occupied (slots only ever go from empty to occupied until the whole
  // table is cleared). Write a variable index into NameHash only through
  // SetNameHashSlot so the first stays complete.
  TNameSlotIndex NameSlots;
  TUnitTable<int16_t> OccupiedSkip;               // [0..14,000], 0 = nothing known
  // The first variable of each array stem (the text before "["), for the
  // units an array element takes over.
  std::unordered_map<std::string, int16_t> FirstOfStem;
  int16_t UsedVariableCount = 0;
  TDenseUnitTable<int16_t> UsedVariableList;      // [0..10,000]
  int16_t UnknownCount = 0;
  TDenseUnitTable<int16_t> UnknownList;           // [0..10,000]
  int16_t BlockCount = 0;
  // Blocking structure; main program only, empty in other units.
  std::vector<TOccurrenceRecord*> RowHeads;       // [1..10,000] (10,001 elements)
  std::vector<TOccurrenceRecord*> ColumnHeads;    // [1..10,000] (10,001 elements)
  TOccurrenceArena Occurrences;                   // the entries the heads lead to
  std::vector<uint8_t> ColumnMarks;               // [1..10,000] (10,001 elements)
  std::vector<int16_t> BlockEnds;                 // [0..10,000]
  int16_t RangeFirst = 0;
  int16_t RangeLast = 0;
  TUnitTable<Extended> CallValues;  // [1..300]
  std::array<int16_t, 4> FormattedWords{};  // the Formatted Equations window's own
  std::array<uint8_t, 2> FormattedBytes{};
  uint8_t UnitClosed = 0;
  uint8_t UnitUnbalanced = 0;
  uint8_t CompiledThisPass = 0;
  TUnitTable<TIntegralRecord, kIntegralSlotCount + 1> IntegralSlots;  // [1..6]
  int32_t IntegralCount = 0;
  uint8_t HasModuleStatements = 0;
  int32_t IterationCount = 0;
  Extended MaxResidual = 0;
  Extended PreviousMaxResidual = 0;
  Extended MaxChange = 0;
  // The largest change of the latest update, each measured against its
  // variable's size where that is below 1: what the change test of the
  // convergence reads, so that a quantity of 1E-20 stops as one of 1 does.
  Extended MaxScaledChange = 0;
  int32_t RangeSize = 0;
  int32_t CurrentBlock = 0;
  uint8_t UnitComplexMode = 0;
  std::vector<std::string> CallTexts;
  TArgumentListRecord* ArgumentList = nullptr;
  int32_t HeaderLine = 0;
  std::vector<int16_t> CommonVariables;  // unit variable indexes named in $COMMON
  int32_t DisplayedCallCount = 0;
  // While a pass removes many unknowns at once (see BeginVarOrderRemovals):
  // the slot in UnknownList of each variable still listed, by variable
  // index, and the number of emptied slots the list still holds beyond
  // UnknownCount. Empty outside such a pass.
  std::vector<int16_t> UnknownSlots;
  int32_t UnknownListHoles = 0;

  TVariableRecord* Variable(int32_t i) const {
    return (i >= 1 && i <= VariableCount) ? VariableHandles[i] : nullptr;
  }
};

}  // namespace voq
