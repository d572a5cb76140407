#!/usr/bin/env bash
# The built desktop program driven as a person drives it, in a real X server:
# Xvfb with the openbox window manager, keys sent by xdotool. It closes the
# splash box, types a set of equations with an error, answers Ctrl+O's
# question to save them with Yes and cancels the Save As dialog (the Open
# must stop there and keep the text), presses F2, answers
# the error box with Enter, types the corrected line over the selected error
# (the keyboard must be back in the Equations window), solves again and
# waits for the Solution window, shows the Residuals window with Ctrl+R,
# goes back to the Equations window with Ctrl+E, checks the units with F8,
# opens and cancels
# Options > Preferences (its F1 opening the help window, which Esc closes),
# replaces a letter everywhere with the Replace
# dialog (F11) and undoes it with Ctrl+Z, saves with Ctrl+S (and once more
# over the document made read-only, which an error box refuses, the file
# unchanged), empties the document
# with Ctrl+N, reopens it with Ctrl+O, opens and closes the windows of the
# Calculate, Tables, Plots and File menus (the uncertainty dialogs, a new
# Parametric table solved by Solve Table, a Plot window made through the
# Plot Setup dialog and copied with Ctrl+C, the Macro window, the Min/Max dialog, the Print,
# Function Information, X-Y-Z Plot Setup, Modify Plot, Modify Axis and Curve Fit dialogs, the
# Diagram window), solves an $IntegralTable and brings its table back with
# Ctrl+I, previews seventy equations from the Print dialog (the preview in
# front, Next and Cancel by mouse; a data-exchange client's commands sent
# meanwhile wait until the dialog has closed), plays a macro with SOLVETABLE from the
# Macro window and reads the table window's cells, types into the cells
# with Tab, Shift+Tab, Return and the arrow keys, solves equations that
# fail (ln of -1) and copies what Ctrl+U shows, which must be called
# "Last Iteration Values", empties the
# changed document with Ctrl+N and No, and ends the program with Alt+F4,
# which must leave no lock file. The editor's text is read back through the
# clipboard after every step that types. Screenshots go to the output
# folder. Then two macros named on the command line play and end the program
# by themselves, one of them an optimisation. Two programs in two sessions
# (this display and none) serve data-exchange sockets of their own, never
# reached by the other's client; meanwhile macros on no display server at
# all (the program goes offscreen itself; alone it refuses) beside
# the desktop copy wait for no box (a failed SAVESOL and STOPCRIT TIME end
# them with a failure status, NEW saves nothing); and the desktop copy
# serves on after a client left while its command's box was up. Everything
# it starts it stops,
# by pid; a window or a text that
# does not come within its time limit fails the check with its name.
#
#   tools/gui_end_to_end.sh BUILD_DIR OUTPUT_DIR
set -u
build=${1:?build folder}
out=${2:?output folder}
mkdir -p "$out"
for tool in Xvfb openbox xdotool xwd xclip xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "gui_end_to_end: $tool is not installed (make deps)"; exit 1; }
done

# The waits, keys, screenshots and failure report every step uses.
source "$(dirname "${BASH_SOURCE[0]}")/gui_end_to_end_lib.sh"

pids=()
trap cleanup EXIT

unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

start=$SECONDS
# Xvfb picks a display no other server holds and writes its number once it
# takes connections. -noreset: by default the server resets when its last
# client leaves, and the window manager, connecting just after the probe
# below has left, was once refused ("Failed to open the display").
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$displayfile" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
display=":$(tr -dc 0-9 <"$displayfile")"
rm -f "$displayfile"
[ "$display" != ":" ] || { echo "gui_end_to_end: Xvfb did not start within 10 s"; exit 1; }
export DISPLAY=$display
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "gui_end_to_end: Xvfb on $display does not answer"; exit 1; }
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names its check window on the root.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start within 10 s"

work=$(mktemp -d)
doc="$work/e2e.VOQ"
# Its data-exchange socket and its single-copy lock in a private runtime
# folder of this run.
mkdir -m 700 "$work/run0"
XDG_RUNTIME_DIR="$work/run0" "$build/voq" >"$out/voq.log" 2>&1 &
voq=$!
pids+=($voq)
main=$(wait_window "VOQ Professional" 30) || fail "the main window did not appear within 30 s"
# The single-copy lock is the user's, in the runtime folder, not beside the
# program, where every user of the installation would meet it.
[ -e "$work/run0/VOQApp.lock" ] || fail "voq holds no lock file in its runtime folder $work/run0"
# The splash box (470x213, named like the message boxes) waits for a key
# once the libraries are loaded; Esc closes it at any time.
splash=$(wait_new_active "$main" 30 "^VOQ$" 470x213) || fail "the splash box did not take the keyboard within 30 s"
xdotool key Escape
gone_window "$splash" 10 || fail "the splash box did not close on Esc"
wait_active "$main" 10 || fail "the main window did not take the keyboard after the splash box"
shot "1_started"

# Equations with an error, typed straight into the Equations window, which
# has the keyboard from the start; F2; the error box answered with Enter.
type_lines "x = 2*y" "y = 3*/2"
expect_text $'x = 2*y\ny = 3*/2' "typing at start-up"

