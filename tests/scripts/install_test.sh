#!/usr/bin/env bash
# The installed programs and the Debian package work on their own: installs
# the build into a scratch root (cmake --install with DESTDIR), builds the
# package and unpacks it into a second root (the files dpkg -i puts in
# place), and runs TUNDEX, OLBRIX's batch print and KAVRO from both on a
# copy of the installed demo installation. Their outputs must equal those of
# the programs in the build tree.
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
    [[ -f "$root/usr/share/man/man1/$p.1" || -f "$root/usr/share/man/man1/$p.1.gz" ]] ||
      fail "$what: man page of $p missing"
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
    for lib in libncursesw6 libpng16-16 libsdl2 libc6; do
      [[ "$depends" == *"$lib"* ]] || fail "package does not depend on $lib: $depends"
    done
    dpkg-deb -x "$deb" "$scratch/unpacked" || fail "dpkg-deb -x"
    check_root unpacked "$scratch/unpacked"
  fi
else
  fail "cpack: $(tail -5 "$scratch/cpack.log")"
fi

if ((failures > 0)); then
  echo "$failures install checks failed"
  exit 1
fi
echo "installed tree and package: all checks passed"
