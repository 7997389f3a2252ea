#!/usr/bin/env bash
# Validates the RDF of an LV2 bundle with sord_validate against LV2's own schemas (Debian's
# lv2-dev): every property on a subject of its domain, every value of its range.
# Usage: tests/lv2-validate.sh BUNDLE [SCHEMA_FOLDER]
set -euo pipefail

bundle="$1"
schema_folder="${2:-/usr/lib/lv2}"

if ! command -v sord_validate > /dev/null; then
    echo "sord_validate is missing: run scripts/setup.sh (Debian package sordi)" >&2
    exit 1
fi

# The schema bundles are those that describe no plug-in; the plug-ins installed beside them are left out.
schemas=()
for manifest in "$schema_folder"/*.lv2/manifest.ttl; do
    if ! grep -q "lv2:Plugin" "$manifest"; then
        schemas+=("$(dirname "$manifest")"/*.ttl)
    fi
done

if [ "${#schemas[@]}" -eq 0 ]; then
    echo "No LV2 schemas in $schema_folder: run scripts/setup.sh (Debian package lv2-dev)" >&2
    exit 1
fi

status=0
report="$(sord_validate "${schemas[@]}" "$bundle"/*.ttl 2>&1)" || status=$?
echo "$report"

# Some versions of sord_validate exit with 0 even when they find errors, so the report is read too.
if [ "$status" -ne 0 ] || grep -qi "^error" <<< "$report"; then
    exit 1
fi
