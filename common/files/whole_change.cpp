#include "files/whole_change.h"

#include "platform/ending_requests.h"

namespace addon {

WholeChange::WholeChange() { hold_ending_requests(); }

WholeChange::~WholeChange() { release_ending_requests(); }

}  // namespace addon
