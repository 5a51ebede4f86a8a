// kardiv-readersim: a VRN-418 or VRK-652 reader behind a pseudo-terminal.
#include "sim_loop.h"
#include "sim_options.h"

#include <iostream>

int main(int argc, char** argv) {
    const kardiv::SimOptionsResult parsed =
        kardiv::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Checked before anything else, so a parse error ends with status 2 even if version or help
    // was also set.
    if (!parsed.error.empty()) {
        std::cerr << "kardiv-readersim: " << parsed.error
                  << " (kardiv-readersim --help lists the options)\n";
        return 2;
    }
    // Version wins over help when both are set; either one returns before a simulator is created.
    if (parsed.options.version) {
        std::cout << "kardiv-readersim " << KARDIV_VERSION << '\n';
        return 0;
    }
    if (parsed.options.help) {
        std::cout << kardiv::SimUsage();
        return 0;
    }
    kardiv::ReaderSimulator simulator(parsed.options, std::cout);
    // The simulator's own result becomes the exit status.
    return simulator.Run();
}
