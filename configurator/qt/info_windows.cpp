/*
 * Builds the two modal dialogs from plain records of texts. Each constructor copies the texts into
 * labels, so later changes to the record do not reach a window already built. Both finish by
 * fitting the dialog to its contents and centring it on the parent; showing it is left to the
 * caller.
 */
#include "info_windows.h"

#include "pictures.h"
#include "qt_text.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kardiv {
namespace {

// The parent owns the label and deletes it; the object name lets it be found from outside.
QLabel* NamedLabel(QWidget* parent, const char* name, const std::string& text) {
    // The reader's own texts (its serial number among them) are shown as they are, never as rich
    // text.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(LabelText(text));
    label->setObjectName(name);
    return label;
}

// The size must be settled before the centre is taken. With the parent's centre at (500, 400) and
// a 240 by 120 dialog, whose own centre is (119, 59), the dialog moves to (381, 341). Without a
// parent the position is left alone.
void CentreOn(QDialog& dialog, QWidget* parent) {
    dialog.adjustSize();
    if (parent != nullptr) {
        dialog.move(parent->geometry().center() - dialog.rect().center());
    }
}

} // namespace

InfoWindow::InfoWindow(QWidget* parent, const TF_Info& info)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("F_Info");
    setWindowTitle(ToQt(info.Caption));
    setModal(true);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(16, 12, 16, 12);
    lines->setSpacing(6);
    lines->addWidget(NamedLabel(this, "L_COM", info.L_COM));
    lines->addWidget(NamedLabel(this, "L_Track", info.L_Track));
    lines->addWidget(NamedLabel(this, "L_FW", info.L_FW));
    lines->addWidget(NamedLabel(this, "L_SN", info.L_SN));
    // Set before centring, so that the fitted size already respects it.
    setMinimumWidth(240);
    CentreOn(*this, parent);
}

AboutWindow::AboutWindow(QWidget* parent, const TF_Sobre& about)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("F_Sobre");
    setWindowTitle(ToQt(about.Caption));
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(Picture("icon").scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* title = NamedLabel(this, "L_Title", about.Title);
    // Starts from the label's own font, so only weight and size differ.
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title->setFont(bold);
    // Created without a parent; adding it to the outer layout below hands over ownership.
    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(NamedLabel(this, "L_Text", about.Text));
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("B_OK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addWidget(buttons);
    CentreOn(*this, parent);
}

} // namespace kardiv
