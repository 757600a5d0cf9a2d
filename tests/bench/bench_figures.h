// The three groups of figures the benchmark prints.
#pragma once

namespace bench {

// Bytes written to the terminal for each screen of both programs and for
// one typed character, run in-process on a recording terminal.
void print_screen_bytes();
// The cost of one editor pass (30 opens and reads) in folders of many files.
void print_pass_cost();
// The cost of one stored change, with and without the flush to the device,
// on a tmpfs and on the disk of the build folder.
void print_change_cost();
// The real programs on a pseudo-terminal: time to the first screen, CPU
// time while waiting, peak memory.
void print_process_figures();
// The peak resident size at SUBEDIT's menu, of this build's program and,
// when a path is given, of an installed one.
void print_menu_memory(const char* installed_subedit);

}  // namespace bench
