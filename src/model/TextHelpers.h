#pragma once

#include <string>

// Fixed textual forms of numbers shown in every window, and the small scanners
// that take numbers and tokens back out of text. Texts are byte strings in the
// Windows-1252 code page. Hexadecimal output is always upper case; reading
// accepts both cases.

// Formatting. Only the bits named are used, so negative or wide values wrap.
char HexDigit(int n);        // digit of n & 0xF
std::string Hex2(long n);    // low 8 bits, two digits
std::string Hex3(long n);    // low 12 bits, three digits ("01E")
std::string Hex4(long n);    // low 16 bits, four digits
std::string Hex5(long n);    // low 20 bits, five digits (a word address, "FE000")
std::string DecStr(long n);  // plain decimal, '-' when negative
// n right-aligned in two characters, a leading blank shown as '0' ("07");
// a number of more than two characters keeps only its first two ("12" of 123).
std::string Dec2(long n);
// min(n, 999) right-aligned in three characters, blanks in the first two places
// shown as '0' ("007", "042"); 1000 and more give "999".
std::string Dec3(long n);
std::string Bin4(long n);    // low 4 bits, most significant first
std::string Bin8(long n);    // low 8 bits, most significant first
std::string Bin10(long n);   // low 10 bits, bit 9 first
char PrintableChar(char c);  // c for codes 32..126, '.' otherwise

// Integer conversion in the manner of a typed-in field: leading blanks are
// skipped, an optional sign is read, a leading "$", "x", "X" or "0x" selects
// hexadecimal, and the digits read up to the first character that does not
// belong to the number give the result. Empty or digit-less text gives 0.
// Values beyond the int range saturate.
int DecVal(const std::string& text);

// Scanners: each removes what it consumed from the front of `text`.

// Takes the first hexadecimal number: leading blanks and control characters are
// dropped, non-digits before the first digit are skipped, and the run of digits
// is consumed together with the one character that ends it. Returns -1 and
// leaves the text empty when it holds no digit. A value too large for an int
// saturates at INT_MAX, so callers can still reject it by range.
int ParseHexToken(std::string& text);

// Takes a number of one or two hexadecimal digits after skipping leading blanks
// and any non-digits before it ("1234" gives 0x12 and leaves "34"). When the
// text holds no digit, `ok` is false, the result is 0 and only the leading
// blanks are removed.
unsigned char ParseHexByte(std::string& text, bool& ok);

// Takes the next token. A blank or tab ends it (and stays in the text); a quote
// (" or ') opens quoting and is dropped, the same quote again ends the token and
// is consumed, so quotes strip themselves but do not join blank-separated
// words. Leading blanks of the remaining text are removed afterwards.
std::string NextToken(std::string& text);

// Appends blanks so that a text of at most `width` characters becomes width + 1
// characters long, leaving one blank column after the widest entry. Longer
// texts, and widths of 256 or more, are returned unchanged.
std::string PadRight(std::string text, int width);

// The local time now, in strftime's `format` (at most 31 characters out).
std::string LocalTimeText(const char* format);
