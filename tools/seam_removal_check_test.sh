#!/usr/bin/env bash
# Cases of the listing of seam_removal_check.py: a small tree of sources
# whose installs, and whose clears and put-back values, are known; the
# listing must give exactly the installs. Usage: seam_removal_check_test.sh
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
# Not a front-end folder: its installs are not the program's.
cat > "$work/src/session/engine.cpp" <<'CPP'
void Start() { SessionState.Seams.Reader = ReadIt; }
CPP

cat > "$work/expected" <<'TXT'
src/shell/window.cpp:2 PlotsState.Seams.ReadColumns
src/shell/window.cpp:3 DiagramState.Seams.Folder
src/shell/window.cpp:7 ViewState.Seams.Clicks.Calculate
src/shell/window.cpp:8 SetTableAccess()
src/shell/window.cpp:9 FatalHooks().ShowMessage
src/shell/window.cpp:10 DiagramState.Seams.Draw
src/shell/window.cpp:11 RegisterDocumentDisposal()
src/shell/window.cpp:27 RegisterEngineReset()
src/assembly/assembly.cpp:2 InstallPlots()
src/plots/qt/form.cpp:1 PlotsState.Seams.Geometry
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
echo "seam listing cases passed"
