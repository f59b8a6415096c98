#!/usr/bin/env bash
# Checks the man pages against the programs they describe.
#
#   check_man_pages.sh <man directory> <build directory>
#
# For every program (and every page <name>.1 in the man directory):
#   - the page exists and its source is plain ASCII;
#   - groff -man -Tutf8 -ww -z formats it with exit status 0 and nothing on stderr;
#   - man -l (or nroff when man is missing) renders it, with nothing on stderr;
#   - the NAME line starts with the program's name, and every name(1) the page
#     refers to has a page of its own;
#   - the line that --version prints appears in the page;
#   - every option that --help lists under "Optionen:" (or, when there is no
#     such heading, on any line that starts with / or --), and every switch on
#     the usage lines, appears in the rendered text. The text is rendered with
#     "-" as a typographic hyphen, so an option written with a plain "-"
#     instead of "\-" does not count: it would not survive copy and paste.
# Needs bash, groff and coreutils; man-db is used when present.
set -u
export LC_ALL=C

if [ $# -ne 2 ]; then
  echo "usage: $0 <man directory> <build directory>" >&2
  exit 2
fi
man_dir=$1
build_dir=$2
programs=(olbrix quentir tundex mervil kavro olbrix-passwort)

failures=0
pages=0
options_checked=0
fail() {
  printf 'FAIL %s: %s\n' "$1" "$2"
  failures=$((failures + 1))
}

if ! command -v groff >/dev/null 2>&1; then
  echo "FAIL: groff is not installed"
  exit 1
fi
if [ ! -d "$man_dir" ]; then
  echo "FAIL: no man directory $man_dir"
  exit 1
fi

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# The programs: the fixed list and any further page in the directory.
for page in "$man_dir"/*.1; do
  [ -e "$page" ] || continue
  name=${page##*/}
  name=${name%.1}
  known=0
  for p in "${programs[@]}"; do [ "$p" = "$name" ] && known=1; done
  [ $known = 1 ] || programs+=("$name")
done

# Standard input with every line indented, for quoting a tool's messages.
indent() {
  local line
  while IFS= read -r line || [ -n "$line" ]; do printf '    %s\n' "$line"; done
}

backspace=$'\b'
newline=$'\n'
minus_sign=$'\xe2\x88\x92'   # U+2212, what some groff versions make of "\-"

