// The engine's own texts (its message boxes, in Portuguese) as kardiv-cli says them in English.
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

// The English of a text the engine shows: a firmware gate's refusal, the no-track warning, a
// script's check or read failure. A text not in the table comes back as it is.
std::string EnglishText(std::string_view engineText);

} // namespace kardiv
