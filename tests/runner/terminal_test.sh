#!/usr/bin/env bash
# terminal_test.sh - drives zurun in a real terminal under tmux: types the word
# for INPUT and answers the step question, then reads the screen; then ends
# the input with Ctrl-D at an INPUT and sees the program go on.
# Usage: terminal_test.sh ZURUN
set -euo pipefail

zurun=$(realpath "$1")
if ! command -v tmux >/dev/null; then
    apt-get update -qq && apt-get install -y -qq tmux >/dev/null
fi

export TERM=${TERM:-xterm}
work=$(mktemp -d)
socket="zurun-test-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

printf 'INPUT A\nPRINT A*2\nPRINT 3\n' > "$work/prog.bas"

tmux -L "$socket" -f /dev/null new-session -d -s run -x 120 -y 50 -c "$work" \
    "'$zurun' -s prog.bas; echo \"exit=\$?\"; sleep 60"

target=run
screen() { tmux -L "$socket" capture-pane -p -t "$target" -S -100; }

# Waits until the screen holds the text $2 times at least (default once).
wait_for() {
    local text=$1 times=${2:-1}
    for _ in $(seq 100); do
        if [ "$(screen | grep -cF -- "$text")" -ge "$times" ]; then return 0; fi
        sleep 0.1
    done
    echo "timed out waiting for: $text"
    screen
    exit 1
}

wait_for "Command-line version. Use -? for help"
tmux -L "$socket" send-keys -t run "21" Enter
wait_for "Do you want continue? (Y/N):"
tmux -L "$socket" send-keys -t run "y" Enter
wait_for "Do you want continue? (Y/N):" 2
tmux -L "$socket" send-keys -t run "n" Enter
wait_for "exit="

shown=$(screen | sed "s/[[:space:]]*\$//")
echo "$shown"
expect() {
    if ! grep -qxF -- "$1" <<<"$shown"; then
        echo "missing line on the screen: $1"
        exit 1
    fi
}
expect "String current: INPUT A"
expect "42"
expect "String current: PRINT A*2"
expect "Stop code=EOLEND"
expect "String  before: PRINT A*2"
expect "String current: PRINT 3"
expect "String   after:"
expect "exit=104"
# The third line never ran.
if grep -qx "3" <<<"$shown"; then
    echo "the run went on after N"
    exit 1
fi

# Ctrl-D at an INPUT ends standard input: INPUT assigns nothing, the
# program's own out-of-input branch runs, and zurun asks for nothing more.
printf 'N = -1\nINPUT N\nIF N < 0 THEN PRINT "no input"\nINPUT M\nPRINT "end"\n' \
    > "$work/eof.bas"
# A session of its own on the same server: the first one stays.
target=eof
tmux -L "$socket" new-session -d -s eof -x 120 -y 50 -c "$work" \
    "'$zurun' -q eof.bas; echo \"exit=\$?\"; sleep 60"
tmux -L "$socket" send-keys -t eof C-d
wait_for "exit="
shown=$(screen | sed "s/[[:space:]]*\$//")
echo "$shown"
expect "no input"
expect "end"
expect "exit=0"
echo "terminal: passed"
