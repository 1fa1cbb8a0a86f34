#pragma once

// How HP-41 character codes are shown as text. Both return one byte of a
// Windows-1252 text (see model/Cp1252.h).

// A display (LCD) character code, as held in bits 0-5 of an MCODE name word
// or a revision word; the higher bits are ignored.
char LcdCharToText(unsigned code);

// A user-code (FOCAL) character code, as held in a program byte; bit 7 and
// higher are ignored. Codes without a plain-text form map to stand-in codes.
char HpCharToText(unsigned code);
