#pragma once

#include <string>

#include "model/FileIo.h"

struct SimImage;

// One program at a time on a simulator image, as on a real Tarvel: an
// advisory lock (flock) on the image file, held while this object lives and
// released by the system when the program ends, however it ends.
//
// A save replaces the file by renaming a new one over it; saves made through
// writeCalls() lock the new file before it takes the image's name, and
// settle() then moves the lock over to it, so the name never leads to an
// unlocked file while a program holds the image.
class SimImageLock {
  public:
    enum class Outcome {
        Locked,    // this program holds the image
        InUse,     // another program holds it
        Unlocked,  // no regular file there and none can be made, or the file
                   // system takes no locks: nothing to hold
    };

    SimImageLock();
    ~SimImageLock();
    SimImageLock(const SimImageLock&) = delete;
    SimImageLock& operator=(const SimImageLock&) = delete;

    // Locks the file at path, creating it empty when nothing is there (an
    // empty image file is a new image).
    Outcome take(const std::string& path);
    // The safe-write calls for saving the image; each new file they create is
    // locked at once.
    const FileWriteCalls& writeCalls() const { return calls_; }
    // After a save through writeCalls(): holds the lock of whichever file now
    // carries the name path.
    void settle(const std::string& path);

  private:
    int held_ = -1;     // the locked image file
    int pending_ = -1;  // the locked new file of the save in progress
    FileWriteCalls calls_;
};

// Takes the image at path for this program through lock and loads it into
// image. New: no file, or an empty one (what a program leaves that ended
// before its first save); InUse and Invalid come with a reason in error.
enum class SimImageTake { Loaded, New, InUse, Invalid };
SimImageTake TakeSimImage(const std::string& path, SimImageLock& lock, SimImage& image,
                          std::string& error);