# Ctrl+O on the changed untitled document asks to save it; Yes, then Esc in
# the Save As dialog: the Open stops there (no Open dialog) and the text
# stays.
xdotool key ctrl+o
box=$(wait_new_active "$main" 15 "^File Changed$") || fail "Ctrl+O on the changed document asked nothing"
xdotool key alt+y
dialog=$(wait_new_active "$box" 15 "Save") || fail "Yes to saving the untitled document gave no Save dialog"
xdotool key Escape
gone_window "$dialog" 10 || fail "the Save dialog did not close on Esc"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the cancelled Save"
if opened=$(wait_new_active "$main" 2 "Open"); then fail "the Open went on after Save As was cancelled"; fi
expect_text $'x = 2*y\ny = 3*/2' "the document after the cancelled Save As of Ctrl+O"
xdotool key F2
box=$(wait_new_active "$main" 15 "^VOQ$") || fail "no error box took the keyboard within 15 s after F2"
shot "2_error_box" "$box"
# The box asks the window manager for a close button only and has a fixed
# size: no maximise action. (openbox gives every dialog its iconify button
# whatever the window asks.)
actions=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
echo "$actions" > "$out/2_error_box.actions"
[[ "$actions" == *_NET_WM_ACTION_CLOSE* ]] || fail "the error box cannot be closed by the window manager: $actions"
[[ "$actions" != *_NET_WM_ACTION_MAXIMIZE* ]] || fail "the error box can be maximised: $actions"
xdotool key Return
gone_window "$box" 10 || fail "the error box did not close on Enter"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the error box"
kill -0 "$voq" 2>/dev/null || fail "voq ended after the error box"

# The error selected the wrong line and the keyboard is back in the
# Equations window: the corrected line, typed without a click, replaces it.
xdotool type --delay 30 "y = 3/2"
why="the keyboard is not back in the Equations window, or the line is not selected"
expect_text $'x = 2*y\ny = 3/2' "typing after the error box ($why)"
xdotool key F2
# Keys sent while a calculation runs are the calculation's (only Esc
# counts), its final display included. The Solution window shows the values
# and, in green, the calculation time: once that green is on the screen and
# no progress window is shown the solve is over.
shot "3_solution" colour=0,128,0 60 || fail "no Solution window (its green calculation time) within 60 s after F2"
calculation_over 30 || fail "the calculation's progress window was still shown 30 s after its Solution window"
box=$(active_window)
[ "$box" = "$main" ] || fail "the corrected equations gave a box: $(xdotool getwindowname "$box" 2>/dev/null)"
kill -0 "$voq" 2>/dev/null || fail "voq ended after the solve"

# Ctrl+R shows the Residuals window: the solution's equations with their
# residuals under the blue totals line.
xdotool key ctrl+r
shot "4_residuals" colour=0,0,255 || fail "no Residuals window (its blue totals line) within 15 s after Ctrl+R"
box=$(active_window)
[ "$box" = "$main" ] || fail "Ctrl+R gave a box: $(xdotool getwindowname "$box" 2>/dev/null)"

# The Equations window comes back with Ctrl+E and holds the text.
xdotool key ctrl+e
expect_text $'x = 2*y\ny = 3/2' "the Equations window after Ctrl+E"

# Options > Preferences opens its dialog of seven pages; Esc cancels it and
# gives the keyboard back to the main window.
xdotool key alt+o
xdotool key p
dialog=$(wait_new_active "$main" 15 "Preferences") ||
  fail "no Preferences dialog took the keyboard within 15 s after Alt+O P"
shot "4_preferences" "$dialog"
# F1 in the dialog opens the help window at the dialog's section; Esc
# closes it and the keyboard goes back to the dialog.
xdotool key F1
helpwin=$(wait_new_active "$dialog" 15 "VOQ Help") ||
  fail "no help window took the keyboard within 15 s after F1 in the Preferences dialog"
shot "4_preferences_help" "$helpwin"
xdotool key Escape
gone_window "$helpwin" 10 || fail "the help window did not close on Esc"
wait_active "$dialog" 10 || fail "the Preferences dialog did not take the keyboard back after its help window"
xdotool key Escape
gone_window "$dialog" 10 || fail "the Preferences dialog did not close on Esc"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the Preferences dialog"

# F11 opens the Replace dialog with the keyboard in its find text; Replace
# All (Alt+A) changes every "y", Esc closes the dialog, and one Ctrl+Z in
# the Equations window takes the whole replacement back.
xdotool key F11
dialog=$(wait_new_active "$main" 15 "^Replace$") || fail "no Replace dialog took the keyboard within 15 s after F11"
xdotool type --delay 30 "y"
xdotool key Tab
xdotool type --delay 30 "z"
xdotool key alt+a
shot "4_replace" "$dialog"
xdotool key Escape
gone_window "$dialog" 10 || fail "the Replace dialog did not close on Esc"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the Replace dialog"
expect_text $'x = 2*z\nz = 3/2' "Replace All of y by z"
xdotool key ctrl+z
expect_text $'x = 2*y\ny = 3/2' "Ctrl+Z after Replace All"

# Ctrl+S on the untitled document asks for a name.
xdotool key ctrl+s
dialog=$(wait_new_active "$main" 15 "Save") || fail "no Save dialog took the keyboard within 15 s after Ctrl+S"
xdotool type --delay 10 "$doc"
xdotool key Return
gone_window "$dialog" 10 || fail "the Save dialog did not close on Enter"
# A question about the name (an existing file, an extension) takes Enter.
if box=$(wait_new_active "$main" 2 "^VOQ$"); then xdotool key Return; gone_window "$box" 10; fi
for _ in $(seq 1 50); do [ -s "$doc" ] && break; sleep 0.1; done
[ -s "$doc" ] || fail "Ctrl+S wrote no document at $doc"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after saving"
shot "5_saved"

# Ctrl+S over a document that cannot be replaced (here it is read-only):
# an error box says so, and the document on disk stays as it was, with no
# temporary file left beside it.
cp "$doc" "$work/saved_copy"
chmod a-w "$doc"
xdotool key ctrl+s
box=$(wait_new_active "$main" 15 "^VOQ$") ||
  fail "no error box took the keyboard within 15 s after Ctrl+S on a read-only document"
