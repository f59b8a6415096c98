#!/usr/bin/env bash
# The link checks of cmake/floors.cmake on a scratch tree of two floors: a
# call down links, a call up fails to link, and a library that names a
# higher floor among its dependencies stops the configuration.
#
# Usage: link_check_test.sh SOURCE_DIR CXX_COMPILER
set -uo pipefail

source=$(cd "$1" && pwd)
cxx=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

tree=$scratch/tree
mkdir -p "$tree/src/low" "$tree/src/high"
printf ' 1  low\n 2  high\n' >"$tree/floors"
cat >"$tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.24)
project(floors_scratch LANGUAGES CXX)
include(CTest)
include($source/cmake/floors.cmake)
voq_read_floors(\${CMAKE_SOURCE_DIR}/floors)
add_subdirectory(src/low)
add_subdirectory(src/high)
CMAKE
echo 'voq_folder_library(low)' >"$tree/src/low/CMakeLists.txt"
echo 'voq_folder_library(high DEPENDS low)' >"$tree/src/high/CMakeLists.txt"
echo 'int low_value() { return 1; }' >"$tree/src/low/low.cpp"
echo 'int low_value(); int high_value() { return low_value() + 1; }' >"$tree/src/high/high.cpp"

build=$scratch/build
if ! cmake -S "$tree" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  fail "the scratch tree does not configure"
  exit 1
fi
cmake --build "$build" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "calls down do not link"; }

# A new file on the low floor that calls up (the glob takes it in).
echo 'int high_value(); int low_calls_up() { return high_value(); }' >"$tree/src/low/up.cpp"
if cmake --build "$build" --target link_check_low >"$scratch/log" 2>&1; then
  fail "a call up links"
elif ! grep -q "undefined reference to .high_value()" "$scratch/log"; then
  cat "$scratch/log"
  fail "a call up fails, but not as an undefined reference"
fi
rm "$tree/src/low/up.cpp"

echo 'voq_folder_library(low DEPENDS high)' >"$tree/src/low/CMakeLists.txt"
if cmake -S "$tree" -B "$build" >"$scratch/log" 2>&1; then
  fail "a library that names a higher floor configures"
elif ! grep -q "voq_low (floor 1) cannot link voq_high (floor 2)" "$scratch/log"; then
  cat "$scratch/log"
  fail "a library that names a higher floor stops, but without saying so"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all link check checks passed"
