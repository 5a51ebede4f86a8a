// The form of a libpq connection text, read without libpq: both builds tell a server from a
// file with it when libpq's parser is not there to say, or cannot read the text.
#pragma once

#include <string_view>

namespace kardiv {

// A postgresql:// or postgres:// URI, or a text holding a word of the form keyword=value
// ("host=db", "password = x"): what libpq takes as a connection text. A path such as
// "./a=b.sqlite" holds no such word.
bool ReadsAsConnectionText(std::string_view text);

// How messages name a server whose text is not to be shown.
inline constexpr std::string_view UnshownServer = "the PostgreSQL server --db names";

} // namespace kardiv
