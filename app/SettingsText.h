// The settings file's bytes as the text its parser (wxFileConfig) reads: what other tools, a
// damaged disk or a hand edit put into the file costs only the lines concerned, and nothing in
// it can stop the program.
#pragma once

#include <wx/string.h>

#include <string>

// Reads the bytes one line at a time. A line that is valid UTF-8 is read as UTF-8, any other as
// Windows-1252 (what other tools of the platform write). Left out, as damaged: a line holding a
// control character (a NUL, noise), a value line with an empty name ("=x"), on which the
// parser would stop with an assertion, and one whose name begins with "!" (the parser's mark of
// a value it never changes); also empty lines and byte-order marks at line starts.
// A group that appears a second time, in any case (also the parser's assertion), has its later
// lines moved up to its first appearance, so every value stays in its group. Lines end at "\n", "\r\n" or
// "\r" and are joined with "\n".
wxString DecodeSettingsText(const std::string& bytes);
