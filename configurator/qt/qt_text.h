// Texts of the model as Qt shows them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kardiv {

// The model's texts are UTF-8; a byte outside a UTF-8 sequence shows as its Latin-1 character.
QString ToQt(std::string_view text);
// A label's caption: "&&" shows one ampersand and a lone "&" only marks an access key.
QString LabelText(std::string_view caption);
// A button's caption or a hint: "\r\n" breaks the line.
QString MultiLineText(std::string_view text);

} // namespace kardiv
