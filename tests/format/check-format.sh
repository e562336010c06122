#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what .clang-format makes of it.
# Usage: check-format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
files=$(find app about cards conversion core jet dictionary reading romanisation resources settings sound tone practice tools tests bench \
  -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror $files
echo "$(echo "$files" | wc -l) files formatted as .clang-format says"
