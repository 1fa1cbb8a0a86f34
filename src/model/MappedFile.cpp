/*
 * Unmaps the region on destruction; size 0 is skipped because munmap rejects a zero length.
 */
#include "model/MappedFile.h"

#include <sys/mman.h>

MappedFile::~MappedFile() {
    if (size_ > 0) ::munmap(const_cast<void*>(address_), size_);
}
