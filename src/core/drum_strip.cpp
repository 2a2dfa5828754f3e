#include "core/drum_cells.h"

// Placeholder until the strip store lands: no strip can be opened yet.
std::unique_ptr<DrumCells> OpenDrumStrip(const ProgramContext&, StripDirection, QString* problem) {
  if (problem) *problem = QStringLiteral("drum strips are not built by this version");
  return nullptr;
}
