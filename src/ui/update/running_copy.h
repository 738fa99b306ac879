#pragma once

#include <QString>

#include <string>

namespace ui {

// What the program does about updates as it starts: it holds its program as a running copy for
// its whole run, so that no updater starts another copy beside it, and clears what a cut-short
// update left. It says so when the updater that started it could not put the new program in
// place, and when it cannot hold its program (it runs then, but cannot be updated). A new
// program that an earlier run downloaded but could not hand over is handed over now. False when
// the program is to end at once: an updater is replacing it right now and starts the program
// once it is done, or it has just handed the new program over.
bool start_as_running_copy(const std::string& program_path);

// Why this process holds no usable lock on its program, for the user; empty when it holds one.
QString lock_problem_text(const std::string& program_path);

} // namespace ui
