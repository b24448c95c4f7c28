/*
 * Builds a page as a stack of two faces, a centred busy widget and a live column under an app bar.
 * The booting face is added first, so it has index 0 and shows until the caller switches.
 */
#include "widgets/booting_page_frame.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "widgets/page_app_bar.h"
#include "widgets/shared_look.h"

BootingPageFrame bootingPageFrame(QWidget* page, QWidget* busy, const QString& title) {
    // The page must not have a layout yet, since Qt refuses a second one.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* faces = new QStackedWidget(page);
    outer->addWidget(faces);

    auto* booting = new QWidget(faces);
    auto* bootColumn = new QVBoxLayout(booting);
    bootColumn->addWidget(busy, 0, Qt::AlignCenter);
    faces->addWidget(booting);

    auto* live = new QWidget(faces);
    auto* column = new QVBoxLayout(live);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pageAppBar(page, title, AppFonts::kBold18));
    faces->addWidget(live);
    return {.faces = faces, .live = live, .column = column};
}
