/*
 * Brackets device access and reads single ROM pages inside that bracket. The session is taken
 * before the access is opened, and the two are closed in reverse order. ReadRomPage opens neither,
 * so it belongs between the two calls; an empty string from it means success.
 */
#include "handler/LinkPageReader.h"

#include <algorithm>

#include "device/CheckedRead.h"
#include "device/DeviceLink.h"
#include "model/TextHelpers.h"

bool LinkPageReader::BeginDeviceAccess() {
    session_.emplace(busy_, link_.transport, ui_);
    if (!*session_) {
        // Emptied so that a refused session does not linger in the optional.
        session_.reset();
        return false;
    }
    access_.emplace(link_.protocol);
    return true;
}

void LinkPageReader::EndDeviceAccess() {
    access_.reset();
    session_.reset();
}

std::string LinkPageReader::ReadRomPage(MemoryType memory, int romNumber, RomImage& words) {
    const std::string page = RomLocationTag(memory, romNumber);
    // Filled first, so a read that breaks off leaves the caller's words untouched.
    RomImage read{};
    const CheckedRead checked = ReadWords(link_.protocol, ui_, memory, RomAddress(romNumber),
                                          static_cast<int>(RomWords), read.data());
    switch (checked.end) {
        case ChunkLoop::End::Completed:
            words = read;
            return {};
        case ChunkLoop::End::Ended:
            return "ROM page " + page + " could not be read: no answer for the block at $" +
                   Hex5(checked.silentAt.value_or(0)) + ". It was not added.";
        case ChunkLoop::End::Stopped:
            return "Stopped: ROM page " + page + " was not added.";
        case ChunkLoop::End::LinkLost:
            break;
    }
    return "ROM page " + page + " was not added: the Tarvel connection was lost.";
}
