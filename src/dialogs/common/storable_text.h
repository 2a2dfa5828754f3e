#pragma once

#include <QString>

class Prompter;

// True when the settings files can hold text (after the look-alike mapping).
// Otherwise tells the operator which character cannot be stored, with the
// warning icon, and returns false: the caller puts the previous value back.
bool AcceptStorableText(Prompter& prompter, const QString& text);
