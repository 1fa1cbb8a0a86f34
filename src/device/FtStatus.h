#pragma once

#include <cstdint>

// Status values of the USB driver calls. The numbering is the one every FTDI
// driver uses; callers and the error box rely on it.
using FtStatus = std::uint32_t;

enum : FtStatus {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_OTHER_ERROR = 17,
};

// Flags of ListDevices / OpenEx.
enum : std::uint32_t {
    FT_OPEN_BY_SERIAL_NUMBER = 1,
    FT_OPEN_BY_DESCRIPTION = 2,
    FT_LIST_BY_INDEX = 0x40000000,
    FT_LIST_NUMBER_ONLY = 0x80000000,
};

// Bit modes of SetBitMode.
enum : std::uint8_t {
    FT_BITMODE_RESET = 0x00,
    FT_BITMODE_MPSSE = 0x02,
};
