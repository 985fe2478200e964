# Shared by the tests that look at a window on their private display: what it shows, as
# colours and as a hash. Source it; the caller sets $work (and $window for the hash).

# The colours window $1 shows, one RRGGBB a line, sorted, into $work/shown; fails when the
# window cannot be taken.
window_colours() {
    /usr/bin/import -window "$1" -depth 8 png:"$work/shot.png" 2>/dev/null || return 1
    /usr/bin/convert "$work/shot.png" -depth 8 -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#' |
        sort -u >"$work/shown"
}

# The picture of $window now, and whether it differs from an earlier one.
screen_hash() { /usr/bin/import -window "$window" -depth 8 rgb:- | md5sum; }
picture_changes() { [ "$(screen_hash)" != "$1" ]; }
