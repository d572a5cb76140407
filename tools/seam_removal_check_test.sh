#!/usr/bin/env bash
# Cases of seam_removal_check.py: a small tree of sources whose installs,
# and whose clears and put-back values, are known, where the listing must
# give exactly the installs; and a removal run on a build of stand-ins,
# where a test that fails without a removal must not count as its catch.
# Usage: seam_removal_check_test.sh
set -u
check=$(dirname "$0")/seam_removal_check.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/shell" "$work/src/plots/qt" "$work/src/model" "$work/src/assembly" "$work/src/session"

# A setter in an engine folder and an accessor that gives a seam to assign.
cat > "$work/src/model/access.cpp" <<'CPP'
void SetTableAccess(TableAccess* access) { ModelState.Seams.Tables = access; }
THooks& FatalHooks() { return ModelState.Seams.Fatal; }
CPP
cat > "$work/src/shell/window.cpp" <<'CPP'
TWindow::TWindow() {
  PlotsState.Seams.ReadColumns = ReadTableColumns;
  DiagramState.Seams.Folder = [this] {
    // the window's folder; a comment's apostrophe and ; do not end it
    return folder_;
  };
  ViewState.Seams.Clicks.Calculate = [](int n) { Calculate(n); };
  SetTableAccess(&access_);
  FatalHooks().ShowMessage = [](const std::string& text) { Show(text); };
  if (!DiagramState.Seams.Draw) DiagramState.Seams.Draw = DrawOnCanvas;
  RegisterDocumentDisposal(ResetChoices);
  connect(this, &QObject::destroyed, [] { SetTableAccess(nullptr); });
  if (PlotsState.Seams.ReadColumns == nullptr) return;
}
TWindow::~TWindow() {
  PlotsState.Seams.ReadColumns = nullptr;
  DiagramState.Seams.Folder = {};
  ViewState.Seams.Clicks = TClicks();
  SetTableAccess(nullptr);
  if (ShellState.Seams.Main == this) ShellState.Seams.Main = nullptr;
}
void RunProgram() {
  const THooks kept = FatalHooks();
  FatalHooks() = kept;
  ModelState.Seams.Previous = previous_;
}
void InstallShell() { RegisterEngineReset(&ResetShellState); }
CPP
cat > "$work/src/plots/qt/form.cpp" <<'CPP'
void Show() { PlotsState.Seams.Geometry = &Geometry; }
CPP
cat > "$work/src/assembly/assembly.cpp" <<'CPP'
void InstallLayers() {
  InstallPlots();
}
CPP
# The engine folders' installs are the program's too: setters over lines,
# one writing through a loop's reference into a table of seams, a swap for
# a scope and a kept seam put back (not installs), and a seam maker whose
# record a state record's initialiser takes.
cat > "$work/src/session/engine.cpp" <<'CPP'
void Start() { SessionState.Seams.Reader = ReadIt; }
void SetEnvironment(
    const TEnvironment* environment) {
  if (environment == nullptr) return;
  SessionState.Seams.Environment = environment;
}
void SetCommand(const std::string& key, TCommand command) {
  for (TEntry& e : SessionState.Seams.Commands)
    if (e.Key == key) e.Command = command;
}
void Install() {
  SetEnvironment(&environment_);
  SetCommand("OPEN", OpenCommand);
}
TScoped::TScoped(TServices& services) : previous_(SessionState.Seams.Services) {
  SessionState.Seams.Services = &services;
}
void Restore() { SessionState.Seams.Current = SessionState.Seams.Installed; }
CPP
cat > "$work/src/session/session_state.h" <<'CPP'
struct TSessionState {
  TSessionSeams Seams = EngineSessionSeams();
  TOther Other = MakeOther();
};
CPP
cat > "$work/src/session/session_seams.cpp" <<'CPP'
TSessionSeams EngineSessionSeams() {
  TSessionSeams seams;
  seams.RunHooks = &runHooks;
  seams.Lookup.Column = [](int k) { return k; };
  return seams;
}
TOther MakeOther() {
  TOther other;
  other.Value = 1;
  return other;
}
CPP

cat > "$work/expected" <<'TXT'
src/assembly/assembly.cpp:2 InstallPlots()
src/plots/qt/form.cpp:1 PlotsState.Seams.Geometry
src/session/engine.cpp:1 SessionState.Seams.Reader
src/session/engine.cpp:12 SetEnvironment()
src/session/engine.cpp:13 SetCommand()
src/session/session_seams.cpp:3 EngineSessionSeams().RunHooks
src/session/session_seams.cpp:4 EngineSessionSeams().Lookup.Column
src/shell/window.cpp:2 PlotsState.Seams.ReadColumns
src/shell/window.cpp:3 DiagramState.Seams.Folder
src/shell/window.cpp:7 ViewState.Seams.Clicks.Calculate
src/shell/window.cpp:8 SetTableAccess()
src/shell/window.cpp:9 FatalHooks().ShowMessage
src/shell/window.cpp:10 DiagramState.Seams.Draw
src/shell/window.cpp:11 RegisterDocumentDisposal()
src/shell/window.cpp:27 RegisterEngineReset()
TXT
python3 "$check" --root "$work" --list > "$work/listed" 2>&1
if ! diff -u "$work/expected" "$work/listed"; then
  echo "FAIL: the listing differs from the installs of the cases"
  exit 1
