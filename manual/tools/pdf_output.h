// The project's documents as PDF: A4, Qt's own text layout and PDF writer, one typeface, so
// that the manual and the model sheets look alike.
#pragma once

#include <QString>
#include <QTextDocument>

namespace kardiv {

// Sets the typeface every document is written in; call before the text is set.
void UseDocumentFont(QTextDocument& document);
// Writes the document; false when nothing was written.
bool WritePdf(QTextDocument& document, const QString& output, const QString& title);

} // namespace kardiv
