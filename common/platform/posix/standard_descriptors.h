// Standard input, output and error that the starting program found closed.
#pragma once

namespace addon {

// Opens /dev/null as each of descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later (the self-pipe, a data file) takes
// a standard descriptor's number and gets read as keys or written as the
// screen. A closed input then reads as input that has ended, a closed
// output throws its bytes away. Call it before anything opens a descriptor.
void open_missing_standard_descriptors();

}  // namespace addon
