#!/usr/bin/env bash
# Checks that no line of code in the named folders is longer than the house
# limit: the C and C++ sources and headers, the Python, shell and CMake
# scripts. Equation documents, expected outputs and data tables are left out
# (their lines are what the program reads or prints), and so is Markdown
# prose, which every viewer wraps. Exits 1 naming each line over the limit,
# and 1 when a folder is missing or holds no file to check: a check that
# read nothing has checked nothing.
# A file named on its own (the top folder's CMakeLists.txt, Makefile, the CI
# script) is checked whatever its name.
# Usage: check_line_length.sh LIMIT FOLDER-OR-FILE...
set -u -o pipefail
limit=$1
shift
files=()
for folder in "$@"; do
  if [ -f "$folder" ]; then
    files+=("$folder")
    continue
  fi
  if [ ! -d "$folder" ]; then
    echo "line length: no folder or file $folder"
    exit 1
  fi
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.py' -o -name '*.sh' \
      -o -name '*.cmake' -o -name 'CMakeLists.txt' \) -print0 | sort -z)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "line length: no file to check in $*"
  exit 1
fi
# Characters, not bytes: a UTF-8 continuation byte (0x80-0xBF) adds none.
long=$(LC_ALL=C awk -v limit="$limit" '{
    s = $0
    n = length($0) - gsub(/[\200-\277]/, "", s)
    if (n > limit) printf "%s:%d: %d characters\n", FILENAME, FNR, n
  }' "${files[@]}")
if [ -n "$long" ]; then
  echo "$long"
  echo "line length: $(echo "$long" | wc -l) lines over $limit characters"
  exit 1
fi
echo "line length: no line over $limit characters in ${#files[@]} files"
