#pragma once
// Conversions between the binary component stream and its text form.
// Numbers always use "." as decimal separator, whatever the C locale says.
#include <string>
#include <string_view>

#include "clavo/platform/Stream.h"

namespace clavo::model {

// Reads one binary stream from in (leaving in right after it) and writes
// its text to out. Fails with EReadError.
void ObjectBinaryToText(Stream& in, Stream& out);

// Reads the text in in (to its end) and writes the binary stream to out.
// Fails with EParserError ("... on line n") or EConvertError.
void ObjectTextToBinary(Stream& in, Stream& out);
// The same for text already in memory, read where it lies.
void ObjectTextToBinary(std::string_view text, Stream& out);
// Reads the first object of text (from "object" to its own "end") and
// writes its binary stream to out; answers the length of its text. What
// follows that "end" is left for the caller.
size_t FirstObjectTextToBinary(std::string_view text, Stream& out);
// The binary stream of text in memory, as a string.
std::string ObjectTextToBinaryString(std::string_view text);

}  // namespace clavo::model
