/*
 * Chooses the USB driver or a simulator from the options and puts the tracing wrapper over it. The
 * constructor records a problem instead of reporting it, and still leaves a driver in place, so
 * driver() works in either case. SaveImage later relies on the recorded problem.
 */
#include "open/OpenedDevice.h"

#include "sim/DemoImage.h"
#include "sim/SimFaultList.h"
#include "sim/SimulatedTarvel.h"
#ifdef TARVEL_HAVE_LIBFTDI
#include "ftdi/LibFtdiDriver.h"
#endif

OpenedDevice::OpenedDevice(const DeviceSource& source, Clock& clock) {
    if (source.nothingAttached) {
        openNothing(clock);
    } else if (source.simulateImage) {
        openSimulator(source, clock);
    } else {
#ifdef TARVEL_HAVE_LIBFTDI
        usb_ = std::make_unique<LibFtdiDriver>();
#else
        problem_ = Problem::NoUsb;
        problemText_ = "built without USB support; --simulate runs on the simulated Tarvel";
        openNothing(clock);
#endif
    }
    // Built last, once usb_ or simulator_ holds its final object, because the wrapper refers to
    // it.
    tracing_ =
        std::make_unique<TracingFtDriver>(usb_ ? *usb_ : static_cast<FtDriver&>(*simulator_));
}

// Defined here, where the types the header only forward-declares are complete, as unique_ptr needs
// for deletion.
OpenedDevice::~OpenedDevice() = default;

void OpenedDevice::openSimulator(const DeviceSource& source, Clock& clock) {
    SimConfig config;
    config.imagePath =
        source.simulateImage->empty() ? DefaultSimImagePath() : *source.simulateImage;
    simulator_ = OpenSimulatedTarvel(clock, config);
    if (simulator_->imageInUse()) {
        problem_ = Problem::ImageInUse;
        // Copy the text first: openNothing replaces the simulator that supplies it.
        problemText_ = simulator_->loadError();
        openNothing(clock);
        return;
    }
    if (!simulator_->loadError().empty()) {
        problem_ = Problem::ImageInvalid;
        problemText_ = simulator_->loadError();
        // Keeps this simulator as the driver but skips the fault list.
        return;
    }
    if (source.simFaults) {
        const std::string refused = ParseSimFaults(*source.simFaults, simulator_->faults());
        if (!refused.empty()) {
            problem_ = Problem::BadFaults;
            problemText_ = refused;
        }
    }
}

void OpenedDevice::openNothing(Clock& clock) {
    SimConfig none;
    none.attached.clear();
    simulator_ = std::make_unique<SimulatedTarvel>(clock, none);
}

bool OpenedDevice::SaveImage(std::string& error) {
    // With a problem recorded, refused faults included, nothing is written and the call still
    // returns true.
    if (!simulator_ || problem_ != Problem::None || simulator_->config().imagePath.empty()) {
        return true;
    }
    return simulator_->save(&error);
}
