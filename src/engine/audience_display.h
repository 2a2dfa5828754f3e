#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ProgramContext;

// The display the drawing screens and the winning-status table open on (the
// projector or second display at an event), kept in a small file of its own
// beside the data files. "KANKYOU.REC" has a fixed layout that other programs
// and older copies read, so it cannot take a new field.
inline const QString kAudienceDisplayFileName = QStringLiteral("pomumonitor.ini");

// Which display the audience sees, as an index into displays (the window
// system's list, primary first, as DistinctDisplayNames tells them apart). chosen is the stored
// display name; empty means automatic. Automatic is the first display the main window is not on, or
// the only display there is; a named display that is not in the list falls back to automatic.
// mainWindowDisplay is the index of the display the main window is on; out of range (not shown yet)
// counts as the primary display, where the main window opens. -1 only for an empty list.
int ChooseAudienceDisplay(const QStringList& displays, int mainWindowDisplay,
                          const QString& chosen);

// The names displays are told apart by, in the same order: the system's name,
// with "#1", "#2", ... after a name that several displays share (each X screen
// of one server may call itself "screen").
QStringList DistinctDisplayNames(const QStringList& systemNames);

// The stored display name in the file's bytes; empty (automatic) for anything
// that is not a readable choice: no file, damaged or foreign bytes.
QString ParseAudienceDisplayFile(const QByteArray& bytes);
// The file's bytes for a display name (empty: automatic).
QByteArray AudienceDisplayFileBytes(const QString& chosen);

// Reads the stored choice from the program folder, without any message: a
// missing or damaged file, or a link in its place, is automatic.
QString ReadAudienceDisplayChoice(const ProgramContext& ctx);
// Writes the choice durably and makes it ctx's choice. False, after a message
// naming the folder and the cause, when the file could not be written: the
// old file and ctx's choice then stay as they were.
bool SaveAudienceDisplayChoice(ProgramContext& ctx, const QString& chosen);
