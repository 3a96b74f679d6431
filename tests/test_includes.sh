#!/usr/bin/env bash
# Tests include their support files and fixtures one way, from the top of the tree ("tests/support/recorder.h",
# "tests/scenes/gameplay_fixture.h"), never by a path relative to the including file.
# Usage: test_includes.sh SOURCE_DIR
set -uo pipefail
cd "${1:?usage: test_includes.sh SOURCE_DIR}" || exit 2
files=$(git ls-files 'tests/*.cpp' 'tests/*.h')
if [[ -z $files ]]; then
    echo "test_includes.sh: no tests listed by git in $PWD"
    exit 2
fi
# shellcheck disable=SC2086
if grep -Hn '^#include "' $files | grep -v '#include "\(tests\|platform\|game\|frontend\|ads\|scenes\|app\)/'; then
    echo "include these from the top of the tree: \"tests/<folder>/<file>.h\""
    exit 1
fi
