#!/usr/bin/env bash
# Fails when the layering of the tree is broken:
#  - a source file outside a ui/ folder includes a Qt header (the core stays free of Qt);
#  - a core file includes a header from a ui/ folder (dependencies point from ui to core only);
#  - a core file includes a folder or header that the map (layers.txt beside this script) does not
#    allow its folder, or lives in a folder that the map does not name;
#  - the map itself has a cycle.
# Resource libraries of English texts are ui code too. Tests and benchmarks may include anything of
# the core.
#
# Usage: check_layering.sh SOURCE_DIR [MAP]   (MAP defaults to layers.txt beside this script)
#        check_layering.sh --self-test
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--self-test" ]; then
    # The check must catch each kind of violation. First a small tree with a map of its own, then a
    # copy of the real tree with includes planted against the real map.
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    small="$tmp/small"
    mkdir -p "$small/core/ui" "$small/low" "$small/tests"
    printf 'low: \ncore: low\n' >"$small/map.txt"
    printf '#pragma once\n#include <QWidget>\n#include "core/Good.h"\n' >"$small/core/ui/Fine.h"
    printf '#include "core/Good.h"\n#include "low/Base.h"\n#include <vector>\n' >"$small/core/Good.cpp"
    printf '#pragma once\n#include "Quality.h"\n' >"$small/core/Good.h"
    printf '#pragma once\n' >"$small/low/Base.h"
    printf '#include "core/Good.h"\n#include "low/Base.h"\n' >"$small/tests/AnythingGoes.cpp"
    expect_pass() { bash "$0" "$small" "$small/map.txt" >/dev/null || { echo "self-test: $1 was refused"; exit 1; }; }
    expect_fail() { bash "$0" "$small" "$small/map.txt" >/dev/null && { echo "self-test: $1 passed"; exit 1; }; return 0; }
    expect_pass "a clean tree"
    printf '#pragma once\n  #  include <QString>\n' >"$small/core/Bad.h"
    expect_fail "a Qt include in core"
    rm "$small/core/Bad.h"
    printf '#include "core/ui/Fine.h"\n' >"$small/core/Bad.cpp"
    expect_fail "a ui/ include in core"
    rm "$small/core/Bad.cpp"
    printf '#include "core/Good.h"\n' >"$small/low/Up.cpp"
    expect_fail "an include against the map"
    rm "$small/low/Up.cpp"
    mkdir -p "$small/stray" && printf '#include "low/Base.h"\n' >"$small/stray/Lost.cpp"
    expect_fail "a folder missing from the map"
    rm -r "$small/stray"
    printf 'low: core\ncore: low\n' >"$small/map.txt"
    expect_fail "a map with a cycle"

    real="$tmp/real"
    mkdir -p "$real"
    top=$(cd "$here/../.." && pwd)
    (cd "$top" && find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o -type f \
        \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 cp --parents -t "$real") ||
        { echo "self-test: cannot copy the tree"; exit 1; }
    bash "$0" "$real" >/dev/null || { echo "self-test: the real tree is refused"; exit 1; }
    plant() {  # plant FILE INCLUDE WHAT
        cp "$real/$1" "$tmp/saved"
        printf '#include "%s"\n' "$2" >>"$real/$1"
        bash "$0" "$real" >/dev/null && { echo "self-test: $3 passed"; exit 1; }
        cp "$tmp/saved" "$real/$1"
    }
    plant geodesy/ParaOfGeo.cpp marivane/shell/ProjectState.h "geodesy including the shell"
    plant marivane/lines/LnwFile.cpp marivane/acquisition/Records.h "lines including acquisition"
    plant marivane/grid/DepthMatrix.cpp marivane/chart/OutlineHandles.h "grid including the chart"
    plant quillfen/HsxWriter.cpp marivane/acquisition/Records.h "the converter including acquisition records"
    plant beamora/Beamora.cpp platform/Message.h "beamora including the platform"
    echo "self-test: Qt, ui/, map and cycle violations are caught, in a small tree and in the real one"
    exit 0
fi

top="${1:?usage: check_layering.sh SOURCE_DIR [MAP] | --self-test}"
map="${2:-$here/layers.txt}"
cd "$top" || exit 2

declare -A allowed=()
while IFS= read -r line; do
    line="${line%%#*}"
    [[ "$line" =~ ^[[:space:]]*$ ]] && continue
    folder="${line%%:*}"
    folder="${folder//[[:space:]]/}"
    allowed[$folder]="${line#*:}"
done <"$map"

status=0

# The map must be free of cycles: tsort refuses a graph with a loop.
edges=""
for folder in "${!allowed[@]}"; do
    edges+="$folder $folder"$'\n'
    for dep in ${allowed[$folder]}; do
        case "$dep" in *.h) dep="${dep%/*}" ;; esac
        [ "$dep" = "$folder" ] || edges+="$dep $folder"$'\n'
    done
done
if ! printf '%s' "$edges" | tsort >/dev/null 2>"$top/.layering.$$"; then
    echo "the layering map has a cycle:"
    sed 's/^/    /' "$top/.layering.$$"
    status=1
fi
rm -f "$top/.layering.$$"

is_ui() {
    case "$1" in
        */ui/*|ui/*|tests/ui/*|tests/e2e/*|rewindle_lang/*|*MultiLang*) return 0 ;;
        *) return 1 ;;
    esac
}
is_free() {  # tests and benchmarks may include any core header
    case "$1" in tests/*|bench/*) return 0 ;; *) return 1 ;; esac
}

# The folder of the map that holds `file` (the longest matching name), or nothing.
folder_of() {
    local best="" folder
    for folder in "${!allowed[@]}"; do
        case "$1" in "$folder"/*) [ ${#folder} -gt ${#best} ] && best="$folder" ;; esac
    done
    printf '%s' "$best"
}

may_include() {  # may_include FOLDER INCLUDE
    local dep
    case "$2" in "$1"/*) return 0 ;; esac
    for dep in ${allowed[$1]}; do
        case "$dep" in
            *.h) [ "$2" = "$dep" ] && return 0 ;;
            *) case "$2" in "$dep"/*) return 0 ;; esac ;;
        esac
    done
    return 1
}

qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*(<Q[A-Za-z0-9_]*(\.h)?>|[<"]Qt[A-Z][A-Za-z]*/)'
ui_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?ui/'
checked=0
while IFS= read -r -d '' f; do
    f="${f#./}"
    is_ui "$f" && continue
    checked=$((checked + 1))
    if hits=$(grep -n -E "$qt_include" "$f"); then
        echo "Qt included outside a ui/ folder: $f"
        printf '%s\n' "$hits" | sed 's/^/    /'
        status=1
    fi
    if hits=$(grep -n -E "$ui_include" "$f"); then
        echo "core file includes a ui/ header: $f"
        printf '%s\n' "$hits" | sed 's/^/    /'
        status=1
    fi
    is_free "$f" && continue
    folder=$(folder_of "$f")
    if [ -z "$folder" ]; then
        echo "core file in a folder that the layering map does not name: $f"
        status=1
        continue
    fi
    while IFS= read -r inc; do
        [ -z "$inc" ] && continue
        [[ "$inc" == */* ]] || continue  # beside the file itself
        if ! may_include "$folder" "$inc"; then
            echo "$f: $folder may not include \"$inc\""
            status=1
        fi
    done < <(sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$f")
done < <(find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o \
              -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0)
if [ "$checked" -eq 0 ]; then
    echo "no core source files found under $top"
    exit 1
fi
[ "$status" -eq 0 ] && echo "layering: $checked core files keep to the map, include no Qt and no ui/ headers"
exit "$status"
