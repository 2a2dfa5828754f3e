#pragma once

#include <optional>

// Commands given on the command line run without a window or a display and
// end the program with their exit code:
//   --version               prints "pomurika <version>"
//   --verify-log [folder]   recompute the drawing log's chain (folder: the
//                           program's data folder); prints "OK n records" or the
//                           first record that does not match, and exits
//                           0 when all match, 1 on a mismatch, 2 when there
//                           is no chain or the files cannot be read.
//     --expect CODE         also checks that the log still leads to the
//                           検証コード noted during the event ("1a2b3c4d-120"):
//                           exit 1 when it leads to another code.
//   --verify-log --event NAME [folder] [--expect CODE]
//                           the same for the event NAME's draws on the server
//                           named in the folder's "pomushared.ini"; CODE is
//                           then the event's 検証コード, as the status table
//                           of a sharing counter shows it.
// The answers are in Japanese, as the program's windows are, and in English
// (the lines quoted above) when the locale is C or English (LANG=C, LC_ALL=C).
// A --expect value that cannot be a code is named as such, exit 2.
// Empty when the arguments name no command: the program then starts as usual.
std::optional<int> RunCommandLine(int argc, char* argv[]);
