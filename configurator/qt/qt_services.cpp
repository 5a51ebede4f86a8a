#include "qt_services.h"

#include "U_Kardiv.h"
#include "documents.h"
#include "info_windows.h"
#include "qt_text.h"
#include "window_fonts.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <filesystem>

namespace kardiv {
namespace {

// Qt's file dialog gives the size, type and date columns fixed widths that cut their titles and
// dates short once they are in Portuguese: those columns take the width of what they show and the
// name column the rest.
void ShowColumnsWhole(QFileDialog& box) {
    // The name belongs to the list inside Qt's own dialog. If there is no such child, the dialog
    // keeps its default layout.
    auto* list = box.findChild<QTreeView*>("treeView");
    if (list == nullptr) {
        return;
    }
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Follows the call for all columns, which would otherwise undo the name column's stretch.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Room for a name of some 40 characters beside a size, a type and a date.
    const int wide = QFontMetrics(box.font()).averageCharWidth() * 150;
    // At an average character width of 7 pixels, wide is 1050; a larger size hint wins.
    box.resize(std::max(box.sizeHint().width(), wide), box.sizeHint().height());
}

} // namespace

void QtWindowServices::Attach(QWidget* window, TF_VRN418* model, std::function<void()> refresh) {
    window_ = window;
    model_ = model;
    refresh_ = std::move(refresh);
}

void QtWindowServices::ShowMessage(std::string_view text) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), MultiLineText(text),
                    QMessageBox::Ok, window_);
    box.exec();
}

// Measures the caption as RefreshWidget draws it, with access-key marks removed.
int QtWindowServices::TextWidth(std::string_view caption) const {
    return QFontMetrics(WindowFont()).horizontalAdvance(LabelText(caption));
}

std::string QtWindowServices::AskFileName(FileDialog dialog, std::string_view title,
                                          std::string_view filter) {
    QFileDialog box(window_, ToQt(title), QString(), ToQt(QtNameFilter(filter)));
    // Must precede ShowColumnsWhole, which looks for a child that only Qt's own dialog has.
    box.setOption(QFileDialog::DontUseNativeDialog);
    ShowColumnsWhole(box);
    if (dialog == FileDialog::Save) {
        box.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        box.setFileMode(QFileDialog::ExistingFile);
    }
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        // An empty name tells the caller that the user cancelled.
        return {};
    }
    return box.selectedFiles().front().toStdString();
}

DocumentOpening QtWindowServices::OpenDocument(const std::string& path) {
    return kardiv::OpenDocument(path, nullptr);
}

void QtWindowServices::ShowLineWindow() {
    if (showLine_) {
        showLine_();
    }
}

void QtWindowServices::ShowInfoWindow() {
    InfoWindow(window_, model_->F_Info()).exec();
}

void QtWindowServices::ShowAboutWindow() {
    AboutWindow(window_, model_->F_Sobre()).exec();
}

// Qt stacks override cursors, so each call with true needs one with false.
void QtWindowServices::SetBusyCursor(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// Shows progress while a model action still holds the event loop: repaint() draws at once, where
// update() would wait for the loop.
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
