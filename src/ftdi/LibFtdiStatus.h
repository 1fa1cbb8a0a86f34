#pragma once

#include "device/FtStatus.h"

// The library calls whose results become driver statuses. libftdi's error
// numbers mean different things for different calls, so a result is mapped
// together with the call that gave it.
enum class LibFtdiCall {
    FindAll,
    GetStrings,
    Open,
    Close,
    Reset,
    SetBaudrate,
    SetChunksize,
    SetLatencyTimer,
    SetBitmode,
    ReadData,
    WriteData,
};

// FT_OK for a result of 0 or more. Negative results:
//
// | call            | result                          | status                    |
// |-----------------|---------------------------------|---------------------------|
// | FindAll         | -3 out of memory                | FT_INSUFFICIENT_RESOURCES |
// | FindAll         | other                           | FT_IO_ERROR               |
// | GetStrings      | -4 device cannot be opened      | FT_DEVICE_NOT_OPENED      |
// | GetStrings      | other                           | FT_IO_ERROR               |
// | Open            | any                             | FT_DEVICE_NOT_OPENED      |
// | SetBaudrate     | -1 rate not possible            | FT_INVALID_BAUD_RATE      |
// | SetLatencyTimer | -1 out of range                 | FT_INVALID_PARAMETER      |
// | SetChunksize    | any                             | FT_INVALID_PARAMETER      |
// | ReadData        | -666 device unavailable         | FT_DEVICE_NOT_OPENED      |
// | WriteData       | -666 device unavailable         | FT_DEVICE_NOT_OPENED      |
// | any other       | any                             | FT_IO_ERROR               |
//
// Failures the backend finds itself (unknown handle, no such device, bad
// arguments) are reported before the library is called.
FtStatus FtStatusFromLibFtdi(LibFtdiCall call, int result);
