#pragma once

#include "engine/program_context.h"

// Appends one 32-byte record to the drawing log ctx.run.LogPath and flushes it
// to disk before returning. On failure says "ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！".
bool WriteLogRecord(ProgramContext& ctx, qint32 drawNo, qint16 kindNo, qint16 reachState);
// Deletes the drawing log. On failure says "ﾛｸﾞのｸﾘｱができません！".
bool DeleteLog(ProgramContext& ctx);
