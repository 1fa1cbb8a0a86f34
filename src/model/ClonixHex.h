#pragma once

#include <filesystem>
#include <string_view>

#include "model/FileIo.h"
#include "model/RomImage.h"

// A CLONIX-41 HEX file carries a ROM page in 512 data records of 16 bytes,
// starting with the first line that holds ":10200000". Each record's first 9
// characters (mark, count, address, type) are skipped; its data bytes pair up
// into words, high byte first, line n holding words 8n..8n+7. Checksums and
// the addresses and types of later records are not examined.

// Fills the whole image from the file; bytes missing from short lines or after
// the end of the file count as 0. Without the marker line the image is left
// unchanged and the message is "Wrong HEX file". A file larger than
// MaxTextFileBytes is refused with a message, the image unchanged.
// count = 1 on success, else 0.
FileResult ImportClonixHex(const std::filesystem::path& name, RomImage& image);
// The same from the file's text.
FileResult ImportClonixHexText(std::string_view text, RomImage& image);
