// The chat page's "Add documents" dialog opens where a user keeps files: the documents folder, then the folder of
// the last document picked; never the folder the app was started from.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/chat_page_rules.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/chat_folder_view.h"
#include "chat_page_fixture.h"
#include "engine/kessal_engine.h"
#include "support/find_button.h"

namespace chat_import_dialog_test {

class ChatImportDialogTest : public ChatPageTest {
protected:
    // Presses the visible "Add documents" and waits for the file dialog.
    QFileDialog* openedDialog(AIChatPage& chat) {
        QPushButton* add = support::findButton<QPushButton>(chat, "Add documents", support::ButtonShown::only);
        EXPECT_NE(add, nullptr);
        if (add == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(waitFor([add] { return add->isEnabled(); }));
        QTest::mouseClick(add, Qt::LeftButton);
        QFileDialog* dialog = nullptr;
        EXPECT_TRUE(waitFor([&] {
            dialog = chat.window()->findChild<QFileDialog*>();
            return dialog != nullptr && dialog->isVisible();
        }));
        return dialog;
    }
};

TEST_F(ChatImportDialogTest, AddDocumentsOpensInTheDocumentsFolderThenWhereTheLastDocumentWas) {
    // The app started from a folder of its own, which the dialog must not open in.
    QTemporaryDir started;
    ASSERT_TRUE(started.isValid());
    struct CurrentFolder {
        QString before = QDir::currentPath();
        ~CurrentFolder() { QDir::setCurrent(before); }
    } restored;
    ASSERT_TRUE(QDir::setCurrent(started.path()));
    AIChatPage* chat = openPage(1280);
    ASSERT_EQ(KessalEngine::instance().ragDownloadEmbedder(), 0);
    // Ready in the engine before the lists are read, so the page reads it whether or not its poll saw the download
    // (on a loaded machine the download can begin and end between two polls).
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return json_member::boolAt(KessalEngine::instance().ragStatus(), "embedder_ready").value_or(false); },
        120'000));
    const QString library = QString::fromStdString(KessalEngine::instance().ragCreateProject("Notes"));
    ASSERT_FALSE(library.isEmpty());
    chat->controller().refreshAll();
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().projects.size() == 1; }));
    chat->navigation().openFolder(library);
    ASSERT_TRUE(waitFor([chat] { return chat_page::embedderReady(chat->controller().state()); }));
    settle();

    QFileDialog* first = openedDialog(*chat);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QDir(first->directory()).canonicalPath(), QDir(folder.documents()).canonicalPath());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString notes = elsewhere.filePath("notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("moths\n");
    file.close();
    emit first->filesSelected({notes});
    static_cast<QDialog*>(first)->done(QDialog::Accepted);
    settle();

    QFileDialog* second = openedDialog(*chat);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QDir(second->directory()).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
    second->reject();
    settle();
}

}  // namespace chat_import_dialog_test