# Text without overstrike (bold, underline) sequences.
plain() {
  local text=$1
  text=${text//?${backspace}/}
  printf '%s' "$text"
}

# The page with "-" drawn as a typographic hyphen, set after .TH (the macros
# set up the characters there).
strict_hyphens() {
  local line done=0
  while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "$line"
    if [ $done = 0 ] && [[ $line == .TH* ]]; then
      printf '.char - \\[hy]\n'
      done=1
    fi
  done
}

# Prints the options of a --help text, one per line, reduced to what the page
# must contain: "/PRINT:<Datei>" -> "/PRINT:", "[/PNG:<x>]" -> "/PNG:".
option_tokens() {
  local help=$1 upper=$2 line start=0 i=0 word token
  local -a lines
  mapfile -t lines <<<"$help"
  for ((i = 0; i < ${#lines[@]}; i++)); do
    line=${lines[i]%$'\r'}
    [[ $line =~ ^[[:space:]]*Optionen:[[:space:]]*$ ]] && start=$((i + 1))
  done
  normalise() {
    token=${1#[}
    token=${token%]}
    [[ $token == *:* ]] && token=${token%%:*}:
    printf '%s\n' "$token"
  }
  for ((i = start; i < ${#lines[@]}; i++)); do
    read -r -a words <<<"${lines[i]}"
    for word in "${words[@]}"; do
      [[ $word == /* || $word == --* ]] || break
      normalise "$word"
    done
  done
  # The switches on the usage lines ("Aufruf: KAVRO ... [/PNG:<Bilddatei>]",
  # "MERVIL /SINGLE ..."), wherever they stand.
  for ((i = 0; i < ${#lines[@]}; i++)); do
    read -r -a words <<<"${lines[i]}"
    [ ${#words[@]} -gt 0 ] || continue
    if [ "${words[0]}" = "Aufruf:" ]; then words=("${words[@]:1}"); fi
    if [ ${#words[@]} -eq 0 ] || [ "${words[0]}" != "$upper" ]; then continue; fi
    for word in "${words[@]:1}"; do
      [[ $word =~ ^\[?/[A-Za-z?] ]] && normalise "$word"
    done
  done
}

# An extended regular expression for an option standing as a word of its own:
# "/PLAY" is not found in "/PLAYFILE:", "--help" not in "---help". An option
# that takes a value ("/PNG:") may be followed by anything.
option_pattern() {
  local option=$1 pattern="" c i
  for ((i = 0; i < ${#option}; i++)); do
    c=${option:i:1}
    # Letters, digits and ":" stand for themselves; "?", "+", "-", "/" go in brackets.
    if [[ $c == [A-Za-z0-9:] ]]; then pattern+=$c; else pattern+="[$c]"; fi
  done
  pattern="(^|[^A-Za-z0-9_/-])$pattern"
  [[ $option == *: ]] || pattern+="($|[^A-Za-z0-9_])"
  printf '%s' "$pattern"
}

for p in "${programs[@]}"; do
  page=$man_dir/$p.1
  if [ ! -f "$page" ]; then
    fail "$p" "no page $page"
    continue
  fi
  pages=$((pages + 1))

  non_ascii=$(tr -d '\000-\177' <"$page" | wc -c)
  [ "$non_ascii" -eq 0 ] || fail "$p" "$non_ascii bytes outside ASCII in $page (use groff escapes)"

  groff -man -Tutf8 -ww -z "$page" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  if [ $rc -ne 0 ] || [ -s "$tmp/err" ]; then
    fail "$p" "groff -man -Tutf8 -ww -z: exit status $rc; its messages:"
    indent <"$tmp/err"
  fi

  if command -v man >/dev/null 2>&1; then
    renderer="man -l"
    MANWIDTH=80 MANPAGER=cat PAGER=cat man -l "$page" >"$tmp/man" 2>"$tmp/err"
  else
    renderer="nroff -man"
    nroff -man "$page" >"$tmp/man" 2>"$tmp/err"
  fi
  rc=$?
  if [ $rc -ne 0 ] || [ -s "$tmp/err" ] || [ ! -s "$tmp/man" ]; then
    fail "$p" "$renderer: exit status $rc, $(wc -c <"$tmp/man") bytes of output"
    indent <"$tmp/err"
  fi

  # The text the checks below read: "-" as hyphen, "\-" as an ASCII minus.
  if ! strict_hyphens <"$page" | groff -man -Tutf8 -P-cbou >"$tmp/text" 2>"$tmp/err"; then
    fail "$p" "groff cannot render the page"
    continue
  fi
  text=$(plain "$(<"$tmp/text")")
  text=${text//${minus_sign}/-}
  rendered=$(plain "$(<"$tmp/man")")

  name_re="(^|${newline})NAME${newline}[[:space:]]+${p}[[:space:]]+-[[:space:]]+[^[:space:]]"
  [[ $text =~ $name_re ]] || fail "$p" "the NAME line does not read \"$p \\- <description>\""
  [[ $rendered == *"$p"* ]] || fail "$p" "$renderer output does not name $p"

  rest=$text
  while [[ $rest =~ ([a-z][a-z0-9_-]*)\(1\) ]]; do
    ref=${BASH_REMATCH[1]}
    rest=${rest#*"${BASH_REMATCH[0]}"}
    [ -f "$man_dir/$ref.1" ] || fail "$p" "refers to $ref(1), which has no page"
  done

  program=$build_dir/$p
  if [ ! -x "$program" ]; then
    fail "$p" "no program $program"
    continue
  fi

  if version=$(timeout 10 "$program" --version </dev/null 2>/dev/null) && [ -n "$version" ]; then
    version=${version%%$'\n'*}
    [[ $text == *"$version"* ]] || fail "$p" "the page does not carry the version \"$version\""
  fi

  help=$(timeout 10 "$program" --help </dev/null 2>"$tmp/err")
  rc=$?
  if [ $rc -ne 0 ]; then
    # Nothing to compare with, but the page must not promise what is not there.
    if [[ $text =~ $(option_pattern --help) ]]; then
      fail "$p" "the page lists --help, but $p --help exits with status $rc"
    else
      echo "NOTE $p: --help exits with status $rc; no option list to compare"
    fi
    continue
  fi
  mapfile -t options < <(option_tokens "$help" "${p^^}" | sort -u)
  if [ ${#options[@]} -eq 0 ]; then
    fail "$p" "--help lists no options"
    continue
  fi
  for option in "${options[@]}"; do
    options_checked=$((options_checked + 1))
    [[ $text =~ $(option_pattern "$option") ]] || fail "$p" "option $option of --help is missing from the page"
  done
done

if [ $failures -ne 0 ]; then
  echo "$failures failure(s) in the man pages"
  exit 1
fi
echo "man pages OK: $pages pages, $options_checked options of --help found in them"
