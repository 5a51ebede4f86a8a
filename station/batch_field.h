// What a lot or operator name may be, checked alike by the command line and the line's window,
// each wording the fault in its own language.
#pragma once

#include <cstddef>
#include <string_view>

namespace kardiv {

// The longest lot or operator taken: a table's column and the board's start line stay readable.
inline constexpr std::size_t BatchFieldLength = 64;

enum class BatchFieldFault {
    None,
    Empty,
    Control, // a C0 or C1 control character, or DEL
    TooLong  // more than BatchFieldLength characters
};

BatchFieldFault BatchFieldFaultOf(std::string_view value);

} // namespace kardiv
