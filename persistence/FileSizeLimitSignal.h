#pragma once

// Makes a write past the file-size limit (ulimit -f, RLIMIT_FSIZE) fail with EFBIG, as a write to a
// full disk fails with ENOSPC, instead of ending the program: by default the system sends SIGXFSZ, which
// kills the program in the middle of a save, with the document unsaved and a cut-off temporary file
// left. Called first thing in main(), before any thread exists.
//
// The signal is caught by a handler that does nothing rather than ignored: an ignored signal stays
// ignored in every program started from ours (exec keeps SIG_IGN, and Qt's process starters do not
// reset it), a caught one is back at its default there.
void FailWritesPastFileSizeLimit();
