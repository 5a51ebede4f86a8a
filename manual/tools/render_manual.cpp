// kardiv-manual: the technician's manual as a PDF, from its Markdown source and pictures of the
// real window taken offscreen, with Qt's own text layout and PDF writer.
//   kardiv-manual SOURCE.md OUTPUT.pdf [PICTURE_FOLDER]
// The pictures are also written to PICTURE_FOLDER, to be looked at on their own.
#include "pdf_output.h"
#include "window_shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Pictures are drawn at this many pixels per text point, so a 456-pixel window takes about half
// of the text's width, as it would on a 96 dpi screen.
constexpr double PixelsPerPoint = 96.0 / 72.0;

int Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "kardiv-manual: %s %s\n", what, detail.toLocal8Bit().constData());
    return 1;
}

// Every picture the text links to must be there: a manual with a hole in it is not built.
QStringList MissingPictures(QTextDocument& document, const std::map<QString, QImage>& shots) {
    QStringList missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) {
                continue;
            }
            const QString name = format.toImageFormat().name();
            const auto shot = shots.find(name);
            if (shot == shots.end() || shot->second.isNull()) {
                missing << name;
                continue;
            }
            QTextImageFormat sized = format.toImageFormat();
            sized.setWidth(shot->second.width() / PixelsPerPoint);
            sized.setHeight(shot->second.height() / PixelsPerPoint);
            QTextCursor cursor(&document);
            cursor.setPosition(it.fragment().position());
            cursor.setPosition(it.fragment().position() + it.fragment().length(),
                               QTextCursor::KeepAnchor);
            cursor.setCharFormat(sized);
        }
    }
    return missing;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: kardiv-manual SOURCE.md OUTPUT.pdf [PICTURE_FOLDER]\n");
        return 2;
    }
    // Drawn without a display, so the package builds on a machine without one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QFont::insertSubstitutions("Segoe UI", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});

    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        return Fail("cannot read", source.fileName());
    }
    const std::map<QString, QImage> shots = kardiv::TakeWindowShots();
    if (shots.empty()) {
        return Fail("no pictures of the window", "");
    }
    if (argc == 4) {
        QDir().mkpath(QString::fromLocal8Bit(argv[3]));
        for (const auto& [name, image] : shots) {
            image.save(QDir(QString::fromLocal8Bit(argv[3])).filePath(name));
        }
    }

    QTextDocument document;
    kardiv::UseDocumentFont(document);
    // After the text: setting it clears the document's resources.
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    for (const auto& [name, image] : shots) {
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    const QStringList missing = MissingPictures(document, shots);
    if (!missing.isEmpty()) {
        return Fail("pictures missing:", missing.join(", "));
    }

    const QString output = QString::fromLocal8Bit(argv[2]);
    if (!kardiv::WritePdf(document, output, QStringLiteral("Manual do Kardiv"))) {
        return Fail("nothing written to", output);
    }
    return 0;
}
