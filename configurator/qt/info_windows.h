// The reader information window (F_Info) and the About window (F_Sobre), shown modally and
// centred on the main window.
#pragma once

#include "U_Info.h"
#include "U_Sobre.h"

#include <QDialog>

namespace kardiv {

class InfoWindow : public QDialog {
public:
    InfoWindow(QWidget* parent, const TF_Info& info);
};

class AboutWindow : public QDialog {
public:
    AboutWindow(QWidget* parent, const TF_Sobre& about);
};

} // namespace kardiv
