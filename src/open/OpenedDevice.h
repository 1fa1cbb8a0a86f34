#pragma once

#include <memory>
#include <string>

#include "device/TracingFtDriver.h"
#include "open/DeviceSource.h"

class Clock;
class FtDriver;
class SimulatedTarvel;

// The driver a program works through, opened once from its options: the real
// Tarvel through libftdi1 or the simulated one with its image and faults,
// behind a traffic-log wrapper. Every program and command opens its device
// this way and decides for itself what a problem means to it.
class OpenedDevice {
  public:
    enum class Problem {
        None,
        // Another program holds the image: the driver is a bus with nothing
        // on it, and the image is never touched.
        ImageInUse,
        // The image could not be read: the simulator starts empty and its
        // memories are never saved over the file.
        ImageInvalid,
        // The fault list was refused; problemText() names the part.
        BadFaults,
        // Built without libftdi1: the driver is a bus with nothing on it.
        NoUsb,
    };

    // The clock belongs to the caller and outlives this.
    OpenedDevice(const DeviceSource& source, Clock& clock);
    ~OpenedDevice();
    OpenedDevice(const OpenedDevice&) = delete;
    OpenedDevice& operator=(const OpenedDevice&) = delete;

    // Every call goes through here; setLog() attaches a traffic log.
    TracingFtDriver& driver() { return *tracing_; }
    bool simulated() const { return simulator_ != nullptr; }
    // The simulator, when simulated; its faults stay reachable for tests.
    SimulatedTarvel* simulator() { return simulator_.get(); }

    Problem problem() const { return problem_; }
    const std::string& problemText() const { return problemText_; }

    // Writes a simulated Tarvel's memories back to its image when they
    // changed; an image that did not load fine is left as it is. False with
    // error set when the write failed.
    bool SaveImage(std::string& error);

  private:
    void openSimulator(const DeviceSource& source, Clock& clock);
    void openNothing(Clock& clock);

    std::unique_ptr<SimulatedTarvel> simulator_;
    std::unique_ptr<FtDriver> usb_;
    std::unique_ptr<TracingFtDriver> tracing_;  // over usb_ or simulator_
    Problem problem_ = Problem::None;
    std::string problemText_;
};
