#!/bin/sh
# The key target in xterm: run by xterm -e, it logs "ready" as orvex-keytarget does (the window xterm
# names in WINDOWID, and xterm's process id) and writes every byte the terminal gets into the text file.
#   xterm -u8 -e orvex-keytarget-xterm.sh LOG TEXT
log=$1
text=$2
printf '{"event":"ready","window":%d,"pid":%d}\n' "${WINDOWID:-0}" "$PPID" >>"$log"
stty -icanon -echo
exec cat >"$text"
