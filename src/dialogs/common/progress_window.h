#pragma once

class QProgressDialog;

// Shows a progress window at once, wide enough for its whole title, and
// returns once it is on the screen and painted. Long work that reports its
// progress runs on the window thread: a window first shown from inside that
// work would stand blank until the work lets the events through.
void ShowProgressAtOnce(QProgressDialog& progress);
