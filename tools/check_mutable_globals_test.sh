#!/usr/bin/env bash
# Cases of check_mutable_globals: each builds a small source tree and expects
# the check to accept or refuse it. Usage: check_mutable_globals_test.sh BINARY
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME accept|refuse [LIST]; the tree is $work/NAME
expect() {
  local name=$1 wanted=$2
  shift 2
  "$check" "$work/$name" "$@" > "$work/$name.out" 2>&1
  local rc=$?
  local got=accept
  [ $rc -ne 0 ] && got=refuse
  if [ "$got" != "$wanted" ]; then
    echo "FAIL $name: expected $wanted, got $got"
    cat "$work/$name.out"
    failures=$((failures + 1))
  fi
}

# said NAME TEXT: the check's output for the tree NAME holds TEXT
said() {
  local out
  IFS= read -r -d '' out < "$work/$1.out"
  if [[ "$out" != *"$2"* ]]; then
    echo "FAIL $1: expected the message: $2"
    printf '%s' "$out"
    failures=$((failures + 1))
  fi
}

# put TREE FILE: FILE in TREE with the text on standard input
# (Builtins only where they do: the cases start many small trees.)
put() {
  local path="$work/$1/$2" text
  [ -d "${path%/*}" ] || mkdir -p "${path%/*}"
  IFS= read -r -d '' text
  printf '%s' "$text" > "$path"
}

# A folder whose state is its record, named through it; constant
# tables, a const pointer to const, a reference to a constant, an extern
# declaration, functions,
# classes with constant static members, and "static" only in a comment,
# a string or a macro.
put clean core/core_state.h <<'SRC'
#pragma once
#define KEEP(x) static int x = 0
namespace voq {
struct TCoreState { int Count = 0; };
extern TCoreState CoreState;
inline constexpr int kCountLimit = 9;
inline const int& kCountSeen = kCountLimit;
class TTable final : public TBase {
 public:
  static constexpr int kSize = 3;
  static const int kLimit;
  int Rows(int row) const { return row; }
};
}  // namespace voq
SRC
put clean core/core_state.cpp <<'SRC'
#include "core/core_state.h"
namespace voq {
TCoreState CoreState;
namespace {
constexpr double kTable[] = {1.0, 2.0};
const char* const kNames[] = {"a", "b"};  // static int commented;
const std::map<int, int> kPairs = {{1, 2}};
}  // namespace
const int TTable::kLimit = 4;
int Twice(int x) {
  static const std::string kText = "static int quoted;";
  static constexpr int kStep = 2;
  const char* raw = R"(static int raw;)";
  return x * kStep;
}
}  // namespace voq
SRC
expect clean accept

# A mutable file-local object in an anonymous namespace.
put anonymous core/counter.cpp <<'SRC'
namespace voq {
namespace {
std::vector<int> seen;
}  // namespace
}  // namespace voq
SRC
expect anonymous refuse

# A mutable function-local static, also inside a nested block.
put local core/counter.cpp <<'SRC'
namespace voq {
int Next() {
  if (true) { static int count = 0; return ++count; }
  return 0;
}
}  // namespace voq
SRC
expect local refuse

# A pointer to const is no constant: the pointer can be set.
put pointer core/names.cpp <<'SRC'
namespace voq {
const char* kNames[] = {"a", "b"};
}  // namespace voq
SRC
expect pointer refuse

# A record instance counts only as T<Name>State <Name>State in a *_state.cpp.
put record core/core_helpers.cpp <<'SRC'
namespace voq {
TCoreState CoreState;
}  // namespace voq
SRC
expect record refuse

# A mutable static data member, and a loose hook.
put member core/form.h <<'SRC'
namespace voq {
class TForm { public: static int Page; };
std::function<void()> Hook;
}  // namespace voq
SRC
expect member refuse