shot "5_refused_save"
xdotool key Return
gone_window "$box" 10 || fail "the error box of the refused save did not close on Enter"
chmod u+w "$doc"
cmp -s "$doc" "$work/saved_copy" || fail "a refused save changed the document on disk"
ls -A "$work" | grep -q '^~\$' && fail "a refused save left a temporary file beside the document"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the refused save"

# Ctrl+N empties the Equations window; Ctrl+O reads the saved document back.
xdotool key ctrl+n
expect_text "" "the Equations window after Ctrl+N"
xdotool key ctrl+o
dialog=$(wait_new_active "$main" 15 "Open") || fail "no Open dialog took the keyboard within 15 s after Ctrl+O"
xdotool type --delay 10 "$doc"
xdotool key Return
gone_window "$dialog" 10 || fail "the Open dialog did not close on Enter"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after opening"
expect_text $'x = 2*y\ny = 3/2' "the reopened document"
xdotool getwindowname "$main" | grep -q "e2e.VOQ" || fail "the caption does not name the reopened document"
shot "6_reopened"

# A damaged copy of the document (cut to half its length) opened with
# Ctrl+O: one error box, taken with Enter, and the open document keeps its
# text and its name; Ctrl+S then writes it to its own file, never over the
# damaged one.
damaged="$out/e2e_damaged.VOQ"
head -c $(( $(stat -c %s "$doc") / 2 )) "$doc" > "$damaged"
damaged_bytes=$(md5sum < "$damaged")
xdotool key ctrl+o
dialog=$(wait_new_active "$main" 15 "Open") ||
  fail "no Open dialog took the keyboard within 15 s after Ctrl+O (damaged copy)"
xdotool type --delay 10 "$damaged"
xdotool key Return
gone_window "$dialog" 10 || fail "the Open dialog did not close on Enter (damaged copy)"
box=$(wait_new_active "$main" 15 "^VOQ$") || fail "opening a damaged document showed no error box"
xdotool key Return
gone_window "$box" 10 || fail "the damaged document's error box did not close on Enter"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the damaged document's box"
expect_text $'x = 2*y\ny = 3/2' "the open document after a damaged one failed to open"
xdotool getwindowname "$main" | grep -q "e2e.VOQ" ||
  fail "the caption lost the open document's name after a damaged one"
xdotool key ctrl+s
sleep 1
[ "$(md5sum < "$damaged")" = "$damaged_bytes" ] || fail "Ctrl+S after a failed open wrote over the damaged file"

# The Equations window is maximized by a double click on its title bar (at
# the top left of the work area); from then on every child window that
# becomes active is shown maximized too, and the main window's caption
# names it.
xdotool key ctrl+e
expect_text $'x = 2*y\ny = 3/2' "the Equations window before maximizing it"
xdotool mousemove 200 88 click --repeat 2 --delay 80 1
caption=$(wait_caption ' - \[Equations Window\]$' 10) ||
  fail "a double click at (200, 88) did not maximize the Equations window (caption '$caption')"

# Check Units (F8) compiles and shows the Debug window in its unit-check
# mode, named "Check Units"; Ctrl+E goes back to the Equations window.
xdotool key F8
caption=$(wait_caption ' - \[Check Units\]$' 15) || fail "F8 did not show the Check Units window (caption '$caption')"
shot "5b_check_units"
xdotool key ctrl+e
caption=$(wait_caption ' - \[Equations Window\]$' 10) ||
  fail "Ctrl+E did not bring the Equations window back after Check Units (caption '$caption')"

# Calculate > Uncertainty Propagation (Alt+C P): x is calculated, y is
# measured. y chosen in the measured list (Tab, Home, Space) and "Set
# uncertainties" (Tab, Space) open the grid of measured variables; Esc
# cancels it and the first dialog comes back; Esc cancels that too.
xdotool key alt+c
xdotool key p
dialog=$(wait_new_active "$main" 15 "^Determine Propagation of Uncertainty$") ||
  fail "no uncertainty dialog took the keyboard within 15 s after Alt+C P"
xdotool key Tab Home space Tab space
grid=$(wait_new_active "$dialog" 15 "^Uncertainties of Measured Variables$") ||
  fail "no grid of measured uncertainties took the keyboard within 15 s after Set uncertainties"
shot "7_measured_uncertainties" "$grid"
xdotool key Escape
gone_window "$grid" 10 || fail "the grid of measured uncertainties did not close on Esc"
dialog=$(wait_new_active "$main" 15 "^Determine Propagation of Uncertainty$") ||
  fail "the uncertainty dialog did not come back after the grid"
xdotool key Escape
gone_window "$dialog" 10 || fail "the uncertainty dialog did not close on Esc"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the uncertainty dialog"

# Tables > New Parametric Table (Alt+T N): both variables selected (Tab to
# the list, Ctrl+A) and added (Tab past the table's list to Add, Space);
# Enter makes the table, whose window comes up.
xdotool key alt+t
xdotool key n
dialog=$(wait_new_active "$main" 15 "^New Parametric Table$") ||
  fail "no New Parametric Table dialog took the keyboard within 15 s after Alt+T N"
xdotool key Tab Tab ctrl+a Tab Tab space
xdotool key Return
gone_window "$dialog" 10 || fail "the New Parametric Table dialog did not close on Enter (no variables added?)"
caption=$(wait_caption ' - \[Parametric Table\]$' 10) || fail "no Parametric Table window (caption '$caption')"

# F3 solves the table's runs (Enter in the Solve Table dialog).
xdotool key F3
dialog=$(wait_new_active "$main" 15 "^Solve Table$") ||
  fail "no Solve Table dialog took the keyboard within 15 s after F3"
xdotool key Return
gone_window "$dialog" 10 || fail "the Solve Table dialog did not close on Enter"
wait_active "$main" 15 || fail "the main window did not take the keyboard back after Solve Table"

