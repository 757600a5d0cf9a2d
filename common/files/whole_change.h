// One change to a data file that takes several writes (the editor's two
// overlapping writes of a count): while the object lives, the requests
// from outside that end the program are held back, and one that came
// meanwhile is acted on right after the last write, so that no such end
// ever falls between the writes and leaves half a change.
#pragma once

namespace addon {

class WholeChange {
 public:
  WholeChange();
  ~WholeChange();
  WholeChange(const WholeChange&) = delete;
  WholeChange& operator=(const WholeChange&) = delete;
};

}  // namespace addon
