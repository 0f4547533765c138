#!/usr/bin/env bash
# Writes a manual page, compressed as Debian keeps them, from a program's --help.
# usage: manpage.sh PROGRAM SUMMARY OUTPUT.1.gz
set -euo pipefail
program=$1
summary=$2
out=$3
name=$(basename "$program")
help=$("$program" --help)
{
    echo ".TH ${name^^} 1 \"2026-12-16\" \"Kestrel 1.14\" \"User Commands\""
    echo ".SH NAME"
    echo "$name \\- $summary"
    echo ".SH DESCRIPTION"
    echo ".nf"
    # Backslashes and leading dots mean something to roff.
    printf '%s\n' "$help" | sed -e 's/\\/\\e/g' -e 's/^\./\\\&./'
    echo ".fi"
    echo ".SH SEE ALSO"
    echo ".BR kestrel (1)"
} | gzip -9n > "$out"
