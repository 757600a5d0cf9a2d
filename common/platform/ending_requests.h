// The requests from outside that end the program (signals, a console window
// being closed), held back while one change to a data file is made.
#pragma once

namespace addon {

// Holds the requests back until the matching release; a request that came
// meanwhile is acted on by the release. Calls nest: only the outermost
// release lets them through.
void hold_ending_requests();
void release_ending_requests();
// Lets everything held through at once, however deep the holds: used by an
// end of the program, after which no change goes on and the program only
// waits at its key prompt, where an ending request must act at once.
void release_all_ending_requests();

}  // namespace addon
