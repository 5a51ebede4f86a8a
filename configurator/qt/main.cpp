// Kardiv: the configurator window. One copy per user: a second start brings the first copy's
// window to the front and ends.
//
// Options (besides Qt's own; window_options.h): --vid HHHH  the readers' USB vendor id, when not
// the build's; --version prints the version and ends, without looking for a running copy.
#include "deferred_lock_lights.h"
#include "end_request.h"
#include "lock_keys_adapter.h"
#include "main_form.h"
#include "single_instance.h"
#include "translations.h"
#include "window_options.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Whatever Qt did not take, after the program's name.
kardiv::WindowOptions ParseOptions(const QStringList& arguments) {
    std::vector<std::string> words;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        words.push_back(arguments[i].toStdString());
    }
    const std::vector<std::string_view> views(words.begin(), words.end());
    return kardiv::ParseWindowOptions(views);
}

void PrintVersion() {
    std::printf("%s\n", kardiv::WindowVersionText().c_str());
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Before any window system: the version is printed where there is no display too.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        PrintVersion();
        return 0;
    }
    // A signal only marks the request to end, from the first moment on: a knock under way sees
    // it, puts the lock keys back and closes the reader; a poll of the event loop then ends it,
    // and the window's teardown closes the port.
    kardiv::CatchEndSignals();
    // Looked for before the window system is touched: a second copy never opens a window.
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    kardiv::SingleInstance instance(program.toStdString());
    if (instance.AskRunningCopyToRestore()) {
        return 0;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "Kardiv: no display to show the window on; kardiv-cli does the "
                             "same work from the command line\n");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Kardiv");
    if (!kardiv::LoadQtTranslations(app)) {
        std::fprintf(stderr, "Kardiv: Qt's Portuguese texts are not installed; dialogs speak "
                             "English\n");
    }
    // The design's labels ask for a face Linux desktops lack; the closest shipped one stands in.
    QFont::insertSubstitutions("Segoe UI", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
    const kardiv::WindowOptions options = ParseOptions(QApplication::arguments());
    if (!options.error.empty()) {
        std::fprintf(stderr, "Kardiv: %s\nusage: %s [Qt options] %s\n", options.error.c_str(),
                     argv[0], kardiv::WindowOptionsSynopsis().c_str());
        return 2;
    }
    if (options.version) {
        PrintVersion();
        return 0;
    }

    kardiv::DeferredLockLights lights;
    kardiv::MainForm window;
    instance.Serve(nullptr, [&window] { window.BringToFront(); });
    window.Start(kardiv::LockKeysOf(lights), options.vid, false);
    window.WatchReadersOnceDrawn(options.vid);
    QTimer endWatch;
    QObject::connect(&endWatch, &QTimer::timeout, [] {
        if (kardiv::EndRequested()) {
            QApplication::quit();
        }
    });
    endWatch.start(100);
    const int status = QApplication::exec();
    return kardiv::EndRequested() ? kardiv::EndExitStatus(kardiv::EndRequestSignal()) : status;
}
