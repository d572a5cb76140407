#!/usr/bin/env bash
# Cases of check_line_length.sh: each builds a small folder and expects the
# check to accept or refuse it. Usage: check_line_length_test.sh
set -u
check=$(dirname "$0")/check_line_length.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME accept|refuse: checks $work/NAME against a limit of 20
expect() {
  local name=$1 wanted=$2
  bash "$check" 20 "$work/$name" > "$work/$name.out" 2>&1
  local rc=$?
  local got=accept
  [ $rc -ne 0 ] && got=refuse
  if [ "$got" != "$wanted" ]; then
    echo "FAIL $name: expected $wanted, got $got"
    cat "$work/$name.out"
    failures=$((failures + 1))
  fi
}

# put FOLDER FILE TEXT
put() {
  mkdir -p "$(dirname "$work/$1/$2")"
  printf '%s\n' "$3" > "$work/$1/$2"
}

put at_limit a.cpp "int x = 1234567890;"            # 19 characters
put at_limit b.h "// twenty characters"              # 20
expect at_limit accept
put over a.cpp "int x = 12345678901234;"           # 23
expect over refuse
put over_header a/b.h "#define LIMIT 12345678901234"
expect over_header refuse
put over_script run.sh "echo twenty-one chars!"
expect over_script refuse
put over_cmake cmake/flags.cmake "set(FLAGS -O2 -Wall -Wextra)"
expect over_cmake refuse
# 18 characters in 22 bytes: the limit counts characters.
put wide a.cpp "// 100 °C, 5 µm ±1"
expect wide accept
# Data and prose are not code.
put data case.txt "x = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8"
put data a.cpp "int x = 1;"
expect data accept
# A file named on its own is checked whatever its name.
put named Makefile "build:; cmake --build build"
expect named/Makefile refuse
put named_short Makefile "all: build"
expect named_short/Makefile accept
mkdir -p "$work/empty"
expect empty refuse
bash "$check" 20 "$work/none" > /dev/null 2>&1 && { echo "FAIL missing: accepted"; failures=$((failures + 1)); }

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
