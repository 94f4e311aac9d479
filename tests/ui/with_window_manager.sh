#!/bin/sh
# Runs a window test program on a virtual X screen (1366 x 768) under a real window manager (openbox), for
# what only a window manager decides: which window is active after another one opens.
set -e
# The X keyboard library reads its key map names with strndup past their ends, which strict string checks
# under AddressSanitizer report although the bytes are never used; the program's own code stays checked.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
exec xvfb-run -a -s "-screen 0 1366x768x24" sh -c '
    openbox >/dev/null 2>&1 &
    manager=$!
    sleep 1
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    kill $manager 2>/dev/null || true
    exit $status
' window-manager "$@"
