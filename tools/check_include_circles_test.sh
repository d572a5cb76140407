#!/usr/bin/env bash
# Cases of check_include_circles: each builds a small source tree and expects
# the check to accept or refuse it. Usage: check_include_circles_test.sh BINARY
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME accept|refuse FOLDER... ; the tree is $work/NAME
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

# put TREE FILE [INCLUDE...]: FILE in TREE including each INCLUDE, quoted,
# or in angle brackets when written so ("<x/y.h>")
put() {
  local tree=$1 file=$2
  shift 2
  mkdir -p "$(dirname "$work/$tree/$file")"
  : > "$work/$tree/$file"
  for i in "$@"; do
    case $i in
      "<"*) echo "#include $i" >> "$work/$tree/$file" ;;
      *) echo "#include \"$i\"" >> "$work/$tree/$file" ;;
    esac
  done
}

# A header that includes a module whose source includes it back.
put pair shell/a.h
put pair shell/a.cpp shell/a.h shell/b.h
put pair shell/b.h
put pair shell/b.cpp shell/b.h shell/a.h
expect pair refuse shell

# Three modules in a ring, through headers only.
put ring language/a.h language/b.h
put ring language/b.h language/c.h
put ring language/c.h language/a.h
expect ring refuse language

# A chain, and a leaf header both ends include.
put chain shell/a.cpp shell/a.h shell/b.h shell/leaf.h
put chain shell/a.h
put chain shell/b.cpp shell/b.h shell/leaf.h
put chain shell/b.h
put chain shell/leaf.h
expect chain accept shell

# A circle in a folder not named passes; "diagram" does not name diagram/qt.
put other tables/a.h tables/b.h
put other tables/b.h tables/a.h
put other diagram/qt/x.h diagram/qt/y.h
put other diagram/qt/y.h diagram/qt/x.h
put other shell/a.h
put other diagram/a.h diagram/qt/x.h
expect other accept shell diagram
expect other refuse diagram/qt

# An include of a file that is not in the tree is no edge.
put outside shell/a.h shell/missing.h core/text.h
put outside shell/missing.cpp shell/a.h
expect outside accept shell

# A circle inside one folder written without the folder: the compiler finds
# "b.h" beside the including file, and so does the check.
put beside shell/a.h b.h
put beside shell/b.h a.h
expect beside refuse shell
# The same names beside each other reach a same-named header elsewhere only
# when none sits beside the including file.
put besidefirst shell/a.h b.h
put besidefirst shell/b.h
put besidefirst b.h shell/a.h
expect besidefirst accept shell

# Angle brackets reach our own headers from the top of the tree: a ring
# through them, and a pair whose source includes its header back so.
# (A quoted include outside the circle in each tree: the refusal is the
# circle's, not that of a tree where nothing was read.)
put anglering shell/a.h "<shell/b.h>" "<vector>"
put anglering shell/b.h "<shell/c.h>"
put anglering shell/c.h "<shell/a.h>"
put anglering shell/d.cpp shell/a.h
expect anglering refuse shell
put anglepair shell/a.h shell/b.h
put anglepair shell/b.h
put anglepair shell/b.cpp "<shell/b.h>" "<shell/a.h>"
expect anglepair refuse shell
# They are not looked up beside the including file, and the system's
# headers are no edge: <b.h> in shell/a.h is not shell/b.h.
put anglesystem shell/a.h "<b.h>" "<vector>" "<QtWidgets/QWidget>"
put anglesystem shell/b.h "<a.h>" "<string>"
put anglesystem shell/c.cpp shell/a.h
expect anglesystem accept shell

# A misspelt folder holds no module: the check read nothing of it.
put misspelt shell/a.h shell/b.h
put misspelt shell/b.h
expect misspelt accept shell
expect misspelt refuse shel
expect misspelt refuse shell dagram

# Every folder: a circle in a folder nobody named is still found, and a
# clean tree passes.
put every core/a.h core/b.h
put every core/b.cpp core/b.h core/a.h
put every core/b.h
put every shell/c.h core/a.h
expect every refuse --every-folder
put everyclean core/a.h core/b.h
put everyclean core/b.h
put everyclean shell/c.h core/a.h
expect everyclean accept --every-folder

# Nothing to read.
mkdir -p "$work/empty/shell"
expect empty refuse shell
expect nowhere refuse shell

[ $failures -eq 0 ] && echo "include circle cases: all passed"
exit $((failures > 0))
