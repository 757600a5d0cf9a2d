// The byte table at the start of TPN.fil, in which the byte at position
// k + 1 holds k: every byte the programs store is copied out of it.
#pragma once

#include <cstdint>

#include "errors/call_site.h"
#include "files/byte_group.h"

namespace addon {

// The group at position value + 1 of the open byte-table file.
ByteGroup fetch_table_group(int file_number, int value, CallSite where = CallSite::current());

}  // namespace addon
