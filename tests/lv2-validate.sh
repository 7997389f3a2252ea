#!/usr/bin/env bash
# Validates the RDF of an LV2 bundle with sord_validate against the LV2 specification's own
# schemas (Debian's lv2-dev): every property on a subject of its domain, every value of its range.
# Usage: tests/lv2-validate.sh BUNDLE [SPECIFICATION_FOLDER]
set -euo pipefail

bundle="$1"
specification="${2:-/usr/lib/lv2}"

if ! command -v sord_validate > /dev/null; then
    echo "sord_validate is missing: run scripts/setup.sh (Debian package sordi)" >&2
    exit 1
fi

# The specification's bundles (and the schemas they use), not the plug-ins installed beside them.
schemas=()
for manifest in "$specification"/*.lv2/manifest.ttl; do
    if grep -q -e "lv2:Specification" -e "owl:Ontology" "$manifest"; then
        schemas+=("$(dirname "$manifest")"/*.ttl)
    fi
done

if [ "${#schemas[@]}" -eq 0 ]; then
    echo "No LV2 specification in $specification: run scripts/setup.sh (Debian package lv2-dev)" >&2
    exit 1
fi

report="$(sord_validate "${schemas[@]}" "$bundle"/*.ttl 2>&1)"
echo "$report"

# sord_validate exits with 0 even when it finds errors, so its report is read instead.
if grep -qi "^error" <<< "$report"; then
    exit 1
fi
