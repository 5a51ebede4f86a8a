// kardiv-model-sheets: the reader models' data sheets as PDFs, under the file names
// the window's "Especificação" opens, written the way the manual is.
//   kardiv-model-sheets OUTPUT_FOLDER [VID]
#include "model_sheet.h"
#include "pdf_output.h"
#include "reader_ids.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kardiv-model-sheets OUTPUT_FOLDER [VID]\n");
        return 2;
    }
    const auto vid = argc == 3 ? kardiv::ParseUsbId(argv[2]) : kardiv::DefaultReaderVid();
    if (!vid) {
        std::fprintf(stderr, "kardiv-model-sheets: not a vendor id: %s\n", argv[2]);
        return 2;
    }
    // Written without a display, so the package builds on a machine without one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "kardiv-model-sheets: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const kardiv::ModelSheet& sheet : kardiv::ModelSheets(*vid)) {
        QTextDocument document;
        kardiv::UseDocumentFont(document);
        document.setMarkdown(QString::fromStdString(sheet.markdown));
        const QString output = folder.filePath(QString::fromStdString(sheet.fileName));
        if (!kardiv::WritePdf(document, output, QString::fromStdString(sheet.title))) {
            std::fprintf(stderr, "kardiv-model-sheets: nothing written to %s\n",
                         output.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