# A pointer to a function is a hook whatever it returns (a name, a pointer,
# a template, a member function's pointer, an array of them) and over
# however many lines its parameters run.
refuse_each() {
  local name=$1 n=0 snippet
  shift
  for snippet in "$@"; do
    n=$((n + 1))
    printf 'namespace voq {\n%s\n}  // namespace voq\n' "$snippet" | put "$name$n" plots/hooks.h
    expect "$name$n" refuse
  done
}
refuse_each hook \
  'inline TLinkedColumnsRead (*ReadLinkedColumns)(int32_t kind, int32_t xColumn,
                                               std::vector<Extended>& xs) = nullptr;' \
  'std::vector<int> (*ReadRows)(int32_t first,
                                int32_t last);' \
  'const char* (*NameOf)(int kind) = nullptr;' \
  'static bool (*Exists)(int32_t) = nullptr;' \
  'void (TForm::*Handler)() = nullptr;' \
  'int (*Steps[2])(int) = {nullptr, nullptr};' \
  'class TForm { public: static TRead (*Reader)(int kind,
                                               int row); };' \
  'bool Run() {
  static TLinkedColumnsRead (*read)(int32_t kind,
                                    int32_t row) = nullptr;
  return read != nullptr;
}' \
  'decltype(&ReadTable) ReadHook = &ReadTable;'

# What is no hook: a const pointer, an extern declaration, a function that
# takes or returns one, and the alias of its type.
put hook_clean plots/hooks.h <<'SRC'
namespace voq {
inline TLinkedColumnsRead (*const ReadFixed)(int32_t kind,
                                             int32_t row) = &ReadTable;
extern TLinkedColumnsRead (*ReadLater)(int32_t kind);
void InstallReader(TLinkedColumnsRead (*read)(int32_t kind), int32_t first = 1);
TLinkedColumnsRead (*ReaderOf(int32_t kind))(int32_t);
using TReader = TLinkedColumnsRead (*)(int32_t kind,
                                       int32_t row);
typedef TLinkedColumnsRead (*TOldReader)(int32_t);
const decltype(&ReadTable) kReadHook = &ReadTable;
}  // namespace voq
SRC
expect hook_clean accept

# A seam hands values: a function type whose result is a writable reference
# is refused wherever it stands (a record's member, an alias, a parameter of
# std::function), over lines too; a const result, a reference parameter and
# taking a function's address in an expression pass.
refuse_each reference_seam \
  'using CustomColorList = std::vector<std::string>& (*)();' \
  'struct TQtBaseSeams { std::vector<std::string>& (*CustomColors)() = nullptr; };' \
  'struct TSeams { std::function<std::vector<std::string>&()> CustomColors; };' \
  'typedef TTable&& (*TTakeTable)(int kind);' \
  'struct TSeams { std::function<std::map<int, std::string> &
                                (int kind)> Names; };'
put reference_seam_clean qtbase/hooks.h <<'SRC'
namespace voq {
struct TSeams {
  const std::vector<std::string>& (*ViewColors)() = nullptr;
  std::vector<std::string> const& (*ViewOther)() = nullptr;
  std::function<std::vector<std::string>()> LoadColors;
  std::function<void(std::vector<std::string>& colors)> FillColors;
  void (*StoreColors)(const std::vector<std::string>& colors) = nullptr;
};
inline void Step(TLink** tail) {
  while (*tail != nullptr) tail = &(*tail)->Next;
}
inline int Call(int (*p)(int)) { return *&(*p)(1); }
}  // namespace voq
SRC
expect reference_seam_clean accept
said reference_seam1 "a seam hands values"

# Every other shape of a writable reach a seam could hand is refused the
# same way: a member function's pointer giving a reference, a result that is
# a pointer, span or reference_wrapper of data that is not const, a class
# holding a reference or pointer (or one holding such a class, or a vector of
# pointers), an out-parameter that receives a pointer or view, in each
# spelling of a function type (a named or unnamed pointer, a reference to a
# function, std::function, an alias of the function type, a const pointer
# to a function at namespace scope).
refuse_each reach_seam \
  'struct TSeams { std::vector<int>& (TTable::*Rows)() = nullptr; };' \
  'struct TSeams { std::vector<int>* (*Rows)() = nullptr; };' \
  'struct TSeams { std::function<int32_t*(int kind)> Code; };' \
  'struct TSeams { std::function<std::span<Extended>()> Values; };' \
  'using TCodeRead = std::reference_wrapper<int32_t> (*)();' \
  'struct TLink { int32_t& Code; };
struct TSeams { TLink (*Link)() = nullptr; };' \
  'struct TLink { std::vector<int>* Rows = nullptr; };
