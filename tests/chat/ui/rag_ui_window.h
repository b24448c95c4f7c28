#pragma once

#include <QLabel>

#include "support/chat_ui_window.h"
#include "support/temp_save_folder.h"

// The text of the sheet's label with the object name.
inline QString sheetLabel(const QWidget& sheet, const char* name) {
    return sheet.findChild<QLabel*>(name)->text();
}

// The chat's window in small for the retrieval sheets, with a temporary save folder.
class RagUiTest : public ChatUiTest {
protected:
    RagUiTest() { host.resize(480, 720); }

    TempSaveFolder folder;
    QWidget* page = home;
};
