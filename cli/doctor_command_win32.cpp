#include "doctor_command.h"

#include <ostream>

namespace kardiv {

// The findings are about Linux's devices, drivers and permissions; on Windows the reader list
// (kardiv-cli list) and a reader command's own open failure say what there is to say.
int RunDoctorCommand(std::span<const std::string_view>, std::ostream&, std::ostream& err) {
    err << "kardiv-cli doctor: doctor checks the Linux side only; on Windows, kardiv-cli list "
           "shows the readers present and a reader command says why its port does not open\n";
    return 2;
}

} // namespace kardiv
