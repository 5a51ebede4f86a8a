#include "qt_services.h"

#include "U_Kardiv.h"
#include "documents.h"
#include "info_windows.h"
#include "qt_text.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>

namespace kardiv {

void QtWindowServices::Attach(QWidget* window, TF_VRN418* model, std::function<void()> refresh) {
    window_ = window;
    model_ = model;
    refresh_ = std::move(refresh);
}

void QtWindowServices::ShowMessage(std::string_view text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), ToQt(text),
                    QMessageBox::Ok, window_);
    box.exec();
}

int QtWindowServices::TextWidth(std::string_view caption) const {
    return QFontMetrics(QApplication::font("QLabel")).horizontalAdvance(LabelText(caption));
}

std::string QtWindowServices::AskFileName(FileDialog dialog, std::string_view title,
                                          std::string_view filter) {
    QFileDialog box(window_, ToQt(title), QString(), ToQt(QtNameFilter(filter)));
    box.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog == FileDialog::Save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        box.setFileMode(QFileDialog::ExistingFile);
    }
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return {};
    }
    return box.selectedFiles().front().toStdString();
}

int QtWindowServices::OpenDocument(const std::string& path) {
    return kardiv::OpenDocument(path, nullptr);
}

void QtWindowServices::ShowInfoWindow() {
    InfoWindow(window_, model_->F_Info()).exec();
}

void QtWindowServices::ShowAboutWindow() {
    AboutWindow(window_, model_->F_Sobre()).exec();
}

void QtWindowServices::SetBusyCursor(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtWindowServices::RepaintNow() {
    if (refresh_) {
        refresh_();
    }
    if (window_ != nullptr) {
        window_->repaint();
    }
}

void QtWindowServices::Quit(int exitCode) {
    QApplication::exit(exitCode);
}

std::string QtNameFilter(std::string_view filter) {
    const auto bar = filter.find('|');
    if (bar == std::string_view::npos) {
        return std::string(filter);
    }
    return std::string(filter.substr(0, bar)) + " (" + std::string(filter.substr(bar + 1)) + ")";
}

} // namespace kardiv