struct TSeams { std::function<TLink()> Link; };' \
  'struct TLink { std::vector<int>* Rows = nullptr; };
struct TChain { int Count = 0; TLink First; };
struct TSeams { TChain (*Chain)() = nullptr; };' \
  'struct TSeams { std::function<std::vector<int32_t*>()> Codes; };' \
  'struct TSeams { void (*Find)(std::vector<int>** rows) = nullptr; };' \
  'struct TSeams { void (*Find)(int kind, std::vector<int>*& rows) = nullptr; };' \
  'struct TSeams { std::function<void(int32_t**)> Code; };' \
  'struct TSeams { std::function<void(int32_t*& code)> Code; };' \
  'struct TSeams { std::function<void(std::span<Extended>& values)> Values; };' \
  'using TRowsRead = std::vector<int>*(int kind);' \
  'int32_t* (&CodeOf)(int kind) = Codes;' \
  'static int32_t* (*const kCode)() = &Code;' \
  'class TWindowModel { public: int Rows = 0; };
struct TSeams { TWindowModel* (*Active)() = nullptr; };' \
  'struct TSeams { int32_t* (TTable::*Code)() const = nullptr; };' \
  'struct TSeams { auto (*Code)(int kind) -> int32_t& = nullptr; };' \
  'struct TSeams { std::function<auto(int kind)->std::span<Extended>> Values; };'
said reach_seam2 'a function type whose result (std::vector<int>*) is a writable reach'
said reach_seam10 'a function type whose parameter (std::vector<int>**) receives a writable reach'

# A pointer shared with its owner, an iterator into a container, a callback
# the function hands a reference or pointer to, a class template holding a
# pointer to its argument (alone or in a vector), and a record that has a
# virtual destructor but no other virtual function: each is a writable reach
# as well. A destructor makes no interface: the record is still read as
# data.
refuse_each shape_seam \
  'struct TSeams { std::function<std::shared_ptr<TTable>()> Table; };' \
  'struct TSeams { std::vector<int>::iterator (*Where)(int row) = nullptr; };' \
  'struct TSeams { std::function<void(const std::function<void(std::vector<int>& rows)>& use)> WithRows; };' \
  'template <class T> struct THold { T* Item = nullptr; };
struct TSeams { std::function<THold<int32_t>()> Code; };' \
  'class TEditor {
 public:
  virtual ~TEditor() = default;
  int* Cursor = nullptr;
};
struct TSeams { TEditor* (*Editor)() = nullptr; };' \
  'struct TSeams { std::function<std::weak_ptr<TTable>()> Table; };' \
  'struct TSeams { std::function<std::map<int, int>::reverse_iterator()> Last; };' \
  'struct TSeams { void (*EachTable)(void (*use)(TTable& table)) = nullptr; };' \
  'template <typename K, class V = int> struct TRows { K Key; std::vector<V*> Values; };
struct TSeams { std::function<std::vector<TRows<int, int32_t>>()> Rows; };' \
  'class TEditor { public: virtual ~TEditor(); int* Cursor = nullptr; };
class TCodeEditor : public TEditor { public: ~TCodeEditor() override; };
struct TSeams { std::function<TCodeEditor*()> Editor; };'
said shape_seam3 'callback (const std::function<void(std::vector<int>& rows)>&) is handed a writable reach'

