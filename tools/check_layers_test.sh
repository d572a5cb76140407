#!/usr/bin/env bash
# Cases of tools/check_layers.sh: each builds a one-file source tree with a
# single include and expects the check to accept or refuse it.
set -u
check=$(dirname "$0")/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expected  file                         its include
cases='
refuse  tables/table_model.cpp       tables/qt/table_form.h
refuse  session/engine.cpp           platform/qt/qt_platform.h
refuse  voq_solve/main.cpp           tables/qt/table_form.h
refuse  output/canvas.cpp            tables/table_model.h
refuse  output/canvas.cpp            plots/plot_list.h
refuse  documents/document_file.cpp  latex/report.h
refuse  documents/document_file.cpp  macros/interpreter.h
refuse  tables/table_model.cpp       plots/plot_list.h
refuse  plots/plot_list.cpp          diagram/diagram_model.h
refuse  session/engine.cpp           output/canvas.h
refuse  tables/qt/table_form.cpp     shell/main_window.h
refuse  tables/qt/table_form.cpp     results/solution_form.h
refuse  tables/qt/table_form.cpp     plots/qt/plot_form.h
refuse  tables/qt/table_form.cpp     voq_solve/console_windows.h
refuse  gadgets/gadget.cpp           core/messages.h
refuse  tables/qt/table_form.cpp     shell/gform.h
refuse  tables/qt/table_form.cpp     results/qt_canvas.h
refuse  qtbase/gform.cpp             shell/main_window.h
refuse  qtbase/qt_canvas.cpp         results/solution_form.h
refuse  qtbase/qt_canvas.cpp         tables/qt/table_form.h
refuse  qtbase/qt_canvas.cpp         macros/interpreter.h
refuse  qtbase/color_dialog.cpp      documents/documents_state.h
refuse  output/canvas.cpp            qtbase/qt_canvas.h
refuse  voq_solve/main.cpp           qtbase/qt_text.h
refuse  platform/qt/qt_platform.cpp  output/custom_colors.h
refuse  platform/qt/qt_platform.cpp  qtbase/qt_text.h
refuse  platform/qt/qt_platform.cpp  output/palette.h
refuse  plots/qt/plot_form.cpp       diagram/qt/diagram_form.h
refuse  plots/qt/plot_box_dlg.cpp    documents/documents_state.h
refuse  diagram/qt/diag_text_dlg.cpp documents/documents_state.h
refuse  plots/qt/plot_form.cpp       plotcalc/plot_auto_data.h
refuse  plots/qt/plot_form.cpp       tables/tables_state.h
refuse  tables/qt/table_form.cpp     documents/document_file.h
refuse  tables/qt/table_form.cpp     plots/plot_list.h
refuse  view3d/qt/scene_viewer.cpp   plots/plot_list.h
accept  tables/qt/table_form.cpp     qtbase/gform.h
accept  tables/qt/table_form.cpp     qtbase/qt_canvas.h
accept  platform/qt/qt_platform.cpp  platform/help_map.h
accept  qtbase/qt_canvas.cpp         platform/qt/qt_platform.h
accept  qtbase/qt_canvas.cpp         output/canvas.h
accept  qtbase/color_dialog.cpp      output/custom_colors.h
accept  shell/main_window.cpp        qtbase/color_dialog.h
accept  results/solution_form.cpp    qtbase/qt_canvas.h
accept  diagram/qt/diagram_form.cpp  plots/qt/allign_dlg.h
accept  tables/qt/table_form.cpp     platform/qt/qt_platform.h
accept  tables/qt/table_form.cpp     tables/table_model.h
accept  tables/qt/table_form.cpp     tables/qt/column_dialog.h
accept  tables/qt/table_form.cpp     output/canvas.h
accept  plots/qt/plot_box_dlg.cpp    qtbase/color_dialog.h
accept  plots/qt/plot_form.cpp       view3d/scene.h
accept  plotcalc/qt/hot_wire_dlg.cpp plots/plot_list.h
accept  plotcalc/qt/hot_wire_dlg.cpp tables/table_model.h
accept  plotcalc/qt/hot_wire_dlg.cpp plots/qt/plot_view_state.h
accept  diagram/qt/diag_text_dlg.cpp tables/table_model.h
accept  macros/qt/macro_window.cpp   documents/document_file.h
accept  latex/qt/report_dlg.cpp      documents/document_file.h
accept  tables/table_model.cpp       output/canvas.h
accept  diagram/diagram_model.cpp    plots/plot_list.h
accept  diagram/diagram_model.cpp    tables/table_model.h
accept  documents/document_file.cpp  diagram/diagram_model.h
accept  latex/report.cpp             documents/document_file.h
accept  assembly/engine_assembly.cpp macros/interpreter.h
accept  shell/main_window.cpp        tables/qt/table_form.h
accept  voq_solve/main.cpp           assembly/engine_assembly.h
'

# Include lines written otherwise: angle brackets reach our own folders too,
# and blanks may stand around the '#'.
# expected  file                         its include line
lines='
refuse  output/canvas.cpp            #include <tables/table_model.h>
refuse  output/canvas.cpp            # include "tables/table_model.h"
refuse  output/canvas.cpp            #  include  <plots/plot_list.h>
refuse  tables/table_model.cpp       #include <tables/qt/table_form.h>
refuse  voq_solve/main.cpp           # include <qtbase/qt_text.h>
refuse  plots/qt/plot_box_dlg.cpp    #include <documents/documents_state.h>
accept  tables/table_model.cpp       #include <output/canvas.h>
accept  output/canvas.cpp            #include <sys/stat.h>
accept  output/canvas.cpp            #include <QtGui/QColor>
'

failed=0
# check EXPECTED FILE LINE [PLAIN]: a tree of FILE holding the one LINE, and
# core/PLAIN with a plain include when PLAIN is given
check() {
  local expected=$1 file=$2 line=$3 got
  rm -rf "$work/src" && mkdir -p "$work/src/$(dirname "$file")"
  printf '%s\n' "$line" > "$work/src/$file"
  # A plain include beside it, so that a refusal is the line's own and not
  # that of a tree with nothing read.
  [ $# -gt 3 ] && mkdir -p "$work/src/core" && printf '#include "platform/host.h"\n' > "$work/src/core/$4"
  if bash "$check" "$work/src" > "$work/out" 2>&1; then got=accept; else got=refuse; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file with $line: expected $expected, the check said:"
    sed 's/^/    /' "$work/out"
    failed=1
  fi
}
while read -r expected file include; do
  [ -n "$expected" ] || continue
  check "$expected" "$file" "#include \"$include\""
done <<< "$cases"
while read -r expected file line; do
  [ -n "$expected" ] || continue
  check "$expected" "$file" "$line" plain.cpp
  # The same line indented.
  check "$expected" "$file" "  $line" plain.cpp
done <<< "$lines"
# A tree that is missing, empty, or holds no include is refused.
rm -rf "$work/src"
for tree in missing empty noinclude; do
  case $tree in
    empty) mkdir -p "$work/src" ;;
    noinclude) mkdir -p "$work/src/core" && echo 'int x;' > "$work/src/core/a.cpp" ;;
  esac
  if bash "$check" "$work/src" > "$work/out" 2>&1; then
    echo "FAIL: the $tree tree was accepted:"
    sed 's/^/    /' "$work/out"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "layer check cases: all as expected"
exit $failed
