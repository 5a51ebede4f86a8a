// The tally as the line window's status line shows it in both front ends.
#pragma once

#include "line_board.h"

#include <string>

namespace kardiv {

// "Feitos: 3   Falhas: 1   Interrompidos: 0   Pulados: 0   Unidades/h: 42", the units per hour
// rounded to a whole unit.
std::string TallyText(const LineTally& tally);

} // namespace kardiv