# Their twins pass: constness all the way down (a shared pointer, an
# iterator, a class template's argument, what a callback is handed), values
# and what the caller comes to own, a reference to a value the caller fills,
# a class the caller hands in, objects with identity (a window, a widget, an
# interface, shared or handed to a callback), and an expression that
# multiplies by a call through a pointer.
put reach_seam_clean qtbase/hooks.h <<'SRC'
namespace voq {
class TWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  std::vector<int>* Rows = nullptr;
};
class TEditor {
 public:
  virtual ~TEditor() = default;
  virtual int Line() const = 0;
  int* Cursor = nullptr;
};
template <class T> struct THold { T* Item = nullptr; };
struct TLink { const int32_t& Code; const std::vector<int>* Rows = nullptr; int32_t Value = 0; };
struct TPainter { QPainter* Canvas = nullptr; std::vector<int>* Marks = nullptr; };
struct TSeams {
  const std::vector<int>& (TTable::*Rows)() const = nullptr;
  const std::vector<int>* (*RowsSeen)() = nullptr;
  std::function<const int32_t*(int kind)> Code;
  std::function<std::span<const Extended>()> Values;
  std::reference_wrapper<const int32_t> (*CodeRead)() = nullptr;
  TLink (*Link)() = nullptr;
  std::function<std::vector<int32_t>()> Codes;
  std::function<std::unique_ptr<TTable>(int kind)> MakeTable;
  void (*Find)(const std::vector<int>** rows) = nullptr;
  std::function<void(const int32_t*& code)> CodeSeen;
  void (*Fill)(std::vector<int>& rows, int32_t* count) = nullptr;
  void (*Draw)(TPainter& painter) = nullptr;
  TWindow* (*Active)() = nullptr;
  std::function<QWidget*(QWidget* parent)> Create;
  std::function<TEditor*()> Editor;
  void (*Choose)(TWindow** window) = nullptr;
  auto (*CodeOf)(int kind) -> const int32_t& = nullptr;
  std::function<std::shared_ptr<const TTable>()> Table;
  std::function<std::shared_ptr<TEditor>()> SharedEditor;
  std::vector<int>::const_iterator (*Where)(int row) = nullptr;
  std::function<void(const std::function<void(const std::vector<int>& rows, int count)>& use)> WithRows;
  void (*EachEditor)(void (*use)(TEditor& editor)) = nullptr;
  std::function<THold<const int32_t>()> HeldCode;
};
using TRowsRead = std::vector<int>(int kind);
inline int Scaled(int a, int (*p)(int)) {
  int x = a * (*p)(a);
  return a * (*p)(x);
}
}  // namespace voq
SRC
expect reach_seam_clean accept

# A name given to a type hides nothing: each shape above behind an alias
# (using, typedef, a function type's alias used as a pointer, an alias of
# an alias, one declared in another file) is refused as spelled out; the
# same aliases of const data pass.
put alias_other core/names.h <<'SRC'
namespace voq {
using TTablePtr = std::shared_ptr<TTable>;
}  // namespace voq
SRC
refuse_each alias_seam \
  'using TRowsUse = std::function<void(std::vector<int>& rows)>;
struct TSeams { std::function<void(const TRowsUse& use)> WithRows; };' \
  'typedef void (*TRowsUse)(std::vector<int>& rows);
struct TSeams { void (*EachRows)(TRowsUse use) = nullptr; };' \
  'using TRowsUse = void(std::vector<int>& rows);
struct TSeams { void (*EachRows)(TRowsUse* use) = nullptr; };' \
  'using TRowAt = std::vector<int>::iterator;
using TFind = TRowAt;
struct TSeams { TFind (*Where)(int row) = nullptr; };' \
  'class TEditor { public: virtual ~TEditor() = default; int* Cursor = nullptr; };
typedef TEditor* TEditorRef;
struct TSeams { std::function<TEditorRef()> Editor; };'
printf 'namespace voq {\nstruct TSeams { std::function<TTablePtr()> Table; };\n}  // namespace voq\n' |
  put alias_other plots/hooks.h
expect alias_other refuse
said alias_seam1 'callback (const std::function<void(std::vector<int>& rows)>&) is handed a writable reach'
said alias_other 'result (std::shared_ptr<TTable>) is a writable reach'
put alias_clean plots/hooks.h <<'SRC'
namespace voq {
using TTablePtr = std::shared_ptr<const TTable>;
using TRowsUse = std::function<void(const std::vector<int>& rows)>;
typedef void (*TRowsRead)(const std::vector<int>& rows);
using TRowsFill = void(std::vector<int>& rows);
using TRowAt = std::vector<int>::const_iterator;
struct TSeams {
  std::function<TTablePtr()> Table;
  std::function<void(const TRowsUse& use)> WithRows;
  void (*EachRows)(TRowsRead read) = nullptr;
  TRowsFill* Fill = nullptr;
  TRowAt (*Where)(int row) = nullptr;
};
}  // namespace voq
SRC
expect alias_clean accept

