#include "ftdi/LibFtdiStatus.h"

#include <array>

namespace {

// A result no libftdi call gives: the row applies to every negative result of
// its call that has no row of its own.
constexpr int kOtherResult = 0;

struct StatusRow {
    LibFtdiCall call;
    int result;
    FtStatus status;
};

// Rows for a particular result come before the call's row for the others.
constexpr std::array kRows{
    StatusRow{LibFtdiCall::FindAll, -3, FT_INSUFFICIENT_RESOURCES},
    StatusRow{LibFtdiCall::GetStrings, -4, FT_DEVICE_NOT_OPENED},
    StatusRow{LibFtdiCall::Open, kOtherResult, FT_DEVICE_NOT_OPENED},
    StatusRow{LibFtdiCall::SetBaudrate, -1, FT_INVALID_BAUD_RATE},
    StatusRow{LibFtdiCall::SetLatencyTimer, -1, FT_INVALID_PARAMETER},
    StatusRow{LibFtdiCall::SetChunksize, kOtherResult, FT_INVALID_PARAMETER},
    StatusRow{LibFtdiCall::ReadData, -666, FT_DEVICE_NOT_OPENED},
    StatusRow{LibFtdiCall::WriteData, -666, FT_DEVICE_NOT_OPENED},
};

}  // namespace

FtStatus FtStatusFromLibFtdi(LibFtdiCall call, int result) {
    if (result >= 0) return FT_OK;
    for (const StatusRow& row : kRows) {
        if (row.call == call && (row.result == result || row.result == kOtherResult)) {
            return row.status;
        }
    }
    return FT_IO_ERROR;
}
