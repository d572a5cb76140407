#!/usr/bin/env bash
# Checks that every folder of src/ includes only its own headers and those
# of the layers below it (src/README.md draws the same map). Exits 1 naming
# each include that reaches up or sideways.
#
# A `qt/` folder inside a subsystem (src/tables/qt/, src/platform/qt/) is
# the Qt half of its windows and dialogs, compiled only into the desktop
# program. It stands on its own subsystem's layer: it may include its own
# subsystem and the engine folders that subsystem may include, never one
# above or beside it (what those hold comes in through a seam the program
# installs, or from the caller above); besides, platform/qt/, the Qt base
# qtbase/ (the child-window base, the canvas, the colour dialog, the Qt
# text conversions) and the Qt half of a folder its own folder sits on;
# nothing of shell/ or results/, and no other subsystem's qt/ folder.
# platform/qt/ is the lowest Qt room: it
# includes platform/ and nothing else. qtbase/ may include platform/qt/ and
# the engine folders of its map line, no other qt/ folder and no front end.
# No engine folder includes a qt/ folder or qtbase/.
# A missing tree, or one without a single include, fails: a check that read
# nothing has checked nothing.
set -u -o pipefail
src=${1:-$(dirname "$0")/../src}
if [ ! -d "$src" ]; then
  echo "layers: no source tree at $src"
  exit 1
fi

# folder: the folders it may include besides itself (a line that starts
# with blanks goes on with the folder above). Folders that do not exist yet
# keep their place, so the first file that lands in one is checked from the
# start.
map='
platform:
core: platform
model: core platform
units: model core platform
properties: units model core platform
language: properties units model core platform
solver: properties units model core platform
session: language solver properties units model core platform
output: session language solver properties units model core platform
tables: output session language solver properties units model core platform
view3d: output session language solver properties units model core platform
plots: view3d output session language solver properties units model core platform
plotcalc: plots tables view3d output session language solver properties units model core platform
diagram: plots tables view3d output session language solver properties units model core platform
documents: diagram plotcalc plots tables view3d output session language solver properties units model core platform
latex: documents diagram plotcalc plots tables view3d output session language solver properties
    units model core platform
macros: documents diagram plotcalc plots tables view3d output session language solver properties
    units model core platform
assembly: latex macros documents diagram plotcalc plots tables view3d output session language solver
    properties units model core platform
qtbase: platform/qt diagram plotcalc plots tables view3d output session language solver properties
    units model core platform
voq_solve: assembly latex macros documents diagram plotcalc plots tables view3d output session
    language solver properties units model core platform
shell: qtbase assembly latex macros documents diagram plotcalc plots tables view3d output session
    language solver properties units model core platform
results: shell qtbase assembly latex macros documents diagram plotcalc plots tables view3d output
    session language solver properties units model core platform
'
# The front ends; every other folder of the map is an engine folder or, for
# the Qt halves, the Qt base qtbase/. The Qt front ends (shell/, results/)
# may include any qt/ folder.
frontends='voq_solve shell results'
qtfrontends='shell results'

folders=$(cd "$src" && ls -d */ | tr -d /)
# Every include line, blanks allowed around the '#': a quoted one, and one in
# angle brackets, which reaches our own folders as well when it names one.
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+"|<[^>]+>)'
{ grep -rHoE "$include_line" "$src" --include='*.h' --include='*.cpp' || true; } |
  awk -v src="$src/" -v map="$map" -v folders="$folders" -v frontends="$frontends" \
      -v qtfrontends="$qtfrontends" '
    # The folder a path names: its first part, or "x/qt" inside a qt/ folder.
    function folder_of(path,   parts, n) {
      n = split(path, parts, "/")
      if (n >= 3 && parts[2] == "qt") return parts[1] "/qt"
      return parts[1]
    }
    BEGIN {
      n = split(map, rows, "\n")
      for (i = 1; i <= n; i++) {
        if (rows[i] == "") continue
        if (rows[i] ~ /^[[:space:]]/) {
          allowing = rows[i]
        } else {
          split(rows[i], parts, ":")
          row = parts[1]
          known[row] = 1
          allowing = parts[2]
        }
        m = split(allowing, allowed, " ")
        for (j = 1; j <= m; j++) ok[row "/" allowed[j]] = 1
      }
      m = split(frontends, list, " ")
      for (j = 1; j <= m; j++) frontend[list[j]] = 1
      m = split(qtfrontends, list, " ")
      for (j = 1; j <= m; j++) qtfrontend[list[j]] = 1
      split(folders, list, "\n")
      for (i in list) if (list[i] != "") present[list[i]] = 1
      for (i in list) if (list[i] != "" && !(list[i] in known)) {
        print "src/" list[i] ": not in the layer map of tools/check_layers.sh and src/README.md"
        bad = 1
      }
    }
    {
      file = substr($0, length(src) + 1)
      sub(/:.*/, "", file)
      folder = folder_of(file)
      path = substr($0, length(src) + length(file) + 2)
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", path)
      angle = substr(path, 1, 1) == "<"
      path = substr(path, 2, length(path) - 2)
      # A header beside the file, and include/voq/, the published C
      # interface of external routines.
      if (index(path, "/") == 0) next
      target = folder_of(path)
      if (target == "voq") next
      # <vector>, <QtWidgets/QWidget>, <sys/stat.h>: not one of our folders.
      if (angle) {
        top = path; sub(/\/.*/, "", top)
        if (!(top in known) && !(top in present)) next
      }
      if (target == folder) next
      if (folder ~ /\/qt$/) {
        own = folder; sub(/\/qt$/, "", own)
        # The lowest Qt room reaches only its own engine folder.
        if (own == "platform" && target != own) {
          print file ": includes " path ", which the Qt half src/" folder " may not"
          bad = 1
          next
        }
        if (target == own || target == "platform/qt") next
        # The Qt half of a folder the own folder sits on (plots/qt on view3d/qt).
        below = target; sub(/\/qt$/, "", below)
        if (target ~ /\/qt$/ && ((own "/" below) in ok)) next
        # An engine folder only where its own folder may include it: the Qt
        # half stands on its own layer, not above it.
        if (target == "qtbase" || (own "/" target) in ok) next
        print file ": includes " path ", which the Qt half src/" folder " may not"
        bad = 1
        next
      }
      if (target ~ /\/qt$/) {
        if (folder in qtfrontend || (folder "/" target) in ok) next
        print file ": includes " target "/, a Qt half, which src/" folder " may not"
        bad = 1
        next
      }
      if ((folder "/" target) in ok) next
      print file ": includes " target "/, which src/" folder " may not"
      bad = 1
    }
    END {
      if (NR == 0) {
        print "layers: no #include read under " src
        exit 1
      }
      if (bad) exit 1
      print "layers: every include points down (" NR " includes read)"
    }'