# An alias, typedef or requires inside a lambda hides nor the static it
# builds, nor a static inside the lambda; neither does a default argument
# before a function's body.
refuse_each hidden \
  'std::vector<int>& Table() {
  static std::vector<int> table = [] {
    using T = int;
    return std::vector<T>{1, 2};
  }();
  return table;
}' \
  'int Twice() {
  static int cached = [] { typedef int TCount; return TCount(2); }();
  return cached;
}' \
  'bool Checked() {
  static bool seen = [] { return requires { 1 + 1; }; }();
  return seen;
}' \
  'std::vector<int> table = [] { using T = int; return std::vector<T>{}; }();' \
  'const int kFirst = [] {
  static int calls = 0;
  return ++calls;
}();' \
  'int Next() {
  static const int kStep = [] { static int made = 0; return ++made; }();
  return kStep;
}' \
  'int Next() {
  static int calls = [] { struct TLocal { int a; }; return TLocal{1}.a; }();
  return ++calls;
}' \
  'int Next(int step = 1) {
  static int count = 0;
  return count += step;
}' \
  'class TTable { static inline const int kRows = [] { static int n = 0; return ++n; }(); };'

# A function-local static made by its constructor's arguments is an object:
# a block may not declare a static function.
refuse_each built \
  'int Next() {
  static TCounter counter(kStart, kStep);
  return counter.Next();
}'

# An object a macro declares is read like any other: one of the file's own
# macros, one with an argument pasted and variadic ones, and one another
# header defines, named at the line of its use.
refuse_each macro \
  '#define COUNTER(n) int n = 0;
COUNTER(seen)' \
  '#define TABLE(n, ...) std::vector<int> n##Rows = {__VA_ARGS__};
TABLE(seen, 1, 2)'
said macro2 'plots/hooks.h:3: mutable seenRows outside'
put macro_header core/counter.h <<'SRC'
#pragma once
#define COUNTER(n) inline int n = 0;
SRC
put macro_header core/counter.cpp <<'SRC'
namespace voq {
COUNTER(seen)
}  // namespace voq
SRC
expect macro_header refuse
said macro_header 'core/counter.cpp:2: mutable seen outside'

# The alias, typedef and concept themselves are no objects, a constant
# built by a lambda with an alias in it is a constant, and so are a table of
# a local struct with pointers to literals and a constant a macro declares.
put hidden_clean macros/table.cpp <<'SRC'
#define CONSTANT(n, v) constexpr int n = v;
namespace voq {
CONSTANT(kSeven, 7)
const char* WordOf(int i) {
  static const struct {
    const char* Word;
  } kWords[] = {{"a"}, {"b"}};
  return kWords[i].Word;
}
using TNames = std::vector<std::string>;
typedef int TIndex;
template <class T> concept Small = sizeof(T) < 4;
const std::vector<int>& Table() {
  static const std::vector<int> kTable = [] {
    using T = int;
    std::vector<T> t = {1, 2};
    return t;
  }();
  return kTable;
}
int Rows(int first = 1) {
  const int kLast = [] { using T = int; return T(3); }();
  return kLast - first;
}
}  // namespace voq
SRC
expect hidden_clean accept

# The list lets an object pass, with its reason; one without a reason, or an
# entry naming nothing, is refused; the section of state not yet moved needs
# no reason.
printf 'core/counter.cpp seen  # why it stays\n' > "$work/reasoned.txt"
printf 'core/counter.cpp seen\n' > "$work/unreasoned.txt"
printf 'core/counter.cpp seen  # why\ncore/counter.cpp gone  # why\n' > "$work/stale.txt"
printf '[not yet moved]\ncore/counter.cpp seen\n' > "$work/waiting.txt"
expect anonymous accept "$work/reasoned.txt"
expect anonymous refuse "$work/unreasoned.txt"
expect anonymous refuse "$work/stale.txt"
expect anonymous accept "$work/waiting.txt"

# An entry that excuses an object as "a class without data members" holds
# only while the compiler checks it: a static_assert in the same file on the
# object's class (std::is_empty_v, or the size of the pointer to its
# virtual functions). One on another class, or none, is refused.
nodata() {
  local name=$1 assertion=$2
  put "$name" core/quiet.cpp <<SRC
namespace voq {
class TQuiet final : public TAnswers {
 public:
  int Answer() override { return 0; }
};
TQuiet quiet;
$assertion
TAnswers& Answers() {
  static TQuiet fallback;
  return fallback;
}
}  // namespace voq
SRC
}
nodata_why='a class without data members, so nothing in it can change'
printf '%s\n' "core/quiet.cpp quiet  # the answers when none are installed: $nodata_why" \
  "core/quiet.cpp fallback  # the same: $nodata_why" > "$work/nodata.txt"
