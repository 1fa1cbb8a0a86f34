#pragma once

#include <string>

#include "device/FtStatus.h"

// The text appended to a failing driver call's label in the error box, e.g.
// " - General IO Error..." for FT_IO_ERROR. A status without an entry (above
// FT_OTHER_ERROR) gives " - unknown status N" with N in decimal, so the box
// never appears empty. Status 0 gives an empty text.
std::string FtStatusText(FtStatus status);