# Plots > New Plot Window > X-Y Plot (Alt+P N X): the Plot Setup dialog has x on the
# X axis; y is chosen for the Y axis (Tab past the title, window and table
# boxes and the X list to the Y list, Down, Space). Every
# run holds x = 3 and y = 1.5, so OK refuses each axis range and interval
# in turn and puts the keyboard in it: X maximum 4, X interval 0.5, Y
# maximum 2, Y interval 0.1. Then the Plot window comes up.
# The table's runs may still be finishing when the main window has the
# keyboard back: the program drops keys while it calculates, so on a slow
# machine the menu keys are tried again (Esc first closes a menu they may
# have opened).
dialog=""
for _ in 1 2 3; do
  xdotool key alt+p
  xdotool key n
  xdotool key x
  dialog=$(wait_new_active "$main" 8 "^New Plot Setup$") && break
  xdotool key Escape Escape Escape
  wait_active "$main" 5 || true
done
[ -n "$dialog" ] || fail "no Plot Setup dialog took the keyboard within 24 s of three tries of Alt+P N X"
xdotool key Tab Tab Tab Tab Down Down space
# (The refusal moves the keyboard while it handles Enter, before the keys
# typed after it.)
for entry in 4 0.5 2 0.1; do
  xdotool key Return
  xdotool type --delay 30 "$entry"
done
xdotool key Return
gone_window "$dialog" 10 || fail "the Plot Setup dialog did not close on Enter"
caption=$(wait_caption ' - \[Plot 1\]$' 10) || fail "no Plot window (caption '$caption')"
shot "8_plot_window"
# Edit > Copy (Ctrl+C) on the Plot window puts the whole plot on the
# clipboard as an SVG picture beside a bitmap.
copy_picture "Plot"

# File > Open or Create Macro File (the fourth item from the bottom of the
# File menu) asks for a file and opens the Macro window, whose memo takes
# the keyboard; a line typed there is read back. The same item closes the
# window: Enter says Yes to saving the macro, which writes that line.
xdotool key alt+f
xdotool key Up Up Up Up Return
dialog=$(wait_new_active "$main" 15 "^Enter filename of new or existing macro file$") ||
  fail "no macro file dialog took the keyboard within 15 s"
xdotool type --delay 10 "$work/e2e.vmf"
xdotool key Return
gone_window "$dialog" 10 || fail "the macro file dialog did not close on Enter"
caption=$(wait_caption " - \\[Building Macro Command List in $work/e2e.vmf\\]\$" 10) ||
  fail "no Macro window (caption '$caption')"
xdotool type --delay 30 "Solve"
expect_text "Solve" "the Macro window's memo"
xdotool key alt+f
xdotool key Up Up Up Up Return
box=$(wait_new_active "$main" 15 "^VOQ$") || fail "closing the Macro window asked nothing about saving it"
xdotool key Return
gone_window "$box" 10 || fail "the macro save question did not close on Enter"
for _ in $(seq 1 50); do [ -s "$work/e2e.vmf" ] && break; sleep 0.1; done
[ "$(od -An -c "$work/e2e.vmf" | tr -d ' \n')" = 'Solve\r\n' ] ||
  fail "the macro file holds '$(od -An -c "$work/e2e.vmf" 2>/dev/null)', not Solve and a line end"
caption=$(wait_caption ' - \[(Plot 1|Parametric Table|Equations Window)\]$' 10) ||
  fail "the Macro window did not close (caption '$caption')"

# Calculate > Min/Max (Alt+C M) needs a degree of freedom: the equations
# become x = 2*y alone. Esc cancels "Find Minimum or Maximum".
xdotool key ctrl+e
caption=$(wait_caption ' - \[Equations Window\]$' 10) ||
  fail "Ctrl+E did not bring the Equations window (caption '$caption')"
xdotool key ctrl+a
xdotool type --delay 30 "x = 2*y"
expect_text "x = 2*y" "typing one equation for Min/Max"
xdotool key alt+c
xdotool key m
dialog=$(wait_new_active "$main" 15 "^Find Minimum or Maximum$") ||
  fail "no Min/Max dialog took the keyboard within 15 s after Alt+C M"
xdotool key Escape
gone_window "$dialog" 10 || fail "the Min/Max dialog did not close on Esc"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the Min/Max dialog"

# The dialogs of printing, function information and plots open and close
# on Esc: File > Print (Ctrl+P), Options > Function Info (Alt+O F), Plots >
# X-Y-Z Plot (Alt+P Z) over the table, Plots > Modify Plot (Alt+P M),
# Modify Axes (Alt+P A) and Curve Fit (Alt+P C) over the plot, Plots >
# Property Plot (Alt+P P); Ctrl+D
# brings the Diagram window.
open_and_escape() { # keys, title pattern, what
  # shellcheck disable=SC2086
  xdotool key $1
  local dialog
  dialog=$(wait_new_active "$main" 15 "$2") || fail "no $3 took the keyboard within 15 s after $1"
  xdotool key Escape
  gone_window "$dialog" 10 || fail "the $3 did not close on Esc"
  wait_active "$main" 10 || fail "the main window did not take the keyboard back after the $3"
}
open_and_escape "ctrl+p" "^Print$" "Print dialog"
open_and_escape "alt+o f" "^Function Information$" "Function Information dialog"
open_and_escape "alt+p n z" "^X-Y-Z Plot Setup$" "X-Y-Z Plot Setup dialog"
open_and_escape "alt+p m" "^Modify Plot" "Modify Plot dialog"
open_and_escape "alt+p a" "^Modify Axis for " "Modify Axis dialog"
open_and_escape "alt+p c" "^Curve Fit Plotted Data$" "Curve Fit dialog"
open_and_escape "alt+p p" "^Property Plot Information$" "Property Plot dialog"
xdotool key ctrl+d
caption=$(wait_caption ' - \[Diagram Window\]$' 10) ||
  fail "Ctrl+D did not bring the Diagram window (caption '$caption')"
