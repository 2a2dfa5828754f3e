#pragma once

#include <QString>

#include <optional>

struct ProgramContext;

// The file chooser of the settings dialogs: asks through the prompter, makes
// the program folder current again whatever the answer, and gives the chosen
// file as a full native path that the settings file can hold. Empty optional
// when the operator cancelled, or when the path holds a character that cannot
// be stored (the operator has been told which).
std::optional<QString> ChooseProgramFile(ProgramContext& ctx, const QString& title,
                                         const QString& filter, const QString& startName);
