/*
 * Gives documents their typeface and prints them to A4 PDF files with fixed margins, then reports
 * whether the output has any content.
 */
#include "pdf_output.h"

#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPdfWriter>

namespace kardiv {
namespace {

constexpr int PdfResolution = 300;

} // namespace

void UseDocumentFont(QTextDocument& document) {
    QFont body("DejaVu Sans");
    body.setPointSizeF(10);
    document.setDefaultFont(body);
}

bool WritePdf(QTextDocument& document, const QString& output, const QString& title) {
    {
        // The inner block destroys the writer before the size is read, so the file is finished by
        // then. A file that does not exist also has size 0 and gives false.
        QPdfWriter pdf(output);
        pdf.setResolution(PdfResolution);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Kardiv"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        document.print(&pdf);
    }
    return QFileInfo(output).size() > 0;
}

} // namespace kardiv