shot "9_diagram_window"
# Options > Show Diagram Tool Bar (the second item from the bottom of the
# Options menu; its T is shared with Tolerances) enters edit mode, with the
# tool bar panel at (325, 15) in the maximized window. Its rectangle tool
# (at 391, 121 on the screen) and a drag draw a box, which is selected;
# Ctrl+C copies it as an SVG picture beside a bitmap and unselects it.
xdotool key alt+o
xdotool key Up Up Return
xdotool mousemove 391 121 sleep 0.3 click 1
xdotool mousemove 600 300 sleep 0.3 mousedown 1 sleep 0.4 mousemove 700 360 sleep 0.2 \
  mousemove 800 420 sleep 0.2 mouseup 1
copy_picture "Diagram"
shot "10_diagram_edit_mode"

# A solve with $IntegralTable shows the Integral table; closed, Ctrl+I
# brings it back.
xdotool key ctrl+e
caption=$(wait_caption ' - \[Equations Window\]$' 10) ||
  fail "Ctrl+E did not bring the Equations window (caption '$caption')"
xdotool key ctrl+a
type_lines '$IntegralTable t:0.25 y' "y = INTEGRAL(2*t, t, 0, 1, 0.1)"
expect_text $'$IntegralTable t:0.25 y\ny = INTEGRAL(2*t, t, 0, 1, 0.1)' "typing an integral table"
xdotool key F2
shot "11_integral_solution" colour=0,128,0 60 ||
  fail "no Solution window (its green calculation time) within 60 s after F2"
calculation_over 30 || fail "the calculation's progress window was still shown 30 s after its Solution window"
xdotool key ctrl+e
caption=$(wait_caption ' - \[Equations Window\]$' 10) ||
  fail "Ctrl+E did not bring the Equations window (caption '$caption')"
xdotool key ctrl+i
caption=$(wait_caption ' - \[Integral Table\]$' 10) ||
  fail "Ctrl+I did not bring the Integral table (caption '$caption')"
shot "11_integral_table"

# The Print dialog's Preview (Shift+Tab twice from the first box, Space)
# comes up in front and takes the mouse: Next shows the second page of
# seventy equations, Cancel ends it, and Esc closes the Print dialog.
xdotool key ctrl+e
caption=$(wait_caption ' - \[Equations Window\]$' 10) ||
  fail "Ctrl+E did not bring the Equations window (caption '$caption')"
for i in $(seq 1 70); do echo "x$i = $i"; done | xclip -selection clipboard
xdotool key ctrl+a ctrl+v
xdotool key ctrl+p
dialog=$(wait_new_active "$main" 15 "^Print$") || fail "no Print dialog took the keyboard within 15 s after Ctrl+P"
xdotool key shift+Tab shift+Tab space
preview=$(wait_new_active "$dialog" 15 "^Print Preview$") || fail "the preview did not come up in front within 15 s"
# The buttons stand in a column 100 pixels from the right edge, 42 pixels
# apart: Next at the top, Cancel two buttons below it.
eval "$(xdotool getwindowgeometry --shell "$preview")"
shot "12_preview_page1" "$preview"
xdotool mousemove $((X + WIDTH - 60)) $((Y + 60)) click 1
sleep 1
shot "12_preview_page2" "$preview"
cmp -s "$out/12_preview_page1.png" "$out/12_preview_page2.png" && fail "Next by mouse did not turn the preview's page"
xdotool mousemove $((X + WIDTH - 60)) $((Y + 136)) click 1
gone_window "$preview" 10 || fail "Cancel by mouse did not end the preview"
wait_active "$dialog" 10 || fail "the Print dialog did not take the keyboard back after the preview"
# A data-exchange client's SOLVE and SAVESOL sent while the Print dialog is
# open wait for it: no answer and no file until Esc has closed it, then both
# run in order and answer.
python3 - "$work/run0/voq-dde-xcb-$(printf '%s' "$DISPLAY" | tr -c 'A-Za-z0-9.-' _)" "$work/dde_print.txt" \
  >"$work/dde_print.reply" 2>&1 <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
s.sendall(("EXECUTE [SOLVE]\nEXECUTE [SAVESOL %s]\n" % sys.argv[2]).encode())
s.settimeout(60)
reply = b""
while reply.count(b"\n") < 2:
    part = s.recv(4096)
    if not part:
        break
    reply += part
sys.stdout.write(reply.decode())
PY
ddeprint=$!
pids+=("$ddeprint")
sleep 2
[ -s "$work/dde_print.reply" ] &&
  fail "a client's command was answered inside the Print dialog: $(cat "$work/dde_print.reply")"
[ -e "$work/dde_print.txt" ] && fail "a client's SAVESOL ran inside the Print dialog"
xdotool key Escape
gone_window "$dialog" 10 || fail "the Print dialog did not close on Esc"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the Print dialog"
for _ in $(seq 1 150); do kill -0 "$ddeprint" 2>/dev/null || break; sleep 0.1; done
[ "$(tr '\n' ' ' <"$work/dde_print.reply")" = "ACK CalcsDone ACK CalcsDone " ] ||
  fail "the client's commands after the Print dialog answered '$(cat "$work/dde_print.reply")'"
grep -q "^x70=70" <(tr -d '\r' <"$work/dde_print.txt" 2>/dev/null) ||
  fail "the client's SAVESOL after the Print dialog wrote no x70=70"

