// Prints how long the script text side takes on large and hostile inputs, to show that the time
// grows linearly with the input: a dropped file can be anything.
#include "script_text.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

using namespace kardiv;

// Uses the steady clock, which does not jump when the system time is adjusted during a run.
double SecondsFor(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The three stages run in this order because each uses the result of the one before: the lookups
// need both the lines and the range. They run even when validation fails, so rejected inputs are
// timed too. Seconds times 1e3 over megabytes is nanoseconds per byte: 1 s for 1 MB is 1000 ns/B.
void Measure(const char* name, const std::string& content) {
    ScriptLines lines;
    ScriptValidation validation;
    double split = SecondsFor([&] { lines = SplitScriptLines(content); });
    double validate = SecondsFor([&] { validation = ValidateScript(lines); });
    double lookups = SecondsFor([&] {
        for (std::string_view directive : DirectiveTable) {
            HasDirective(lines, validation.range, directive);
            SplitDelimiterValue(DirectiveValue(lines, validation.range, directive));
        }
    });
    double mb = static_cast<double>(content.size()) / 1e6;
    std::printf("%-26s %7.1f MB %9zu lines  split %6.1f ns/B  validate %6.1f ns/B  "
                "22 lookups %6.1f ns/B\n",
                name, mb, lines.size(), split * 1e3 / mb, validate * 1e3 / mb, lookups * 1e3 / mb);
}

std::string Script(std::size_t directiveLines) {
    std::string text = "{TVK gerado por Kardiv V1.5}\r\n[QVKDV]\r\n";
    for (std::size_t i = 0; i < directiveLines; ++i) {
        text += "&M1S STX ^A\r\n";
    }
    return text + "[FIM]\r\n";
}

std::string RandomBytes(std::size_t size) {
    // The fixed seed gives the same bytes on every run, so timings can be compared between runs.
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random());
    }
    return bytes;
}

} // namespace

int main() {
    // With linear work the ns/B figures stay about level from scale 1 to scale 4; quadratic work
    // would make them grow about fourfold.
    for (std::size_t scale : {1u, 4u}) {
        std::printf("scale %zu\n", scale);
        Measure("script, many directives", Script(scale * 500'000));
        // Every CR ends a line, so 4 MB become four million empty lines.
        Measure("CR only", std::string(scale * 4'000'000, '\r'));
        Measure("one line, no line end",
                "[QVKDV]\n&M1S " + std::string(scale * 4'000'000, 'x') + "\n[FIM]");
        Measure("random bytes", RandomBytes(scale * 4'000'000));
    }
    return 0;
}
