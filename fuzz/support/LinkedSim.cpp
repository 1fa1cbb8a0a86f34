#include "LinkedSim.h"

#include <cstdlib>

LinkedSim::LinkedSim() {
    // Only failing exchanges wait for the time-out.
    link.transport.SetUSBTimeOut(40);
    if (!link.manager.ConnectAndIdentify().connected) std::abort();
}