# A macro's SOLVETABLE fills the Parametric table's window as F3 does:
# the equations become y = 2*x, a macro file makes a table of three runs,
# sets x to 1, 2 and 3 and solves them; played from the Macro window (its
# Play button), the table window (Ctrl+T) holds y = 2, 4 and 6 in its
# cells, read through Select All and Copy.
xdotool key ctrl+e
caption=$(wait_caption ' - \[Equations Window\]$' 10) ||
  fail "Ctrl+E did not bring the Equations window (caption '$caption')"
xdotool key ctrl+a
xdotool type --delay 30 "y = 2*x"
expect_text "y = 2*x" "typing the table's equation"
printf "NEWTABLE 'Macro' 3 x y\r\nALTERVAL 'Macro' x ROWS=1..3 FIRST=1 LAST=3\r\nSOLVETABLE 'Macro' 1..3\r\n" \
  >"$work/table.vmf"
xdotool key alt+f
xdotool key Up Up Up Up Return
dialog=$(wait_new_active "$main" 15 "^Enter filename of new or existing macro file$") ||
  fail "no macro file dialog took the keyboard within 15 s (SOLVETABLE step)"
xdotool type --delay 10 "$work/table.vmf"
xdotool key Return
# The file exists: the dialog asks whether to take it, and Yes opens it.
# On a loaded machine the dialog has been seen to keep the name in its
# field after that Enter, with no question and no Macro window: the Enter
# did not reach its Save button. While the dialog still has the keyboard,
# Enter again accepts it.
for _ in 1 2 3; do
  if box=$(wait_new_active "$dialog" 5 "^Enter filename of new or existing macro file$"); then
    xdotool key alt+y
    gone_window "$box" 10 || fail "the question about the existing macro file did not close on Alt+Y"
    break
  fi
  gone_window "$dialog" 1 && break
  [ "$(active_window)" = "$dialog" ] && xdotool key Return
done
gone_window "$dialog" 10 || fail "the macro file dialog did not close on Enter (SOLVETABLE step)"
caption=$(wait_caption " - \\[Building Macro Command List in $work/table.vmf\\]\$" 10) ||
  fail "no Macro window for table.vmf (caption '$caption')"
shot "13_macro_window"
# The Macro window lies along the bottom of the main window, its Play
# button at the right, 45 pixels from the edge and 58 above the bottom (the
# main window's inside by xwininfo: xdotool counts the frame twice).
for _ in $(seq 1 50); do
  geometry=$(xwininfo -id "$main" 2>/dev/null) && break
  sleep 0.2
done
left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
table_text=""
for _ in 1 2 3; do
  xdotool mousemove $((left + width - 45)) $((top + height - 58)) click 1
  sleep 1
  if box=$(wait_new_active "$main" 2 "^VOQ$"); then
    shot "13_macro_box" "$box"
    fail "playing table.vmf showed a message box"
  fi
  xdotool key ctrl+t
  wait_caption ' - \[Parametric Table\]$' 10 >/dev/null ||
    fail "Ctrl+T did not bring the Parametric table after the macro"
  printf '' | xclip -selection clipboard
  xdotool key ctrl+a ctrl+c
  sleep 0.5
  table_text=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')
  grep -q $'^3\t6$' <<<"$table_text" && break
done
shot "13_macro_solvetable"
for row in $'1\t2' $'2\t4' $'3\t6'; do
  grep -q "^$row\$" <<<"$table_text" ||
    fail "the table window after a macro's SOLVETABLE holds '$(tr '\t\n' '  ' <<<"$table_text")', no row '$row'"
done
# Cells typed as a person types them: Tab and Shift+Tab, Return and the
# arrows each commit the cell and move (Tab at a row's end to the next
# row's first cell), the focus staying in the grid. From Home: 5 Tab 6
# Return, 8 Tab (row 3's first cell), Shift+Tab (back to row 2's last),
# Down, 9 Up, Left, 7 Right. Nobody clicks a cell: Ctrl+T left the
# keyboard in the grid, and Home takes its first cell.
xdotool key Home
xdotool type --delay 30 "5"
xdotool key Tab
xdotool type --delay 30 "6"
xdotool key Return
xdotool type --delay 30 "8"
xdotool key Tab shift+Tab Down
xdotool type --delay 30 "9"
xdotool key Up Left
xdotool type --delay 30 "7"
xdotool key Right
printf '' | xclip -selection clipboard
xdotool key ctrl+a ctrl+c
sleep 0.5
table_text=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')
shot "13_table_keys"
for row in $'5\t6' $'7\t8' $'3\t9'; do
  grep -q "^$row\$" <<<"$table_text" ||
    fail "after typing with Tab and the arrows the table holds '$(tr '\t\n' '  ' <<<"$table_text")', no row '$row'"
done
# The Macro window recorded the commands since: closing it asks to save
# them, and No leaves the macro file as it was.
xdotool key alt+f
xdotool key Up Up Up Up Return
box=$(wait_new_active "$main" 15 "^VOQ$") || fail "closing the Macro window of table.vmf asked nothing"
xdotool key alt+n
gone_window "$box" 10 || fail "the macro save question did not close on Alt+N"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the Macro window"

# A solve that fails (ln of -1) leaves the last iteration's values, no
# solution: Ctrl+U shows them, and what Ctrl+C copies of them says so.
xdotool key ctrl+n
box=$(wait_new_active "$main" 15 "^File Changed$") || fail "Ctrl+N on the changed document asked nothing"
xdotool key alt+n
gone_window "$box" 10 || fail "the save question did not close on Alt+N"
expect_text "" "the Equations window after Ctrl+N and No"
type_lines "x = -1 + 0*z" "y = ln(x)"
xdotool key Return
type_lines "z = 3" "w = y + 2"
expect_text $'x = -1 + 0*z\ny = ln(x)\nz = 3\nw = y + 2' "typing the equations of a failing solve"
xdotool key F2
box=$(wait_new_active "$main" 15 "^VOQ$") || fail "no error box took the keyboard within 15 s after F2 on ln(-1)"
xdotool key Return
gone_window "$box" 10 || fail "the error box of ln(-1) did not close on Enter"
wait_active "$main" 10 || fail "the main window did not take the keyboard back after the error box of ln(-1)"
xdotool key ctrl+u
sleep 0.5
printf '' | xclip -selection clipboard 2>/dev/null
copied=""
for _ in $(seq 1 50); do
  xdotool key ctrl+c
  copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
  [ -n "$copied" ] && break
  sleep 0.2
