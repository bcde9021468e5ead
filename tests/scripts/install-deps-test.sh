#!/usr/bin/env bash
# scripts/install-deps.sh on a machine that has everything: two runs in a row call neither
# apt-get nor sudo. With one package reported missing it installs exactly that one.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
log="$work/calls.log"
: >"$log"
for tool in apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$log" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

PATH="$work/bin:$PATH" bash "$top/scripts/install-deps.sh"
PATH="$work/bin:$PATH" bash "$top/scripts/install-deps.sh"
if [[ -s "$log" ]]; then
    echo "FAIL: a package manager was called with nothing to install:" >&2
    cat "$log" >&2
    exit 1
fi

# xauth reported missing: one update and one install of xauth alone.
real="$(command -v dpkg-query)"
cat >"$work/bin/dpkg-query" <<FAKE
#!/bin/sh
for a in "\$@"; do [ "\$a" = xauth ] && { printf 'unknown ok not-installed'; exit 1; }; done
exec "$real" "\$@"
FAKE
chmod +x "$work/bin/dpkg-query"
PATH="$work/bin:$PATH" bash "$top/scripts/install-deps.sh" >/dev/null
calls="$(sed 's/^sudo //' "$log")"
expected="apt-get update
apt-get install -y --no-install-recommends xauth"
if [[ "$calls" != "$expected" ]]; then
    echo "FAIL: expected:" >&2
    echo "$expected" >&2
    echo "got:" >&2
    cat "$log" >&2
    exit 1
fi
echo "install-deps: OK"
