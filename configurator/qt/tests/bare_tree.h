// The main window's widget tree built directly in Qt, for the start-up bench to time Kardiv
// against: the controls as the window's layout table makes them, of the kinds, fonts, texts,
// places and pictures Kardiv gives them, and nothing else (no model, services, device watch,
// single-copy guard, translations, event filters).
#pragma once

namespace kardiv {

// Shows the tree and runs the event loop until the window is closed or the program ended.
int RunBareTree(int argc, char** argv);

} // namespace kardiv
