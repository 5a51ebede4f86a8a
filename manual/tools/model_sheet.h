// A reader model's data sheet, as "Especificação" opens it: the facts the programs
// themselves hold about the model (its USB identity, interfaces, tracks and the firmware
// revisions that gate settings), written as Markdown for the PDF writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kardiv {

struct ModelSheet {
    std::string fileName; // the file name the window opens, such as "Especificacao_VRN418.pdf"
    std::string title;
    std::string markdown;
};

// One sheet per known reader model, in product id order; vid is the readers' vendor id.
std::vector<ModelSheet> ModelSheets(std::uint16_t vid);

} // namespace kardiv
