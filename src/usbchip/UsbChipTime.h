#pragma once

// The calls the stand-in library exports beside libusb's, for a program that
// times its own work on the emulated bus (found with dlsym, so the program
// runs unchanged on the system's libusb, where they are absent):
//   double tarvel_usbchip_seconds(void)
//     the bus's virtual time since the process started, in seconds, the
//     program's own time since its last libusb call included;
//   double tarvel_usbchip_host_seconds(void)
//     the part of it the program spent between libusb calls.
inline constexpr const char* kUsbChipSecondsSymbol = "tarvel_usbchip_seconds";
inline constexpr const char* kUsbChipHostSecondsSymbol = "tarvel_usbchip_host_seconds";
using UsbChipSecondsCall = double (*)();

extern "C" double tarvel_usbchip_seconds();
extern "C" double tarvel_usbchip_host_seconds();
