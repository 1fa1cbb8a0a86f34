#pragma once

// Which handler Open, Save, Upload, Download and Verify act on. The values are
// the ones the rest of the system stores and compares.
enum class HandlerMode { SR = 0, ROM = 1, FLASH = 2, MOD = 3 };

// The main window's tabs, in their order on screen.
enum class HandlerPage { Rom = 0, Sr = 1, Flash = 2, Mod = 3 };
