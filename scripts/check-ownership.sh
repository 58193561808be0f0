#!/usr/bin/env bash
# Refuses new hand-kept lifetimes in the system's classes: a member that is a bare listener id,
# timer id, frame handler id, HTTP request id or shared/weak bool token belongs in
# rt::Subscription (rt::listen, FramePulse::listen), rt::Timer, rt::HttpRequestHandle, rt::Life
# or rt::Weak, which undo themselves. runtime/core and the HTTP client's header, where those handles are
# written, are the only places allowed to hold the bare kinds. The files that still hold some are
# listed with their count in scripts/ownership-baseline.txt; a count may only go down.
#   scripts/check-ownership.sh           check
#   scripts/check-ownership.sh --write   write the baseline anew from the tree
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=scripts/ownership-baseline.txt

# Members only (one id or a vector of them): a declaration ending in ';' inside a class, named m_x, mX or x_.
pattern='^\s+(std::(shared|weak)_ptr<bool>|(std::vector<)?(rt::)?(ListenerId|TimerId|FramePulse::HandlerId|HttpRequestId)>?)\s+(m_?[A-Za-z0-9_]+|[A-Za-z0-9_]+_)\s*(=[^;]*)?;'
counts="$(git ls-files 'app/*.h' 'app/*.cpp' 'devserver/*.h' 'devserver/*.cpp' 'client/*.h' 'client/*.cpp' \
  'runtime/*.h' 'runtime/*.cpp' | grep -v -e '^runtime/core/' -e '^runtime/net/HttpClient\.h$' |
  while read -r f; do
    n="$(grep -cE "$pattern" "$f" || true)"
    if [ "$n" -gt 0 ]; then echo "$f $n"; fi
  done | sort)"

if [ "${1:-}" = --write ]; then
  printf '%s\n' "$counts" | sed '/^$/d' >"$baseline"
  exit 0
fi

status=0
while read -r f n; do
  [ -n "$f" ] || continue
  allowed="$(awk -v f="$f" '$1 == f { print $2 }' "$baseline" 2>/dev/null)"
  if [ -z "$allowed" ] || [ "$n" -gt "$allowed" ]; then
    echo "check-ownership: $f has $n bare id or bool token member(s) (allowed ${allowed:-0}):" >&2
    grep -nE "$pattern" "$f" >&2
    status=1
  fi
done <<<"$counts"
[ "$status" -eq 0 ] || echo "check-ownership: use rt::Subscription, rt::Timer, rt::Life or rt::Weak (runtime/core/Lifetime.h), FramePulse::listen or rt::HttpRequestHandle" >&2
exit "$status"