done
shot "14_failed_solve_values"
[ "$(head -n1 <<<"$copied")" = "Last Iteration Values" ] ||
  fail "the values of a failed solve were copied as '$(head -n2 <<<"$copied" | tr '\n' ' ')'," \
    "not under 'Last Iteration Values'"

# The document changed (a table, a plot, an equation): Ctrl+N asks to save
# it, and No empties the Equations window without writing.
xdotool key ctrl+n
box=$(wait_new_active "$main" 15 "^File Changed$") || fail "Ctrl+N on the changed document asked nothing"
xdotool key alt+n
gone_window "$box" 10 || fail "the save question did not close on Alt+N"
expect_text "" "the Equations window after Ctrl+N and No"

# Alt+F4 asks the window to close: the new document asks nothing, the
# program ends and takes its lock file with it.
xdotool key alt+F4
for _ in $(seq 1 100); do kill -0 "$voq" 2>/dev/null || break; sleep 0.1; done
kill -0 "$voq" 2>/dev/null && fail "voq did not end within 10 s after Alt+F4"
wait "$voq"
status=$?
[ "$status" -eq 0 ] || fail "voq ended with status $status after Alt+F4"
[ ! -e "$work/run0/VOQApp.lock" ] || fail "voq left its lock file $work/run0/VOQApp.lock"
# A macro named on the command line plays in batch mode and ends the
# program by itself: one opens a text file, sets a guess, solves, saves the
# solution and quits; one minimises the work of a two-stage compressor with
# intercooling over its intermediate pressure (by hand the optimum is
# sqrt(P1*P3) = 300 kPa) and ends without QUIT.
run_macro() { # macro file, what
  timeout 60 "$build/voq" "$1" >>"$out/voq_macro.log" 2>&1
  local status=$?
  [ "$status" -ne 124 ] || fail "voq $2 did not end within 60 s"
  [ "$status" -eq 0 ] || fail "voq $2 ended with status $status"
}
printf 'x^2 = 4\r\ny = x + 1\r\n' >"$work/eq.txt"
printf 'OPEN %s\r\nVAR x GUESS=-1\r\nSOLVE\r\nSAVESOL %s\r\nQUIT\r\n' "$work/eq.txt" "$work/out.txt" >"$work/m.vmf"
run_macro "$work/m.vmf" "m.vmf"
solution=$(tr -d '\r' <"$work/out.txt" 2>/dev/null)
[ "$solution" = $'x=-2\ny=-1' ] || fail "m.vmf saved '$solution', not x=-2 and y=-1"
printf '%s\r\n' 'P1 = 100' 'P3 = 900' 'T1 = 300' 'cp = 1.005' 'k = 1.4' \
  'w = cp*T1*((P2/P1)^((k-1)/k) + (P3/P2)^((k-1)/k) - 2)' >"$work/compressor.txt"
printf 'OPEN %s\r\nVAR P2 GUESS=150 LOWER=100 UPPER=900\r\nMINIMIZE w P2\r\nSAVESOL %s\r\n' "$work/compressor.txt" \
  "$work/opt.txt" >"$work/opt.vmf"
run_macro "$work/opt.vmf" "opt.vmf"
grep -qx 'P2=300' <(tr -d '\r' <"$work/opt.txt" 2>/dev/null) ||
  fail "opt.vmf saved no P2=300: $(tr '\r\n' '  ' <"$work/opt.txt" 2>/dev/null)"

# Data exchange: two programs of one user in two sessions (this display and
# none) each serve a socket of their own session, closed to other users,
# and never see each other's commands; a client of a session nobody serves
# is told so. A client that leaves in the middle of its command does not
# take the program down.
dde() { # socket name, line, [leave]; prints the reply line
  python3 - "$@" <<'PY'
import socket, sys, time
name, line = sys.argv[1], sys.argv[2]
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
try:
    s.connect(name)
except OSError:
    print("no VOQ program serves this session (%s)" % name)
    sys.exit(2)
s.sendall((line + "\n").encode())
if len(sys.argv) > 3:
    time.sleep(0.5)
    s.close()
    sys.exit(0)
s.settimeout(20)
reply = b""
try:
    while not reply.endswith(b"\n"):
        part = s.recv(4096)
        if not part:
            break
        reply += part
except socket.timeout:
    pass
print(reply.decode().rstrip("\n"))
PY
}
run="$work/run"
mkdir -m 700 "$run"
XDG_RUNTIME_DIR="$run" "$build/voq" /HIDE >>"$out/voq_dde.log" 2>&1 &
ddea=$!
pids+=("$ddea")
XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=offscreen "$build/voq" /HIDE /MULT >>"$out/voq_dde.log" 2>&1 &
ddeb=$!
pids+=("$ddeb")
namea="$run/voq-dde-xcb-$(printf '%s' "$DISPLAY" | tr -c 'A-Za-z0-9.-' _)"
nameb="$run/voq-dde-offscreen-p$ddeb"
for _ in $(seq 1 300); do [ -S "$namea" ] && [ -S "$nameb" ] && break; sleep 0.1; done
[ -S "$namea" ] || fail "the program on $DISPLAY serves no socket $namea: $(ls "$run")"
[ -S "$nameb" ] || fail "the program without a display serves no socket $nameb: $(ls "$run")"
[ "$(stat -c %a "$namea")" = 700 ] || fail "the socket $namea has mode $(stat -c %a "$namea"), not 700"
# Macros named on the command line without a display, while the desktop
# copy above runs in the same folder (its single-copy question must not
# wait): each waits for no box and ends within a minute. One whose
# solution file cannot be written, and one whose routine loops for ever
# past STOPCRIT TIME, end with a failure status and the reason on stderr;
# one whose NEW finds the opened text file changed does not save it.
printf '%s\r\n' 'FUNCTION Forever(a)' '  x := a' '  REPEAT' '    x := x + 1' '  UNTIL x < 0' '  Forever := x' 'END' \
  'y = Forever(1)' >"$work/loop.txt"
