// Tooltips that show a name or text from a file, a peer or the engine show it as plain text: a name that looks like
// markup (bold, an image) shows its characters, as Qt renders a tooltip.
#include <functional>
#include <memory>

#include <QLineEdit>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_state.h"
#include "chat/ui/chat_folder_view.h"
#include "models/ui/pipeline_progress_banner.h"
#include "scenes/ui/character_creator_panel.h"

namespace outside_text_tooltips_test {

const QString kMarkup = QStringLiteral("<b>Bold</b> <img src=\"x.png\"> &amp;");

// The text a tooltip shows: Qt lays a tooltip out as rich text when it looks like markup.
QString shownTip(const QString& tip) {
    QTextDocument document;
    if (Qt::mightBeRichText(tip)) {
        document.setHtml(tip);
    } else {
        document.setPlainText(tip);
    }
    return document.toPlainText();
}

TEST(OutsideTextTooltips, ANameThatLooksLikeMarkupShowsAsWritten) {
    struct Case {
        const char* view;
        std::function<std::unique_ptr<QWidget>()> open;
    };
    const Case cases[] = {
        {"a document library's name on its folder's header",
         [] {
             AIProjectSummary library;
             library.id = "notes";
             library.name = kMarkup;
             AIChatState state;
             state.projects = {library};
             state.open = chat_session::Library{"notes"};
             auto view = std::make_unique<ChatFolderView>(ChatFolderActions{}, true);
             view->setState(state);
             return view;
         }},
        {"a downloaded file's name on the model pipeline's banner",
         [] {
             auto banner = std::make_unique<PipelineProgressBanner>();
             banner->setTask(KessalJson{
                 {"phase", "download"}, {"file_index", 1}, {"file_total", 2}, {"file_name", kMarkup.toStdString()}});
             return banner;
         }},
        {"a character's name on the creator's heading",
         [] {
             auto panel = std::make_unique<CharacterCreatorPanel>();
             panel->findChild<QLineEdit*>()->setText(kMarkup);
             return panel;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const std::unique_ptr<QWidget> view = c.open();
        view->resize(440, 800);
        view->show();
        QCoreApplication::processEvents();
        int tips = 0;
        for (const QWidget* widget : view->findChildren<QWidget*>()) {
            if (widget->toolTip().contains(QStringLiteral("Bold"))) {
                ++tips;
                EXPECT_TRUE(shownTip(widget->toolTip()).contains(kMarkup)) << widget->toolTip().toStdString();
            }
        }
        EXPECT_GE(tips, 1) << "no tooltip shows the name";
    }
}

}  // namespace outside_text_tooltips_test
