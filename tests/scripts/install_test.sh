#!/usr/bin/env bash
# The installed programs and the Debian package work on their own: installs
# the build into a scratch root (cmake --install with DESTDIR), builds the
# package and unpacks it into a second root (the files dpkg -i puts in
# place), and runs TUNDEX, OLBRIX's batch print and KAVRO from both on a
# copy of the installed demo installation. Their outputs must equal those of
# the programs in the build tree. In both roots man finds the English page
# of each program and, for German, the German one. The package carries what
# Debian asks of one (copyright, changelog), depends on the C++ run-time
# unless the build links it in, and, when lintian is installed, passes it
# without an error or a warning.
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

programs=(olbrix olbrix-passwort quentir tundex mervil kavro)

# Runs the three jobs with the programs of bin_dir in a fresh copy of demo_dir;
# the outputs land in out_dir.
run_jobs() {
  local bin_dir=$1 demo_dir=$2 out_dir=$3
  rm -rf "$out_dir" && cp -r "$demo_dir" "$out_dir" || return 1
  (
    cd "$out_dir" || exit 1
    "$bin_dir/tundex" KUNDEN.MSK DBASE0.DAT kunden.dbf kunden.ndx >/dev/null || { echo "tundex ended with $?"; exit 1; }
    "$bin_dir/olbrix" RECHNUNG.FGN /PRINT:ausgabe.txt >/dev/null || { echo "olbrix /PRINT: ended with $?"; exit 1; }
    "$bin_dir/kavro" GRAFIK.DAT 3 /PNG:grafik.png >/dev/null || { echo "kavro /PNG: ended with $?"; exit 1; }
  )
}

same_outputs() {
  local what=$1 got=$2 want=$3
  for f in kunden.dbf kunden.ndx ausgabe.txt grafik.png; do
    if [[ ! -s "$got/$f" ]]; then
      fail "$what: $f missing or empty"
    elif ! cmp -s "$got/$f" "$want/$f"; then
      fail "$what: $f differs from the build tree's"
    fi
  done
}

# The page man shows for program p in the locale: the file below
# usr/share/man/<dir> of the root, gzip'd, with the section heading of its
# language. man -L stands for LANG, so the locale need not be generated;
# the root comes through MANPATH, as man -M leaves out the language folders.
check_man_page() {
  local what=$1 root=$2 p=$3 locale=$4 dir=$5 heading=$6 found
  local page="$root/usr/share/man/$dir/$p.1.gz"
  if [[ ! -f "$page" ]]; then
    fail "$what: $dir/$p.1.gz missing"
    return
  fi
  gzip -t "$page" 2>/dev/null || fail "$what: $dir/$p.1.gz is no gzip file"
  zcat "$page" 2>/dev/null | grep -q "^\.SH $heading\$" || fail "$what: $dir/$p.1.gz has no section $heading"
  command -v man >/dev/null 2>&1 || return
  found=$(MANPATH="$root/usr/share/man" man -L "$locale" -w "$p" 2>/dev/null)
  [[ "$found" == "$page" ]] || fail "$what: man -L $locale -w $p finds \"$found\", not $dir/$p.1.gz"
}

check_root() {
  local what=$1 root=$2
  for p in "${programs[@]}"; do
    [[ -x "$root/usr/bin/$p" ]] || fail "$what: usr/bin/$p missing"
  done
  [[ -f "$root/usr/share/voq/demo/VOQ.DFT" ]] || fail "$what: demo installation missing"
  [[ -d "$root/usr/share/voq/demo/MELDUNG" ]] || fail "$what: message and help texts missing"
  [[ ! -e "$root/usr/share/voq/demo/tools" ]] || fail "$what: the text tools of the source tree were installed"
  [[ -f "$root/usr/share/doc/voq-tools/ACKNOWLEDGEMENTS" ]] || fail "$what: acknowledgements missing"
  for p in "${programs[@]}"; do
    check_man_page "$what" "$root" "$p" C.UTF-8 man1 "DESCRIPTION"
    check_man_page "$what" "$root" "$p" de_DE.UTF-8 de/man1 "BESCHREIBUNG"
    local missing
    missing=$(ldd "$root/usr/bin/$p" 2>/dev/null | grep "not found")
    [[ -z "$missing" ]] || fail "$what: $p lacks $missing"
  done
  local message
  message=$(run_jobs "$root/usr/bin" "$root/usr/share/voq/demo" "$scratch/$what-run") || fail "$what: $message"
  same_outputs "$what" "$scratch/$what-run" "$scratch/reference"
}

# The reference: the programs of the build tree on the source tree's demo.
message=$(run_jobs "$build" "$source/demo" "$scratch/reference" 2>&1) || fail "reference run: $message"

# 1. cmake --install below a DESTDIR.
if DESTDIR="$scratch/installed" cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
  check_root installed "$scratch/installed"
else
  fail "cmake --install: $(tail -3 "$scratch/install.log")"
fi

# 2. The Debian package.
if (cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1); then
  deb=$(ls "$scratch"/package/*.deb 2>/dev/null | head -1)
  if [[ -z "$deb" ]]; then
    fail "cpack wrote no package"
  else
    [[ "$(dpkg-deb -f "$deb" Package)" == voq-tools ]] || fail "package name: $(dpkg-deb -f "$deb" Package)"
    depends=$(dpkg-deb -f "$deb" Depends)
    libs=(libncursesw6 libpng16-16 libsdl2 libc6)
    grep -q "^VOQ_STATIC_CXX_RUNTIME:BOOL=ON" "$build/CMakeCache.txt" || libs+=(libstdc++6)
    for lib in "${libs[@]}"; do
      [[ "$depends" == *"$lib"* ]] || fail "package does not depend on $lib: $depends"
    done
    [[ "$(dpkg-deb -f "$deb" Maintainer)" != *@localhost* ]] || fail "maintainer: $(dpkg-deb -f "$deb" Maintainer)"
    [[ -n "$(dpkg-deb -f "$deb" Description | sed 1d)" ]] || fail "the package has no extended description"
    dpkg-deb -x "$deb" "$scratch/unpacked" || fail "dpkg-deb -x"
    check_root unpacked "$scratch/unpacked"
    doc="$scratch/unpacked/usr/share/doc/voq-tools"
    grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright" 2>/dev/null ||
      fail "package: no machine-readable copyright file"
    if ! zcat "$doc/changelog.Debian.gz" 2>/dev/null |
      grep -q "^voq-tools ($(dpkg-deb -f "$deb" Version))"; then
      fail "package: changelog.Debian.gz missing or not of version $(dpkg-deb -f "$deb" Version)"
    fi
    if command -v lintian >/dev/null 2>&1; then
      lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
        fail "lintian: $(grep -E '^[EW]: ' "$scratch/lintian.log" | head -20)"
    else
      echo "NOTE lintian is not installed; the package is not checked with it"
    fi
  fi
else
  fail "cpack: $(tail -5 "$scratch/cpack.log")"
fi

if ((failures > 0)); then
  echo "$failures install checks failed"
  exit 1
fi
echo "installed tree and package: all checks passed"
