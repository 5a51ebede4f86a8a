/*
 * Joins the tally's counts into one line; std::lround takes the rate to the nearest whole unit, so
 * 41.5 shows as 42.
 */
#include "line_tally_text.h"

#include <cmath>

namespace kardiv {

std::string TallyText(const LineTally& tally) {
    return "Feitos: " + std::to_string(tally.done) + "   Falhas: " + std::to_string(tally.failed) +
           "   Interrompidos: " + std::to_string(tally.interrupted) +
           "   Pulados: " + std::to_string(tally.skipped) +
           "   Unidades/h: " + std::to_string(std::lround(tally.unitsPerHour));
}

} // namespace kardiv
