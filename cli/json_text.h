// Texts of the logs and settings as JSON strings. JSON texts are Unicode, the
// logs' bytes are whatever code page the messenger wrote them in: valid UTF-8
// goes through unchanged, and every byte that is not part of a valid UTF-8
// sequence stands for the character of its Latin-1 reading (byte 0xE9 becomes
// U+00E9, written "\u00e9" or as that character). So a UTF-8 message decodes
// to the very same bytes, and any other message still gives valid JSON, read
// as Latin-1 where it is not UTF-8.
#pragma once

#include <string>
#include <string_view>

// `bytes` as valid UTF-8 by the rule above. Overlong forms, UTF-16 surrogates
// and code points past U+10FFFF are not valid UTF-8: their bytes are taken one
// by one.
std::string jsonText(std::string_view bytes);
