// Why a typed entry did not convert, which decides the rows that answer it.
#pragma once

namespace addon {

enum class EntryFault { kNone, kRedoFromStart, kOverflow, kTypeMismatch };

}  // namespace addon
