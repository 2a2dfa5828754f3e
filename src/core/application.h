#pragma once

// The entry routine: reads the screen size and the settings, checks the
// system, opens the main window and runs until it closes.
int RunProgram(int argc, char* argv[]);
