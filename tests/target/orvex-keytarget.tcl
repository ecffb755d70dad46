# orvex-keytarget.tcl: the key target as a Tk program, for the tests that type into programs built on
# Xlib, which read a key with the keymap they hold when they handle it (Tk, Xt).
#   wish orvex-keytarget.tcl --log FILE --text FILE [--title TITLE] [--busy MS]
# It logs what orvex-keytarget logs (one JSON object a line: "ready" with its window and process id,
# "activate"/"deactivate", "press"/"release" with keycode, keysym, state and text) and keeps the text
# of its text widget in the text file. --busy blocks its event loop that long after each key press, as
# a busy program's often is.
array set option {--log "" --text "" --title "orvex-keytarget (Tk)" --busy 0}
foreach {name value} $argv {
    set option($name) $value
}
set log [open $option(--log) a]
fconfigure $log -encoding utf-8 -buffering line

proc quoted {text} {
    set result ""
    foreach c [split $text ""] {
        scan $c %c code
        if {$c eq "\"" || $c eq "\\"} {
            append result "\\$c"
        } elseif {$code < 32} {
            append result [format "\\u%04x" $code]
        } else {
            append result $c
        }
    }
    return "\"$result\""
}

proc logKey {event keycode keysym state text synthetic} {
    global log
    puts $log "{\"event\":\"$event\",\"keycode\":$keycode,\"keysym\":$keysym,\"state\":$state,\"text\":[quoted $text],\"autorepeat\":false,\"synthetic\":[expr {$synthetic ? "true" : "false"}]}"
}

proc saveText {} {
    global option
    set file [open $option(--text) w]
    fconfigure $file -encoding utf-8
    puts -nonewline $file [.edit get 1.0 {end - 1 chars}]
    close $file
}

wm title . $option(--title)
text .edit -width 60 -height 12
pack .edit -fill both -expand 1
# After the text widget's own bindings: the key has been inserted when it is logged and saved.
bindtags .edit [list .edit Text Logged . all]
bind Logged <KeyPress> {
    logKey press %k %N %s %A %E
    saveText
    if {$option(--busy) > 0} {
        after $option(--busy)
    }
}
bind Logged <KeyRelease> {
    logKey release %k %N %s {} %E
}
bind . <FocusIn> {
    if {"%W" eq "." && "%d" ne "NotifyInferior"} {
        puts $log {{"event":"activate"}}
    }
}
bind . <FocusOut> {
    if {"%W" eq "." && "%d" ne "NotifyInferior"} {
        puts $log {{"event":"deactivate"}}
    }
}
focus .edit
saveText
update
# The top-level window that the window manager and the keyboard see is Tk's wrapper around ".", found by
# its title.
set window 0
catch {
    regexp {Window id: (0x[0-9a-f]+)} [exec xwininfo -name $option(--title)] -> window
}
puts $log "{\"event\":\"ready\",\"window\":[expr {$window}],\"pid\":[pid]}"