printf '%s\n' 'core/quiet.cpp quiet  # the process keeps it for its whole life' \
  'core/quiet.cpp fallback  # the process keeps it for its whole life' > "$work/otherwhy.txt"
nodata nodata_missing ''
nodata nodata_other 'static_assert(sizeof(TLoud) == sizeof(void*), "a class without data members");'
nodata nodata_weaker 'static_assert(sizeof(TQuiet) <= 2 * sizeof(void*), "small");'
nodata nodata_empty 'static_assert(std::is_empty_v<TQuiet>, "a class without data members");'
nodata nodata_sized 'static_assert(sizeof(TQuiet) == sizeof(void*),
              "a class without data members: nothing in it can change");'
expect nodata_missing refuse "$work/nodata.txt"
expect nodata_other refuse "$work/nodata.txt"
expect nodata_weaker refuse "$work/nodata.txt"
expect nodata_empty accept "$work/nodata.txt"
expect nodata_sized accept "$work/nodata.txt"
# Another reason claims nothing the compiler could check.
expect nodata_missing accept "$work/otherwhy.txt"

# A second name for a record member, in a header or a source, declared
# extern or bound by its initializer: refused, and the list cannot excuse it.
alias() {
  put "$1" core/core_state.h <<'SRC'
#pragma once
namespace voq {
struct TCoreState { int Count = 0; int* Slot = nullptr; int32_t CalcErrorCode = 0; };
extern TCoreState CoreState;
}  // namespace voq
SRC
  put "$1" core/counts.h <<SRC
#pragma once
#include "core/core_state.h"
namespace voq {
$2
}  // namespace voq
SRC
}
alias alias_inline 'inline int& Count = CoreState.Count;'
alias alias_extern 'extern int& Count;'
alias alias_pointer 'inline int*& Slot = CoreState.Slot;'
alias alias_member_init 'inline int& Count{CoreState.Count};'
alias alias_elsewhere 'int& Count = Counters().Count;'
alias alias_function 'inline int& Count() { return CoreState.Count; }'
expect alias_inline refuse
expect alias_extern refuse
expect alias_pointer refuse
expect alias_member_init refuse
expect alias_elsewhere refuse
expect alias_function accept
printf '%s\n' 'core/counts.h Count  # the program has always called it that' > "$work/alias.txt"
expect alias_inline refuse "$work/alias.txt"