fi

# A build whose test binaries are not all built is refused: the removals
# would run against some binaries only and report missed what another sees.
mkdir -p "$work/build"
cat > "$work/build/build.ninja" <<'NINJA'
rule touch
  command = touch $out
build test_alpha: touch
build test_beta: touch
NINJA
touch "$work/build/test_alpha" && chmod +x "$work/build/test_alpha"
if python3 "$check" --root "$work" --build "$work/build" --only 'InstallPlots' > "$work/refused" 2>&1; then
  echo "FAIL: a build without test_beta was not refused"
  exit 1
fi
if ! grep -q "not built in .*: test_beta " "$work/refused"; then
  echo "FAIL: the refusal does not name test_beta:"; cat "$work/refused"
  exit 1
fi
# A removal run on a build of stand-ins: the "compiler" copies the sources a
# unity batch includes, the "linker" bakes its library's text into a test
# binary. test_tables fails when the library lacks the run hooks' wiring;
# test_alpha has a test that fails whatever is removed. The column's removal
# fails only that test, which the baseline sees failing unplanted: it must
# be reported missed, not caught by it. Each link is followed, as CMake's
# test discovery follows it, by a step that writes into the build folder:
# the check links the binaries it runs and must leave the real build as it
# was.
tree=$work/run
mkdir -p "$tree/src/tables" "$tree/build/CMakeFiles/voq_tables.dir/Unity" "$tree/fake"
cat > "$tree/src/tables/tables_state.h" <<'CPP'
struct TTablesState {
  TTablesSeams Seams = EngineTablesSeams();
};
CPP
cat > "$tree/src/tables/table_services.cpp" <<'CPP'
TTablesSeams EngineTablesSeams() {
  TTablesSeams seams;
  seams.RunHooks = &runHooks;
  seams.Column = &ColumnOf;
  return seams;
}
CPP
unity=$tree/build/CMakeFiles/voq_tables.dir/Unity/unity_0_cxx.cxx
echo "#include \"$tree/src/tables/table_services.cpp\"" > "$unity"
cat > "$tree/fake/cc.sh" <<'SH'
while [ $# -gt 0 ]; do case $1 in -o) out=$2; shift;; -c) in=$2; shift;; esac; shift; done
sed -n 's/^#include "\(.*\)"$/\1/p' "$in" | xargs cat > "$out"
SH
cat > "$tree/fake/ld.sh" <<'SH'
out=$2 lib=$3 name=$5
ar p "$lib" > "$out.text"
cat > "$out" <<BINARY
#!/bin/sh
filter=""
for a in "\$@"; do case \$a in --gtest_filter=-*) filter=\${a#--gtest_filter=-};; esac; done
status=0
if [ $name = tables ] && ! grep -q 'seams.RunHooks = ' "$out.text"; then
  echo "[  FAILED  ] Tables.RunHooksWired (0 ms)"; status=1
fi
if [ $name = alpha ] && [ "\$filter" != Alpha.AlwaysFails ]; then
  echo "[  FAILED  ] Alpha.AlwaysFails (0 ms)"; status=1
fi
echo "[==========] 2 tests from 1 test suite ran. (0 ms total)"
exit \$status
BINARY
chmod +x "$out"
SH
cat > "$tree/build/build.ninja" <<NINJA
rule cc
  command = sh $tree/fake/cc.sh -o \$out -c \$in
rule ar
  command = ar rc \$out \$in
rule ld
  command = sh $tree/fake/ld.sh -o \$out libvoq_tables.a -name \$name && cd $tree/build && touch listed_\$name
build CMakeFiles/voq_tables.dir/Unity/unity_0_cxx.cxx.o: cc $unity
build libvoq_tables.a: ar CMakeFiles/voq_tables.dir/Unity/unity_0_cxx.cxx.o
build test_alpha: ld libvoq_tables.a
  name = alpha
build test_tables: ld libvoq_tables.a
  name = tables
NINJA
ninja -C "$tree/build" > /dev/null || { echo "FAIL: the stand-in build did not build"; exit 1; }
rm -f "$tree"/build/listed_*
run_check() {
  python3 "$check" --root "$tree" --build "$tree/build" --scratch "$tree/scratch-$1" --only "$2" \
    > "$work/$1.out" 2>&1
}
if run_check all 'table_services'; then
  echo "FAIL: the column's removal, failed only by a test failing unplanted, passed:"; cat "$work/all.out"
  exit 1
fi
for want in '| src/tables/table_services.cpp:3 | EngineTablesSeams().RunHooks | yes: test_tables Tables.RunHooksWire' \
            '| src/tables/table_services.cpp:4 | EngineTablesSeams().Column | no | no |' \
            'fails without a removal, left out: test_alpha in order: Alpha.AlwaysFails'; do
  if ! grep -q -F -- "$want" "$work/all.out"; then
    echo "FAIL: no line $want in:"; cat "$work/all.out"
    exit 1
  fi
done
for listed in "$tree"/build/listed_*; do
  [ -e "$listed" ] || continue
  echo "FAIL: the check ran a link's after-step in the real build: $listed"
  exit 1
done
# Without the uncaught removal the check passes.
if ! run_check hooks 'RunHooks'; then
  echo "FAIL: the run hooks' removal, caught, did not pass:"; cat "$work/hooks.out"
  exit 1
fi
echo "seam listing and baseline cases passed"
