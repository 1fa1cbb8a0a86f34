#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work/DeviceBusy.h"

// Every window listens to the one lock: each is told when any work starts
// and ends, and a window that goes away while being told stops listening.
TEST(DeviceBusy, EveryListenerIsToldAndAWindowThatGoesStopsListening) {
    DeviceBusy busy;
    std::vector<std::string> told;
    DeviceBusy::Subscription main =
        busy.Listen([&](bool b) { told.push_back(b ? "main on" : "main off"); });
    DeviceBusy::Subscription jtag;
    jtag = busy.Listen([&](bool b) {
        told.push_back(b ? "jtag on" : "jtag off");
        // The JTAG window closes when the work ends and cancels itself and
        // the main window's listener while being told.
        if (!b) {
            main.cancel();
            jtag.cancel();
        }
    });
    {
        const DeviceBusy::Hold held = busy.TryAcquire();
        ASSERT_TRUE(held);
        EXPECT_FALSE(busy.TryAcquire());
    }
    EXPECT_EQ(told, (std::vector<std::string>{"main on", "jtag on", "main off", "jtag off"}));

    told.clear();
    { const DeviceBusy::Hold held = busy.TryAcquire(); }
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(busy.IsBusy());
}

TEST(DeviceBusy, AMovedSubscriptionKeepsListeningAndAnEndedOneIsQuiet) {
    DeviceBusy busy;
    int calls = 0;
    DeviceBusy::Subscription moved;
    {
        DeviceBusy::Subscription first = busy.Listen([&](bool) { ++calls; });
        moved = std::move(first);
    }
    { const DeviceBusy::Hold held = busy.TryAcquire(); }
    EXPECT_EQ(calls, 2);
    moved = DeviceBusy::Subscription{};
    { const DeviceBusy::Hold held = busy.TryAcquire(); }
    EXPECT_EQ(calls, 2);
}
