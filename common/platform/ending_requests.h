// The requests from outside that end the program (signals, a console window
// being closed), held back while one change to a data file is made.
#pragma once

namespace addon {

// Holds the requests back until the matching release; a request that came
// meanwhile is acted on by the release. Calls nest: only the outermost
// release lets them through. A change that a failure ends releases its
// hold as it unwinds, before the end is finished, so an ending request
// acts at once at the key prompt, where the user may wait a long time.
void hold_ending_requests();
void release_ending_requests();

}  // namespace addon