printf 'OPEN %s\r\nSAVESOL %s\r\nSAVESOL %s\r\n' "$work/eq.txt" "$work/missing/out.txt" "$work/after.txt" \
  >"$work/fail.vmf"
printf 'OPEN %s\r\nSTOPCRIT TIME=1\r\nSOLVE\r\nSAVESOL %s\r\n' "$work/loop.txt" "$work/after.txt" >"$work/loop.vmf"
printf 'OPEN %s\r\nSTOPCRIT IT=77\r\nNEW\r\n' "$work/eq.txt" >"$work/new.vmf"
cp "$work/eq.txt" "$work/eq.before"
# They run as on a machine with no display server at all: the program
# chooses the offscreen platform itself, and stderr holds its own lines,
# not the offscreen platform's complaints.
headless_macro() { # macro file, status wanted (0 or fail), text wanted on stderr
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$build/voq" "$work/$1" >"$out/voq_$1.log" 2>&1
  local status=$?
  [ "$status" -ne 124 ] || fail "$1 without a display did not end within 60 s"
  if [ "$2" = 0 ]; then
    [ "$status" -eq 0 ] || fail "$1 without a display ended with status $status: $(cat "$out/voq_$1.log")"
  else
    [ "$status" -ne 0 ] || fail "$1 without a display failed and ended with status 0"
  fi
  grep -qF "$3" "$out/voq_$1.log" || fail "$1 did not say '$3' on stderr: $(cat "$out/voq_$1.log")"
  ! grep -q "This plugin does not support" "$out/voq_$1.log" || fail "$1 without a display: Qt's complaints on stderr"
}
headless_macro fail.vmf fail "voq: the macro $work/fail.vmf stopped: "
headless_macro loop.vmf fail "stopped: The maximum time specified in the Stop Criteria"
headless_macro new.vmf 0 "has changed.  Save? [No]"
[ ! -e "$work/after.txt" ] || fail "a macro went on after its failed line"
# Without a macro there is nothing to do without a display: one line says
# so and the status is a failure.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$build/voq" >"$out/voq_nodisplay.log" 2>&1
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "voq without a display or macro ended with status $status"
[ "$(wc -l <"$out/voq_nodisplay.log")" = 1 ] && grep -q "needs a display" "$out/voq_nodisplay.log" ||
  fail "voq without a display or macro said '$(cat "$out/voq_nodisplay.log")'"
cmp -s "$work/eq.txt" "$work/eq.before" || fail "NEW without a display saved over the text file"

said=$(dde "$run/voq-dde-wayland-wayland-9" "INITIATE VOQ")
[ "$said" = "no VOQ program serves this session ($run/voq-dde-wayland-wayland-9)" ] ||
  fail "a client of an unserved session heard '$said'"
# A hidden program raises no box that nobody could see: a client's failed
# command is answered as an error at once, and a client that leaves in the
# middle of its command does not take the program down. The document is
# solved first: a SAVESOL without a solution is refused before it reaches
# the file.
[ "$(dde "$namea" "EXECUTE [OPEN $work/eq.txt]")" = "ACK CalcsDone" ] ||
  fail "the program on $DISPLAY did not open eq.txt"
[ "$(dde "$namea" "EXECUTE [SOLVE]")" = "ACK CalcsDone" ] || fail "the program on $DISPLAY did not solve eq.txt"
said=$(dde "$namea" "EXECUTE [SAVESOL $work/missing/dde.txt]")
[ "$said" = "ACK Error" ] || fail "a hidden program answered a client's failed SAVESOL with '$said'"
dde "$namea" "EXECUTE [SAVESOL $work/missing/dde.txt]" leave
! box=$(wait_named "VOQ" 3) || fail "a hidden program showed a box for a client's failed SAVESOL"
kill -0 "$ddea" 2>/dev/null || fail "the program ended after a client left during its command"
[ "$(dde "$namea" "INITIATE VOQ")" = "ACK VOQ DDE" ] ||
  fail "the program did not serve a new client after one left mid-command"
# QUIT through one session's socket ends that program only.
dde "$nameb" "EXECUTE QUIT" leave
for _ in $(seq 1 100); do kill -0 "$ddeb" 2>/dev/null || break; sleep 0.1; done
kill -0 "$ddeb" 2>/dev/null && fail "QUIT did not end the program without a display"
kill -0 "$ddea" 2>/dev/null || fail "QUIT sent to the session without a display ended the program on $DISPLAY"
dde "$namea" "EXECUTE QUIT" leave
for _ in $(seq 1 100); do kill -0 "$ddea" 2>/dev/null || break; sleep 0.1; done
kill -0 "$ddea" 2>/dev/null && fail "QUIT did not end the program on $DISPLAY"
[ -z "$(ls "$run")" ] || fail "the programs left $(ls "$run") behind"

echo "gui_end_to_end: passed in $((SECONDS - start)) s on $display; screenshots in $out"
rm -rf "$work"
exit 0