# One name, one thing, whatever the second name's own constness: a pointer,
# reference, view or callable that names or reaches mutable state, and any
# object whose initializer names it, is refused, and so is a constant whose
# value reaches data that is not const (a shared pointer, an iterator, a
# class template holding a pointer), with the line of its declaration (of a
# macro's use). Rows: the line, the object, the snippet.
second_each() {
  local n=0
  while [ $# -gt 0 ]; do
    n=$((n + 1))
    alias "second$n" "$3"
    expect "second$n" refuse
    said "second$n" "core/counts.h:$1: $2 is a second name for mutable state"
    shift 3
  done
}
second_each \
  4 p 'constexpr int32_t* p = &CoreState.CalcErrorCode;' \
  4 p 'int32_t* const p = &CoreState.CalcErrorCode;' \
  4 p 'inline const int32_t* const p = &CoreState.CalcErrorCode;' \
  4 p 'int32_t* p = &CoreState.CalcErrorCode;' \
  4 c 'auto* const c = &CoreState;' \
  4 kCount 'inline const int& kCount = CoreState.Count;' \
  4 f 'const auto f = [] { return &CoreState.CalcErrorCode; };' \
  4 g 'const std::function<int32_t*()> g = [] { return &CoreState.CalcErrorCode; };' \
  5 k 'struct R { int32_t& r; };
const R k{CoreState.CalcErrorCode};' \
  4 w 'const std::reference_wrapper<int32_t> w{CoreState.CalcErrorCode};' \
  4 s 'const std::span<int32_t> s{&CoreState.CalcErrorCode, 1};' \
  4 kCopy 'const int32_t kCopy = CoreState.CalcErrorCode;' \
  5 p '#define ALIAS(n) int32_t* const n = &CoreState.CalcErrorCode;
ALIAS(p)' \
  5 codeSlot '#define SLOT(type, n, ...) type* const n##Slot = __VA_ARGS__;
SLOT(int32_t, code, &CoreState.CalcErrorCode)' \
  4 p 'int32_t* const p = &Counters().CalcErrorCode;' \
  4 s 'const std::span<int32_t> s = Counters().Codes;' \
  4 w 'const std::reference_wrapper<int32_t> w = Counters().CalcErrorCode;' \
  7 p 'namespace {
int32_t counter = 0;
}  // namespace
const int32_t* const p = &counter;' \
  4 'static member p' 'struct TKeep { static inline int32_t* const p = &CoreState.CalcErrorCode; };' \
  5 'function-local p' 'inline int32_t& Code() {
  static int32_t* const p = &CoreState.CalcErrorCode;
  return *p;
}' \
  5 'function-local f' 'inline int32_t* Code() {
  static const auto f = [] { struct TLocal { int a; }; return &CoreState.CalcErrorCode; };
  return f();
}' \
  4 kShared 'const std::shared_ptr<std::vector<int>> kShared = std::make_shared<std::vector<int>>();' \
  4 kAt 'inline const std::vector<int>::iterator kAt = Rows().begin();' \
  5 kHold 'template <class T> struct THold { T* Item = nullptr; };
const THold<int32_t> kHold{new int32_t(0)};'
# The list cannot excuse a second name that is mutable itself.
printf '%s\n' 'core/counts.h p  # the program has always called it that' > "$work/second.txt"
expect second4 refuse "$work/second.txt"
said second4 'p is a second name for mutable state'

# A macro another header defines declares as much as one of the file's own.
alias second_header 'CODE_SLOT(p)'
put second_header core/slots.h <<'SRC'
#pragma once
#define CODE_SLOT(n) inline int32_t* const n = &CoreState.CalcErrorCode;
SRC
expect second_header refuse
said second_header 'core/counts.h:4: p is a second name for mutable state'

# Genuine constants stay: values, tables, literals and the pointers to
# them, pointers and references to functions, callables that name no state
# (one that is handed the record names none), views of constants, what
# sizeof only measures, pointers to members. A file-local mutable object of
# another file is no state here: its name in a lambda here is the lambda's
# own; nor is a member that shares its name.
alias constants 'constexpr int kSize = 3;
const double kTable[] = {1.0, 2.0};
const char* const kNames[] = {"a", "b"};
constexpr const char* kTitle = "VOQ";
const std::string kGreeting = "hello";
int Twice(int x);
int (*const kTwice)(int) = &Twice;
inline constexpr auto& kTwiceRef = Twice;
const auto kThrice = [](int x) { return 3 * x; };
const std::function<int(int)> kDouble = [](int x) { return Twice(x); };
const auto kCodeOf = [](const TCoreState& state) { return state.CalcErrorCode; };
const std::span<const double> kView{kTable};
const std::reference_wrapper<const double> kFirst{kTable[0]};
const int& kSizeRef = kSize;
constexpr size_t kCodeBytes = sizeof(CoreState.CalcErrorCode);
const std::map<std::string, int32_t TCoreState::*> kFields = {{"code", &TCoreState::CalcErrorCode}};
int32_t TCoreState::* const kCodeField = &TCoreState::CalcErrorCode;
const auto kCounted = [] { int counter = 2; return counter; };
const std::shared_ptr<const std::string> kShared = std::make_shared<const std::string>("a");
template <class T> struct THold { T* Item = nullptr; };
const THold<const int> kHold{&kSize};'
put constants core/counter.cpp <<'SRC'
namespace voq {
namespace {
int counter = 0;
}  // namespace
const auto kCountOf = [](const TCounts& counts) { return counts.counter; };
}  // namespace voq
SRC
printf '%s\n' 'core/counter.cpp counter  # why it stays' > "$work/constants.txt"
expect constants accept "$work/constants.txt"

# Nothing to read.
mkdir -p "$work/empty/core"
expect empty refuse
expect nowhere refuse

[ $failures -eq 0 ] && echo "mutable global cases: all passed"
exit $((failures > 0))
